/*
 * Pins down the byte images of the layout records. Filler gives a record distinctive values
 * through Fields, ImageOf turns it into bytes and ReadImage takes them back, which shows whether
 * size and field order hold. Further tests fix the offsets of single fields and the rules that
 * read directions and speeds out of flag bits.
 */
#include "data/LayoutRecords.h"

#include <gtest/gtest.h>

#include <string>

#include "core/ByteImage.h"

namespace verno {
namespace {

// Gives every field of a record a different value: integers count up, texts get a length
// and characters of their own. A round trip of such a record shows that reading and
// writing visit the same fields in the same order.
class Filler {
 public:
  template <ImageInteger T>
  void operator()(T& value) {
    // The first values are 38 and 75. In a one-byte field they wrap at 256, but as 37 is odd they
    // repeat only after 256 steps.
    value = static_cast<T>(next_++ * 37 + 1);
  }
  template <std::size_t N>
  void operator()(PString<N>& s) {
    std::string text;
    // The length runs from 1 to N, so the text always fits. With N = 4 and next_ = 3 it is 3 % 4 +
    // 1 = 4 characters, "DEFG".
    for (std::size_t i = 0; i < (next_ % N) + 1; ++i)
      text.push_back(static_cast<char>('A' + (next_ + i) % 26));
    ++next_;
    s = text;
  }
  // Each item goes back through the overloads, so arrays of arrays are filled as well, and items
  // get different values.
  template <class T, std::size_t N>
  void operator()(std::array<T, N>& items) {
    for (T& item : items) (*this)(item);
  }

 private:
  unsigned next_ = 1;
};

// Images are compared instead of records, so a record needs no equality operator. Nothing may
// remain in the reader afterwards, or reading would have skipped a field that writing puts out.
template <class Record>
void ExpectSizeAndRoundTrip(std::size_t size, const char* name) {
  SCOPED_TRACE(name);
  EXPECT_EQ(ImageSize<Record>(), size);
  Record filled{};
  Filler filler;
  Fields(filler, filled);
  const std::vector<std::uint8_t> image = ImageOf(filled);
  ASSERT_EQ(image.size(), size);
  Record back{};
  ByteReader reader(image);
  ReadImage(reader, back);
  EXPECT_EQ(reader.Remaining(), 0u);
  EXPECT_EQ(ImageOf(back), image);
  EXPECT_NE(ImageOf(Record{}), image) << "the filler reached no field";
}

// These are sizes of the packed image, not sizeof, which may include padding. An added or widened
// field fails here.
TEST(LayoutRecords, ImagesHaveTheStoredSizesAndRoundTrip) {
  ExpectSizeAndRoundTrip<MainSignal>(42, "MainSignal");
  ExpectSizeAndRoundTrip<ShuntSignal>(40, "ShuntSignal");
  ExpectSizeAndRoundTrip<BlockSection>(45, "BlockSection");
  ExpectSizeAndRoundTrip<TrackSection>(42, "TrackSection");
  ExpectSizeAndRoundTrip<StationTrack>(223, "StationTrack");
  ExpectSizeAndRoundTrip<LineTrack>(80, "LineTrack");
  ExpectSizeAndRoundTrip<BoundaryTrack>(132, "BoundaryTrack");
  ExpectSizeAndRoundTrip<ViaPoint>(23, "ViaPoint");
  ExpectSizeAndRoundTrip<Station>(3640, "Station");
  ExpectSizeAndRoundTrip<RequestBox>(892, "RequestBox");
  ExpectSizeAndRoundTrip<Segment>(12, "Segment");
  ExpectSizeAndRoundTrip<PointEnd>(4, "PointEnd");
  ExpectSizeAndRoundTrip<Point>(27, "Point");
  ExpectSizeAndRoundTrip<LevelCrossing>(28, "LevelCrossing");
  ExpectSizeAndRoundTrip<AuxPost>(150, "AuxPost");
  ExpectSizeAndRoundTrip<TickMark>(4, "TickMark");
  ExpectSizeAndRoundTrip<BoxMark>(4, "BoxMark");
  ExpectSizeAndRoundTrip<BarMark>(4, "BarMark");
  ExpectSizeAndRoundTrip<Label>(45, "Label");
  ExpectSizeAndRoundTrip<Decoration>(7, "Decoration");
  ExpectSizeAndRoundTrip<VehicleSpot>(13, "VehicleSpot");
}

// Puts the low byte first: 34 12 gives 0x1234. At most 4 bytes fit the result, and an offset past
// the image throws.
std::uint32_t LittleEndianAt(const std::vector<std::uint8_t>& image, std::size_t offset, std::size_t bytes) {
  std::uint32_t v = 0;
  for (std::size_t i = 0; i < bytes; ++i) v |= static_cast<std::uint32_t>(image.at(offset + i)) << (8 * i);
  return v;
}

// Other subsystems address some fields by their place in the image.
TEST(LayoutRecords, FieldsLieAtTheirKnownOffsets) {
  StationTrack t;
  t.TrainIndex = 0x1234;
  t.PlatformFlags = 0x0A0B;
  t.ExitSpeed = 33;
  t.SpareLoco = "Z1";
  t.MinStand = 0x7777;
  const auto ti = ImageOf(t);
  EXPECT_EQ(LittleEndianAt(ti, 19, 2), 0x1234u);
  EXPECT_EQ(LittleEndianAt(ti, 124, 2), 0x0A0Bu);
  // A text is stored as a length byte followed by its characters.
  EXPECT_EQ(ti[146], 2u);
  EXPECT_EQ(ti[147], 'Z');
  EXPECT_EQ(LittleEndianAt(ti, 165, 2), 0x7777u);
  EXPECT_EQ(LittleEndianAt(ti, 221, 2), 33u);

  BlockSection b;
  b.BlockTrain = 7;
  b.EnteredAt = 0x01020304;
  b.TailClearAt = 5;
  b.RunTime = 6;
  const auto bi = ImageOf(b);
  EXPECT_EQ(LittleEndianAt(bi, 12, 2), 7u);
  EXPECT_EQ(LittleEndianAt(bi, 14, 4), 0x01020304u);
  EXPECT_EQ(LittleEndianAt(bi, 18, 4), 5u);
  EXPECT_EQ(LittleEndianAt(bi, 22, 4), 6u);

  Station s;
  s.Number = -1;
  s.Stack.Entries[2].Segments[1] = "1001";
  s.Stack.Entries[5].RouteClass = 0x41;
  s.Stack.Mode = 'K';
  s.Stack.Count = 3;
  const auto si = ImageOf(s);
  EXPECT_EQ(LittleEndianAt(si, 4, 4), 0xFFFFFFFFu);
  // The stack is stored by column: the segments of all five entries, then their labels, then their
  // classes. Entries and segments count from 1, with four segments of 171 bytes per entry, so
  // entry 2 begins at 9 + 684 = 693. Labels start at 3429 and classes at 3584, which puts the
  // class of entry 5 at 3588.
  const std::size_t segments = 9, labels = segments + 5 * 4 * 171, classes = labels + 5 * 31;
  EXPECT_EQ(si[segments + 4 * 171], 4u) << "entry 2, segment 1";
  EXPECT_EQ(si[labels], 13u) << "a free entry has a 13-blank label";
  EXPECT_EQ(si[classes + 4], 0x41u);
  EXPECT_EQ(si[3633], 'K');
  EXPECT_EQ(si[3634], 3u);
}

TEST(LayoutRecords, RulesOnFlags) {
  // All seven low bits are set, and none of them may count as the direction.
  EXPECT_FALSE(FacesLeft(0x7F));
  EXPECT_TRUE(FacesLeft(kSignalFacesLeft));
  // The direction chooses the pair of slots, 1 and 2 or 3 and 4, and the second argument the place
  // within it.
  EXPECT_EQ(NeighbourSlot(0x00, kPairFirst), 1u);
  EXPECT_EQ(NeighbourSlot(0x00, kPairSecond), 2u);
  EXPECT_EQ(NeighbourSlot(kSignalFacesLeft, kPairFirst), 3u);
  EXPECT_EQ(NeighbourSlot(kSignalFacesLeft, kPairSecond), 4u);
  // The metres per second are km/h divided by 3.6 and rounded to the nearest: 100 gives 27.8, so
  // 28. Without a speed bit the class is 40, other bits are ignored, and of two speed bits the
  // lower wins: 0x0C holds 4 and 8 and gives 100.
  const struct {
    std::uint16_t flags;
    int kmh;
    std::uint16_t ms;
  } classes[] = {{0, 40, 11},
                 {1, 60, 17},
                 {2, 80, 22},
                 {4, 100, 28},
                 {8, 120, 33},
                 {16, 140, 39},
                 {32, 160, 44},
                 {kSectionSwapsSides, 40, 11},
                 {kSectionGreenKept | 4, 100, 28},
                 {0x0C, 100, 28}};
  for (const auto& c : classes) {
    EXPECT_EQ(SpeedClassKmh(c.flags), c.kmh) << c.flags;
    EXPECT_EQ(SpeedClassMs(c.flags), c.ms) << c.flags;
  }
}

}  // namespace
}  // namespace verno

/*
 * Checks how a record becomes a packed little-endian byte image and is read back. The Fields
 * template names the members once, and writing, reading and measuring all go by it, so they share
 * one layout.
 */
#include "core/ByteImage.h"

#include <gtest/gtest.h>

namespace verno {
namespace {

struct Sample {
  std::uint8_t a = 0;
  std::int16_t b = 0;
  std::uint32_t c = 0;
  std::int32_t d = 0;
  PString<3> name;
  std::array<std::uint16_t, 2> pair{};
};

// The order of these calls is the order in the image; a member left out would not be stored.
template <class Io>
void Fields(Io& io, Sample& r) {
  io(r.a), io(r.b), io(r.c), io(r.d), io(r.name), io(r.pair);
}

TEST(ByteImage, LittleEndianPackedImage) {
  Sample s;
  s.a = 0x11;
  s.b = -2;
  s.c = 0x04030201;
  s.d = 2147483647;
  s.name = "AB";
  s.pair = {0x0102, 0xFFFF};
  // 19 bytes without padding: 1 + 2 + 4 + 4, then the length byte 2 with three characters, the
  // unused one zero, then two numbers of 2 bytes.
  const std::vector<std::uint8_t> expected = {0x11, 0xFE, 0xFF, 0x01, 0x02, 0x03, 0x04, 0xFF, 0xFF, 0xFF,
                                              0x7F, 2,    'A',  'B',  0,    0x02, 0x01, 0xFF, 0xFF};
  EXPECT_EQ(ImageOf(s), expected);
  EXPECT_EQ(ImageSize<Sample>(), expected.size());

  Sample back;
  ByteReader reader(expected);
  ReadImage(reader, back);
  EXPECT_EQ(reader.Remaining(), 0u);
  EXPECT_EQ(back.b, -2);
  EXPECT_EQ(back.c, s.c);
  EXPECT_EQ(back.d, s.d);
  EXPECT_EQ(back.name, "AB");
  EXPECT_EQ(back.pair, s.pair);
}

TEST(ByteImage, ReadingPastTheEndIsAnError) {
  const std::vector<std::uint8_t> shortImage = {1, 2, 3};
  ByteReader reader(shortImage);
  std::uint16_t x = 0;
  reader(x);
  EXPECT_EQ(x, 0x0201);
  std::uint16_t y = 0;
  // One byte is left and two are needed.
  EXPECT_THROW(reader(y), ByteImageError);
  PString<4> s;
  EXPECT_THROW(reader(s), ByteImageError);
}

TEST(ByteImage, OverlongLengthByteIsCutToCapacity) {
  const std::vector<std::uint8_t> image = {200, 'x', 'y'};
  ByteReader reader(image);
  PString<2> s;
  reader(s);
  EXPECT_EQ(s.View(), "xy");
}

}  // namespace
}  // namespace verno

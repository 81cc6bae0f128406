/*
 * Checks how routes are stored as text lines in the three tables V, H and P, and what is worked
 * out from such a line. A line is a run of four-character element codes followed by one-character
 * values, and the slot of the same number holds the progress of the train. The tests commit lines,
 * look codes up, free lines again and measure speed and length over a small layout. A slot must be
 * free before it takes a line, and its use value must be zero before the line can be freed. Slots
 * and positions count from 1, and 0 means none.
 */
#include "routes/RouteModel.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/ByteImage.h"
#include "core/TextFields.h"
#include "routes/RouteState.h"
#include "world/World.h"

namespace verno {
namespace {

// Pads each code to four characters, since the line has no separators and codes are found by their
// position alone.
std::string Codes(std::initializer_list<int> codes) {
  std::string s;
  for (int c : codes) s += ZeroPadded(c, 4);
  return s;
}

// Track sections 1..4 and block sections 1..2 with known lengths and speed classes.
class RouteModelTest : public ::testing::Test {
 protected:
  // Gives each section a different speed class, so the expected speeds show which section decided
  // them. The G in the code of section 4 and in the second line track's code is what the braking
  // distance cases depend on.
  void SetUp() override {
    LayoutState& g = world->layout;
    g.TrackSections.Allocate(4);
    auto section = [&](int i, int length, std::uint16_t speedBits, const char* code) {
      g.TrackSections[i].Length = static_cast<std::uint8_t>(length);
      g.TrackSections[i].Flags = speedBits;
      g.TrackSections[i].Code = code;
    };
    section(1, 20, 0x08, "A1");  // 200 m, 120 km/h
    section(2, 15, 0x02, "A2");  // 150 m, 80 km/h
    section(3, 30, 0x20, "A3");  // 300 m, 160 km/h
    section(4, 5, 0x00, "G4");   // 50 m, 40 km/h, braking distance mark
    g.BlockSections.Allocate(2);
    g.BlockSections[1].Length = 12;  // 1200 m
    g.BlockSections[2].Length = 3;   // 300 m
    g.LineTracks.Allocate(2);
    g.LineTracks[1].TrackCode = "A1B";
    g.LineTracks[2].TrackCode = "AGB";
  }
  std::unique_ptr<World> world = std::make_unique<World>();
};

// The image must keep its exact size and field order or saved states can no longer be read. Train
// routes take 34 bytes a slot after the lines and shunting routes 29: 60 x 161 + 60 x 34 = 11700
// for V.
TEST(RouteTableTest, ImagesHaveTheSavedStateSizesAndRoundTrip) {
  EXPECT_EQ(ImageSize<TrainRouteTable>(), 60u * 161 + 60u * 34);
  EXPECT_EQ(ImageSize<MainShuntRouteTable>(), 60u * 161 + 60u * 29);
  EXPECT_EQ(ImageSize<ShuntRouteTable>(), 40u * 161 + 40u * 29);

  auto table = std::make_unique<TrainRouteTable>();
  table->Lines[3] =
      "10124005"
      "\x07\x16\x32";
  table->SlotUse[3] = 2;
  table->SlotTail[3] = 4;
  table->SlotStartTime[3] = 123456;
  table->SlotStepTime[3] = 255;
  table->SlotSpeed[3] = 17;
  table->SlotTrainSpeed[3] = 33;
  table->SlotCovered[3] = 70;
  table->SlotTrainLength[3] = 50;
  table->SlotMinSpeed[3] = 22;
  table->SlotCrossings[3] = "AB";
  table->SlotCrossingsWaiting[3] = "B";
  table->SlotCrossingFlags[3] = {1, 2};
  const std::vector<std::uint8_t> image = ImageOf(*table);
  // Slot 3's use byte comes right after the 60 lines.
  EXPECT_EQ(image[60 * 161 + 2], 2);
  // The start and step times of a slot lie side by side.
  const std::size_t times = 60 * 161 + 60 + 60 + 2 * 8;
  // The low byte comes first: 64 + 226 x 256 + 1 x 65536 = 123456.
  EXPECT_EQ(image[times] | image[times + 1] << 8 | image[times + 2] << 16, 123456);
  EXPECT_EQ(image[times + 4], 255);

  auto back = std::make_unique<TrainRouteTable>();
  ByteReader reader(image);
  ReadImage(reader, *back);
  EXPECT_EQ(reader.Remaining(), 0u);
  EXPECT_EQ(ImageOf(*back), image);
  EXPECT_EQ(back->SlotCrossings[3], "AB");
  EXPECT_EQ(back->SlotCrossingFlags[3][1], 2);
}

TEST(CodeAtTest, ReadsFourCharacterFieldsIncludingTheLetterForm) {
  const std::string line = Codes({1012, 4005, 5003}) + "\x07\x2C\x32";
  EXPECT_EQ(CodeCount(line), 3u);
  EXPECT_EQ(CodeAt(line, 1), 1012);
  EXPECT_EQ(CodeAt(line, 3), 5003);
  EXPECT_EQ(CodeAt(line, 4), 0) << "the one-character values are no code";
  EXPECT_EQ(CodeAt(line, 5), 0);
  EXPECT_EQ(CodeAt(line, 0), 0);
  // In the letter form a letter stands for the tens from 10 upwards: A0 is 10 x 10 + 0 = 100 and
  // B5 is 11 x 10 + 5 = 115. A field with a letter elsewhere, as in 5x03, reads as 0.
  EXPECT_EQ(CodeAt("A0", 1), 100);
  EXPECT_EQ(CodeAt("1012B5", 2), 115);
  EXPECT_EQ(CodeAt("10125x03", 2), 0);
}

TEST_F(RouteModelTest, FreeSlotsAndLookUpsInTheTables) {
  EXPECT_EQ(FreeSlot(*world, 'V'), 1u);
  EXPECT_EQ(FreeSlot(*world, 'Q'), 0u);
  EXPECT_EQ(TableSlots('P'), 40u);
  // Fills all 40 slots, so the next search has to answer 0 and a further commit is refused rather
  // than overwriting a route.
  for (std::size_t s = 1; s <= 40; ++s)
    ASSERT_TRUE(CommitRouteLine(*world, 'P', s, Codes({2001, 4001}) + "\x01\x0B\x02"));
  EXPECT_EQ(FreeSlot(*world, 'P'), 0u) << "a full table takes no further route";
  EXPECT_FALSE(CommitRouteLine(*world, 'P', 7, Codes({2002, 4002}) + "\x02\x0B\x02")) << "slot in use";

  ASSERT_TRUE(CommitRouteLine(*world, 'V', 2, Codes({1001, 4001, 4002, 3001}) + "\x01\x16\x32"));
  ASSERT_TRUE(CommitRouteLine(*world, 'V', 5, Codes({1003, 4002, 5001}) + "\x03\x16\x32"));
  // Code 4002 is in the lines of slots 2 and 5, and the lower slot is the one returned.
  EXPECT_EQ(FindInTable(*world, 'V', 4002).slot, 2u);
  EXPECT_EQ(FindInTable(*world, 'V', 4002).position, 3u);
  EXPECT_EQ(FindInTable(*world, 'V', 1003).slot, 5u);
  EXPECT_EQ(FindInTable(*world, 'V', 1003).position, 1u) << "position 1: the route starts there";
  EXPECT_EQ(FindInTable(*world, 'V', 4003).slot, 0u);
  EXPECT_EQ(FindInTable(*world, 'H', 4002).slot, 0u);
}

// The use value guards the line: at 2 the line stays and the slot is not offered as free.
// Resetting the slot clears the train's values but leaves the line, so freeing is a second step
// and must come after it.
TEST_F(RouteModelTest, ALineIsFreedOnlyWhileNoTrainHasEnteredIt) {
  ASSERT_TRUE(CommitRouteLine(*world, 'V', 1, Codes({1001, 4001}) + "\x01\x16\x32"));
  TrainRouteTable& v = world->routes.V;
  v.SlotUse[1] = 2;
  v.SlotStartTime[1] = 9000;
  v.SlotCrossingFlags[1] = {1, 1};
  EXPECT_FALSE(FreeRouteLine(*world, 'V', 1));
  EXPECT_NE(v.Lines[1], "*");
  EXPECT_EQ(FreeSlot(*world, 'V'), 2u);

  ResetSlot(*world, 'V', 1);
  EXPECT_EQ(v.SlotUse[1], 0);
  EXPECT_EQ(v.SlotStartTime[1], 0);
  EXPECT_EQ(v.SlotCrossingFlags[1][0], 0);
  EXPECT_TRUE(FreeRouteLine(*world, 'V', 1));
  EXPECT_EQ(v.Lines[1], "*");
  EXPECT_EQ(FreeSlot(*world, 'V'), 1u);
}

TEST_F(RouteModelTest, RoutesLongerThanATableLineAreNeverStored) {
  // 39 codes and three one-character values fill a line of 159 characters.
  std::string fits;
  for (int i = 0; i < 39; ++i) fits += Codes({4001});
  EXPECT_TRUE(WithinRoutePathLimit(fits + "\x01"));
  EXPECT_TRUE(CommitRouteLine(*world, 'H', 1, fits + "\x01\x0B\x02"));
  // A path of 40 codes is within the search's limit of 161 characters, but its line is not.
  const std::string longer = fits + Codes({4002}) + "\x01";
  EXPECT_EQ(longer.size(), 161u);
  EXPECT_TRUE(WithinRoutePathLimit(longer));
  EXPECT_FALSE(WithinRoutePathLimit(longer + "\x0B"));
  EXPECT_FALSE(CommitRouteLine(*world, 'H', 2, longer + "\x0B\x02"));
  EXPECT_EQ(world->routes.H.Lines[2], "*");
  EXPECT_FALSE(CommitRouteLine(*world, 'H', 61, fits)) << "no slot 61";
}

TEST_F(RouteModelTest, RouteSpeedLengthAndLowestSectionSpeed) {
  struct Case {
    const char* what;
    std::string path;
    int kmh;
    std::int32_t metres;
  };
  // A G mark makes the length 1300 m, although the sections add up to 350 m in one case and 600 m
  // in the other. The unmarked routes of 350 and 600 m get 30 km/h; the longer ones get the speed
  // of their slowest section.
  const Case cases[] = {
      {"short route through the station", Codes({1001, 4001, 4002, 5001}) + "\x01", 30, 350},
      {"onto the line", Codes({1001, 4001, 4003, 3001}) + "\x01", 120, 1700},
      {"braking distance mark", Codes({1001, 4004, 4003, 5001}) + "\x01", 40, 1300},
      {"line track marked G", Codes({1001, 4003, 6002, 3002}) + "\x01", 160, 1300},
      {"plain line track", Codes({1001, 4003, 6001, 3002}) + "\x01", 30, 600},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RouteSpeedKmh(*world, c.path, kTrainRoute), c.kmh) << c.what;
    EXPECT_EQ(RouteLength(*world, c.path), c.metres) << c.what;
    EXPECT_EQ(RouteSpeedKmh(*world, c.path, kShuntFromMainSignal), 40) << c.what;
    EXPECT_EQ(RouteSpeedKmh(*world, c.path, kShuntFromShuntSignal), 40) << c.what;
  }
  // The character holds metres per second, rounded to the nearest: 160 / 3.6 = 44.4 gives 44, and
  // 100 / 3.6 = 27.8 gives 28.
  EXPECT_EQ(RouteSpeedCharacter(160), 44);
  EXPECT_EQ(RouteSpeedCharacter(100), 28);
  EXPECT_EQ(RouteSpeedCharacter(40), 11);
  EXPECT_EQ(RouteSpeedCharacter(30), 8);

  EXPECT_EQ(SlotMinSpeedOf(*world, Codes({1001, 4003, 3001}) + "\x01\x2C\x32"), 44);
  // Section 4002 at 80 km/h would give 22, but it stands first, where the element before the route
  // belongs. The slowest of the rest is 4001 at 120 km/h, which is 33 m/s.
  EXPECT_EQ(SlotMinSpeedOf(*world, Codes({4002, 4003, 4001}) + "\x01\x2C\x32"), 33)
      << "the first code is skipped";
  EXPECT_EQ(SlotMinSpeedOf(*world, Codes({1001, 4002, 4004, 4003}) + "\x01\x2C\x32"), 11);
}

}  // namespace
}  // namespace verno

// The entries of a track's occupancy text: where they start, what they are, a group's fields.
#include "data/Occupancy.h"

#include <gtest/gtest.h>

#include <string>

namespace verno {
namespace {

// Positions count from 1, and 0 means not found. In "#=00012@+=L__05" the parked set takes 1 to 7,
// the train place is 8 and the group starts at 9, so the last entry is 9.
TEST(OccupancyTest, FirstAndLastEntriesSkipTheTrainPlace) {
  struct Case {
    std::string_view text;
    std::size_t first, last, place, group;
  };
  const Case cases[] = {
      {"", 0, 0, 0, 0},
      {"@", 0, 0, 1, 0},
      {"*=12345@", 1, 1, 8, 0},
      {"@*=12345", 2, 2, 1, 0},
      {"#=00012@+=L__05", 1, 9, 8, 9},
      {"  SPR  *=   Z1", 8, 8, 0, 0},  // repair wagons are no entry the search finds
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FirstEntry(c.text), c.first) << c.text;
    EXPECT_EQ(LastEntry(c.text), c.last) << c.text;
    EXPECT_EQ(TrainPlaceOf(c.text), c.place) << c.text;
    EXPECT_EQ(FirstGroup(c.text), c.group) << c.text;
  }
}

TEST(OccupancyTest, EntryKindsByTheirFirstCharacter) {
  const std::string_view text = "@#=00012*=?????+=L__05  SPR  ";
  struct Case {
    std::size_t pos;
    EntryKind kind;
  };
  // A position must be the first character of an entry: 3 lies inside the parked set and gives
  // None. The text has 29 characters, so 0 and 30 are outside it and must be harmless to ask for.
  const Case cases[] = {
      {1, EntryKind::TrainPlace},     {2, EntryKind::ParkedSet},     {9, EntryKind::LooseVehicle},
      {16, EntryKind::ShuntingGroup}, {23, EntryKind::RepairWagons}, {3, EntryKind::None},
      {0, EntryKind::None},           {30, EntryKind::None},
  };
  for (const Case& c : cases) EXPECT_EQ(EntryKindAt(text, c.pos), c.kind) << c.pos;
}

TEST(OccupancyTest, AShuntingUnitAtEitherEnd) {
  struct Case {
    std::string_view text;
    bool leftEnd;
    std::size_t unit;
  };
  // Just the outermost entry on the chosen side counts. A train place or repair wagons there give
  // 0, even with a group right beside them.
  const Case cases[] = {
      {"+=L1105", true, 1},        {"+=L1105", false, 1},  {"*=?????+=L1105", false, 8},
      {"*=?????+=L1105", true, 1}, {"+=L1105@", false, 0}, {"@", true, 0},
      {"#=00012@", true, 1},       {"@  SPR  ", false, 0}, {"  SPR  +=L1105", true, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(ShuntUnitAtEnd(c.text, c.leftEnd), c.unit) << c.text << c.leftEnd;
}

TEST(OccupancyTest, AGroupsFieldsAndItsLength) {
  OccupancyText text{"*=?????" + GroupEntry(kLocoAfterGroup, 7)};
  EXPECT_EQ(text, "*=?????+=L__07");
  EXPECT_EQ(GroupLength(text, 8), 7);
  // Rewrites the two digits in place, so the entry keeps its seven characters and later positions
  // stay valid.
  SetGroupLength(text, 8, 12);
  SetGroupChar(text, 8, kGroupStateChar, kGroupReady);
  EXPECT_EQ(text, "*=?????+=L1_12");
  EXPECT_EQ(GroupChar(text, 8, kGroupSideChar), kLocoAfterGroup);
  // A length that is not made of digits reads as 0.
  EXPECT_EQ(GroupLength(OccupancyText{"+=L__xx"}, 1), 0);
  // Removing the loose vehicle moves the group from position 8 to 1, so positions found earlier no
  // longer hold.
  RemoveEntry(text, 1);
  EXPECT_EQ(text, "+=L1_12");
  EXPECT_EQ(EntriesLength(text), 2);
}

TEST(OccupancyTest, ALooseEntryHasItsNumberRightAligned) {
  EXPECT_EQ(LooseEntry("Z1"), "*=   Z1");
  EXPECT_EQ(LooseEntry("12345"), "*=12345");
  // The number comes back with its leading blanks, so it must be compared in padded form.
  EXPECT_EQ(EntryNumber("@*=   Z1", 2), "   Z1");
}

}  // namespace
}  // namespace verno

// The unit a shunting route moves: copied to the route's end track when its signal clears,
// marked moving on its start track, the movement length taken from it; taken back when the
// signal closes; and the chained route cleared on when the end track held nothing else.
#include "routes/ShuntUnits.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

#include "StationFixture.h"
#include "core/TextFields.h"
#include "panel/PanelFixture.h"
#include "routes/Aspects.h"
#include "routes/RouteLinks.h"
#include "timetable/TimetableLine.h"
#include "world/World.h"

namespace verno {
namespace {

// The station fixture: track A1 (5001) with the exit signal A1L (main signal 2), track A2 (5002)
// with the shunting signal ASe2 (shunting signal 1), the depot ADEPO (7001), the line track L2A.
constexpr ElementCode kTrackA1 = 5001, kTrackA2 = 5002, kDepot = 7001, kLineL2A = 6002;
constexpr std::uint16_t kExitA1 = 2, kShuntA2 = 1;
constexpr char kRouteSpeed = 11;           // m/s
constexpr char kLengthAsSet = 1;           // the line's movement length before the unit's is taken
constexpr std::uint16_t kParkedTrain = 7;  // "#=00007"
constexpr std::string_view kParkedTrainLength = "34";

std::string Track(ElementCode code) {
  return ZeroPadded(code, 4);
}

class ShuntUnitsTest : public ::testing::Test {
 protected:
  void SetUp() override { Reset(); }
  // The station anew, with the parked set's train.
  void Reset() {
    world = testing::StationWorld();
    world->trains.TrainTable = LayoutArray<TrainRecord>(kParkedTrain);
    world->trains.TrainTable[kParkedTrain].Line =
        std::string(kLengthColumn - 1, ' ') + std::string(kParkedTrainLength);
  }

  // A shunting route set from a signal standing at the left or right end of `start`, running
  // that way to `end`; stored as the route setting stores it (the section behind the signal
  // first, then the signal's index, the speed and the movement length).
  void SetRoute(ElementCode signal, ElementCode start, bool left, ElementCode end) {
    const auto [kind, index] = SplitCode(signal);
    const char table = kind == kMainSignalKind ? 'H' : 'P';
    const std::size_t slot = FreeSlot(*world, table);
    const std::string line = "4005" + Track(end) + static_cast<char>(index) + kRouteSpeed + kLengthAsSet;
    ASSERT_TRUE(CommitRouteLine(*world, table, slot, line));
    const std::int32_t link = (table == 'H' ? kMainShuntLink : kShuntLink) + static_cast<std::int32_t>(slot);
    const auto place = [&](auto& s) {
      s.Flags = left ? static_cast<std::uint16_t>(s.Flags | kSignalFacesLeft)
                     : static_cast<std::uint16_t>(s.Flags & ~kSignalFacesLeft);
      s.Neighbours[NeighbourSlot(s.Flags, kPairFirst)] = start;
      s.RouteLink = link;
      s.State = Colour::ProceedShunting;
    };
    if (table == 'H') {
      place(world->layout.MainSignals[index]);
    } else {
      place(world->layout.ShuntSignals[index]);
    }
    route = {table, slot};
  }

  OccupancyText& Text(ElementCode track) { return *OccupantsOf(*world, track); }
  std::int32_t LineLength() const {
    return RouteLineValue(ShuntRouteLine(*world, route).View(), kLengthFromEnd);
  }
  std::int32_t SlotLength() const {
    return route.table == 'H' ? world->routes.H.SlotTrainLength[route.slot]
                              : world->routes.P.SlotTrainLength[route.slot];
  }

  std::unique_ptr<World> world;
  ShuntRoute route;
};

constexpr ElementCode kMain = MakeCode(kMainSignalKind, kExitA1);
constexpr ElementCode kShunt = MakeCode(kShuntSignalKind, kShuntA2);

TEST_F(ShuntUnitsTest, TheUnitIsCopiedToTheEndTrackAndTakenBack) {
  struct Case {
    std::string_view what;
    ElementCode signal, start;
    bool left;
    ElementCode end;
    std::string_view startText, endText;
    std::string_view startMoved, endMoved;
    std::int32_t length;  // the movement length afterwards
    bool chain;
  };
  const Case cases[] = {
      {"a locomotive into an empty depot", kShunt, kTrackA2, false, kDepot, "*=   Z1", "", "*>   Z1",
       "*>   Z1", 2, true},
      {"the group at the right end, in front of a vehicle", kShunt, kTrackA2, false, kTrackA1,
       "#=00007+=L__05", "*=?????", "#=00007+>L__05", "+>L__05*=?????", 5, false},
      {"the parked set at the left end, after a group", kShunt, kTrackA2, true, kTrackA1, "#=00007*=   Z1",
       "+=S__12", "#<00007*=   Z1", "+=S__12#<00007", 34, false},
      {"a main signal's route: a group into an empty track", kMain, kTrackA1, true, kTrackA2, "+=L__05", "",
       "+<L__05", "+<L__05", 5, true},
      {"a locomotive out of the depot, to a track with a train", kMain, kDepot, true, kTrackA1, "*=   Z3",
       "@", "*<   Z3", "@*<   Z3", 2, false},
      // Nothing a shunting route moves at the signal's end: nothing changes.
      {"the train's place at that end", kShunt, kTrackA2, true, kTrackA1, "@*=   Z1", "", "@*=   Z1", "",
       kLengthAsSet, false},
      {"repair wagons at that end", kShunt, kTrackA2, false, kTrackA1, "*=   Z1  SPR  ", "", "*=   Z1  SPR  ",
       "", kLengthAsSet, false},
      {"an empty track", kShunt, kTrackA2, false, kDepot, "", "", "", "", kLengthAsSet, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Reset();
    SetRoute(c.signal, c.start, c.left, c.end);
    Text(c.start) = c.startText;
    Text(c.end) = c.endText;

    EXPECT_EQ(MoveShuntingGroup(*world, c.signal), c.chain);
    EXPECT_EQ(Text(c.start), c.startMoved);
    EXPECT_EQ(Text(c.end), c.endMoved);
    EXPECT_EQ(LineLength(), c.length) << "the line's movement length";
    EXPECT_EQ(SlotLength(), c.startMoved == c.startText ? 0 : c.length) << "the slot's";

    // Cleared again, the unit is still copied once.
    EXPECT_EQ(MoveShuntingGroup(*world, c.signal), c.chain);
    EXPECT_EQ(Text(c.start), c.startMoved);
    EXPECT_EQ(Text(c.end), c.endMoved);

    ReturnShuntingGroup(*world, c.signal);
    EXPECT_EQ(Text(c.start), c.startText) << "taken back";
    EXPECT_EQ(Text(c.end), c.endText) << "taken back";
  }
}

TEST_F(ShuntUnitsTest, ARouteOntoTheLineCopiesNothing) {
  SetRoute(kShunt, kTrackA2, false, kLineL2A);
  Text(kTrackA2) = "*=   Z1";
  EXPECT_FALSE(MoveShuntingGroup(*world, kShunt));
  EXPECT_EQ(Text(kTrackA2), "*=   Z1");
  EXPECT_EQ(LineLength(), kLengthAsSet);
}

TEST_F(ShuntUnitsTest, TakingBackLeavesAStandingEntryOfTheSameKindOnTheEndTrack) {
  SetRoute(kShunt, kTrackA2, false, kDepot);
  Text(kTrackA2) = "*=   Z1";
  Text(kDepot) = "*=   Z1";  // a standing vehicle with the same number is no copy
  ReturnShuntingGroup(*world, kShunt);
  EXPECT_EQ(Text(kDepot), "*=   Z1");
  ASSERT_FALSE(MoveShuntingGroup(*world, kShunt));
  EXPECT_EQ(Text(kDepot), "*>   Z1*=   Z1");
  ReturnShuntingGroup(*world, kShunt);
  EXPECT_EQ(Text(kDepot), "*=   Z1");
  EXPECT_EQ(Text(kTrackA2), "*=   Z1");
}

// ASe2 runs from A2 to A1, where A1L's route runs on to the depot: clearing ASe2 clears A1L too
// while A1 held nothing else, and the unit is listed on all three tracks.
TEST_F(ShuntUnitsTest, ClearingMovesTheUnitOnThroughAnEmptyChainTrack) {
  struct Case {
    std::string_view a1;
    std::string_view a1After, depotAfter;
  };
  const Case cases[] = {
      {"", "*>   Z1", "*>   Z1"},
      {"#=00007", "*>   Z1#=00007", ""},  // the chain ends at a track with something on it
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.a1);
    Reset();
    SetRoute(kMain, kTrackA1, false, kDepot);
    SetRoute(kShunt, kTrackA2, false, kTrackA1);
    ASSERT_EQ(world->layout.StationTracks[1].Neighbours[4], kMain) << "A1L stands at A1's right end";
    Text(kTrackA2) = "*=   Z1";
    Text(kTrackA1) = c.a1;
    ClearShuntSignal(*world, kShunt);
    EXPECT_EQ(Text(kTrackA2), "*>   Z1");
    EXPECT_EQ(Text(kTrackA1), c.a1After);
    EXPECT_EQ(Text(kDepot), c.depotAfter);
  }
}

// The movement's two steps on the texts: the unit's entry leaves its start track, its copy stands.
TEST(ShuntUnitTextTest, TheDepartedEntryGoesAndTheArrivedCopyStands) {
  struct Case {
    std::string_view text;
    bool left;
    std::string_view departed, arrived;
  };
  const Case cases[] = {
      {"*<   Z1#=00007", true, "#=00007", "*<   Z1#=00007"},
      {"#=00007*>   Z1", false, "#=00007", "#=00007*>   Z1"},
      {"*>   Z1#=00007", false, "*>   Z1#=00007", "*=   Z1#=00007"},
      {"#=00007*<   Z1", true, "#=00007*<   Z1", "#=00007*=   Z1"},
      {"+<L<105", true, "", "+=L<105"},         // the mark alone: the coupled state stays
      {"*=   Z1", true, "*=   Z1", "*=   Z1"},  // standing: neither leaves nor changes
      {"@", false, "@", "@"},
      {"", true, "", ""},
  };
  for (const Case& c : cases) {
    OccupancyText departed(c.text), arrived(c.text);
    RemoveDepartedUnit(departed, c.left);
    SettleArrivedUnit(arrived, c.left);
    EXPECT_EQ(departed, c.departed) << c.text << (c.left ? " left" : " right");
    EXPECT_EQ(arrived, c.arrived) << c.text << (c.left ? " left" : " right");
  }
}

}  // namespace
}  // namespace verno

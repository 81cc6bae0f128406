// Trains on the block sections of a line and their departures into set routes.
#include "sim/Running.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>

#include "core/TextFields.h"
#include "sim/LineFixture.h"

namespace verno {
namespace {

using testing::kStart;
using testing::TrainSpec;

// Block and Train look the record up in the world at each call, so they stay right when a case
// calls SetUp again. A reference kept from before that call need not.
class RunningTest : public testing::LineFixture {
 protected:
  BlockSection& Block(std::uint16_t b) { return world->layout.BlockSections[b]; }
  TrainRecord& Train(std::uint16_t k) { return world->trains.TrainTable[k]; }
  // The line leaves the area beyond its last block section.
  void LineLeavesArea() { Block(3).Neighbours[4] = 0; }
};

// The line has the sections 1, 2 and 3 in a row, and turning its direction swaps the answers of
// NextBlock and PrevBlock: from 2 the next is 3 when clear and 1 when set.
TEST_F(RunningTest, NeighbouringBlocksFollowTheLinesDirection) {
  struct Case {
    bool directionSet;
    int b, next, prev;
  };
  // Direction clear: onwards is slot 4; set: slot 2. A track section or signal ends the line
  // (0), an empty slot leaves the area (-1).
  const Case cases[] = {
      {false, 1, 2, kNoBlock}, {false, 2, 3, 1}, {false, 3, kNoBlock, 2},
      {true, 1, kNoBlock, 2},  {true, 2, 1, 3},  {true, 3, 2, kNoBlock},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.b) + (c.directionSet ? " set" : " clear"));
    world->layout.LineTracks[1].LineFlags = c.directionSet ? kLineDirection : 0;
    EXPECT_EQ(NextBlock(*world, c.b), c.next);
    EXPECT_EQ(PrevBlock(*world, c.b), c.prev);
  }
  LineLeavesArea();
  world->layout.LineTracks[1].LineFlags = 0;
  // With slot 4 of section 3 empty the answer changes from kNoBlock to kLineLeavesArea. Callers
  // need the difference: at the one a train has to wait for a route, at the other it runs out of
  // the area.
  EXPECT_EQ(NextBlock(*world, 3), kLineLeavesArea);
}

TEST_F(RunningTest, BlockFreeByStateOrUndrawnAndEmpty) {
  // Number 0 is no section and counts as free, so the result of NextBlock at the end of a line can
  // be passed on without a check.
  EXPECT_TRUE(BlockFree(*world, 0));
  EXPECT_TRUE(BlockFree(*world, 1));  // state 8
  Block(1).State = Colour::Occupied;
  EXPECT_FALSE(BlockFree(*world, 1));
  // A section with X = 0 is not drawn and its state no longer counts: it is free although still
  // set to Occupied, until a train is entered in it.
  Block(1).X = 0;  // not drawn, no train
  EXPECT_TRUE(BlockFree(*world, 1));
  Block(1).BlockTrain = 1;
  EXPECT_FALSE(BlockFree(*world, 1));
}

TEST_F(RunningTest, BlockSpeedTakesTheMarginAndTheGradientUphill) {
  struct Case {
    const char* what;
    TrainSpec spec;
    std::int32_t delay;
    int limit;
    int gradient;
    int expected;
  };
  TrainSpec freight;
  freight.number = "40000";
  TrainSpec noGradient;
  noGradient.mark = '#';
  TrainSpec halts;
  halts.category = "Os z";
  halts.maxSpeed = "40";
  TrainSpec unknownFast;
  unknownFast.maxSpeed = "40";
  TrainSpec slow;
  slow.maxSpeed = "16";
  TrainSpec westbound;
  westbound.direction = 'L';
  // The lower of train speed and section limit is multiplied by the factors and the fraction is
  // cut off. A passenger train uphill gives 30 x 0.85 x 0.98 = 24.99, so 24; freight gives 30 x
  // 0.80 x 0.98 = 23.52, so 23. The limit of 20 gives 19.6, so 19. For direction L the sign of the
  // gradient turns round, so -5 is uphill.
  const Case cases[] = {
      {"early, level, factor 0.9", {}, -2, 40, 0, 27},
      {"late, 30 x 0.98 = 29.4", {}, 5, 40, 0, 29},
      {"the section's limit", {}, 0, 20, 0, 19},
      {"passenger uphill 5: 15 % and 2 %", {}, 0, 40, 5, 24},
      {"freight uphill 5: 20 % and 2 %", freight, 0, 40, 5, 23},
      {"'#' ignores the gradient", noGradient, 0, 40, 5, 29},
      {"downhill in direction S", {}, 0, 40, -5, 29},
      {"uphill for direction L", westbound, 0, 40, -5, 24},
      {"unknown delay, halts: 0.93", halts, kNoDelay, 40, 0, 37},
      {"unknown delay: 0.9", unknownFast, kNoDelay, 40, 0, 36},
      {"unknown delay, slow train: 0.98", slow, kNoDelay, 40, 0, 15},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::uint16_t k = MakeTrain(c.spec);
    Train(k).DelayMinutes = c.delay;
    Block(2).SpeedLimit = static_cast<std::uint8_t>(c.limit);
    Block(2).Gradient = static_cast<std::int8_t>(c.gradient);
    EXPECT_EQ(BlockSpeed(*world, k, 2), c.expected);
    // The world is kept from case to case here, so the train is taken out again before the next
    // one is made.
    ClearTrain(*world, k);
  }
}

TEST_F(RunningTest, EffectiveSpeedFollowsTheSpeedOrderAndNeverStops) {
  const std::uint16_t k = MakeTrain();
  Train(k).SpeedPercent = 60;
  // 60 % of 27 is 16.2, cut to 16. Below, 20 % of 2 is 0.4, which would be cut to 0; it is raised
  // to 1 so that the train keeps moving.
  EXPECT_EQ(EffectiveSpeed(*world, 27, k), 16);
  Train(k).SpeedPercent = 20;
  EXPECT_EQ(EffectiveSpeed(*world, 2, k), 1);
}

// At 25 m/s (26 m/s less 2 %) a 2 km section takes 800 tenths, a halt adds 80 s (65 s for a
// late train), and a 400 m train clears the boundary behind it 160 tenths after its head.
TEST_F(RunningTest, HeadRunsOnWithRunTimesAndTheTailClearsBehind) {
  struct Case {
    const char* what;
    bool halt;
    const char* category;
    char pushed;
    std::int32_t delay;
    std::int32_t runTime;
    std::int32_t speed = 25, tail = 160;
  };
  // Run time is 20000 / speed in tenths, in whole numbers, and the tail takes 4000 / speed. The
  // early train at 24 m/s thus needs 833 + 800 for its halt = 1633, with its tail clear after 166.
  // A halt counts for a category with 'z' whose train is not pushed.
  const Case cases[] = {
      {"plain", false, "Os  ", ' ', 0, 800},
      {"halt, on time", true, "Os z", ' ', 0, 1600},
      {"halt, late", true, "Os z", ' ', 3, 1450},
      {"halt, pushed", true, "Os z", '1', 0, 800},
      {"halt, no z", true, "Os  ", ' ', 0, 800},
      {"halt, early: 24 m/s", true, "Os z", ' ', -1, 20000 / 24 + 800, 24, 4000 / 24},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    TrainSpec spec;
    spec.maxSpeed = "26";
    spec.category = c.category;
    spec.pushed = c.pushed;
    const std::uint16_t k = MakeTrain(spec);
    Train(k).DelayMinutes = c.delay;
    Block(2).Flags = c.halt ? kBlockHalt : 0;
    // Entered at 100 with a run time of 800, the head is due at 900, and being due at exactly the
    // current time is enough to move on.
    OnBlock(k, 1, 100, 800);
    world->clock.SimTime = 900;
    AdvanceOnBlock(*world, 1);
    EXPECT_EQ(Block(2).State, Colour::Occupied);
    EXPECT_EQ(Block(2).BlockTrain, k);
    EXPECT_EQ(Block(2).EnteredAt, 900);
    EXPECT_EQ(Block(2).RunTime, c.runTime);
    // An entry time of 0 says that the head has left this section. The tail is still on it, so
    // TailClearAt takes over and decides when it becomes free.
    EXPECT_EQ(Block(1).EnteredAt, 0);
    EXPECT_EQ(Block(1).TailClearAt, 900 + c.tail);
    EXPECT_EQ(Train(k).RunSpeed, c.speed);
  }
}

TEST_F(RunningTest, HeadWaitsBeforeAnOccupiedSectionAndItsRunTimeGrows) {
  const std::uint16_t k = MakeTrain();
  OnBlock(k, 1, 100, 800);
  OnBlock(0, 2, 0, 0);  // occupied, no head
  world->clock.SimTime = 1000;
  world->clock.SecondPulse = true;
  // The second call in the same situation shows what happens once and what happens each time: the
  // warned flag keeps the speed at 20 instead of cutting it again to 14, while the run time goes
  // from 800 to 810 and then 820.
  AdvanceOnBlock(*world, 1);
  AdvanceOnBlock(*world, 1);
  EXPECT_EQ(Train(k).RunSpeed, 29 * 7 / 10);  // shown at 70 %, once
  EXPECT_TRUE(Block(1).Flags & kBlockWarned);
  EXPECT_EQ(Block(1).RunTime, 820);  // a second more per pulse
  EXPECT_EQ(Block(1).EnteredAt, 100);
  // Without the second pulse a call leaves the run time alone, so its growth follows the clock and
  // not how often the step is called.
  world->clock.SecondPulse = false;
  AdvanceOnBlock(*world, 1);
  EXPECT_EQ(Block(1).RunTime, 820);
}

TEST_F(RunningTest, TailClearingFreesTheSectionBehind) {
  const std::uint16_t k = MakeTrain();
  OnBlock(k, 1, 0, 0);
  Block(1).TailClearAt = 1060;
  Block(1).Flags = kBlockWarned;
  OnBlock(k, 2, 900, 800);
  world->clock.SimTime = 1060;
  // The number passed is that of the section with the head; the one that gets freed is the section
  // behind it, 1. Its time must have passed, so 1060 is too early and 1061 frees it.
  ClearBlockTail(*world, platform, 2);
  EXPECT_EQ(Block(1).State, Colour::Occupied);  // not yet: the time must have passed
  world->clock.SimTime = 1061;
  ClearBlockTail(*world, platform, 2);
  EXPECT_EQ(Block(1).State, Colour::FreeTrack);
  EXPECT_EQ(Block(1).BlockTrain, 0);
  EXPECT_EQ(Block(1).TailClearAt, 0);
  // The warning belongs to the train that waited here. Left set, it would make the next train on
  // this section count as already slowed down.
  EXPECT_FALSE(Block(1).Flags & kBlockWarned);
  EXPECT_EQ(Block(2).BlockTrain, k);
}

TEST_F(RunningTest, LeavingTheAreaBooksTheTrainAndReportsAGrownDelay) {
  struct Case {
    std::int32_t entry, delay;
    std::size_t reports;
    char mark;
    std::size_t bookings;
  };
  // What counts is the growth between entry and exit: 3 - 0 is reported, 2 - 0 and 2 - 1 are not.
  // The consignment doubles the points that could be earned but not the number of booking entries.
  const Case cases[] = {
      {0, 3, 1, ' ', 1},  // 3 minutes more: reported
      {0, 2, 0, ' ', 1},  // 2 are not
      {1, 2, 0, '!', 2},  // an extraordinary consignment is booked twice
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.delay) + c.mark);
    SetUp();
    LineLeavesArea();
    TrainSpec spec;
    spec.mark = c.mark;
    const std::uint16_t k = MakeTrain(spec);
    Train(k).EntryDelay = c.entry;
    Train(k).DelayMinutes = c.delay;
    world->layout.LineTracks[1].Trains[1] = k;
    // Train 9 is a bare number in the list without a record of its own; it is there to show that
    // the list closes up.
    world->layout.LineTracks[1].Trains[2] = 9;
    OnBlock(k, 3, 0, 10);
    // Here the time stands on the section the train leaves from, as there is none ahead to carry
    // the head. Unlike the tail on a section behind, it is due at exactly 1200.
    Block(3).TailClearAt = 1200;
    world->clock.SimTime = 1200;
    ClearBlockTail(*world, platform, 3);
    EXPECT_EQ(Block(3).State, Colour::FreeTrack);
    EXPECT_EQ(Block(3).BlockTrain, 0);
    EXPECT_TRUE(Train(k).Line.Empty());
    EXPECT_EQ(world->layout.LineTracks[1].Trains[1], 9);  // the next train moves up
    EXPECT_EQ(
        std::ranges::count_if(world->trains.shift.Penalties,
                              [](const PenaltyEntry& p) { return p.Reason == PenaltyCase::DelayIncrease; }),
        static_cast<std::ptrdiff_t>(c.reports));
    // A booking is worth 15 points here, so the consignment in the third case brings 30.
    EXPECT_EQ(world->trains.ScorePossible, static_cast<std::int32_t>(15 * c.bookings));  // class 3
    // The count is asserted and not just expected, because front() on an empty vector is
    // undefined.
    ASSERT_EQ(world->trains.shift.Bookings.size(), 1u);
    const TrainBooking& e = world->trains.shift.Bookings.front();
    EXPECT_EQ(e.Times, static_cast<int>(c.bookings));  // a consignment: one booking made twice
    EXPECT_EQ(e.Train, "12345");
    EXPECT_EQ(e.SimTime, 1200);
    EXPECT_EQ(e.DelayIn, c.entry);
    EXPECT_EQ(e.DelayOut, c.delay);
    EXPECT_TRUE(world->layout.LineTracks[1].LineFlags & kLineFree);
  }
}

// A train on the first section runs the whole line and leaves: run times L x 1000 / v from
// section to section, the last one 10 tenths, the tail 10 tenths after that.
TEST_F(RunningTest, TrainRunsTheWholeLineAndLeaves) {
  // Without this the line would end at a signal and the train would stand before it instead of
  // leaving.
  LineLeavesArea();
  TrainSpec spec;
  spec.maxSpeed = "26";  // runs at 25 m/s
  const std::uint16_t k = MakeTrain(spec);
  world->layout.LineTracks[1].Trains[1] = k;
  OnBlock(k, 1, kStart, 800);
  // 0 means not seen yet, so each time is stored once. This matters for the sections' entry times,
  // which go back to 0 as the head moves on.
  std::int32_t entered2 = 0, entered3 = 0, freed1 = 0, left = 0;
  // The bound ends the loop for a train that gets stuck; left is then still 0 and the comparison
  // below fails.
  for (std::int32_t now = kStart; now < kStart + 3000 && left == 0; ++now) {
    world->clock.SimTime = now;
    RunBlockSections(*world, platform);
    if (entered2 == 0 && Block(2).EnteredAt != 0) entered2 = now;
    if (entered3 == 0 && Block(3).EnteredAt != 0) entered3 = now;
    if (freed1 == 0 && entered2 != 0 && Block(1).State == Colour::FreeTrack) freed1 = now;
    if (Train(k).Line.Empty()) left = now;
  }
  EXPECT_EQ(entered2, kStart + 800);
  // The 400 m of the train need 160 tenths at 25 m/s, and one more passes because the time on a
  // section behind must be over.
  EXPECT_EQ(freed1, kStart + 800 + 161);
  EXPECT_EQ(entered3, kStart + 1600);
  // 1780 tenths in all: section 3 is entered at 1600, the tail needs 160 to follow, and then come
  // 10 for the last run time and 10 for the tail.
  EXPECT_EQ(left, kStart + 1600 + 160 + 10 + 10);
  EXPECT_EQ(Block(2).State, Colour::FreeTrack);
  EXPECT_EQ(Block(3).State, Colour::FreeTrack);
  EXPECT_EQ(world->trains.shift.Bookings.size(), 1u);
}

// ---- Departures ---------------------------------------------------------------------------

class DepartureTest : public RunningTest {
 protected:
  TrainRouteTable& V() { return world->routes.V; }
};

TEST_F(DepartureTest, FromAStationTrackTheStartDelayDependsOnTheStopAndTheWait) {
  // The start delay is partly random, so a case gives its range in tenths; where lowest equals
  // highest the delay is fixed. The speed does not vary and is compared exactly.
  struct Case {
    const char* what;
    std::string number;
    std::uint8_t stopMinutes;
    std::int32_t now;
    std::int32_t lowest, highest;
    std::uint8_t speed;
    int routeSpeed = 22;
    bool early = false;
    bool tailHeld = false;  // the route's tail hold is still on
    char waiver = ' ';
  };
  // The stand ends at 300. Train 30 m/s, exit speed 50.
  const Case cases[] = {
      {"ready in time", "12345", 0, 320, 110, 155, 22},
      {"freight waited: twice 8..19 s", "50001", 0, 1000, 160, 380, 15},
      {"passenger with a stop waited: 8..19 s + 10 s", "12345", 2, 1000, 180, 290, 19},
      {"freight waited, route below 17 m/s: 92 %", "50001", 0, 1000, 160, 380, 14, 16},
      {"freight waited, route below 22 m/s: 80 %", "50001", 0, 1000, 160, 380, 16, 20},
      {"freight waited, a shunting-speed route keeps its speed", "50001", 0, 1000, 160, 380, 8, 8},
      {"freight waited, its tail held: no delay", "50001", 0, 1000, 0, 0, 15, 22, false, true},
      {"early passenger ready in time: 90 % above 17 m/s", "12345", 0, 320, 110, 155, 19, 22, true},
      {"early passenger ready in time: 92 % up to 17 m/s", "12345", 0, 320, 110, 155, 14, 16, true},
      {"early freight ready in time keeps its speed", "50001", 0, 320, 110, 155, 22, 22, true},
      {"passenger with a stop waited, fast route: half", "12345", 2, 1000, 180, 290, 12, 25},
      {"direction check waived: 20 s", "12345", 0, 320, 200, 200, 22, 22, false, false, '!'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    world->layout.StationTracks[1].PlatformFlags = kTrackTrainsStop;
    TrainSpec spec;
    spec.number = c.number;
    // Each station takes five characters in the route, its letter and two pairs of digits; the
    // second pair is the stop in minutes. A stop of 2 gives "A0502B0500".
    spec.route = "A05" + ZeroPadded(c.stopMinutes, 2) + "B0500";
    spec.waiver = c.waiver;
    const std::uint16_t k = MakeTrain(spec);
    if (c.early) world->trains.TrainTable[k].DelayMinutes = -2;
    StandOnA1(k);
    SetExitRoute(c.routeSpeed);
    if (c.tailHeld) V().SlotStepTime[1] = kSlotTailHeld;
    world->clock.SimTime = c.now;
    DepartIntoTrainRoute(*world, platform, 1);
    // Use 2 marks a slot whose train has set off, and 0 is what the refused departures below
    // leave. The start time means something only in the first case, hence the assertion.
    ASSERT_EQ(V().SlotUse[1], 2);
    const std::int32_t delay = V().SlotStartTime[1] - c.now;
    EXPECT_GE(delay, c.lowest);
    EXPECT_LE(delay, c.highest);
    EXPECT_EQ(V().SlotSpeed[1], c.speed);
    // The speed is kept twice, in the slot and in the text of the route line, and both must show
    // the reduced value. The train's own 30 m/s stays beside them unreduced.
    EXPECT_EQ(RouteLineValue(V().Lines[1], kSpeedFromEnd), c.speed);
    EXPECT_EQ(RouteLineValue(V().Lines[1], kLengthFromEnd), 40);
    EXPECT_EQ(V().SlotTrainSpeed[1], 30);
  }
}

TEST_F(DepartureTest, NoDepartureUntilEverythingIsReady) {
  struct Case {
    const char* what;
    char standState;
    char direction;
    std::int32_t now;
    const char* occupants;
    std::uint8_t signalState;
  };
  // Each case spoils one condition of a departure that would otherwise happen: ready 'T',
  // direction 'S', stand over, the train alone on the track, signal at proceed. The stand ends at
  // 300, so 299 is the last tenth that holds the train.
  const Case cases[] = {
      {"countdown not finished", 'F', 'S', 1000, "@", Colour::Proceed},
      {"the other direction", 'T', 'L', 1000, "@", Colour::Proceed},
      {"minimum stand not over", 'T', 'S', 299, "@", Colour::Proceed},
      {"a wagon between the train and the signal", 'T', 'S', 1000, "@*=1234", Colour::Proceed},
      {"signal at stop", 'T', 'S', 1000, "@", Colour::Stop},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    TrainSpec spec;
    spec.standState = c.standState;
    spec.direction = c.direction;
    const std::uint16_t k = MakeTrain(spec);
    StandOnA1(k);
    // StandOnA1 has already placed the train, so the case's text replaces the occupants
    // afterwards. In "@*=1234" the wagon is the last entry and so stands nearest to the right-hand
    // signal.
    world->layout.StationTracks[1].Occupants = c.occupants;
    SetExitRoute();
    // Set after SetExitRoute, so that the state of the case is the one the departure meets.
    world->layout.MainSignals[1].State = c.signalState;
    world->clock.SimTime = c.now;
    DepartIntoTrainRoute(*world, platform, 1);
    EXPECT_EQ(V().SlotUse[1], 0);
    EXPECT_EQ(V().SlotStartTime[1], 0);
  }
}

TEST_F(DepartureTest, WrongDirectionIsSaidOnceAndTheTrainStays) {
  TrainSpec spec;
  spec.route = "A0500C0500";  // not over the line to B
  const std::uint16_t k = MakeTrain(spec);
  StandOnA1(k);
  SetExitRoute();
  // Three tries, each a second later, still add one message line. SlotWrongWay remembers that the
  // message was given, but it does not bar the train from leaving later, as the waiver shows.
  for (int i = 0; i < 3; ++i) {
    DepartIntoTrainRoute(*world, platform, 1);
    world->clock.SimTime += 10;
  }
  EXPECT_EQ(V().SlotUse[1], 0);
  EXPECT_EQ(world->panel.MessageLines, 1);
  EXPECT_EQ(V().SlotWrongWay[1], kWrongWayReported);
  // Waived by the train command: it departs.
  world->trains.TrainTable[k].Line.Set(kWaiverColumn, '!');
  DepartIntoTrainRoute(*world, platform, 1);
  EXPECT_EQ(V().SlotUse[1], 2);
  EXPECT_EQ(V().SlotStartTime[1] - world->clock.SimTime, 200);  // the waived start waits 20 s
}

TEST_F(DepartureTest, WrongDirectionByTheRemainingRoute) {
  struct Case {
    const char* what;
    std::string route;
    ElementCode end;
    const char* marks;
    bool wrong;
  };
  const std::string AB = "A0500B0500", BA = "B0500A0500", passedA = "Z0500B0500", AC = "A0500C0500";
  // End 6001 is line track 1 and 5002 is station track 2. For a line both of its stations must
  // still be ahead on the route, in either order, so A replaced by Z is enough to make it wrong.
  // For a station track its marks decide, and blank marks allow any train.
  const Case cases[] = {
      {"line towards B", AB, 6001, "", false},
      {"line, the other way round", BA, 6001, "", false},
      {"line, A already passed", passedA, 6001, "", true},
      {"line, B not on the route", AC, 6001, "", true},
      {"station track marked for B", AB, 5002, "B", false},
      {"station track marked for C", AB, 5002, "C", true},
      {"station track without marks", AB, 5002, "  ", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TrainSpec spec;
    spec.route = c.route;
    const std::uint16_t k = MakeTrain(spec);
    world->layout.StationTracks[2].Marks = c.marks;
    EXPECT_EQ(WrongDirection(*world, k, c.end), c.wrong);
    ClearTrain(*world, k);
  }
}

// These trains start from signal 2 at the end of section 3, and the slot has the signal's number
// in the cases here.
TEST_F(DepartureTest, FromTheLineTheTrainStartsAtOnceAndAHeldOneSlowly) {
  struct Case {
    const char* what;
    bool held;
    std::int32_t now;
    std::int32_t lowest, highest;
    std::uint8_t speed;
  };
  // The head reached the signal at 1000 (entered 200, run time 800).
  const Case cases[] = {
      {"running in", false, 1000, 10, 10, 20},
      {"held at the signal", true, 1000, 110, 110, 11},
      {"waited more than 20 s", false, 1300, 160, 280, 11},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    const std::uint16_t k = MakeTrain();
    world->layout.LineTracks[1].Trains[1] = k;
    OnBlock(k, 3, 200, 800);
    // The flag that AdvanceOnBlock sets on a train waiting before an obstacle is what marks it as
    // held; the clock still stands at the moment of arrival.
    if (c.held) Block(3).Flags |= kBlockWarned;
    SetEntryRoute(20);
    world->clock.SimTime = c.now;
    DepartIntoTrainRoute(*world, platform, 2);
    ASSERT_EQ(V().SlotUse[2], 2);
    EXPECT_GE(V().SlotStartTime[2] - c.now, c.lowest);
    EXPECT_LE(V().SlotStartTime[2] - c.now, c.highest);
    EXPECT_EQ(V().SlotSpeed[2], c.speed);
  }
}

TEST_F(DepartureTest, FromTheLineOnlyInTheLinesDirection) {
  const std::uint16_t k = MakeTrain();
  world->layout.LineTracks[1].Trains[1] = k;
  // The flag is the one thing that sets this apart from the train running in above, which departs.
  world->layout.LineTracks[1].LineFlags = kLineDirection;  // runs towards A
  OnBlock(k, 3, 200, 800);
  SetEntryRoute();
  DepartIntoTrainRoute(*world, platform, 2);
  EXPECT_EQ(V().SlotUse[2], 0);
}

TEST_F(DepartureTest, ShuntingUnitStartsAtEightMetresASecond) {
  // Shunting signal 2001 faces right; the unit is the last entry of A1's occupants.
  ASSERT_TRUE(CommitRouteLine(*world, 'P', 1, testing::RouteText({4001, 4002, 4003, 7001}, 1, 11, 2)));
  ShuntSignal& s = world->layout.ShuntSignals[1];
  // The link ties the signal to the shunting route committed in slot 1 of table P; the slots
  // checked below are therefore those of P and not of the train routes' V.
  s.RouteLink = 3001;
  s.State = Colour::ProceedShunting;
  StationTrack& t = world->layout.StationTracks[1];
  t.Occupants = "+=S__04";
  // Arrival at 100 and a stand of 100 are over at 200. A unit still within its stand would not set
  // off.
  t.ArrivedAt = 100;
  t.MinStand = 100;
  world->layout.TrackSections[1].State = Colour::Occupied;
  StartRoutes(*world, platform);
  EXPECT_EQ(t.Occupants, "+>S__04");  // it moves towards the signal
  EXPECT_EQ(world->routes.P.SlotUse[1], 2);
  EXPECT_EQ(world->routes.P.SlotSpeed[1], 8);
  // The start comes 10 to 19 s after the step, chosen at random within that range.
  EXPECT_GE(world->routes.P.SlotStartTime[1] - kStart, 100);
  EXPECT_LE(world->routes.P.SlotStartTime[1] - kStart, 190);
}

// The unit at the shunting signal's end of its track sets off, whatever it is: a group, a loose
// locomotive or a parked train set; nothing else does, nor a unit at the other end.
TEST_F(DepartureTest, TheUnitAtTheSignalsEndSetsOffUnderTheShuntingRoute) {
  struct Case {
    const char* what;
    bool onBoundaryTrack;
    const char* occupants;
    const char* afterwards;  // the occupants with the mark of a unit that set off
  };
  // The signal faces right, so the unit concerned is the last entry, and setting off changes its
  // '=' to '>'. Entries before it stay as they are. A text that comes out unchanged means that no
  // unit may leave.
  const Case cases[] = {
      {"a shunting group", false, "+=S__04", "+>S__04"},
      {"a loose locomotive", false, "*=   Z1", "*>   Z1"},
      {"a parked train set", false, "#=00003", "#>00003"},
      {"the locomotive at the signal, a group behind it", false, "+=S__04*=   Z1", "+=S__04*>   Z1"},
      {"a group at the signal, the locomotive behind it", false, "*=   Z1+=S__04", "*=   Z1+>S__04"},
      {"repair wagons", false, "  SPR  ", "  SPR  "},
      {"a train", false, "@", "@"},
      {"the depot's shunting locomotive", true, "*=   Z1", "*>   Z1"},
      {"a group on a boundary track", true, "+=S__04", "+>S__04"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    ShuntSignal& s = world->layout.ShuntSignals[1];  // faces right
    s.RouteLink = 3001;
    s.State = Colour::ProceedShunting;
    // Taken after SetUp, and pointed at the boundary track's text where the case asks for it, so
    // that the checks below serve both kinds of track.
    PString<100>* occupants = &world->layout.StationTracks[1].Occupants;
    if (c.onBoundaryTrack) {
      // Slot 1 is the side behind the right-facing signal, where it looks for its unit; this puts
      // the boundary track there in place of A1.
      s.Neighbours[1] = MakeCode(kBoundaryTrackKind, 1);
      BoundaryTrack& b = world->layout.BoundaryTracks[1];
      b.EnteredAt = 100;
      b.StandTime = 100;  // its stand time
      occupants = &b.Occupants;
    } else {
      world->layout.StationTracks[1].ArrivedAt = 100;
      world->layout.StationTracks[1].MinStand = 100;
    }
    ASSERT_TRUE(CommitRouteLine(*world, 'P', 1, testing::RouteText({4001, 4002, 4003, 7001}, 1, 11, 2)));
    *occupants = c.occupants;
    world->layout.TrackSections[1].State = Colour::Occupied;
    StartRoutes(*world, platform);
    // One side is made a string_view so that the characters are compared; two plain pointers would
    // compare addresses.
    const bool setsOff = std::string_view(c.afterwards) != c.occupants;
    EXPECT_EQ(occupants->Str(), c.afterwards);
    EXPECT_EQ(int{world->routes.P.SlotUse[1]}, setsOff ? 2 : 0);
  }
}

}  // namespace
}  // namespace verno

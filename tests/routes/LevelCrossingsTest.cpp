// The level-crossing control: closing requested by routes in time for their trains, the crossing
// states over SimTime, opening behind the train, hand closing, holder counts, the timing test.
#include "routes/LevelCrossings.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>

#include "panel/RecordFields.h"
#include "panel/TrackDrawing.h"
#include "routes/CrossingApproach.h"
#include "routes/RouteModel.h"
#include "world/World.h"

namespace verno {
namespace {

constexpr std::uint16_t kCrossing = 1;
constexpr std::int32_t kRouteSpeed = 10;  // m/s over the fixture's routes

// The line runs into station A over block sections 3002 (200 m at 20 m/s) and 3001 to main signal 1 (facing
// right, 3001 behind it). Route 1 from signal 1: 4001 (100 m), 4002 (50 m, crossing A), 4003 (100 m), ending
// before main signal 2. A second track crosses the same crossing at 4004, reached from main signal 3 over
// 4005 (100 m). Crossing A: 30 s to close, over two tracks.
std::unique_ptr<World> CrossingWorld() {
  // Builds a fresh world for each case, so holder counts, route lines and clock changes never
  // carry over from one row of a table to the next.
  auto world = std::make_unique<World>();
  LayoutState& layout = world->layout;
  layout.Stations.Allocate(2);
  layout.Stations[1].ShortName = "Pod";
  layout.Stations[2].ShortName = "Roz";
  layout.MainSignals.Allocate(3);
  // Entry n - 1 is the element behind signal n. Signal 2 has 4003 behind it, the last code of
  // route 1, and that shared element is what lets a train be followed from route 1 into a route
  // from signal 2.
  const ElementCode behind[] = {3001, 4003, 4006};
  for (std::uint16_t n = 1; n <= 3; ++n) {
    MainSignal& s = layout.MainSignals[n];
    s.X = static_cast<std::uint16_t>(100 * n), s.Y = 100;
    s.Name = "A" + std::to_string(n);
    s.Neighbours[2] = behind[n - 1];
  }
  layout.BlockSections.Allocate(2);
  // Chains 3001 to 3002 on the same side as signal 1's own link, so a train can still be found on
  // 3002 when 3001 is free.
  layout.BlockSections[1].Neighbours[2] = 3002;
  layout.BlockSections[2].SpeedLimit = 20, layout.BlockSections[2].Length = 2;  // 10 s
  layout.TrackSections.Allocate(6);
  // Units of 10 m here, against 100 m for block sections: 4001 is 10 units or 100 m, and 4002 is 5
  // units or 50 m. At the route speed of 10 m/s one unit takes one second.
  const std::uint8_t lengths[] = {10, 5, 10, 5, 10, 10};
  for (std::uint16_t n = 1; n <= 6; ++n) {
    TrackSection& s = layout.TrackSections[n];
    s.X = static_cast<std::uint16_t>(40 * n), s.Y = 200;
    s.Shape = "R05";
    s.Code = "A";
    s.Length = lengths[n - 1];
  }
  // Both sections name the same crossing, so it can be held through 4002 by route 1 and through
  // 4004 by a route on the second track at the same time.
  layout.TrackSections[2].EndLinkB = kCrossing;
  layout.TrackSections[4].EndLinkB = kCrossing;
  layout.LevelCrossings.Allocate(1);
  LevelCrossing& c = layout.LevelCrossings[1];
  c.X = 120, c.Y = 190, c.Spare1 = 1, c.ClosingTime = 30, c.Name = "A1000";
  world->panel.StartUp = false;
  world->clock.SimTime = kRunStartTime;
  return world;
}

std::string Codes(std::initializer_list<ElementCode> codes) {
  std::string text;
  for (const ElementCode c : codes) text += CodeText(c);
  return text;
}

// Sets a train route from main signal `signal` over `codes` (the first is the element behind
// the signal) into V slot `slot`: the line, the signal's link and the sections locked.
void SetTrainRoute(World& world, std::size_t slot, std::uint16_t signal,
                   std::initializer_list<ElementCode> codes) {
  // The line is the four-character codes followed by three one-character values, the first two
  // being the signal number and the speed stored as raw character values, not as digits.
  const std::string line = Codes(codes) + static_cast<char>(signal) + static_cast<char>(kRouteSpeed) + "2";
  ASSERT_TRUE(CommitRouteLine(world, 'V', slot, line));
  world.routes.V.SlotMinSpeed[slot] = kRouteSpeed;
  // The link is 1000 plus the slot for a train route, so slot 1 gives 1001. It must name the slot
  // just committed, because the slot step clears the start signal through it.
  world.layout.MainSignals[signal].RouteLink = 1000 + static_cast<std::int32_t>(slot);
  bool first = true;
  for (const ElementCode code : codes) {
    const auto [kind, index] = SplitCode(code);
    // The first code is left unlocked because it lies before the signal. For route 2 that is 4003,
    // which is locked only if route 1 itself has been set.
    if (!first && kind == kTrackSectionKind) world.layout.TrackSections[index].State = Colour::TrainRoute;
    first = false;
  }
}

void CommitRouteOne(World& world) {
  // Locks the sections before the crossings are committed. A crossing's section that is not in use
  // would be dropped from the holders by the next recount.
  SetTrainRoute(world, 1, 1, {3001, 4001, 4002, 4003});
  RouteCrossings(world, 'V', 1, CrossingRequest::Commit);
}

// One slow step of the tick, a simulated second later: the crossing steps of the tick in order.
void OneSecond(World& world) {
  // The clock moves first, so both steps see the new time. The requests then run before the state
  // step, which lets a crossing requested in this second start closing in this second.
  world.clock.SimTime += kTenthsPerSecond;
  RouteCrossingRequests(world);
  CrossingStateStep(world);
}

LevelCrossing& CrossingOf(World& world) {
  return world.layout.LevelCrossings[kCrossing];
}

// The train behind signal 1: on block section 3001, or on 3002 when 3001 is free.
struct Train {
  std::int32_t length = 0;  // of 3001, units of 100 m
  std::uint8_t speed = 0;   // of 3001, m/s
  bool onFirst = false;     // 3001 occupied
  bool onSecond = false;    // 3002 occupied
  std::uint16_t flags = 0;  // of 3001
};

void PlaceTrain(World& world, const Train& t) {
  BlockSection& first = world.layout.BlockSections[1];
  // Overwrites the length, speed and flags on each call, so a second call moves the train nearer.
  // No entry time is set here, so the estimate uses the whole section and does not shrink as the
  // clock runs.
  first.Length = t.length, first.SpeedLimit = t.speed, first.Flags = t.flags;
  first.State = t.onFirst ? Colour::Occupied : Colour::FreeTrack;
  world.layout.BlockSections[2].State = t.onSecond ? Colour::Occupied : Colour::FreeTrack;
}

TEST(CrossingApproachTest, TheRouteAsksItsCrossingOnlyWhenTheTrainIsWithinTheClosingTimeAndMargin) {
  // The crossing lies 100 m into the route (10 s at 10 m/s); 30 s to close plus 6 s: 360 tenths.
  struct Case {
    const char* what;
    Train train;
    bool approaching;
    std::int32_t tenths;
    bool asked;
  };
  // The expected tenths are the run to the signal plus 100 for 4001. For 500 m at 20 m/s that is
  // 250 + 100 = 350, below 360 and therefore asked, while 1300 m at 50 m/s gives 260 + 100 = 360
  // and is not. A running train on 19 m/s is reckoned at 20. The short free section adds its 50 to
  // the 100 of 3002. Where no train is found, the run to the signal counts as 1000, whatever the
  // length of 3001.
  const Case cases[] = {
      {"40 s away: not yet", {3, 10, true, false, 0}, true, 400, false},
      {"35 s away: now", {5, 20, true, false, 0}, true, 350, true},
      {"exactly 36 s: still in time", {13, 50, true, false, 0}, true, 360, false},
      {"a running train is one m/s faster", {5, 19, true, false, kBlockTrainRunning}, true, 350, true},
      {"a short free section and the train before it", {1, 20, false, true, 0}, true, 250, true},
      {"a long free section hides the train before it", {10, 20, false, true, 0}, false, 1100, false},
      {"no train at all", {3, 10, false, false, 0}, false, 1100, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto world = CrossingWorld();
    PlaceTrain(*world, c.train);
    SetTrainRoute(*world, 1, 1, {3001, 4001, 4002, 4003});
    const TrainApproach approach = CrossingApproach(*world, 'V', 1, kCrossing);
    EXPECT_EQ(approach.approaching, c.approaching);
    EXPECT_EQ(approach.tenths, c.tenths);
    // The two questions are exact opposites in these cases, also at the limit: at 360 tenths the
    // closing is still in time and need not start.
    EXPECT_EQ(CrossingMustCloseNow(*world, 'V', 1, kCrossing), c.asked);
    EXPECT_EQ(CrossingClosesInTime(*world, 'V', 1, kCrossing), !c.asked);

    RouteCrossings(*world, 'V', 1, CrossingRequest::Commit);
    // The commit counts the route as a holder even when the closing is not yet due, so the later
    // request has no count left to add.
    EXPECT_EQ(CrossingHolders(CrossingOf(*world)), 1);
    // The first list records crossings already asked to close, the second those the start signal
    // still waits for. A distant train leaves the first empty while the second already holds the
    // crossing.
    EXPECT_EQ(world->routes.V.SlotCrossings[1], c.asked ? "A" : "");
    EXPECT_EQ(world->routes.V.SlotCrossingsWaiting[1], "A");
    // Asked: the commit's slot step starts the closing at once.
    EXPECT_EQ(CrossingOf(*world).Flags, c.asked ? kCrossingClosing : 0);
    EXPECT_EQ(world->routes.V.SlotCrossingFlags[1][0], kSlotCrossingsCounted);
  }
}

// With an entry on record the time left is the run time less the time since entry, and it never
// falls below zero: 428 - 214 = 214, plus 100 to the crossing, is 314. After 600 tenths the run is
// over and only the 100 remain.
TEST(CrossingApproachTest, AHeadOnRecordCountsWhatIsLeftOfItsRunOverTheBlockSection) {
  // 3001 is 1.2 km at 28 m/s: 428 tenths over the whole section, the crossing 100 tenths into
  // the route; 30 s to close plus 6 s is 360.
  struct Case {
    const char* what;
    std::int32_t enteredAgo;  // tenths since the head entered 3001; -1: no entry on record
    std::int32_t runTime;     // of the head over 3001
    std::int32_t tenths;
    bool asked;
  };
  // An entry 300 tenths ahead lengthens the wait: 300 + 428 + 100 = 828. Without a record the
  // section's own figures serve, 1200 m at 28 m/s being 428 tenths after cutting off the fraction.
  const Case cases[] = {
      {"just entered: the whole run is left", 0, 428, 528, false},
      {"halfway: 21 s left", 214, 428, 314, true},
      {"a future entry (placed ahead of its due time)", -300, 428, 828, false},
      {"waiting at the end, the run over", 600, 428, 100, true},
      {"no entry on record: the whole section", -1, 428, 528, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto world = CrossingWorld();
    PlaceTrain(*world, {12, 28, true, false, 0});
    BlockSection& block = world->layout.BlockSections[1];
    // Moves the clock far enough that even the entry 600 tenths ago falls after the start of the
    // run.
    world->clock.SimTime += 1000;
    // An entry time of 0 means that nothing is recorded. The table uses -1 for it because 0 there
    // is a real case, a head that has entered just now.
    block.EnteredAt = c.enteredAgo == -1 ? 0 : world->clock.SimTime - c.enteredAgo;
    block.RunTime = c.runTime;
    SetTrainRoute(*world, 1, 1, {3001, 4001, 4002, 4003});
    EXPECT_EQ(CrossingApproach(*world, 'V', 1, kCrossing).tenths, c.tenths);
    EXPECT_EQ(CrossingMustCloseNow(*world, 'V', 1, kCrossing), c.asked);
  }
  // A short free section before the signal: its whole run and what the head before it has left.
  auto world = CrossingWorld();
  PlaceTrain(*world, {1, 20, false, true, 0});
  BlockSection& before = world->layout.BlockSections[2];
  world->clock.SimTime += 1000;
  // The head on 3002 has used 40 of its 100 tenths, so 60 are left. The free 3001 adds 100 m at 20
  // m/s, 50 tenths, and 4001 another 100, giving 210.
  before.EnteredAt = world->clock.SimTime - 40, before.RunTime = 100;
  SetTrainRoute(*world, 1, 1, {3001, 4001, 4002, 4003});
  EXPECT_EQ(CrossingApproach(*world, 'V', 1, kCrossing).tenths, 50 + 60 + 100);
}

// A route committed too early must be asked again later without being counted twice. The periodic
// request looks at the distance each second and starts the closing once it drops from 400 to 300
// tenths, below the limit of 360.
TEST(CrossingApproachTest, ACrossingLeftWaitingIsAskedOnceTheTrainComesNear) {
  auto world = CrossingWorld();
  PlaceTrain(*world, {3, 10, true, false, 0});  // 40 s
  CommitRouteOne(*world);
  OneSecond(*world);
  EXPECT_EQ(CrossingOf(*world).Flags, 0) << "still 40 s away";
  PlaceTrain(*world, {2, 10, true, false, 0});  // 30 s
  OneSecond(*world);
  EXPECT_EQ(world->routes.V.SlotCrossings[1], "A");
  EXPECT_EQ(CrossingOf(*world).Flags, kCrossingClosing);
  // The closing time of 30 s runs from the step in which the request is taken up, not from the
  // commit of the route a few steps earlier.
  EXPECT_EQ(CrossingOf(*world).StateTime, world->clock.SimTime + 300);
  EXPECT_EQ(CrossingHolders(CrossingOf(*world)), 1) << "the periodic request does not count the route again";
}

// Once the head is in the route, the approach comes from the slot's own position and no longer
// from the block sections. That is why no train is placed here and the result is still
// approaching.
TEST(CrossingApproachTest, TheHeadOfATrainInTheRouteAndTheSectionsBeforeTheCrossing) {
  struct Case {
    std::uint8_t head;  // SlotUse: the next code the head enters
    std::int32_t tenths;
  };
  // Code 2 is 4001 (100 m), code 3 the crossing's section.
  const Case cases[] = {{2, 100}, {3, 0}, {4, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.head);
    auto world = CrossingWorld();
    SetTrainRoute(*world, 1, 1, {3001, 4001, 4002, 4003});
    // With 2 the head still has all of 4001 before it, 100 tenths. With 3 it is about to enter the
    // crossing's section and with 4 it stands on it, so nothing is left.
    world->routes.V.SlotUse[1] = c.head;
    const TrainApproach approach = CrossingApproach(*world, 'V', 1, kCrossing);
    EXPECT_TRUE(approach.approaching);
    EXPECT_EQ(approach.tenths, c.tenths);
  }
}

// A train bound for a second route is followed back through the route that ends before its signal.
// The order matters: route 2 is set first and sees no train until route 1 joins it to signal 1.
TEST(CrossingApproachTest, ATrainComingThroughTheRouteBeforeCountsFromItsSignal) {
  auto world = CrossingWorld();
  // Route 1 ends before signal 2; route 2 from signal 2 crosses the crossing on the second track.
  world->layout.MainSignals[2].State = Colour::Proceed;
  SetTrainRoute(*world, 2, 2, {4003, 4005, 4004, 4006});
  RouteCrossings(*world, 'V', 2, CrossingRequest::Commit);
  EXPECT_EQ(CrossingOf(*world).Flags, 0) << "no train before route 1 is set";
  EXPECT_EQ(world->routes.V.SlotCrossingsWaiting[2], "A");

  PlaceTrain(*world, {10, 20, true, false, 0});  // 50 s to signal 1
  CommitRouteOne(*world);
  // Route 2's crossing: 50 s + route 1 (25 s) + 4005 (10 s) = 85 s. Route 1's own: 60 s. Neither
  // is asked, but route 2 now sees the train.
  EXPECT_EQ(CrossingApproach(*world, 'V', 2, kCrossing).tenths, 850);
  EXPECT_EQ(CrossingOf(*world).Flags, 0);

  PlaceTrain(*world, {1, 20, true, false, 0});  // 5 s to signal 1: route 1's crossing at 15 s
  // Route 2's crossing is now 5 + 25 + 10 = 40 s away, beyond the 36 s limit, so its own distance
  // does not cause the request. Only route 1, at 15 s, asks in this step.
  OneSecond(*world);
  EXPECT_EQ(world->routes.V.SlotCrossings[1], "A");
  EXPECT_EQ(CrossingApproach(*world, 'V', 2, kCrossing).tenths, 400);
  EXPECT_EQ(world->routes.V.SlotCrossings[2], "");
  OneSecond(*world);
  EXPECT_EQ(world->routes.V.SlotCrossings[2], "A") << "route 2 is recorded once its crossing closes";
}

// The periodic request skips a crossing the head has already passed, since asking again would
// close it behind the train. Ahead of the head, the lead time is 30 s to close plus 6 s less the
// train's run: 36 - 10 = 26, or 36 with the head on the section.
TEST(CrossingApproachTest, ThePeriodicRequestLooksOnlyAheadOfTheTrainsHead) {
  struct Case {
    const char* what;
    std::uint8_t head;  // SlotUse
    bool asked;
    std::uint16_t lead;
  };
  // Crossing A is code 3 of route 1, 100 m (10 s) beyond the signal.
  const Case cases[] = {
      {"departed: 10 s to the crossing", 2, true, 26},
      {"the head on the crossing's section", 4, true, 36},
      {"passed: nothing to ask", 5, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto world = CrossingWorld();
    SetTrainRoute(*world, 1, 1, {3001, 4001, 4002, 4003});
    world->routes.V.SlotUse[1] = c.head;
    // Called without the state step, so the crossing shows just the request. It turns into
    // closing, with its timer, when the state step or a slot step runs.
    RouteCrossings(*world, 'V', 1, CrossingRequest::Periodic);
    EXPECT_EQ(CrossingOf(*world).Flags, c.asked ? kCrossingCloseRequested : 0);
    EXPECT_EQ(CrossingLeadTime(world->layout.MainSignals[1]), c.lead);
  }
}

// The last argument is a track section, not a position in the route. Section 1 carries no crossing
// and changes nothing, while section 2 takes crossing A off both lists of the slot.
TEST(CrossingApproachTest, TheTailLeavingTheCrossingsSectionEndsTheRoutesRequest) {
  auto world = CrossingWorld();
  PlaceTrain(*world, {1, 10, true, false, 0});
  CommitRouteOne(*world);
  ASSERT_EQ(world->routes.V.SlotCrossings[1], "A");
  ReleaseRouteCrossing(*world, 'V', 1, 1);  // not a crossing's section
  EXPECT_EQ(world->routes.V.SlotCrossingsWaiting[1], "A");
  ReleaseRouteCrossing(*world, 'V', 1, 2);
  EXPECT_EQ(world->routes.V.SlotCrossings[1], "");
  EXPECT_EQ(world->routes.V.SlotCrossingsWaiting[1], "");
}

// A signal further on may be held by a crossing while this route has none. Its lead time is passed
// back less the run over this route: 40 - 25 = 15 s at signal 1.
TEST(CrossingApproachTest, ARouteWithoutCrossingsTakesOverTheLeadTimeOfTheSignalItEndsBefore) {
  auto world = CrossingWorld();
  world->layout.TrackSections[2].EndLinkB = 0;  // no crossing on route 1
  CrossingLeadTime(world->layout.MainSignals[2]) = 40;
  CommitRouteOne(*world);
  // Route 1 takes 25 s at 10 m/s.
  EXPECT_EQ(CrossingLeadTime(world->layout.MainSignals[1]), 15);
  CrossingLeadTime(world->layout.MainSignals[1]) = 0;
  // Now 20 - 25 would be negative. The lead time stops at 0, which means that the signal need not
  // wait.
  CrossingLeadTime(world->layout.MainSignals[2]) = 20;
  // A slot in use refuses a new line, so route 1 has to be freed before it can be committed again.
  FreeRouteLine(*world, 'V', 1);
  CommitRouteOne(*world);
  EXPECT_EQ(CrossingLeadTime(world->layout.MainSignals[1]), 0) << "never below none";
}

// The signal may clear before the crossing is closed, as soon as the closing will end ahead of the
// train by the margin. The train's estimate stays at 20 s here, so the lead time falls only
// because the closing time left does.
TEST(CrossingStateTest, ClosingRunsItsTimeAndTheSignalClearsOnceTheClosingEndsBeforeTheTrain) {
  auto world = CrossingWorld();
  PlaceTrain(*world, {1, 10, true, false, 0});  // 10 s to the signal, 20 s to the crossing
  CommitRouteOne(*world);
  const std::int32_t start = world->clock.SimTime;
  MainSignal& signal = world->layout.MainSignals[1];
  // Lead time: 30 s left + 6 - 20 = 16 s, then one less each second with the closing.
  EXPECT_EQ(CrossingLeadTime(signal), 16);
  EXPECT_EQ(CrossingOf(*world).StateTime, start + 300);
  struct Row {
    int second;
    std::uint16_t flags;
    std::uint16_t lead;
    std::uint16_t signalState;
  };
  // At second 16 the closing has 14 s left and the train needs 20, which leaves exactly the 6 s of
  // margin, so the lead time is 0 and the signal clears. At second 15 one second is still missing.
  const Row rows[] = {
      {1, kCrossingClosing, 15, Colour::Stop},    {15, kCrossingClosing, 1, Colour::Stop},
      {16, kCrossingClosing, 0, Colour::Proceed},  // 14 s of closing left, the train needs 20
      {30, kCrossingClosing, 0, Colour::Proceed},  // the timer is due, not yet past
      {31, kCrossingClosed, 0, Colour::Proceed},  {60, kCrossingClosed, 0, Colour::Proceed},
  };
  int second = 0;
  // The rows share one world and the seconds run on, so they must stay in rising order.
  for (const Row& row : rows) {
    while (second < row.second) OneSecond(*world), ++second;
    SCOPED_TRACE(row.second);
    EXPECT_EQ(CrossingOf(*world).Flags, row.flags);
    EXPECT_EQ(CrossingLeadTime(signal), row.lead);
    EXPECT_EQ(signal.State, row.signalState);
  }
  // Once closed, the crossing has no timer running. It opens when its holders are gone, not after
  // a time.
  EXPECT_EQ(CrossingOf(*world).StateTime, kNever);
  EXPECT_EQ(world->routes.V.SlotCrossingsWaiting[1], "") << "nothing left to wait for";
}

// Two ways lead to a count of zero: the redraw of the freed section takes the holder away, or,
// when that is switched off, the recount in the next step finds the section free. Either way the
// state step then opens the crossing.
TEST(CrossingStateTest, TheCrossingOpensBehindTheTrainWhenItsSectionsFree) {
  struct Case {
    const char* what;
    bool releaseKeepsCrossings;  // the section redraw does not count the holder down
  };
  const Case cases[] = {{"counted down by the section", false}, {"lowered by the recount", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto world = CrossingWorld();
    PlaceTrain(*world, {1, 10, true, false, 0});
    CommitRouteOne(*world);
    // Thirty-one steps, because at 30 s the timer is only due and the crossing becomes closed one
    // second later.
    for (int s = 0; s < 31; ++s) OneSecond(*world);
    ASSERT_EQ(CrossingOf(*world).Flags, kCrossingClosed);
    // The train runs over the route: the crossing's section red, then free behind it.
    RedrawTrackSection(*world, 2, Colour::Occupied);
    OneSecond(*world);
    EXPECT_EQ(CrossingOf(*world).Flags, kCrossingClosed) << "the train is on the crossing";
    // Set only around the redraw that frees the section, so that the following step runs under
    // normal conditions and the recount alone has to lower the count.
    world->panel.ReleaseKeepsCrossings = c.releaseKeepsCrossings;
    RedrawTrackSection(*world, 2, Colour::FreeTrack);
    world->panel.ReleaseKeepsCrossings = false;
    OneSecond(*world);
    EXPECT_EQ(CrossingHolders(CrossingOf(*world)), 0);
    EXPECT_EQ(CrossingOf(*world).Flags, 0);
    EXPECT_EQ(CrossingColour(CrossingOf(*world)), Colour::Idle);
  }
}

TEST(CrossingStateTest, TwoRoutesHoldTheCrossingUntilBothAreFree) {
  auto world = CrossingWorld();
  PlaceTrain(*world, {1, 10, true, false, 0});
  CommitRouteOne(*world);
  // Route 3 reaches the crossing over 4004 while route 1 already has it closing. The commit still
  // adds a holder, otherwise the release of route 1 would open the crossing under route 3.
  SetTrainRoute(*world, 3, 3, {4006, 4005, 4004, 4001});
  RouteCrossings(*world, 'V', 3, CrossingRequest::Commit);
  EXPECT_EQ(CrossingHolders(CrossingOf(*world)), 2);
  for (int s = 0; s < 31; ++s) OneSecond(*world);
  ASSERT_EQ(CrossingOf(*world).Flags, kCrossingClosed);

  RedrawTrackSection(*world, 2, Colour::FreeTrack);  // route 1 released
  // Several steps show that the recount does not lower the remaining holder: 4004 is still locked
  // in its train route and counts as one section in use.
  for (int s = 0; s < 5; ++s) OneSecond(*world);
  EXPECT_EQ(CrossingHolders(CrossingOf(*world)), 1);
  EXPECT_EQ(CrossingOf(*world).Flags, kCrossingClosed) << "route 3 still holds it";

  RedrawTrackSection(*world, 4, Colour::FreeTrack);
  OneSecond(*world);
  EXPECT_EQ(CrossingOf(*world).Flags, 0);
}

// The section goes from occupied straight back to a route colour, never becoming free, so leaving
// it must count the crossing down by itself. It does so only if a stored route line contains the
// section; otherwise the count of 1 stays.
TEST(CrossingStateTest, ASectionLeftInAnAutomaticRouteCountsItsCrossingDownOnlyInTheRoute) {
  struct Case {
    bool inRoute;
    std::uint16_t holders;
  };
  for (const Case& c : {Case{true, 0}, Case{false, 1}}) {
    SCOPED_TRACE(c.inRoute);
    auto world = CrossingWorld();
    if (c.inRoute) SetTrainRoute(*world, 1, 1, {3001, 4001, 4002, 4003});
    CrossingHolders(CrossingOf(*world)) = 1;
    world->layout.TrackSections[2].State = Colour::Occupied;
    RedrawTrackSection(*world, 2, Colour::TrainRouteToOccupied);
    EXPECT_EQ(IsCrossingReleaseSection(*world, kCrossing, 2), c.inRoute);
    EXPECT_EQ(CrossingHolders(CrossingOf(*world)), c.holders);
  }
}

// The first character of the command says close (U) or open (Z), the second names the crossing.
// Opening removes the hand mark in each case, but the crossing itself opens only without holders
// and without the held flag.
TEST(HandClosingTest, UzClosesAndZuzOpensOnlyWhatNoRouteHolds) {
  struct Case {
    const char* what;
    std::uint16_t holders;
    std::uint16_t held;  // kCrossingHeld or 0
    std::uint16_t flagsAfterZuz;
    std::uint8_t colourAfterZuz;
  };
  // The colour does not tell whether the crossing is closed: with a route holding it, the flags
  // still say closed while the colour goes back to idle.
  const Case cases[] = {
      {"free: opens at once", 0, 0, 0, Colour::Idle},
      {"held by a route: stays closed", 1, 0, kCrossingClosed, Colour::Idle},
      {"held for the stack: stays closed", 0, kCrossingHeld, kCrossingClosed | kCrossingHeld,
       Colour::CrossingHeld},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto world = CrossingWorld();
    LevelCrossing& crossing = CrossingOf(*world);
    ASSERT_TRUE(CrossingHandCommand(*world, "UA"));
    EXPECT_EQ(crossing.Flags, kCrossingClosedByHand);
    EXPECT_EQ(CrossingColour(crossing), Colour::ClosedByHand);
    OneSecond(*world);
    EXPECT_EQ(crossing.Flags, kCrossingClosedByHand | kCrossingClosing);
    // The hand closing takes the same time as a route's, and its mark stays beside the closing and
    // closed flags throughout.
    for (int s = 0; s < 31; ++s) OneSecond(*world);
    EXPECT_EQ(crossing.Flags, kCrossingClosedByHand | kCrossingClosed);
    OneSecond(*world);
    EXPECT_EQ(crossing.Flags, kCrossingClosedByHand | kCrossingClosed) << "no holder, but closed by hand";

    CrossingHolders(crossing) = c.holders;
    // A holder needs a section in use behind it. Without the locked section the recount of the
    // closed crossing would lower the count to 0 and the crossing would open.
    if (c.holders > 0) world->layout.TrackSections[2].State = Colour::TrainRoute;
    crossing.Flags |= c.held;
    ASSERT_TRUE(CrossingHandCommand(*world, "ZA"));
    EXPECT_EQ(crossing.Flags, c.flagsAfterZuz);
    EXPECT_EQ(CrossingColour(crossing), c.colourAfterZuz);
    // One more step checks that the result of the command lasts and is not undone by the recount
    // or the state step.
    OneSecond(*world);
    EXPECT_EQ(crossing.Flags, c.flagsAfterZuz);
  }
}

TEST(HandClosingTest, OnlyTwoCharacterCommandsOfAKnownCrossingAreHandCommands) {
  // In turn: a crossing that does not exist, an unknown first character, too short, too long, and
  // a plain route of two codes. Each must be refused without touching the crossing, so that the
  // segment can be read as something else.
  for (const std::string_view segment : {"UB", "XA", "U", "UAA", "10014001"}) {
    SCOPED_TRACE(segment);
    auto world = CrossingWorld();
    EXPECT_FALSE(CrossingHandCommand(*world, segment));
    EXPECT_EQ(CrossingOf(*world).Flags, 0);
  }
}

// The recount gives the smaller of the present count and the number of sections in use, and only
// for a crossing that is closed. One occupied section lowers 2 to 1, but two occupied sections do
// not lift 1 to 2.
TEST(HoldersTest, TheRecountLowersAClosedCrossingsHoldersToTheSectionsInUse) {
  struct Case {
    const char* what;
    std::uint8_t state2, state4;  // of the crossing's two sections
    std::uint16_t flags;
    std::uint16_t holders;
    std::uint16_t after;
  };
  const Case cases[] = {
      {"both free", Colour::FreeTrack, Colour::FreeTrack, kCrossingClosed, 2, 0},
      {"one occupied", Colour::Occupied, Colour::FreeTrack, kCrossingClosed, 2, 1},
      {"one in a shunting route", Colour::ShuntingRoute, Colour::FreeTrack, kCrossingClosed, 2, 1},
      {"a route onto an occupied block is not counted", Colour::TrainRouteToOccupied, Colour::FreeTrack,
       kCrossingClosed, 1, 0},
      {"still closing: left alone", Colour::FreeTrack, Colour::FreeTrack, kCrossingClosing, 2, 2},
      {"open: left alone", Colour::FreeTrack, Colour::FreeTrack, 0, 2, 2},
      {"never raised", Colour::Occupied, Colour::Occupied, kCrossingClosed, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto world = CrossingWorld();
    world->layout.TrackSections[2].State = c.state2;
    world->layout.TrackSections[4].State = c.state4;
    CrossingOf(*world).Flags = c.flags;
    CrossingHolders(CrossingOf(*world)) = c.holders;
    RecountHolders(*world);
    EXPECT_EQ(CrossingHolders(CrossingOf(*world)), c.after);
  }
}

// A section whose route is kept for an automatic signal stays locked between trains, so its colour
// alone would hold the crossing shut for good. It counts only when the train is within the limit:
// 30 + 10 = 40 s gives 0 holders, 10 + 10 = 20 s gives 1.
TEST(HoldersTest, AnAutomaticSignalsKeptRouteHoldsItsCrossingOnlyOnceItsTrainIsNear) {
  struct Case {
    Train train;
    std::uint16_t after;
  };
  for (const Case& c : {Case{{3, 10, true, false, 0}, 0}, Case{{1, 10, true, false, 0}, 1}}) {
    auto world = CrossingWorld();
    PlaceTrain(*world, c.train);
    SetTrainRoute(*world, 1, 1, {3001, 4001, 4002, 4003});
    world->layout.TrackSections[2].Flags |= kSectionGreenKept;
    CrossingOf(*world).Flags = kCrossingClosed;
    CrossingHolders(CrossingOf(*world)) = 1;
    RecountHolders(*world);
    EXPECT_EQ(CrossingHolders(CrossingOf(*world)), c.after);
  }
}

// The thousands of a link tell the table and the rest the slot: 1001 is V, 2001 is H and 3001 is
// P, each slot 1. A link of 5001 is brought back to 1001 as the signal clears, and a negative link
// keeps the signal at stop even with its crossings ready.
TEST(SlotStepTest, ReadyCrossingsClearTheStartSignalOfEachTable) {
  struct Case {
    const char* what;
    char table;
    std::int32_t link;
    std::int32_t linkAfter;
    std::uint16_t stateAfter;
  };
  const Case cases[] = {
      {"train route", 'V', 1001, 1001, Colour::Proceed},
      {"train passed, route kept", 'V', 5001, 1001, Colour::Proceed},
      {"put to stop by the dispatcher", 'V', -1001, -1001, Colour::Stop},
      {"shunting route from a main signal", 'H', 2001, 2001, Colour::ProceedShunting},
      {"shunting route from a shunting signal", 'P', 3001, 3001, Colour::ProceedShunting},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto world = CrossingWorld();
    // The common layout has no shunting signals, and table P starts its routes from one.
    world->layout.ShuntSignals.Allocate(1);
    const std::string line = Codes({3001, 4001, 4002, 4003}) + "\x01\x0B\x02";
    ASSERT_TRUE(CommitRouteLine(*world, c.table, 1, line));
    // Bound by reference, so the same name sets the link before the step and reads what the step
    // has made of it.
    std::int32_t& link =
        c.table == 'P' ? world->layout.ShuntSignals[1].RouteLink : world->layout.MainSignals[1].RouteLink;
    link = c.link;
    CrossingOf(*world).Flags = kCrossingClosed;
    // The commit of crossings is left out, so the waiting list is filled by hand. The generic
    // lambda is needed because the three route tables are not all of one type.
    WithRouteTable(world->routes, c.table, [](auto& t) { t.SlotCrossingsWaiting[1] = "A"; });
    SlotCrossingStep(*world, c.table, 1);
    EXPECT_EQ(link, c.linkAfter);
    const std::uint16_t state =
        c.table == 'P' ? world->layout.ShuntSignals[1].State : world->layout.MainSignals[1].State;
    EXPECT_EQ(state, c.stateAfter);
  }
}

// Only the lead time differs between the two cases. The crossing is 10 s from closed in both, yet
// with a lead time of 0 the signal clears, because the train will arrive late enough.
TEST(SlotStepTest, ACrossingStillClosingKeepsTheSignalAtStopWhileTheLeadTimeLasts) {
  struct Case {
    std::uint16_t lead;
    std::uint16_t state;
  };
  for (const Case& c : {Case{5, Colour::Stop}, Case{0, Colour::Proceed}}) {
    SCOPED_TRACE(c.lead);
    auto world = CrossingWorld();
    SetTrainRoute(*world, 1, 1, {3001, 4001, 4002, 4003});
    world->routes.V.SlotCrossingsWaiting[1] = "A";
    CrossingOf(*world).Flags = kCrossingClosing;
    CrossingOf(*world).StateTime = world->clock.SimTime + 100;
    CrossingLeadTime(world->layout.MainSignals[1]) = c.lead;
    SlotCrossingStep(*world, 'V', 1);
    EXPECT_EQ(world->layout.MainSignals[1].State, c.state);
  }
}

// A crossing held for a station's stack is let go when the first entry of that stack is blank.
// Which station that is depends on the side of the dividing x: at 120 station A, at 400 its linked
// station B.
TEST(HousekeepingTest, AHeldCrossingIsReleasedWhenItsStationsFirstCommandIsGone) {
  struct Case {
    const char* what;
    char worked;        // the station whose stack is worked
    std::uint16_t x;    // of the crossing; station A divides at 300 and links to B
    const char* label;  // the worked station's first label
    bool released;
  };
  const Case cases[] = {
      {"own station, stack empty", 'A', 120, "             ", true},
      {"own station, a command waits", 'A', 120, "L1 S2", false},
      {"right of the dividing x: the linked station's", 'B', 400, "             ", true},
      {"right of the dividing x: not the own station's", 'A', 400, "             ", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto world = CrossingWorld();
    world->layout.Stations[1].Number = 300;
    world->layout.Stations[1].LinkedStation = 'B';
    // The label goes to the station being worked, which is not always the one the crossing belongs
    // to. The last case shows that an empty stack at A leaves B's crossing held.
    world->layout.Stations[StationIndex(c.worked)].Stack.Entries[1].Label = c.label;
    LevelCrossing& crossing = CrossingOf(*world);
    crossing.X = c.x;
    crossing.Flags = kCrossingClosed | kCrossingHeld;
    CrossingHousekeeping(*world, c.worked);
    // Only the held flag is dropped. The crossing stays closed here, and opening it is left to the
    // state step.
    EXPECT_EQ(crossing.Flags, c.released ? kCrossingClosed : kCrossingClosed | kCrossingHeld);
  }
}

}  // namespace
}  // namespace verno

// Working the command stacks: a queued route is checked, its points are thrown, it is committed
// into its table and locked, and released again.
#include <gtest/gtest.h>

#include <string>

#include "StationFixture.h"
#include "panel/RecordFields.h"
#include "panel/TrackDrawing.h"
#include "routes/RouteLinks.h"
#include "routes/RouteLocks.h"
#include "routes/RouteSetting.h"
#include "world/World.h"

namespace verno {
namespace {

using testing::Accepted;
using testing::Queue;
using testing::RecordingPlatform;
using testing::SetRoute;
using testing::StationWorld;

TrackSection& Section(World& world, ElementCode section) {
  return world.layout.TrackSections[SplitCode(section).index];
}
int SectionState(World& world, ElementCode section) {
  return Section(world, section).State;
}

struct StackCase {
  const char* name;
  std::string_view codes;
  std::uint8_t routeClass;
  std::uint16_t point;
  std::uint8_t from, to;     // its position before and after
  std::int32_t throwTenths;  // how long it takes
  char table;
  std::int32_t link;          // the start signal's RouteLink once set
  ElementCode start;          // the start signal
  ElementCode behind;         // the first code of the stored line
  char length;                // the last character of the stored line
  std::uint16_t sections[3];  // locked sections
  int colour;                 // their state, and the signal's
};

const StackCase kStackCases[] = {
    {"train route to track 1",
     testing::kEntryToTrack1,
     kTrainRoute,
     1,
     kPointPlus,
     kPointMinus,
     58,
     'V',
     kTrainLink + 1,
     1001,
     3001,
     '2',
     {4001, 4002, 4004},
     Colour::TrainRoute},
    {"shunting route from the main signal to track 2",
     testing::kEntryToTrack2,
     kShuntFromMainSignal,
     1,
     kPointMinus,
     kPointPlus,
     58,
     'H',
     kMainShuntLink + 1,
     1001,
     3001,
     '\x02',
     {4001, 4003, 4005},
     Colour::ShuntingRoute},
    {"shunting route from the shunting signal to the depot",
     testing::kTrack2ToDepot,
     kShuntFromShuntSignal,
     2,
     kPointPlus,
     kPointMinus,
     29,
     'P',
     kShuntLink + 1,
     2001,
     4005,
     '\x02',
     {4007, 4007, 4007},
     Colour::ShuntingRoute},
};

std::int32_t LinkOf(const World& world, ElementCode signal) {
  const auto [kind, n] = SplitCode(signal);
  return kind == kMainSignalKind ? world.layout.MainSignals[n].RouteLink
                                 : world.layout.ShuntSignals[n].RouteLink;
}
int SignalState(const World& world, ElementCode signal) {
  const auto [kind, n] = SplitCode(signal);
  return kind == kMainSignalKind ? world.layout.MainSignals[n].State : world.layout.ShuntSignals[n].State;
}

TEST(WorkStacks, ARouteIsQueuedCheckedThrownCommittedAndReleased) {
  for (const StackCase& c : kStackCases) {
    SCOPED_TRACE(c.name);
    auto world = StationWorld();
    RecordingPlatform platform;
    const CommandStack& stack = world->layout.Stations[1].Stack;
    world->layout.Points[c.point].Position = c.from;
    const Point& point = world->layout.Points[c.point];
    Queue(*world, c.codes, c.routeClass);
    ASSERT_EQ(stack.Count, 1);

    // Checked and thrown: the entry is in progress, the point moves.
    WorkStacks(*world);
    EXPECT_EQ(stack.Count, 1);
    EXPECT_TRUE(stack.Entries[1].RouteClass & kCommandInProgress);
    EXPECT_EQ(point.Position & kPointPositionBits, kPointMoving);
    EXPECT_EQ(point.MoveTime, world->clock.SimTime + c.throwTenths);

    // Not before its time.
    world->clock.SimTime += c.throwTenths;
    AdvancePoints(*world, platform);
    WorkStacks(*world);
    EXPECT_EQ(stack.Count, 1);
    EXPECT_EQ(RouteLineOf(*world, c.table, 1), "*");

    // Settled, then committed.
    world->clock.SimTime += 1;
    AdvancePoints(*world, platform);
    EXPECT_EQ(point.Position, c.to);
    WorkStacks(*world);
    EXPECT_EQ(stack.Count, 0);
    EXPECT_EQ(stack.Entries[1].Label.View(), "             ");
    // The start signal replaced by the element behind it, the start's index, the speed (which a
    // signal clearing for it writes anew), the length.
    const std::string_view line = RouteLineOf(*world, c.table, 1);
    const std::string codes = CodeText(c.behind) + std::string(c.codes.substr(kCodeDigits));
    EXPECT_EQ(line.substr(0, codes.size()), codes);
    EXPECT_EQ(line.size(), codes.size() + 3);
    EXPECT_EQ(line[codes.size()], static_cast<char>(SplitCode(c.start).index));
    EXPECT_EQ(line.back(), c.length);
    EXPECT_EQ(LinkOf(*world, c.start), c.link);
    EXPECT_EQ(SignalState(*world, c.start), c.colour);
    for (const std::uint16_t s : c.sections) EXPECT_EQ(SectionState(*world, s), c.colour) << s;
    if (c.routeClass == kTrainRoute) {
      EXPECT_EQ(world->routes.V.SlotMinSpeed[1], 28);  // 100 km/h sections
      EXPECT_EQ(RouteEnd(world->layout.MainSignals[1]), 5001);
    }
    const PointEnd& end = world->layout.PointEnds[c.point == 1 ? 1 : 3];
    EXPECT_EQ(end.Lock, 1);

    ReleaseRoute(*world, c.start);
    EXPECT_EQ(RouteLineOf(*world, c.table, 1), "*");
    EXPECT_EQ(LinkOf(*world, c.start), 0);
    EXPECT_EQ(SignalState(*world, c.start), Colour::Stop);
    for (const std::uint16_t s : c.sections) EXPECT_EQ(SectionState(*world, s), Colour::FreeTrack) << s;
    EXPECT_EQ(end.Lock, 0);
  }
}

// What keeps an entry in the stack, and what removes it without setting its route.
TEST(WorkStacks, EntriesThatWaitAndEntriesThatGo) {
  struct Case {
    const char* name;
    void (*prepare)(World&);
    std::uint8_t count;     // entries left after one step
    std::uint8_t position;  // point 1's position after it
    std::int32_t link;      // the entry signal's RouteLink after it
  };
  const Case cases[] = {
      {"a point locked by another route: nothing is thrown", [](World& w) { w.layout.PointEnds[2].Lock = 1; },
       1, kPointPlus, 0},
      {"the stack window open: the entry is not looked at",
       [](World& w) { w.panel.StackWindowStation = 'A'; }, 1, kPointPlus, 0},
      {"a held entry: its points are thrown, it is not set",
       [](World& w) { w.layout.Stations[1].Stack.Entries[1].RouteClass |= kCommandHeld; }, 1, kPointMoving,
       0},
      {"a full table: the segment is dropped, the entry removed",
       [](World& w) {
         for (RouteLine& line : w.routes.V.Lines) line = "x";
         w.layout.Points[1].Position = kPointMinus;
       },
       0, kPointMinus, 0},
      {"points in place: set in one step", [](World& w) { w.layout.Points[1].Position = kPointMinus; }, 0,
       kPointMinus, kTrainLink + 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto world = StationWorld();
    Queue(*world, testing::kEntryToTrack1, kTrainRoute);
    c.prepare(*world);
    WorkStacks(*world);
    EXPECT_EQ(world->layout.Stations[1].Stack.Count, c.count);
    EXPECT_EQ(world->layout.Points[1].Position & kPointPositionBits, c.position);
    EXPECT_EQ(world->layout.MainSignals[1].RouteLink, c.link);
    if (c.link == 0) {
      EXPECT_EQ(SectionState(*world, 4002), Colour::FreeTrack);
    }
  }
}

// In mode "K" the first two entries are worked in the same step, and the mode returns to "Z".
TEST(WorkStacks, ModeKWorksTheFirstTwoEntries) {
  for (const auto& [mode, left] : {std::pair{'Z', 1}, {'K', 0}}) {
    auto world = StationWorld();
    world->layout.Points[1].Position = kPointMinus;
    world->layout.Points[2].Position = kPointMinus;
    Queue(*world, testing::kEntryToTrack1, kTrainRoute);
    Queue(*world, testing::kTrack2ToDepot, kShuntFromShuntSignal);
    CommandStack& stack = world->layout.Stations[1].Stack;
    stack.Mode = mode;
    WorkStacks(*world);
    EXPECT_EQ(stack.Count, left) << mode;
    EXPECT_EQ(stack.Mode, 'Z') << mode;
    EXPECT_EQ(world->layout.MainSignals[1].RouteLink, kTrainLink + 1) << mode;
  }
}

// Five stations a step, in turn: of seven stations with one entry each (a crossing command, which
// always passes), the first step works A to E, the second F, G and then A to C again.
TEST(WorkStacks, FiveStationsAStepInTurn) {
  World world;
  world.layout.Stations.Allocate(7);
  for (Station& s : world.layout.Stations) {
    s.Stack.Entries[1].Segments[1] = "AB";
    s.Stack.Count = 1;
  }
  const auto counts = [&] {
    std::string out;
    for (const Station& s : world.layout.Stations) out += std::to_string(s.Stack.Count);
    return out;
  };
  WorkStacks(world);
  EXPECT_EQ(counts(), "0000011");
  world.layout.Stations[1].Stack.Entries[1].Segments[1] = "AB";
  world.layout.Stations[1].Stack.Count = 1;
  WorkStacks(world);
  EXPECT_EQ(counts(), "0000000");
  EXPECT_EQ(world.routes.NextStackStation, 4);
}

// A delayed release falls due once its time has passed, not at it.
TEST(WorkStacks, DelayedReleasesAfterTheirTime) {
  auto world = StationWorld();
  world->layout.Points[1].Position = kPointMinus;
  SetRoute(*world, testing::kEntryToTrack1, kTrainRoute);
  Station& station = world->layout.Stations[1];
  station.ReleaseSignals[2] = 1001;
  station.ReleaseDue[2] = world->clock.SimTime;
  WorkStacks(*world);
  EXPECT_EQ(world->layout.MainSignals[1].RouteLink, kTrainLink + 1);
  world->clock.SimTime += 1;
  WorkStacks(*world);
  EXPECT_EQ(world->layout.MainSignals[1].RouteLink, 0);
  EXPECT_EQ(station.ReleaseSignals[2], 0);
  EXPECT_EQ(station.ReleaseDue[2], kNever);
  EXPECT_EQ(RouteLineOf(*world, 'V', 1), "*");
}

// The route check over sections and line tracks.
TEST(CheckSegment, SectionsThatBarARoute) {
  struct Case {
    const char* name;
    std::uint16_t section;
    std::uint16_t flags;
    int state;
    int routeClass;
    SegmentCheck result;
  };
  const Case cases[] = {
      {"free", 4002, 0, Colour::FreeTrack, kTrainRoute, SegmentCheck::Passes},
      {"a section inside already in a train route", 4002, kSectionGreenSeen, Colour::FreeTrack, kTrainRoute,
       SegmentCheck::Fails},
      {"a section inside in a shunting route", 4002, kSectionWhiteOnce, Colour::FreeTrack,
       kShuntFromMainSignal, SegmentCheck::Fails},
      {"a section inside occupied", 4001, 0, Colour::Occupied, kTrainRoute, SegmentCheck::Fails},
      {"the last section occupied: no train route", 4004, 0, Colour::Occupied, kTrainRoute,
       SegmentCheck::Fails},
      {"the last section occupied: a shunting route may go", 4004, 0, Colour::Occupied, kShuntFromMainSignal,
       SegmentCheck::Passes},
      {"the last section white: no train route", 4004, kSectionWhiteOnce, Colour::FreeTrack, kTrainRoute,
       SegmentCheck::Fails},
      {"the last section white: a shunting route may go", 4004, kSectionWhiteOnce, Colour::FreeTrack,
       kShuntFromMainSignal, SegmentCheck::Passes},
      {"the last section closed", 4004, kSectionYellowSeen, Colour::FreeTrack, kShuntFromMainSignal,
       SegmentCheck::Fails},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto world = StationWorld();
    TrackSection& section = Section(*world, c.section);
    section.Flags |= c.flags;
    section.State = static_cast<std::uint8_t>(c.state);
    EXPECT_EQ(
        CheckSegment(*world, Accepted(*world, testing::kEntryToTrack1, c.routeClass), c.routeClass, false),
        c.result);
  }
}

// Vehicles standing on the track leave room only for a shunting movement that fits.
TEST(CheckSegment, AnOccupiedLastSectionMustLeaveRoomOnTheTrack) {
  for (const auto& [standing, result] : {std::pair{38, SegmentCheck::Passes}, {39, SegmentCheck::Fails}}) {
    auto world = StationWorld();
    Section(*world, 4004).State = Colour::Occupied;
    world->layout.StationTracks[1].OccupiedLength = standing;  // the section is 40 long
    EXPECT_EQ(CheckSegment(*world, Accepted(*world, testing::kEntryToTrack1, kShuntFromMainSignal),
                           kShuntFromMainSignal, false),
              result)
        << standing;
  }
}

// A line track running the other way is turned by the check, which passes the next time; a
// second turn waits a second after the first.
TEST(CheckSegment, ALineTrackOfTheWrongDirectionIsTurnedAndPassesLater) {
  auto world = StationWorld();
  world->layout.Points[1].Position = kPointMinus;
  LineTrack& line = world->layout.LineTracks[2];
  const std::string exit = Accepted(*world, testing::kExitToLine, kTrainRoute);
  ASSERT_TRUE(line.LineFlags & kLineDirection);
  EXPECT_EQ(CheckSegment(*world, exit, kTrainRoute, false), SegmentCheck::Fails);
  EXPECT_FALSE(line.LineFlags & kLineDirection);
  EXPECT_EQ(CheckSegment(*world, exit, kTrainRoute, false), SegmentCheck::Ready);

  line.LineFlags |= kLineDirection;
  world->clock.SimTime += 9;
  EXPECT_EQ(CheckSegment(*world, exit, kTrainRoute, false), SegmentCheck::Fails);
  EXPECT_TRUE(line.LineFlags & kLineDirection) << "within a second of the last turn";
  world->clock.SimTime += 1;
  EXPECT_EQ(CheckSegment(*world, exit, kTrainRoute, false), SegmentCheck::Fails);
  EXPECT_FALSE(line.LineFlags & kLineDirection);

  for (const std::uint8_t barred : {kLineOccupied, kLineClosed}) {
    line.LineFlags = kLineFree | barred;
    EXPECT_EQ(CheckSegment(*world, exit, kTrainRoute, false), SegmentCheck::Fails) << int{barred};
  }
  line.LineFlags = kLineDirection;  // not free: it is not turned
  world->clock.SimTime += 100;
  EXPECT_EQ(CheckSegment(*world, exit, kTrainRoute, false), SegmentCheck::Fails);
  EXPECT_TRUE(line.LineFlags & kLineDirection);
}

// A train route onto a line track takes the line from the automatic direction change, and gives
// it back on release.
TEST(CommitSegment, ATrainRouteOntoALineTrackMarksIt) {
  auto world = StationWorld();
  LineTrack& line = world->layout.LineTracks[2];
  line.LineFlags = kLineFree;
  SetRoute(*world, testing::kExitToLine, kTrainRoute);
  EXPECT_EQ(world->layout.MainSignals[2].RouteLink, kTrainLink + 1);
  EXPECT_EQ(line.LineFlags, kLineRouteSet);
  ReleaseRoute(*world, 1002);
  EXPECT_EQ(line.LineFlags, kLineFree);
}

// A train route whose block section at the end is occupied is locked in its second colour and its
// signal stays at stop.
TEST(CommitSegment, ATrainRouteOntoAnOccupiedBlockSection) {
  auto world = StationWorld();
  world->layout.LineTracks[2].LineFlags = kLineFree;
  world->layout.BlockSections[2].State = Colour::Occupied;
  SetRoute(*world, testing::kExitToLine, kTrainRoute);
  EXPECT_EQ(world->layout.MainSignals[2].RouteLink, kOntoOccupiedBlock + kTrainLink + 1);
  EXPECT_EQ(SectionState(*world, 4006), Colour::TrainRouteToOccupied);
  EXPECT_EQ(world->layout.MainSignals[2].State, Colour::Stop);
}

// The failing point is reported 34 s before its movement would end, once, and taken back when it
// completes.
TEST(PointFailure, IsReportedBeforeItsEndAndTakenBackWhenItCompletes) {
  auto world = StationWorld();
  RecordingPlatform platform;
  world->panel.FailingPoint = 1;
  Point& point = world->layout.Points[1];
  point.Position = kPointMoving | kPointTargetMinus;
  point.MoveTime = world->clock.SimTime + 400;
  AdvancePoints(*world, platform);
  EXPECT_FALSE(point.Position & kPointFailed) << "40 s before its end";
  world->clock.SimTime += 61;
  AdvancePoints(*world, platform);
  EXPECT_TRUE(point.Position & kPointFailed);
  EXPECT_EQ(world->panel.MessageLines, 1);
  EXPECT_EQ(platform.waves.size(), 1u);
  AdvancePoints(*world, platform);
  EXPECT_EQ(world->panel.MessageLines, 1) << "reported once";
  world->clock.SimTime += 340;
  AdvancePoints(*world, platform);
  EXPECT_EQ(point.Position, kPointMinus);
  EXPECT_EQ(world->panel.FailingPoint, 0);
}

}  // namespace
}  // namespace verno

namespace verno {
namespace {

// A local-area command hands its sections to the post: they turn blue, the shunting signal shows
// the area cleared, and the section behind it keeps the mark, where no train route may end;
// handing it back undoes all of it.
TEST(LocalArea, IsHandedOverAndBack) {
  auto world = StationWorld();
  world->layout.Points[2].Position = kPointMinus;
  const std::string command = "K001" + std::string(testing::kTrack2ToDepot);
  ASSERT_EQ(CheckSegment(*world, command, kLocalAreaCommand, false), SegmentCheck::Ready);
  CommitSegment(*world, command, kLocalAreaCommand);
  const ShuntSignal& signal = world->layout.ShuntSignals[1];
  EXPECT_EQ(SectionState(*world, 4007), Colour::LocalPost);
  EXPECT_EQ(signal.State, Colour::ProceedShunting);
  EXPECT_EQ(signal.Indication, 'K');
  EXPECT_TRUE(Section(*world, 4005).Flags & kSectionLocalArea);
  EXPECT_EQ(CheckSegment(*world, Accepted(*world, testing::kEntryToTrack2, kTrainRoute), kTrainRoute, false),
            SegmentCheck::Fails)
      << "no train route ends in front of a handed-over area";
  EXPECT_EQ(CheckSegment(*world, Accepted(*world, testing::kEntryToTrack2, kShuntFromMainSignal),
                         kShuntFromMainSignal, false),
            SegmentCheck::Ready)
      << "a shunting route may";

  LockLocalArea(*world, command, Colour::FreeTrack);
  EXPECT_EQ(SectionState(*world, 4007), Colour::FreeTrack);
  EXPECT_EQ(signal.State, Colour::Stop);
  EXPECT_EQ(signal.Indication, '0');
  EXPECT_FALSE(Section(*world, 4005).Flags & kSectionLocalArea);

  Section(*world, 4005).Flags |= kSectionGreenSeen;
  EXPECT_EQ(CheckSegment(*world, command, kLocalAreaCommand, false), SegmentCheck::Fails)
      << "the section behind the signal is in a train route";
}

}  // namespace
}  // namespace verno

// The advance of trains and shunting units along their set routes.
#include "movement/Movement.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "sim/LineFixture.h"
#include "sim/Running.h"
#include "sim/SignalsSeen.h"

namespace verno {
namespace {

using testing::kStart;
using testing::RouteText;
using testing::TrainSpec;

class MovementTest : public testing::LineFixture {
 protected:
  TrainRouteTable& V() { return world->routes.V; }
  TrackSection& Section(std::uint16_t n) { return world->layout.TrackSections[n]; }
  BlockSection& Block(std::uint16_t b) { return world->layout.BlockSections[b]; }

  // The slot has departed (as the departure leaves it): its start time, speeds and the
  // train's length in the line's last character.
  template <class Table>
  void Departed(Table& table, std::size_t slot, std::uint8_t speed, int length,
                std::uint8_t trainSpeed = 30) {
    table.SlotUse[slot] = 2;
    table.SlotStartTime[slot] = kStart;
    table.SlotSpeed[slot] = speed;
    table.SlotTrainSpeed[slot] = trainSpeed;
    SetRouteLineValue(table.Lines[slot], kLengthFromEnd, length);
  }

  // Runs the steps after the last one run up to `until`, noting when each track section (code
  // 4000 + n) and block section (3000 + n) turned occupied and when it turned back.
  void RunUntil(std::int32_t until, bool withLine = false) {
    for (std::int32_t now = world->clock.SimTime + 1; now <= until; ++now) {
      world->clock.SimTime = now;
      if (withLine) RunBlockSections(*world, platform);
      AdvanceTrainRoutes(*world, platform);
      AdvanceShuntRoutesH(*world, platform);
      AdvanceShuntRoutesP(*world, platform);
      Note(now);
    }
  }

  void Note(std::int32_t now) {
    const auto note = [&](ElementCode code, int state) {
      const bool occupied = state == Colour::Occupied;
      if (occupied && !wasOccupied[code]) occupiedAt[code] = now;
      if (!occupied && wasOccupied[code]) freedAt[code] = now;
      wasOccupied[code] = occupied;
    };
    for (std::uint16_t n = 1; n <= world->layout.TrackSectionCount(); ++n)
      note(MakeCode(kTrackSectionKind, n), Section(n).State);
    for (std::uint16_t b = 1; b <= world->layout.BlockSectionCount(); ++b)
      note(MakeCode(kBlockSectionKind, b), Block(b).State);
  }

  void StartNoting() {
    for (std::uint16_t n = 1; n <= world->layout.TrackSectionCount(); ++n)
      wasOccupied[MakeCode(kTrackSectionKind, n)] = Section(n).State == Colour::Occupied;
    for (std::uint16_t b = 1; b <= world->layout.BlockSectionCount(); ++b)
      wasOccupied[MakeCode(kBlockSectionKind, b)] = Block(b).State == Colour::Occupied;
  }

  std::map<ElementCode, std::int32_t> occupiedAt, freedAt;
  std::map<ElementCode, bool> wasOccupied;
};

// A 400 m train at 20 m/s leaves A1 onto the line: the head enters each section after the
// previous one's l x 100 / v (+ 5), the tail leaves A1's section once the train has cleared the
// signal (40 x 100 / 20 + 5 after the start) and follows section by section (at 26 m/s once
// it is two codes before the block section: smoothed towards the line's 40 m/s), the route is
// freed when the tail reaches the block section, and the line carries the train on.
TEST_F(MovementTest, TrainLeavesAStationTrackAlongItsRouteOntoTheLine) {
  const std::uint16_t k = MakeTrain();
  world->trains.TrainTable[k].EntryDelay = kNoDelay;  // none taken yet: the departure takes it
  StandOnA1(k);
  world->layout.StationTracks[1].PlatformFlags |= kTrackOverduePenalised;  // it was kept at the signal
  SetExitRoute(20);
  Departed(V(), 1, 20, 40);
  Block(1).BlockTrain = k;  // announced at the route's far end
  StartNoting();
  RunUntil(1469);

  struct Step {
    ElementCode code;
    std::int32_t occupied, freed;
  };
  const Step steps[] = {
      {4001, 0, 1207},     // the tail leaves the start section
      {4002, 1001, 1313},  // 1207 + 20 x 100 / 20 + 5 < now
      {4003, 1107, 1434},  // 1001 + 100 + 5 < now; 1313 + 30 x 100 / 26 + 5 < now
      {3001, 1263, 0},     // 1107 + 150 + 5 < now: the head enters the line
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.code);
    EXPECT_EQ(occupiedAt[s.code], s.occupied);
    EXPECT_EQ(freedAt[s.code], s.freed);
  }
  EXPECT_EQ(V().Lines[1], kFreeRouteLine);
  EXPECT_EQ(V().SlotUse[1], 0);
  EXPECT_EQ(V().SlotStartTime[1], 0);
  EXPECT_EQ(world->layout.MainSignals[1].State, Colour::Stop);
  EXPECT_EQ(world->layout.MainSignals[1].RouteLink, 0);

  const StationTrack& a1 = world->layout.StationTracks[1];
  EXPECT_EQ(a1.TrainIndex, 0);
  EXPECT_EQ(a1.Occupants, "");
  EXPECT_EQ(a1.ArrivedAt, 0);
  EXPECT_FALSE(a1.PlatformFlags & kTrackOverduePenalised);  // the next train may be penalised again

  const TrainRecord& r = world->trains.TrainTable[k];
  EXPECT_NE(r.EntryDelay, kNoDelay);  // the route leads onto the line: the departure took its delay
  EXPECT_EQ(Column(r.Line, kStandStateColumn), 'T');
  EXPECT_EQ(r.Location, 6001);
  EXPECT_EQ(r.StationLetter, 'A');
  // On the line: 29 m/s smoothed from the route's 20 m/s, (2 x 20 + 29) div 3.
  EXPECT_EQ(r.RunSpeed, 23);
  EXPECT_EQ(Block(1).EnteredAt, 1263);
  EXPECT_EQ(Block(1).RunTime, 20 * 1000 / 23);
  RunUntil(2500, true);
  EXPECT_EQ(occupiedAt[3002], 1263 + 20 * 1000 / 23);
}

// A through train that has started under its exit route waits for no route any more: while
// its tail is still on A1 and the signal behind its head is at stop, the overdue-departure
// watch leaves it alone; once it has left, the track is watched again for the next train.
TEST_F(MovementTest, ATrainPullingOutUnderItsRouteIsNotOverdue) {
  TrainSpec through;
  through.route = "C0500A0000B0500";  // no stop at A
  const std::uint16_t k = MakeTrain(through);
  StandOnA1(k);
  world->layout.StationTracks[1].Neighbours[4] = MakeCode(kMainSignalKind, 1);  // its exit signal
  SetExitRoute(20);
  constexpr std::int32_t kLater = kOverdueWatchFrom + 600;
  world->clock.SimTime = kLater;
  Departed(V(), 1, 20, 40);
  V().SlotStartTime[1] = kLater;
  Block(1).BlockTrain = k;
  RunUntil(kLater + 100);  // the tail leaves A1 only 40 x 100 / 20 + 5 after the start
  ASSERT_EQ(world->layout.MainSignals[1].State, Colour::Stop);
  ASSERT_EQ(world->layout.StationTracks[1].TrainIndex, k) << "its tail is still on A1";
  OverdueDepartureStep(*world, platform);
  EXPECT_TRUE(world->trains.shift.Penalties.empty());
  RunUntil(kLater + 300);
  EXPECT_EQ(world->layout.StationTracks[1].TrainIndex, 0);
  EXPECT_FALSE(world->layout.StationTracks[1].PlatformFlags & kTrackOverduePenalised);
}

// A train comes in from the line and arrives on B1: the head on the station track's section
// hands the train to the stops (PlaceOnStationTrack), the block section behind is freed when
// the tail has cleared the signal, and the route line is freed when the tail is on the track.
TEST_F(MovementTest, TrainFromTheLineArrivesOnAStationTrack) {
  const std::uint16_t k = MakeTrain();
  OnBlock(k, 3, 200, 800);
  LineTrack& line = world->layout.LineTracks[1];
  line.Trains[1] = k;
  StationTrack& b1 = world->layout.StationTracks[2];
  b1.TrainIndex = k;  // announced by the clearing of the entry signal
  b1.Occupants = "@";
  SetEntryRoute(20);
  Departed(V(), 2, 20, 40);
  StartNoting();
  RunUntil(kStart + 1000);

  EXPECT_EQ(occupiedAt[4010], 1001);
  EXPECT_EQ(occupiedAt[4011], 1107);
  EXPECT_EQ(freedAt[3003], 1207);
  EXPECT_EQ(freedAt[4010], 1313);
  EXPECT_EQ(Section(11).State, Colour::Occupied);  // the train stands on it
  EXPECT_EQ(line.Trains[1], 0);                    // it has left the line
  EXPECT_TRUE(line.LineFlags & kLineFree);
  EXPECT_EQ(Block(3).BlockTrain, 0);

  EXPECT_EQ(b1.ArrivedAt, 1107);
  EXPECT_EQ(b1.MinStand, 60 * 100 / 20 + 10);
  EXPECT_EQ(b1.OccupiedLength, 40);
  EXPECT_EQ(b1.ExitSpeed, 11);  // placed on the track: the speed class of its section
  EXPECT_EQ(b1.ExpectedTrain, k);
  EXPECT_EQ(b1.ArrivalTime, "1000");
  EXPECT_EQ(world->trains.TrainTable[k].Location, 5002);
  EXPECT_EQ(TraceCount("EndOfRoute 2"), 1u);
  EXPECT_EQ(V().Lines[2], kFreeRouteLine);
}

// The tables differ in the time margin, the colour sections return to, and whether the route
// stays set behind an automatic signal.
TEST_F(MovementTest, TablesDifferInMarginColoursAndKeptRoutes) {
  struct Case {
    const char* what;
    char table;
    bool automatic;
    std::int32_t secondOccupied;  // 4003
    int secondColourAfter;        // 4002, which also lies in a shunting route
    bool lineKept;
    std::int32_t link;
  };
  const Case cases[] = {
      {"V", 'V', false, 1107, Colour::ShuntingRoute, false, 0},
      {"V, automatic signal", 'V', true, 1107, Colour::TrainRouteToOccupied, true, 5001},
      {"H", 'H', false, 1112, Colour::FreeTrack, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    const std::uint16_t k = MakeTrain();
    StandOnA1(k);
    const std::string route = RouteText({4001, 4002, 4003, 3001, 6001}, 1, 20, '2');
    ASSERT_TRUE(CommitRouteLine(*world, c.table, 1, route));
    MainSignal& s = world->layout.MainSignals[1];
    s.RouteLink = c.table == 'V' ? 1001 : 2001;
    s.State = c.table == 'V' ? Colour::Proceed : Colour::ProceedShunting;
    if (c.automatic) s.Flags |= kSignalAutomatic;
    Section(2).Flags |= kSectionWhiteOnce;
    if (c.table == 'V') {
      Departed(V(), 1, 20, 40);
    } else {
      Departed(world->routes.H, 1, 20, 40);
    }
    StartNoting();
    RunUntil(kStart + 1500);
    EXPECT_EQ(occupiedAt[4003], c.secondOccupied);
    EXPECT_EQ(Section(2).State, c.secondColourAfter);
    const RouteLine& line = c.table == 'V' ? V().Lines[1] : world->routes.H.Lines[1];
    EXPECT_EQ(line != kFreeRouteLine, c.lineKept);
    EXPECT_EQ(s.RouteLink, c.link);
  }
}

TEST_F(MovementTest, ShuntingUnitArrivesOnABoundaryTrack) {
  ASSERT_TRUE(CommitRouteLine(*world, 'P', 1, RouteText({4001, 4002, 4003, 7001}, 1, 8, 2)));
  ShuntSignal& s = world->layout.ShuntSignals[1];
  s.RouteLink = 3001;
  s.State = Colour::ProceedShunting;
  world->layout.StationTracks[1].Occupants = "+>S__04";
  Section(1).State = Colour::Occupied;
  Departed(world->routes.P, 1, 8, 2);
  StartNoting();
  RunUntil(kStart + 1000);
  // 1001 + 20 x 100 / 8 + 10 < now.
  EXPECT_EQ(occupiedAt[4003], 1262);
  const BoundaryTrack& b = world->layout.BoundaryTracks[1];
  EXPECT_EQ(b.EnteredAt, 1262);
  EXPECT_EQ(b.StandTime, 30 * 100 / 8 + 10);  // its stand time
  EXPECT_EQ(b.OccupiedLength, 2);             // its occupied length
  EXPECT_EQ(s.RouteLink, 0);
  EXPECT_EQ(s.State, Colour::Stop);
  EXPECT_EQ(world->routes.P.Lines[1], kFreeRouteLine);
}

// A route ending on a zero-length block section whose next section is occupied: the head waits
// at the last track section, its step time 40 x 100 / (20 + 1) tenths ahead, and goes on once
// the section beyond is free.
TEST_F(MovementTest, HeadWaitsBeforeAShortBlockWhileTheNextIsOccupied) {
  const std::uint16_t k = MakeTrain();
  StandOnA1(k);
  SetExitRoute(20);
  Departed(V(), 1, 20, 40);
  Block(1).Length = 0;
  Block(2).State = Colour::Occupied;
  StartNoting();
  RunUntil(1400);
  EXPECT_EQ(V().SlotUse[1], 4);  // the head is still before code 4
  EXPECT_EQ(Block(1).State, Colour::FreeTrack);
  EXPECT_EQ(V().SlotStepTime[1], 1400 + 40 * 100 / 21);
  Block(2).State = Colour::FreeTrack;
  RunUntil(1600);
  EXPECT_EQ(occupiedAt[3001], 1401);
}

TEST_F(MovementTest, WrongLineTrackIsPenalisedOnlyForHaltingTrainsOnTheWrongTrack) {
  struct Case {
    const char* what;
    std::string category;
    char direction;
    std::uint16_t line;
    bool otherClosed, otherRunning, halts;
    std::int32_t pointsLeft;  // class 3: 15 points
    bool penalised;
  };
  const Case cases[] = {
      {"S on track 1", "Os z", 'S', 1, false, false, true, 15 - 4, true},
      {"S on track 2", "Os z", 'S', 2, false, false, true, 15, false},
      {"L on track 1", "Os z", 'L', 1, false, false, true, 15, false},
      {"not stopping at halts", "Os  ", 'S', 1, false, false, true, 15, false},
      {"no halt on the line", "Os z", 'S', 1, false, false, false, 15, false},
      {"the other track carries a train", "Os z", 'S', 1, false, true, true, 15, false},
      {"the other track closed: bonus", "Os z", 'S', 1, true, false, true, 15 + 7, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    TrainSpec spec;
    spec.category = c.category;
    spec.direction = c.direction;
    const std::uint16_t k = MakeTrain(spec);
    world->trains.TrainTable[k].PointsLeft = 15;
    const std::uint16_t other = c.line == 1 ? 2 : 1;
    if (c.otherClosed) world->layout.LineTracks[other].LineFlags |= kLineClosed;
    if (c.otherRunning) Block(other == 2 ? 4 : 1).State = Colour::Occupied;
    if (c.halts) Block(c.line == 1 ? 2 : 4).Flags |= kBlockHalt;
    CheckLineTrack(*world, platform, k, c.line);
    EXPECT_EQ(world->trains.TrainTable[k].PointsLeft, c.pointsLeft);
    const auto& penalties = world->trains.shift.Penalties;
    if (!c.penalised) {
      EXPECT_TRUE(penalties.empty());
    } else {
      ASSERT_EQ(penalties.size(), 1u);
      EXPECT_EQ(penalties[0].Reason, PenaltyCase::WrongLineTrack);
      EXPECT_EQ(penalties[0].ScoreChange, c.pointsLeft - 15);
    }
    EXPECT_EQ(world->panel.MessageLines, c.penalised ? 1 : 0);
  }
}

TEST_F(MovementTest, NextSignalSpeedFollowsTheNextRouteOfTheSameStation) {
  struct Case {
    const char* what;
    const char* nextName;
    int nextSpeed;  // 0: the next signal at stop
    int v, w;
    bool longRoute;
    int expected;
  };
  const Case cases[] = {
      {"another station", "BS", 10, 20, 30, false, 20},
      {"next route as fast", "AS2", 25, 20, 30, false, 20},
      {"the train is slower", "AS2", 25, 20, 15, false, 15},
      {"next at stop, slow route", "AS2", 0, 20, 30, false, 20},
      {"next at stop, fast route", "AS2", 0, 30, 30, false, 24},
      {"short route takes the next speed", "AS2", 10, 20, 30, false, 10},
      {"long route, slow: half the difference", "AS2", 10, 20, 30, true, 15},
      {"long route, fast: a fifth", "AS2", 20, 30, 30, true, 28},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MainSignal& x = world->layout.MainSignals[2];
    x.Name = c.nextName;
    x.State = c.nextSpeed > 0 ? Colour::Proceed : Colour::Stop;
    x.RouteLink = 1003;
    V().SlotSpeed[3] = static_cast<std::uint8_t>(c.nextSpeed);
    const std::string line = c.longRoute ? RouteText({4001, 4002, 4003, 3001, 6001}, 1, c.v, '2')
                                         : RouteText({4001, 4002, 4003}, 1, c.v, '2');
    EXPECT_EQ(NextSignalSpeed(*world, line, c.v, c.w, 2, 1), c.expected);
  }
}

TEST(CodeIndexInRouteTest, OnlyAtCodeBoundaries) {
  const std::string line = "4001401240213001";
  EXPECT_EQ(CodeIndexInRoute(4012, line), 2u);
  EXPECT_EQ(CodeIndexInRoute(3001, line), 4u);
  EXPECT_EQ(CodeIndexInRoute(1240, line), 0u);  // "1240" stands across two codes
}

}  // namespace
}  // namespace verno

#pragma once
// A small area for the tests of trains running: station A with two station tracks and an exit
// signal, a line of three block sections from A towards B, and station B with an entry
// signal from the line and one station track.
//
//   A1 (5001) on section 4001 -- signal 1001 (faces right) -- 4002 -- 4003 -- 3001 -- 3002 -- 3003
//   line track 6001 "A1B"; 3003 ends at B's entry signal 1002 (faces right), then 4010 -- 4011
//   on which B1 (5002) lies. Shunting signal 2001 stands beside 1001; boundary track 7001.
//
// The line's direction bit is clear: the next block section is neighbour slot 4.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

#include "RecordingPlatform.h"
#include "routes/RouteModel.h"
#include "sim/Trains.h"
#include "timetable/TimetableLine.h"
#include "world/World.h"

namespace verno::testing {

inline constexpr std::int32_t kStart = 1000;  // SimTime at the start of each case

// A train's line: number, category (with 'z' in column 15 for halts), maximum speed and length
// in two characters, direction, and the route groups as the timetable file writes them (letter,
// running and stop minutes in two digits each).
struct TrainSpec {
  std::string number = "12345";
  std::string category = "Os  ";
  std::string maxSpeed = "30";
  char direction = 'S';
  std::string length = "40";
  std::string route = "A0500B0500";
  char standState = 'T';
  char mark = ' ';    // column 22
  char pushed = ' ';  // column 24
  char waiver = ' ';  // column 11
};

inline std::string TrainLineOf(const TrainSpec& t) {
  std::string line(kRouteColumn - 1, ' ');
  SetColumns(line, kNumberColumn, t.number);
  SetColumns(line, kTimeColumn, "1000");
  SetColumn(line, kWaiverColumn, t.waiver);
  SetColumns(line, kCategoryColumn, t.category);
  SetColumns(line, kMaxSpeedColumn, t.maxSpeed);
  SetColumn(line, kSpecialMarkColumn, t.mark);
  SetColumn(line, kDirectionColumn, t.direction);
  SetColumn(line, kPushedColumn, t.pushed);
  SetColumns(line, kLengthColumn, t.length);
  SetColumn(line, kStandStateColumn, t.standState);
  return line + t.route;
}

// Route text of codes with the start signal's index, the speed and the length character.
inline std::string RouteText(std::initializer_list<ElementCode> codes, int signal, int speed, int length) {
  std::string text;
  for (ElementCode c : codes) text += CodeText(c);
  text += static_cast<char>(signal);
  text += static_cast<char>(speed);
  text += static_cast<char>(length);
  return text;
}

class LineFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    world = std::make_unique<World>();
    LayoutState& g = world->layout;
    g.Stations.Allocate(2);
    g.Stations[1].ShortName = "PDL";
    g.Stations[2].ShortName = "ROZ";

    g.LineTracks.Allocate(2);
    LineTrack& line = g.LineTracks[1];
    line.TrackCode = "A1B";
    line.FirstBlock = 1;
    line.LastBlock = 3;
    line.Y = 100;
    g.LineTracks[2].TrackCode = "A2B";  // the other track of the double-track line
    g.LineTracks[2].FirstBlock = 4;
    g.LineTracks[2].LastBlock = 4;

    g.BlockSections.Allocate(4);
    for (std::uint16_t b = 1; b <= 3; ++b) {
      BlockSection& s = g.BlockSections[b];
      s.Neighbours[1] = MakeCode(kLineTrackKind, 1);
      s.Neighbours[2] = b == 1 ? MakeCode(kTrackSectionKind, 3) : MakeCode(kBlockSectionKind, b - 1);
      s.Neighbours[4] = b == 3 ? MakeCode(kMainSignalKind, 2) : MakeCode(kBlockSectionKind, b + 1);
      s.X = static_cast<std::uint16_t>(100 + 40 * b);
      s.Y = 100;
      s.Length = 20;
      s.SpeedLimit = 40;
    }
    g.BlockSections[4].Neighbours[1] = MakeCode(kLineTrackKind, 2);
    g.BlockSections[4].X = 100;
    g.BlockSections[4].Length = 20;
    g.BlockSections[4].SpeedLimit = 40;

    g.TrackSections.Allocate(11);
    const int lengths[] = {65, 20, 30, 0, 0, 0, 0, 0, 0, 20, 60};
    for (std::uint16_t n = 1; n <= 11; ++n) {
      TrackSection& s = g.TrackSections[n];
      s.Length = static_cast<std::uint8_t>(lengths[n - 1]);
      s.Shape = "R10";
      s.X = static_cast<std::uint16_t>(20 * n);
      s.Y = 150;
      s.Code = n < 10 ? "A" : "B";
    }

    g.StationTracks.Allocate(2);
    g.StationTracks[1].Name = "A1";
    g.StationTracks[1].Neighbours[2] = MakeCode(kTrackSectionKind, 1);
    g.StationTracks[2].Name = "B1";
    g.StationTracks[2].Neighbours[2] = MakeCode(kTrackSectionKind, 11);

    g.MainSignals.Allocate(2);
    MainSignal& exit = g.MainSignals[1];  // faces right: rear pair slots 1-2
    exit.Name = "AS1";
    exit.Neighbours[1] = MakeCode(kStationTrackKind, 1);
    exit.Neighbours[2] = MakeCode(kTrackSectionKind, 1);
    exit.Neighbours[3] = MakeCode(kTrackSectionKind, 2);
    MainSignal& entry = g.MainSignals[2];
    entry.Name = "BS";
    entry.Neighbours[1] = MakeCode(kLineTrackKind, 1);
    entry.Neighbours[2] = MakeCode(kBlockSectionKind, 3);
    entry.Neighbours[3] = MakeCode(kTrackSectionKind, 10);

    g.ShuntSignals.Allocate(1);
    g.ShuntSignals[1].Name = "ASe1";
    g.ShuntSignals[1].Neighbours[1] = MakeCode(kStationTrackKind, 1);
    g.ShuntSignals[1].Neighbours[2] = MakeCode(kTrackSectionKind, 1);
    g.BoundaryTracks.Allocate(1);

    g.TrainSlotCount = 6;
    AllocateTrainTable(*world);
    world->clock.SimTime = kStart;
    world->clock.StartTimeText = "1000";
    world->random.Seed(7);
    world->shell.trace.enabled = true;
  }

  std::uint16_t MakeTrain(const TrainSpec& spec = {}) {
    const std::uint16_t k = CreateTrain(*world, TrainLineOf(spec));
    EXPECT_NE(k, 0);
    world->trains.TrainTable[k].DelayMinutes = 0;
    world->trains.TrainTable[k].EntryDelay = 0;
    return k;
  }

  // Train k stands on station track A1, ready, its section occupied.
  void StandOnA1(std::uint16_t k) {
    StationTrack& t = world->layout.StationTracks[1];
    t.TrainIndex = k;
    t.Occupants = "@";
    t.ArrivedAt = 100;
    t.MinStand = 200;
    world->layout.TrackSections[1].State = Colour::Occupied;
  }

  // Train k has run on block section b with its head entered at `entered`.
  void OnBlock(std::uint16_t k, std::uint16_t b, std::int32_t entered, std::int32_t runTime) {
    BlockSection& s = world->layout.BlockSections[b];
    s.BlockTrain = k;
    s.EnteredAt = entered;
    s.RunTime = runTime;
    s.State = Colour::Occupied;
  }

  // The exit route from A1 onto the line, set from signal 1001 in V slot 1.
  void SetExitRoute(int speed = 20) {
    ASSERT_TRUE(CommitRouteLine(*world, 'V', 1, RouteText({4001, 4002, 4003, 3001, 6001}, 1, speed, '2')));
    world->layout.MainSignals[1].RouteLink = 1001;
    world->layout.MainSignals[1].State = Colour::Proceed;
  }

  // The entry route from the line into B1, set from signal 1002 in V slot 2.
  void SetEntryRoute(int speed = 20) {
    ASSERT_TRUE(CommitRouteLine(*world, 'V', 2, RouteText({3003, 4010, 4011, 5002}, 2, speed, '2')));
    world->layout.MainSignals[2].RouteLink = 1002;
    world->layout.MainSignals[2].State = Colour::Proceed;
  }

  std::size_t TraceCount(std::string_view step) const {
    std::size_t n = 0;
    for (const std::string& s : world->shell.trace.steps) n += s == step ? 1 : 0;
    return n;
  }

  std::unique_ptr<World> world = std::make_unique<World>();
  RecordingPlatform platform;
};

}  // namespace verno::testing

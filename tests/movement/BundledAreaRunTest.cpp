// Trains on the bundled area, in the order of the tick: one departs from Bělokamen track 1 into
// a train route set onto the line towards Horka, runs along the route and over the line's block
// sections and leaves the area; one comes in from Březí and arrives on Podlesí track 2. Both
// free everything behind them.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>

#include "RecordingPlatform.h"
#include "core/Files.h"
#include "data/Topology.h"
#include "movement/Movement.h"
#include "routes/Aspects.h"
#include "routes/RouteLinks.h"
#include "routes/RouteModel.h"
#include "routes/RouteProof.h"
#include "routes/RouteSearch.h"
#include "sim/LineFixture.h"
#include "sim/Running.h"
#include "sim/Trains.h"
#include "world/World.h"

namespace verno {
namespace {

constexpr ElementCode kExitSignal = 1024;     // CS1: Bělokamen, track 1, towards Horka
constexpr ElementCode kLineToHorka = 6008;    // C2G, the track of direction S
constexpr std::uint16_t kTrack = 12;          // station track C1
constexpr ElementCode kEntrySignal = 1046;    // A2S: Podlesí's entry from Březí
constexpr ElementCode kLineFromBrezi = 6002;  // F2A
constexpr ElementCode kPodlesi2 = 5003;       // station track A2
constexpr std::size_t kSlot = 1;

class BundledAreaRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto text = ReadWholeFile(std::filesystem::path(VERNO_SOURCE_DIR) / "area" / "Q7" / "topoQ7.dat");
    ASSERT_TRUE(text.has_value());
    const Result loaded = LoadTopologyText(*world, "topoQ7.dat", *text);
    ASSERT_TRUE(loaded) << loaded.Message();
    AllocateTrainTable(*world);
    world->clock.SimTime = testing::kStart;
    world->clock.StartTimeText = "1000";
    world->random.Seed(11);
  }

  // The route as the stack leaves it committed: the path the search finds from the signal to the
  // clicked element, with its first code the element the train stands on, the route speed and
  // the length of a train route.
  std::string CommittedRoute(ElementCode signal, ElementCode end) {
    const std::optional<RoutePath> path = SearchRoute(world->layout, signal, end);
    EXPECT_TRUE(path.has_value());
    if (!path) return {};
    // The search ends with the track beyond the clicked element: the line track after a block
    // section, the station track beside its section.
    std::string line(path->View());
    const MainSignal& s = world->layout.MainSignals[SplitCode(signal).index];
    const std::string rear = CodeText(s.Neighbours[NeighbourSlot(s.Flags, kPairSecond)]);
    line.replace(0, kCodeDigits, rear);
    const std::string codes = line.substr(0, line.size() - 1);
    line += RouteSpeedCharacter(RouteSpeedKmh(*world, codes, kTrainRoute));
    line += '2';
    return line;
  }

  // The steps of the tick that move trains, in their order.
  void Step(std::int32_t now) {
    world->clock.SimTime = now;
    world->clock.SecondPulse = now % kTenthsPerSecond == 0;
    RunBlockSections(*world, platform);
    StartRoutes(*world, platform);
    AdvanceTrainRoutes(*world, platform);
  }

  std::unique_ptr<World> world = std::make_unique<World>();
  testing::RecordingPlatform platform;
};

TEST_F(BundledAreaRunTest, TrainDepartsRunsAlongItsRouteAndLeavesTheArea) {
  testing::TrainSpec spec;
  spec.route = "C0500G0500";
  const std::uint16_t k = CreateTrain(*world, testing::TrainLineOf(spec));
  ASSERT_NE(k, 0);
  world->trains.TrainTable[k].DelayMinutes = world->trains.TrainTable[k].EntryDelay = 0;
  StationTrack& track = world->layout.StationTracks[kTrack];
  const ElementCode standsOn = track.Neighbours[kPairSecond];
  track.TrainIndex = k;
  track.Occupants = "@";
  track.ArrivedAt = 100;
  track.MinStand = 200;
  world->layout.TrackSections[SplitCode(standsOn).index].State = Colour::Occupied;

  const LineTrack& lineTrack = world->layout.LineTracks[SplitCode(kLineToHorka).index];
  const std::string route = CommittedRoute(kExitSignal, MakeCode(kBlockSectionKind, lineTrack.FirstBlock));
  ASSERT_TRUE(CommitRouteLine(*world, 'V', kSlot, route));
  const std::size_t codes = CodeCount(route);
  ASSERT_EQ(SplitCode(CodeAt(route, codes)).kind, kLineTrackKind);
  const ElementCode firstBlock = CodeAt(route, codes - 1);
  ASSERT_EQ(SplitCode(firstBlock).kind, kBlockSectionKind);
  std::set<std::uint16_t> sections;
  for (std::size_t n = 1; n < codes - 1; ++n) sections.insert(SplitCode(CodeAt(route, n)).index);
  for (const std::uint16_t n : sections)
    if (n != SplitCode(standsOn).index) world->layout.TrackSections[n].State = Colour::TrainRoute;

  // The signal clears and announces the train at the route's far end.
  MainSignal& signal = world->layout.MainSignals[SplitCode(kExitSignal).index];
  signal.RouteLink = kTrainLink + kSlot;
  signal.State = Colour::Proceed;
  world->layout.BlockSections[SplitCode(firstBlock).index].BlockTrain = k;
  world->layout.LineTracks[SplitCode(kLineToHorka).index].Trains[1] = k;

  std::int32_t departed = 0, onLine = 0, left = 0;
  for (std::int32_t now = testing::kStart; now < testing::kStart + 20 * kTenthsPerMinute && left == 0;
       ++now) {
    world->clock.SimTime = now;
    world->clock.SecondPulse = now % kTenthsPerSecond == 0;
    RunBlockSections(*world, platform);
    StartRoutes(*world, platform);
    AdvanceTrainRoutes(*world, platform);
    if (departed == 0 && world->routes.V.SlotUse[kSlot] >= 3) departed = now;
    if (onLine == 0 && world->layout.BlockSections[SplitCode(firstBlock).index].EnteredAt != 0) onLine = now;
    if (world->trains.TrainTable[k].Line.Empty()) left = now;
  }
  EXPECT_GT(departed, testing::kStart);
  EXPECT_GT(onLine, departed);
  ASSERT_GT(left, onLine) << "the train did not leave the area";

  EXPECT_EQ(world->routes.V.Lines[kSlot], kFreeRouteLine);
  EXPECT_EQ(signal.State, Colour::Stop);
  EXPECT_EQ(signal.RouteLink, 0);
  for (const std::uint16_t n : sections) {
    SCOPED_TRACE(n);
    EXPECT_EQ(world->layout.TrackSections[n].State, Colour::FreeTrack);
  }
  const LineTrack& line = world->layout.LineTracks[SplitCode(kLineToHorka).index];
  for (int b = line.FirstBlock; b <= line.LastBlock; ++b) {
    SCOPED_TRACE(b);
    EXPECT_EQ(world->layout.BlockSections[static_cast<std::size_t>(b)].State, Colour::FreeTrack);
    EXPECT_EQ(world->layout.BlockSections[static_cast<std::size_t>(b)].BlockTrain, 0);
  }
  EXPECT_EQ(line.Trains[1], 0);
  EXPECT_EQ(track.TrainIndex, 0);
  ASSERT_EQ(world->trains.shift.Bookings.size(), 1u);
  EXPECT_EQ(world->trains.shift.Bookings[0].SimTime, left);
}

TEST_F(BundledAreaRunTest, TrainFromTheLineArrivesOnAStationTrack) {
  world->shell.trace.enabled = true;
  testing::TrainSpec spec;
  spec.route = "F0500A0500B0500";
  const std::uint16_t k = CreateTrain(*world, testing::TrainLineOf(spec));
  ASSERT_NE(k, 0);
  LineTrack& line = world->layout.LineTracks[SplitCode(kLineFromBrezi).index];
  const std::uint16_t lastBlock = line.LastBlock;
  BlockSection& block = world->layout.BlockSections[lastBlock];
  ASSERT_EQ(NextBlock(*world, lastBlock), kNoBlock);  // the line ends at Podlesí's signal
  line.Trains[1] = k;
  block.BlockTrain = k;
  block.EnteredAt = testing::kStart - 800;
  block.RunTime = 800;
  block.State = Colour::Occupied;

  StationTrack& track = world->layout.StationTracks[SplitCode(kPodlesi2).index];
  const std::string route = CommittedRoute(kEntrySignal, track.Neighbours[kPairSecond]);
  ASSERT_TRUE(CommitRouteLine(*world, 'V', kSlot, route));
  const std::size_t codes = CodeCount(route);
  ASSERT_EQ(CodeAt(route, 1), MakeCode(kBlockSectionKind, lastBlock));
  ASSERT_EQ(CodeAt(route, codes), kPodlesi2);
  MainSignal& signal = world->layout.MainSignals[SplitCode(kEntrySignal).index];
  signal.RouteLink = kTrainLink + kSlot;
  signal.State = Colour::Proceed;
  track.TrainIndex = k;  // announced by the clearing
  track.Occupants = "@";

  for (std::int32_t now = testing::kStart; now < testing::kStart + 5 * kTenthsPerMinute; ++now) Step(now);

  EXPECT_EQ(world->routes.V.Lines[kSlot], kFreeRouteLine);
  EXPECT_NE(track.ArrivedAt, 0);
  EXPECT_EQ(track.OccupiedLength, 40);
  EXPECT_EQ(world->trains.TrainTable[k].Location, kPodlesi2);
  EXPECT_EQ(world->layout.TrackSections[SplitCode(track.Neighbours[kPairSecond]).index].State,
            Colour::Occupied);
  for (std::size_t n = 2; n < codes - 1; ++n) {
    SCOPED_TRACE(CodeAt(route, n));
    EXPECT_EQ(world->layout.TrackSections[SplitCode(CodeAt(route, n)).index].State, Colour::FreeTrack);
  }
  EXPECT_EQ(block.State, Colour::FreeTrack);
  EXPECT_EQ(block.BlockTrain, 0);
  EXPECT_EQ(line.Trains[1], 0);
  EXPECT_TRUE(line.LineFlags & kLineFree);
}

// The shunting locomotive Z1 leaves the depot DEPO1 under the shunting route from Se4 to
// Bělokamen's track 5: listed on both tracks while the signal shows proceed, then gone from the
// depot, whose section is freed, and standing on track 5 as the coupling looks for it.
TEST_F(BundledAreaRunTest, TheShuntingLocomotiveMovesFromTheDepotTextToTheTrack) {
  ExpectedRoute expected;
  expected.signal = "CSe4", expected.track = "C5", expected.kind = kShuntRouteLetter;
  std::string fault;
  const FoundRoute found = SearchExpected(world->layout, expected, fault);
  ASSERT_TRUE(fault.empty()) << fault;
  const std::uint16_t n = SplitCode(CodeAt(found.path.View(), 1)).index;
  ShuntSignal& signal = world->layout.ShuntSignals[n];
  BoundaryTrack& depot =
      world->layout
          .BoundaryTracks[SplitCode(signal.Neighbours[NeighbourSlot(signal.Flags, kPairFirst)]).index];
  ASSERT_EQ(depot.Name.View(), "CDEPO1");
  TrackSection& depotSection = world->layout.TrackSections[SplitCode(depot.Neighbours[2]).index];
  depot.Occupants = "*=   Z1";
  depot.EnteredAt = testing::kStart - 1000;
  depot.StandTime = 100;
  depotSection.State = Colour::Occupied;

  // The route as the route setting stores it: the section behind the signal first, the route
  // speed, the length of a shunting movement.
  std::string line(found.path.View());
  line.replace(0, kCodeDigits, CodeText(signal.Neighbours[NeighbourSlot(signal.Flags, kPairSecond)]));
  line += RouteSpeedCharacter(RouteSpeedKmh(*world, line.substr(0, line.size() - 1), kShuntFromShuntSignal));
  line += static_cast<char>(2);
  ASSERT_TRUE(CommitRouteLine(*world, 'P', kSlot, line));
  const ElementCode end = CodeAt(line, CodeCount(line));
  ASSERT_EQ(SplitCode(end).kind, kStationTrackKind);
  StationTrack& track5 = world->layout.StationTracks[SplitCode(end).index];
  signal.RouteLink = kShuntLink + static_cast<std::int32_t>(kSlot);
  signal.State = Colour::ProceedShunting;
  ClearShuntSignal(*world, MakeCode(kShuntSignalKind, n));
  EXPECT_EQ(depot.Occupants, "*<   Z1");
  EXPECT_EQ(track5.Occupants, "*<   Z1");

  for (std::int32_t now = testing::kStart; now < testing::kStart + 5 * kTenthsPerMinute; ++now) {
    Step(now);
    AdvanceShuntRoutesP(*world, platform);
  }
  EXPECT_EQ(world->routes.P.Lines[kSlot], kFreeRouteLine) << "the movement has ended";
  EXPECT_EQ(depot.Occupants, "");
  EXPECT_EQ(depotSection.State, Colour::FreeTrack);
  EXPECT_EQ(track5.Occupants, "*=   Z1");
  EXPECT_EQ(track5.OccupiedLength, 2) << "a locomotive's 20 m";
}

}  // namespace
}  // namespace verno

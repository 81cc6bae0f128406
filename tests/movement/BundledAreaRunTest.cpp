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
#include "routes/RouteModel.h"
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
  signal.RouteLink = kRouteLinkSlots + kSlot;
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
  signal.RouteLink = kRouteLinkSlots + kSlot;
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

}  // namespace
}  // namespace verno

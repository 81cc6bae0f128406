// Trains coming in from the timetable on the bundled area: a timed train entering directly at the
// branch end, one offered at the request box of Březí, accepted or refused with the mouse, and
// the extra trains the frequency brings in a simulated hour.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "RecordingPlatform.h"
#include "core/Minutes.h"
#include "data/Topology.h"
#include "panel/StationAreas.h"
#include "sim/Offers.h"
#include "sim/Running.h"
#include "sim/Trains.h"
#include "timetable/Timetable.h"
#include "timetable/TimetableLine.h"
#include "timetable/TrainEntry.h"
#include "world/World.h"

namespace verno {
namespace {

const std::filesystem::path kArea = std::filesystem::path(VERNO_SOURCE_DIR) / "area" / "Q7";
constexpr std::int32_t kNow = 5000;
constexpr int kAnswerRow = 6;                   // a row of the box's answer fields
constexpr int kAcceptAt = 38, kRefuseAt = 52;   // x of "A" and "N" from the box's left
constexpr char kBrezi = 'F', kKamenec = 'H';    // entry stations: with a request box, without
constexpr std::string_view kOffered = "  240";  // timed, enters at Březí
constexpr std::string_view kDirect = " 5702";   // timed, enters at Kamenec
constexpr std::uint32_t kExtraAtBrezi = 182;    // record of the light engine 72002
constexpr std::int32_t kTicksPerMinute = 600;

class TrainEntry : public ::testing::Test {
 protected:
  void SetUp() override { Load(3); }

  void Load(int frequency) {
    world = std::make_unique<World>();
    world->paths.areaDir = kArea;
    ASSERT_TRUE(LoadTopology(*world));
    AllocateTrainTable(*world);
    world->settings.ExtraTrainFrequency = static_cast<std::uint8_t>(frequency);
    world->clock.StartTimeText = "0800";
    ComputeExtraTrainInterval(*world);
    const Result loaded = LoadTimetable(*world, platform);
    ASSERT_TRUE(loaded) << loaded.Message();
    world->random.Seed(5);
    world->clock.SimTime = kNow;
    // No extra train between the timed ones unless a case wants one.
    world->timetable.ExtraTrainClock = kNow;
  }

  // The timed train of this number is pending, `late` minutes after its due time (negative: early).
  std::size_t Pending(std::string_view number, int late) {
    const int i = FindTimedTrain(*world, number);
    EXPECT_GE(i, 0);
    TimetableState& tt = world->timetable;
    tt.NextTimedTrain = static_cast<std::uint16_t>(i);
    tt.PendingEntryLine = "";
    world->clock.StartTimeText = AddMinutes(tt.TimedTrains[static_cast<std::size_t>(i)].Time.View(), late);
    return static_cast<std::size_t>(i);
  }

  std::uint16_t BoxOf(char station) const { return EntryPointOf(*world, station).box; }
  RequestBox& Box(std::uint16_t b) { return world->layout.RequestBoxes[b]; }

  void Click(std::uint16_t b, int dx) { AnswerClick(*world, platform, Box(b).X + dx, Box(b).Y + kAnswerRow); }

  // The named train offered at its box.
  std::uint16_t Offer(std::string_view number) {
    Pending(number, 0);
    TrainEntryStep(*world, platform);
    OfferStep(*world, platform);
    const std::uint16_t b = BoxOf(kBrezi);
    EXPECT_NE(Box(b).Flags & kRequestOffered, 0);
    EXPECT_EQ(Columns(Box(b).Requests[1].View(), kNumberColumn, kNumberWidth), number);
    return b;
  }

  std::unique_ptr<World> world;
  testing::RecordingPlatform platform;
};

TEST_F(TrainEntry, TheBundledEntryPointsAreWhereTheAreaSaysAndOnlyBreziHasABoxOfTheTwoUsedHere) {
  EXPECT_NE(BoxOf(kBrezi), 0);
  EXPECT_EQ(BoxOf(kKamenec), 0);
  EXPECT_NE(EntryPointOf(*world, kKamenec).block, 0);
  EXPECT_EQ(EntryPointOf(*world, 'A').line, 0) << "Podlesí is no entry point";
}

// Direct entry at Kamenec: taken at most five minutes before it is due, the first block section
// then records the entry ahead; a late train enters at once, its delay being the timetable's.
TEST_F(TrainEntry, ATimedTrainEntersDirectlyAtItsTimeAtAnEndWithoutABox) {
  struct Case {
    int late;
    bool enters;
    std::int32_t enteredAt;
  };
  const Case cases[] = {
      {-6, false, 0}, {-5, true, kNow + 5 * kTicksPerMinute}, {0, true, kNow}, {3, true, kNow}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.late);
    Load(3);
    const std::size_t i = Pending(kDirect, c.late);
    const EntryPoint p = EntryPointOf(*world, kKamenec);
    TrainEntryStep(*world, platform);
    const BlockSection& d = world->layout.BlockSections[static_cast<std::size_t>(p.block)];
    if (!c.enters) {
      EXPECT_EQ(d.BlockTrain, 0);
      EXPECT_EQ(world->timetable.NextTimedTrain, i) << "still pending";
      continue;
    }
    const std::uint16_t k = d.BlockTrain;
    ASSERT_NE(k, 0);
    const TrainRecord& r = world->trains.TrainTable[k];
    EXPECT_EQ(Columns(r.Line.View(), kNumberColumn, kNumberWidth), kDirect);
    EXPECT_EQ(d.State, Colour::Occupied);
    EXPECT_EQ(d.EnteredAt, c.enteredAt);
    EXPECT_GT(d.RunTime, 0);
    EXPECT_EQ(r.Location, MakeCode(kLineTrackKind, p.line));
    EXPECT_EQ(r.DelayMinutes, world->timetable.TimedTrains[i].Delay + std::max(c.late, 0));
    EXPECT_EQ(r.EntryDelay, r.DelayMinutes);
    EXPECT_EQ(world->layout.LineTracks[p.line].Trains[1], k);
    EXPECT_NE(world->timetable.NextTimedTrain, i) << "the next timed train is pending";
    // Once it is in, the same train is not let in a second time.
    EXPECT_TRUE(TrainInArea(*world, kDirect));
  }
}

TEST_F(TrainEntry, AnOfferAcceptedByAClickRunsInOntoTheFirstBlockSection) {
  const std::uint16_t b = Offer(kOffered);
  ASSERT_FALSE(LineAgainstBox(*world, b)) << "the line from Březí runs towards the area at the start";
  const EntryBlocks e = EntryBlocksOf(*world, b);
  Click(b, kAcceptAt);
  const std::uint16_t k = world->layout.BlockSections[static_cast<std::size_t>(e.first)].BlockTrain;
  ASSERT_NE(k, 0);
  EXPECT_EQ(Columns(world->trains.TrainTable[k].Line.View(), kNumberColumn, kNumberWidth), kOffered);
  EXPECT_EQ(Box(b).Flags & (kRequestOffered | kRequestAccepted), 0);
  EXPECT_EQ(Box(b).Requests[1].View().substr(0, kNumberWidth), "     ");
  EXPECT_EQ(Box(b).RequestTime, kNever);
  // It runs on: its head reaches the second block section.
  ASSERT_NE(e.second, 0);
  for (std::int32_t t = kNow; t < kNow + 20 * kTicksPerMinute; ++t) {
    world->clock.SimTime = t;
    RunBlockSections(*world, platform);
    if (world->layout.BlockSections[static_cast<std::size_t>(e.second)].BlockTrain == k) break;
  }
  EXPECT_EQ(world->layout.BlockSections[static_cast<std::size_t>(e.second)].BlockTrain, k);
}

TEST_F(TrainEntry, AnOfferAcceptedAgainstTheLineWaitsUntilTheLineHasTurned) {
  const std::uint16_t b = Offer(kOffered);
  LineTrack& l = world->layout.LineTracks[Box(b).Neighbour];
  l.LineFlags ^= kLineDirection;
  ASSERT_TRUE(LineAgainstBox(*world, b));
  Click(b, kAcceptAt);
  EXPECT_EQ(Box(b).Flags & (kRequestAccepted | kRequestAcceptedEarly),
            kRequestAccepted | kRequestAcceptedEarly);
  EXPECT_NE(l.LineFlags & kLineOccupied, 0);
  l.LineFlags = static_cast<std::uint8_t>(l.LineFlags & ~kLineFree);  // a train still on it
  OfferStep(*world, platform);
  EXPECT_EQ(world->layout.BlockSections[static_cast<std::size_t>(EntryBlocksOf(*world, b).first)].BlockTrain,
            0)
      << "the line is not yet free to turn";
  l.LineFlags |= kLineFree;
  world->clock.SimTime = kNow + 1;
  OfferStep(*world, platform);
  EXPECT_FALSE(LineAgainstBox(*world, b));
  EXPECT_NE(world->layout.BlockSections[static_cast<std::size_t>(EntryBlocksOf(*world, b).first)].BlockTrain,
            0);
  EXPECT_EQ(Box(b).Flags & (kRequestAccepted | kRequestAcceptedEarly), 0);
  EXPECT_EQ(Box(b).RequestTime, kNow + 1 + kNextOfferAfter);
}

// A refused timed train comes back exactly two simulated minutes later; a refused extra train
// leaves the queue.
TEST_F(TrainEntry, ARefusedOfferComesBackTwoMinutesLater) {
  const std::uint16_t b = Offer(kOffered);
  Click(b, kRefuseAt);
  EXPECT_NE(Box(b).Flags & kRequestRefused, 0);
  EXPECT_EQ(Box(b).RequestTime, kNow + kOfferAgainAfter);
  EXPECT_EQ(world->trains.TrainTable[1].Line.Empty(), true) << "no train was made";
  DrawRequestBoxes(*world, platform);  // the box is cleared
  EXPECT_EQ(Box(b).Flags & (kRequestOffered | kRequestRefused), 0);
  world->clock.SimTime = kNow + kOfferAgainAfter - 1;
  OfferStep(*world, platform);
  EXPECT_EQ(Box(b).Flags & kRequestOffered, 0);
  world->clock.SimTime = kNow + kOfferAgainAfter;
  OfferStep(*world, platform);
  EXPECT_NE(Box(b).Flags & kRequestOffered, 0);
  EXPECT_EQ(Columns(Box(b).Requests[1].View(), kNumberColumn, kNumberWidth), kOffered);
}

TEST_F(TrainEntry, ARefusedExtraTrainLeavesTheQueue) {
  const std::uint16_t b = BoxOf(kBrezi);
  BuildOffer(*world, b, static_cast<std::int32_t>(kExtraAtBrezi));
  OfferStep(*world, platform);
  ASSERT_NE(Box(b).Flags & kRequestOffered, 0);
  Click(b, kRefuseAt);
  EXPECT_EQ(Box(b).Requests[1].View().substr(0, kNumberWidth), "     ");
}

TEST_F(TrainEntry, LineReadyNeedsBothEntryBlocksFreeUnlessTheLineTurnsFirst) {
  struct Case {
    bool against;
    bool firstFree, secondFree;
    bool offered;
    bool ready;
  };
  const Case cases[] = {
      {false, true, true, false, true},   {false, false, true, false, false},
      {false, true, false, false, false}, {true, false, false, false, true},
      {true, true, true, true, false},    {false, true, true, true, false},
  };
  const std::uint16_t b = BoxOf(kBrezi);
  const EntryBlocks e = EntryBlocksOf(*world, b);
  ASSERT_NE(e.second, 0);
  LineTrack& l = world->layout.LineTracks[Box(b).Neighbour];
  const bool facesLeft = (Box(b).Flags & kRequestFacesLeft) != 0;
  for (const Case& c : cases) {
    const bool bit = facesLeft ? !c.against : c.against;
    l.LineFlags =
        static_cast<std::uint8_t>(bit ? (l.LineFlags | kLineDirection) : (l.LineFlags & ~kLineDirection));
    world->layout.BlockSections[static_cast<std::size_t>(e.first)].State =
        c.firstFree ? Colour::FreeTrack : Colour::Occupied;
    world->layout.BlockSections[static_cast<std::size_t>(e.second)].State =
        c.secondFree ? Colour::FreeTrack : Colour::Occupied;
    Box(b).Flags =
        static_cast<std::uint16_t>((Box(b).Flags & kRequestFacesLeft) | (c.offered ? kRequestOffered : 0));
    EXPECT_EQ(LineReady(*world, b), c.ready)
        << "against " << c.against << " free " << c.firstFree << c.secondFree << " offered " << c.offered;
  }
}

// A simulated hour with every offer accepted: the numbers of the extra freight trains that came
// to a box or onto a line. Light engines (7xxxx) come with any frequency.
std::set<std::string> ExtraFreightInAnHour(World& world, testing::RecordingPlatform& platform) {
  std::set<std::string> seen;
  const std::string start = "0800";
  for (std::int32_t t = kNow; t < kNow + 60 * kTicksPerMinute; ++t) {
    world.clock.SimTime = t;
    world.clock.StartTimeText = AddMinutes(start, (t - kNow) / kTicksPerMinute);
    world.clock.SimSecond = static_cast<std::uint8_t>((t - kNow) / kTenthsPerSecond % 60);
    TrainEntryStep(world, platform);
    OfferStep(world, platform);
    for (std::uint16_t b = 1; b <= world.layout.RequestBoxCount(); ++b) {
      const RequestBox& box = world.layout.RequestBoxes[b];
      const std::string number = Columns(box.Requests[1].View(), kNumberColumn, kNumberWidth);
      const bool freight = number[0] > '2' && number[0] != '7';
      if (Column(box.Requests[1].View(), kTimeColumn) == '9' && freight) seen.insert(number);
      if (box.Flags & kRequestOffered) AnswerClick(world, platform, box.X + kAcceptAt, box.Y + kAnswerRow);
    }
    RunBlockSections(world, platform);
  }
  return seen;
}

TEST_F(TrainEntry, ExtraTrainFrequencyZeroBringsNoExtraFreightAndEightBringsSome) {
  Load(0);
  world->timetable.ExtraTrainClock = -static_cast<std::int32_t>(world->timetable.ExtraTrainInterval);
  EXPECT_TRUE(ExtraFreightInAnHour(*world, platform).empty());
  Load(8);
  world->timetable.ExtraTrainClock = -static_cast<std::int32_t>(world->timetable.ExtraTrainInterval);
  EXPECT_FALSE(ExtraFreightInAnHour(*world, platform).empty());
}

}  // namespace
}  // namespace verno

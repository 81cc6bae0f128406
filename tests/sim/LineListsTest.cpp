// The tick's steps on the block sections and the signals leave out what cannot need them through
// the topology index when the layout has one (the bundled area always does), and read the
// records when it has none (the fixtures put together by hand). Both ways must come to the same:
// each case runs the same situation on the fixture's line with and without the index, tick by
// tick, and compares everything the steps write.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

#include "data/TopologyIndex.h"
#include "routes/RouteLinks.h"
#include "sim/LineFixture.h"
#include "sim/Running.h"
#include "sim/SignalsSeen.h"
#include "sim/Stops.h"

namespace verno {
namespace {

using testing::kStart;
using testing::TrainSpec;

constexpr int kTicks = 3000;         // five simulated minutes
constexpr int kTicksPerSecond = 10;  // SimTime counts tenths
constexpr std::uint64_t kFnvOffset = 14695981039346656037ULL, kFnvPrime = 1099511628211ULL;

class LineListsTest : public testing::LineFixture {
 protected:
  // What the steps wrote: every block section, main signal and line track list, the trains' speeds,
  // the penalties booked, the message lines and how often the panel was drawn on.
  std::string Snapshot() const {
    const LayoutState& g = world->layout;
    std::string s;
    const auto add = [&](auto... values) { ((s += std::to_string(values) + " "), ...); };
    for (const BlockSection& b : g.BlockSections)
      add(b.State, b.BlockTrain, b.EnteredAt, b.RunTime, b.TailClearAt, b.Flags);
    s += "| ";
    for (const MainSignal& m : g.MainSignals) {
      add(m.RouteLink, m.State);
      s += std::string(m.Aspect.View()) + " ";
    }
    s += "| ";
    for (const LineTrack& l : g.LineTracks) {
      for (const std::uint16_t k : l.Trains.items) add(k);
      add(l.LineFlags);
    }
    s += "| ";
    for (std::uint16_t k = 1; k <= world->trains.TrainTable.Count(); ++k)
      add(world->trains.TrainTable[k].RunSpeed);
    add(world->trains.shift.Penalties.size(), world->panel.MessageLines, world->screen.surface.Version());
    return s;
  }

  // The panel's pixels as one hash.
  std::uint64_t PanelHash() const {
    std::uint64_t hash = kFnvOffset;
    for (const std::uint8_t pixel : world->screen.surface.IndexPlane()) hash = (hash ^ pixel) * kFnvPrime;
    return hash;
  }

  // The situation, then kTicks ticks of the steps; what they wrote, after every simulated second,
  // and the panel at the end.
  std::string Run(const std::function<void()>& situation, bool indexed) {
    LineFixture::SetUp();
    world->layout.StationTracks[1].Neighbours[4] = MakeCode(kMainSignalKind, 1);
    situation();
    if (indexed) {
      IndexTopology(world->layout);
      EXPECT_TRUE(world->layout.LineListsFit());
    } else {
      EXPECT_FALSE(world->layout.LineListsFit());
    }
    const std::string before = Snapshot();
    std::string seconds;
    for (int t = 0; t < kTicks; ++t) {
      ++world->clock.SimTime;
      world->clock.SecondPulse = t % kTicksPerSecond == 0;
      RunBlockSections(*world, platform);
      ApproachStep(*world, platform);
      RearmStep(*world);
      StartRoutes(*world, platform);
      BlockAheadStep(*world);
      CountdownStep(*world);
      if (world->clock.SecondPulse) seconds += Snapshot() + "\n";
    }
    EXPECT_NE(Snapshot(), before) << "the situation should make the steps do something";
    return seconds + std::to_string(PanelHash());
  }

  // Train k on block section b, the first train of line track `line`.
  void Listed(std::uint16_t k, std::uint16_t b, std::int32_t entered, std::int32_t runTime,
              std::uint16_t line = 1) {
    OnBlock(k, b, entered, runTime);
    world->layout.LineTracks[line].Trains[1] = k;
  }
};

TEST_F(LineListsTest, TheStepsDoTheSameWithAndWithoutTheTopologyIndex) {
  struct Case {
    const char* what;
    std::function<void()> situation;
  };
  const Case cases[] = {
      {"a train runs along the line up to the entry signal at stop",
       [this] { Listed(MakeTrain(), 1, kStart - 5, 40); }},
      {"a train on the last section before the signal at stop, one behind it",
       [this] {
         Listed(MakeTrain(), 3, kStart - 100, 50);
         TrainSpec second;
         second.number = "12347";
         const std::uint16_t k = MakeTrain(second);
         OnBlock(k, 1, kStart - 5, 30);
         world->layout.LineTracks[1].Trains[2] = k;
       }},
      {"a train runs to the entry signal showing proceed into B",
       [this] {
         SetEntryRoute();
         Listed(MakeTrain(), 2, kStart - 5, 40);
       }},
      {"a train's tail clears the section behind it",
       [this] {
         const std::uint16_t k = MakeTrain();
         Listed(k, 2, kStart - 5, 400);
         OnBlock(k, 1, 0, 0);
         world->layout.BlockSections[1].TailClearAt = kStart + 20;
       }},
      {"a train leaves the area from the other track's only section",
       [this] {
         const std::uint16_t k = MakeTrain();
         Listed(k, 4, kStart - 5, 10, 2);
         world->layout.BlockSections[4].TailClearAt = kStart + 30;
       }},
      {"a train ready on A1 departs into the exit route onto the line",
       [this] {
         StandOnA1(MakeTrain());
         SetExitRoute();
       }},
  };
  for (const Case& c : cases) {
    const std::string plain = Run(c.situation, false);
    const std::string indexed = Run(c.situation, true);
    EXPECT_EQ(indexed, plain) << c.what;
  }
}

// A walk over the signals that found none to act on is left out while the signals are not
// written; a signal written since is found at the next walk.
TEST_F(LineListsTest, AnIdleSignalWalkIsMadeAgainOnceASignalIsWritten) {
  struct Case {
    const char* what;
    std::function<void()> step;
    std::function<void()> write;
    std::function<bool()> acted;
  };
  const Case cases[] = {
      {"a route kept after a pass is armed again", [this] { RearmStep(*world); },
       [this] {
         SetExitRoute();
         world->layout.MainSignals[1].RouteLink = kPassedLink + 1;
         world->layout.BlockSections[1].State = Colour::FreeTrack;
       },
       [this] { return world->layout.MainSignals[1].RouteLink == kTrainLink + 1; }},
      {"a train ready at a signal whose route was set departs", [this] { StartRoutes(*world, platform); },
       [this] {
         StandOnA1(MakeTrain());
         SetExitRoute();
       },
       [this] { return world->routes.V.SlotUse[1] != 0; }},
  };
  for (const Case& c : cases) {
    LineFixture::SetUp();
    IndexTopology(world->layout);
    c.step();
    c.step();
    EXPECT_FALSE(c.acted()) << c.what;
    c.write();
    c.step();
    EXPECT_TRUE(c.acted()) << c.what;
  }
}

}  // namespace
}  // namespace verno

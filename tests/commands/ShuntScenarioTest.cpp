// Loose vehicles on the bundled area, through the tick as a run walks it: a locomotive left
// beside a train without locomotive couples to it, and a shunting group brought to Bělokamen's
// track 12 takes Z1, gets ready and is worked off by the sugar factory's local post, whose gauge
// below the track shows the work.
#include <gtest/gtest.h>

#include <string>

#include "../timetable/TimetableRecords.h"
#include "CommandsFixture.h"
#include "panel/Panel.h"
#include "routes/RouteLocks.h"
#include "screen/Draw.h"
#include "shell/MainLoop.h"
#include "sim/Trains.h"
#include "timetable/TimetableLine.h"

namespace verno::testing {
namespace {

class ShuntScenario : public BundledArea {
 protected:
  static constexpr std::int32_t kNow = 30000;

  void SetUp() override {
    BundledArea::SetUp();
    AllocateTrainTable(*world);
    world->clock.SimTime = kNow;
    world->clock.StartTimeText = "0820";
    world->settings.SoundOn = 1;
  }

  std::uint16_t TrackIndex(std::string_view name) const {
    for (std::uint16_t i = 1; i <= world->layout.StationTrackCount(); ++i)
      if (world->layout.StationTracks[i].Name == name) return i;
    ADD_FAILURE() << "no station track " << name;
    return 0;
  }
  StationTrack& Track(std::string_view name) { return world->layout.StationTracks[TrackIndex(name)]; }
  TrackSection& SectionOf(std::string_view name) {
    return world->layout.TrackSections[SplitCode(Track(name).Neighbours[2]).index];
  }

  // The tick `seconds` times, each with its second pulse, the simulated clock a second further.
  void Seconds(int seconds) {
    for (int s = 0; s < seconds; ++s) {
      world->clock.SimTime += kTenthsPerSecond;
      world->clock.SecondPulse = true;
      RunTick(*world, platform);
    }
  }

  int PostColour() const {
    const AuxPost& post = world->layout.AuxPosts[1];
    return PixelColourIndex(*world, post.X, post.Y);
  }

  // The blue width of the gauge of vehicle spot 1, -1 when it is cleared.
  int GaugeWidth() const {
    const VehicleSpot& s = world->layout.VehicleSpots[1];
    if (PixelColourIndex(*world, s.X, s.Y) == Colour::Background) return -1;
    int b = 0;
    while (b <= 40 && PixelColourIndex(*world, s.X + b, s.Y) == Colour::Gauge) ++b;
    return b;
  }
};

// Train 1901 of direction L stands on Bělokamen's track 1 without its locomotive, which waits
// right before it (at its head end).
TEST_F(ShuntScenario, ALocomotiveLeftAtTheHeadOfATrainWithoutLocomotiveCouplesToIt) {
  const Rec rec = Rec().Number("1901").Time("0800").Category("Sp").Speed("33").Direction('L').Length("20").At(
      kCountdownColumn, "O");
  const std::uint16_t k = CreateTrain(*world, rec.text);
  ASSERT_NE(k, 0);
  TrainRecord& r = world->trains.TrainTable[k];
  r.Line = LineOf(rec, Packed({{'C', 0, 20}, {'B', 8, 0}}));
  r.LocoCount = 0;
  StationTrack& t = Track("C1");
  t.TrainIndex = k;
  t.Occupants = "*= 1901@";
  r.Location = MakeCode(kStationTrackKind, TrackIndex("C1"));
  SectionOf("C1").State = Colour::Occupied;
  Seconds(1);
  EXPECT_EQ(t.Occupants, "@");
  EXPECT_EQ(r.LocoCount, 1);
  EXPECT_EQ(Column(r.Line, kCountdownColumn), 'P');
  EXPECT_EQ(TrainLength(*world, k), 22);
}

TEST_F(ShuntScenario, AGroupTakesZ1AndIsWorkedOffAtTheSugarFactorysPost) {
  ASSERT_EQ(world->layout.AuxPostCount(), 1);
  AuxPost& post = world->layout.AuxPosts[1];
  StationTrack& t = Track("C12");
  ASSERT_EQ(post.Neighbour1, MakeCode(kStationTrackKind, TrackIndex("C12")));
  t.Occupants = "+=L__05*=   Z1";
  t.StateTime = kNow + 60 * kTenthsPerSecond;  // the group's working time: a minute
  SectionOf("C12").State = Colour::Occupied;
  Seconds(1);
  EXPECT_EQ(t.Occupants, "+=L<105");
  EXPECT_EQ(world->layout.SpotWorkLength[1], 50);
  Seconds(60);
  EXPECT_EQ(t.Occupants, "+=L1105") << "ready once the working time has passed";

  // The dispatcher hands the area over; the post starts after the track's waiting time.
  RedrawPanel(*world, platform);
  LockLocalArea(*world, "K001" + post.Text.Str(), Colour::LocalPost);
  EXPECT_EQ(post.Flags, kPostActive);
  int lastGauge = GaugeWidth(), steps = 0;
  EXPECT_EQ(lastGauge, -1) << "the gauge is cleared when the post takes the area";
  for (int s = 0; s < 200 && (post.Flags & kPostWorkDone) == 0; ++s) {
    Seconds(1);
    const int gauge = GaugeWidth();
    if (gauge == lastGauge) continue;
    ++steps;
    if (gauge == 16) {
      EXPECT_EQ(PostColour(), Colour::LocalPost);  // 20 m of 50 m left
    }
    EXPECT_TRUE(gauge < lastGauge || lastGauge == -1) << gauge << " after " << lastGauge;
    lastGauge = gauge;
  }
  EXPECT_EQ(steps, 5) << "32, 24, 16, 8 px, then cleared";
  EXPECT_EQ(lastGauge, -1);
  EXPECT_EQ(t.Occupants, "");
  EXPECT_EQ(post.Mark, "Z1");

  const std::size_t sounds = platform.waves.size();
  Seconds(1);  // the post closes its signal and asks to give the area back
  EXPECT_EQ(post.Flags, kPostActive | kPostWorkDone | kPostReleaseRequested);
  const ShuntSignal& signal = world->layout.ShuntSignals[SplitCode(CodeAt(post.Text.View(), 1)).index];
  EXPECT_EQ(signal.State, Colour::Stop);
  EXPECT_EQ(PostColour(), Colour::ReleaseRequested);
  EXPECT_EQ(platform.waves.size(), sounds + 1) << "the post sounds when it turns white";
  LockLocalArea(*world, "K001" + post.Text.Str(), Colour::FreeTrack);
  EXPECT_EQ(PostColour(), Colour::Idle);
  const VehicleSpot& spot = world->layout.VehicleSpots[1];
  EXPECT_EQ(world->layout.BoundaryTracks[spot.BoundaryTrack].Occupants, "*=   Z1") << "Z1 back in the depot";
  EXPECT_EQ(world->layout.TrackSections[spot.TrackSection].State, Colour::Occupied);
  EXPECT_EQ(post.Flags, 0);
}

}  // namespace
}  // namespace verno::testing

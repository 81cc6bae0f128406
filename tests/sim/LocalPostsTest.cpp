// The local post working off a shunting group at its signal, its time-outs, the area handed over
// and given back, and vehicles vanishing at a boundary track.
#include "sim/LocalPosts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SimFixture.h"
#include "core/ElementCode.h"
#include "routes/RouteLocks.h"
#include "screen/Draw.h"

namespace verno {
namespace {

// Post 1 with shunting signal 1 (facing right) at the east end of station track B1 (index 1, on
// section 1), shunting signals 2 (right) and 3 (left) in its area, vehicle spot 1 at (100, 200)
// whose boundary track BDEPO (index 1) lies on section 2. The area is handed over at kNow.
class LocalPostsTest : public testing::SimTest {
 protected:
  // Times are in tenths of a second: the 200 taken off in SetUp is 20 s, and Work adds 10 for each
  // simulated second.
  static constexpr std::int32_t kNow = 20000;
  static constexpr int kSpotX = 100, kSpotY = 200, kGaugeWidth = 40;

  // Table-driven tests call this again for each case, so the world is built anew first and nothing
  // of the case before stays. The post, its signals and its track are filled in before
  // LockLocalArea, because the handover changes them.
  void SetUp() override {
    world = std::make_unique<World>();
    SimTest::SetUp();
    LayoutState& g = world->layout;
    g.StationTracks[1].Name = "B1";
    g.StationTracks[1].Neighbours[2] = MakeCode(kTrackSectionKind, 1);
    g.TrackSections.Allocate(2);
    g.TrackSections[1].State = Colour::Occupied;
    g.ShuntSignals.Allocate(3);
    g.ShuntSignals[1].Neighbours[2] = MakeCode(kTrackSectionKind, 1);
    // Signals 1 and 2 keep their zero flags and so face right. That one signal faces left lets the
    // time-out test tell the signals that are closed from one that is left alone.
    g.ShuntSignals[3].Flags = kSignalFacesLeft;
    for (ShuntSignal& s : g.ShuntSignals) s.Indication = 'K';
    g.BoundaryTracks[1].Name = "BDEPO";
    g.BoundaryTracks[1].Neighbours[2] = MakeCode(kTrackSectionKind, 2);
    VehicleSpot& spot = g.VehicleSpots[1];
    spot.X = kSpotX;
    spot.Y = kSpotY;
    spot.BoundaryTrack = 1;
    spot.TrackSection = 2;
    g.AuxPosts.Allocate(1);
    AuxPost& post = Post();
    post.Text = kText;
    post.SpotNumber = 1;
    post.Neighbour1 = MakeCode(kStationTrackKind, 1);
    post.Neighbour2 = 1;
    // The handover sets the track's ArrivedAt 200 tenths ahead. Made at kNow - 200 it gives
    // exactly kNow, so the wait is over at the first tick of Work.
    world->clock.SimTime = kNow - 200;  // the track at the post's signal waits 20 s
    LockLocalArea(*world, Command(), Colour::LocalPost);
    world->clock.SimTime = kNow;
  }

  // The same command hands the area over and gives it back; the colour passed with it, LocalPost
  // or FreeTrack, tells which. What follows "K001" equals the post's Text.
  static std::string Command() { return "K001" + std::string(kText); }
  AuxPost& Post() { return world->layout.AuxPosts[1]; }
  StationTrack& Track() { return world->layout.StationTracks[1]; }

  // The blue width of the gauge, -1 when it is cleared.
  int GaugeWidth() {
    // The leftmost pixel decides whether there is a gauge at all, so a cleared gauge (-1) differs
    // from one drawn with no blue in it (0).
    if (PixelColourIndex(*world, kSpotX, kSpotY) == Colour::Background) return -1;
    // The scan may go one pixel past the full width: a bar drawn too wide then gives 41 instead of
    // passing for a full 40.
    int b = 0;
    while (b <= kGaugeWidth && PixelColourIndex(*world, kSpotX + b, kSpotY) == Colour::Gauge) ++b;
    return b;
  }

  struct Step {
    std::int32_t at;
    int length;  // the group's length afterwards, -1 once it has gone
    int gauge;
  };
  // The post's work once a second until the group has gone or the time is up.
  std::vector<Step> Work(std::int32_t seconds) {
    // Both ends count, so Work(99) makes 100 calls, the last at kNow + 990. A step is recorded
    // when the occupants' text changes, which leaves out the ticks on which the post waits.
    std::vector<Step> steps;
    std::string before = Track().Occupants.Str();
    for (std::int32_t s = 0; s <= seconds; ++s) {
      world->clock.SimTime = kNow + 10 * s;
      PostWorkStep(*world, platform);
      if (Track().Occupants == before) continue;
      before = Track().Occupants.Str();
      const std::size_t g = before.find('+');
      const int length = g == std::string::npos ? -1 : std::stoi(before.substr(g + 5, 2));
      steps.push_back({world->clock.SimTime, length, GaugeWidth()});
      if (length < 0) break;
    }
    return steps;
  }

  // Three codes of four digits joined together: 2001, 2002 and 2003, the shunting signals 1 to 3
  // of this fixture.
  static constexpr std::string_view kText = "200120022003";
};

// SetUp has already handed the area over, so the test just reads what that left behind.
TEST_F(LocalPostsTest, HandingTheAreaOverStartsThePostWithAWaitingTime) {
  EXPECT_EQ(Post().Flags, kPostActive);
  EXPECT_EQ(Post().Time2, kNever);
  EXPECT_EQ(Track().ArrivedAt, kNow);
  EXPECT_EQ(world->layout.ShuntSignals[1].State, Colour::ProceedShunting);
}

// A step is due once its time has passed, so with the check once a second a step comes 21 or
// 26 s after the one before.
TEST_F(LocalPostsTest, AGroupOfLength05IsWorkedOffIn10MetreSteps) {
  // With 50 m as the full gauge, 40 m left draw 40 * 40 / 50 = 32 of the 40 pixels, and each
  // further 10 m take 8 away.
  world->layout.SpotWorkLength[1] = 50;
  Track().Occupants = "+=L1105";
  const std::vector<Step> steps = Work(200);
  ASSERT_EQ(steps.size(), 5u);
  const int lengths[] = {4, 3, 2, 1, -1};
  const int gauges[] = {32, 24, 16, 8, -1};  // of 40 pixels for 40, 30, 20, 10 m of 50 m
  for (std::size_t i = 0; i < steps.size(); ++i) {
    EXPECT_EQ(steps[i].length, lengths[i]) << i;
    EXPECT_EQ(steps[i].gauge, gauges[i]) << i;
    if (i == 0) continue;
    const std::int32_t gap = steps[i].at - steps[i - 1].at;
    // Checks fall on whole seconds and a time must have passed, so a step due after 200 tenths is
    // made at 210 and one due after 250 at 260.
    EXPECT_TRUE(gap == 210 || gap == 260) << i << ": " << gap;
  }
  EXPECT_EQ(Track().Occupants, "");
  EXPECT_EQ(Post().Flags, kPostActive | kPostWorkDone);
  EXPECT_EQ(Post().Mark, "Z1");
  EXPECT_EQ(world->layout.VehicleSpots[1].Mark, "Z1");
  EXPECT_EQ(world->layout.TrackSections[1].State, Colour::FreeTrack);
  // Finished work frees the section but does not end the handover: the mark of the local area
  // stays, as does kPostActive above.
  EXPECT_NE(world->layout.TrackSections[1].Flags & kSectionLocalArea, 0);
}

TEST_F(LocalPostsTest, OnlyAReadyGroupAtTheSignalsEndIsWorked) {
  struct Case {
    const char* what;
    std::string_view occupants;
    bool facesLeft;
    std::size_t steps;
  };
  // A right-facing signal works the last entry of the occupants, a left-facing one the first.
  // Swapping the two entries or turning the signal therefore turns 5 steps into 0 and back.
  const Case cases[] = {
      {"right-facing signal, the group at the right end", "*=?????+=L1105", false, 5},
      {"right-facing signal, the group at the left end", "+=L1105*=?????", false, 0},
      {"left-facing signal, the group at the left end", "+=L1105*=?????", true, 5},
      {"a group still being prepared", "+=L<105", false, 0},
      {"no mark of a group that can be worked: done at once", "+=S1305", false, 1},
  };
  for (const Case& c : cases) {
    SetUp();
    if (c.facesLeft) world->layout.ShuntSignals[1].Flags = kSignalFacesLeft;
    Track().Occupants = c.occupants;
    EXPECT_EQ(Work(200).size(), c.steps) << c.what;
  }
}

TEST_F(LocalPostsTest, NoWorkWhileTheTrackStillWaits) {
  Track().Occupants = "+=L1105";
  Track().ArrivedAt = kNow + 1000;
  // The last check is at kNow + 990, still 10 tenths before the track's wait ends.
  EXPECT_TRUE(Work(99).empty());
}

TEST_F(LocalPostsTest, ACallRunningOutClosesTheSignalAndTheLocomotiveDoesNotReturn) {
  Post().Flags |= kPostCalled;
  // One tenth in the past is enough to run out; the next test sets the time to exactly kNow, and
  // there the call still stands.
  Post().Time1 = kNow - 1;
  PostTimeoutStep(*world, platform);
  const LayoutArray<ShuntSignal>& signals = world->layout.ShuntSignals;
  EXPECT_EQ(Post().Flags, kPostActive | kPostReleaseRequested);
  EXPECT_EQ(Post().Time1, kNever);
  EXPECT_EQ(signals[1].State, Colour::Stop);
  EXPECT_EQ(signals[1].Indication, '0');
  EXPECT_EQ(signals[2].Indication, '0');  // faces the post signal's way
  EXPECT_EQ(signals[3].Indication, 'K');
  // The area ends without kPostWorkDone, so no locomotive is put on the boundary track.
  LockLocalArea(*world, Command(), Colour::FreeTrack);
  EXPECT_EQ(Post().Flags, 0);
  EXPECT_EQ(Post().Time2, 0);
  EXPECT_EQ(world->layout.BoundaryTracks[1].Occupants, "");
}

TEST_F(LocalPostsTest, ACallNotRunOutYetLeavesThePostWorking) {
  Post().Flags |= kPostCalled;
  Post().Time1 = kNow;
  PostTimeoutStep(*world, platform);
  EXPECT_EQ(Post().Flags, kPostActive | kPostCalled);
}

TEST_F(LocalPostsTest, AfterFinishedWorkTheLocomotiveReturnsWhenTheAreaEnds) {
  world->layout.SpotWorkLength[1] = 50;
  Track().Occupants = "+=L1105";
  ASSERT_EQ(Work(200).size(), 5u);
  // No call is open here: the finished work alone makes this step ask for the release and close
  // the signal.
  PostTimeoutStep(*world, platform);
  EXPECT_EQ(Post().Flags, kPostActive | kPostWorkDone | kPostReleaseRequested);
  EXPECT_EQ(world->layout.SpotWorkLength[1], 0);
  EXPECT_EQ(world->layout.ShuntSignals[1].State, Colour::Stop);
  LockLocalArea(*world, Command(), Colour::FreeTrack);
  const BoundaryTrack& b = world->layout.BoundaryTracks[1];
  // The locomotive comes back under the mark "Z1" that the post took when the work was done, on
  // the boundary track and section named by its vehicle spot.
  EXPECT_EQ(b.Occupants, "*=   Z1");
  EXPECT_EQ(b.EnteredAt, world->clock.SimTime);
  EXPECT_EQ(world->layout.TrackSections[2].State, Colour::Occupied);
  EXPECT_EQ(Post().Flags, 0);
}

TEST_F(LocalPostsTest, VehiclesVanishFromAMarkedBoundaryTrackAfter70Seconds) {
  struct Case {
    const char* what;
    std::uint16_t flags;
    std::string_view code;
    std::uint8_t state;
    std::int32_t enteredAgo;
    bool vanishes;
  };
  // The first case meets every condition and each of the others changes one. The limit is strict:
  // 700 tenths keep the vehicles, 701 remove them. The fourth case differs in the first character
  // of the section's code.
  const Case cases[] = {
      {"marked, matching, occupied, 70.1 s ago", kSectionVanishing, "1DEPO", Colour::Occupied, 701, true},
      {"exactly 70 s ago", kSectionVanishing, "1DEPO", Colour::Occupied, 700, false},
      {"not marked", 0, "1DEPO", Colour::Occupied, 701, false},
      {"another last character", kSectionVanishing, "3DEPO", Colour::Occupied, 701, false},
      {"not drawn occupied", kSectionVanishing, "1DEPO", Colour::FreeTrack, 701, false},
  };
  for (const Case& c : cases) {
    SetUp();
    BoundaryTrack& b = world->layout.BoundaryTracks[1];
    TrackSection& s = world->layout.TrackSections[2];
    b.Occupants = "*=   Z1";
    b.EnteredAt = kNow - c.enteredAgo;
    s.Flags = c.flags;
    s.Code = c.code;
    s.State = c.state;
    BoundaryVanishStep(*world, platform);
    EXPECT_EQ(b.Occupants.Empty(), c.vanishes) << c.what;
    // Vanishing also resets the entry time to 0; where a condition fails, the time must stay as it
    // was.
    EXPECT_EQ(b.EnteredAt, c.vanishes ? 0 : kNow - c.enteredAgo) << c.what;
    EXPECT_EQ(s.State, c.vanishes ? std::uint8_t{Colour::FreeTrack} : c.state) << c.what;
  }
}

}  // namespace
}  // namespace verno

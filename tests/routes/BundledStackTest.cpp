// Every route a dispatcher sets on the bundled area goes through its station's stack, is set with
// its points, refines its aspect from the next signal the way it runs, and leaves nothing behind
// when it is released.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "RecordingPlatform.h"
#include "core/Files.h"
#include "data/Topology.h"
#include "panel/TrackDrawing.h"
#include "routes/Aspects.h"
#include "routes/RouteModel.h"
#include "routes/RouteProof.h"
#include "routes/RouteSetting.h"
#include "screen/Fonts.h"
#include "world/World.h"

namespace verno {
namespace {

// Together with the step length this lets SimTime advance by at most 200 x 10 = 2000 before a
// route counts as stuck.
constexpr int kStepsAllowed = 200;  // ample for a point movement and a line turned
constexpr std::int32_t kTenthsAStep = 10;

// A section may be held in any of these three states, depending on the class of the route and
// whether it leads to occupied track.
bool InRoute(int state) {
  return state == Colour::TrainRoute || state == Colour::TrainRouteToOccupied ||
         state == Colour::ShuntingRoute;
}

// Sums over all stations, so a command is seen whichever stack it landed in.
int QueuedCommands(const World& world) {
  int n = 0;
  for (const Station& s : world.layout.Stations) n += s.Stack.Count;
  return n;
}

// The routes run one after another in the same World, so each must be released completely before
// the next is queued.
TEST(BundledArea, EveryExpectedRouteIsSetThroughTheStackAndReleased) {
  const std::filesystem::path area = std::filesystem::path(VERNO_SOURCE_DIR) / "area" / "Q7";
  World world;
  world.paths.areaDir = area;
  world.paths.assetDir = std::filesystem::path(VERNO_SOURCE_DIR) / "assets";
  InstallPanelFonts(world);
  ASSERT_TRUE(LoadTopology(world));
  world.panel.StartUp = false;
  world.clock.SimTime = kRunStartTime + 1000;
  testing::RecordingPlatform platform;
  std::vector<ExpectedRoute> expected;
  ASSERT_TRUE(ParseExpectedRoutes(ReadWholeFile(FindRoutesFile(area)).value_or(""), expected));
  // A missing routes file is read as empty text; without this check the loop could pass without
  // trying a route.
  ASSERT_FALSE(expected.empty());
  int waitedForPoints = 0;  // routes set only after their points moved

  for (const ExpectedRoute& e : expected) {
    std::string fault;
    const FoundRoute found = SearchExpected(world.layout, e, fault);
    SCOPED_TRACE("routes file line " + std::to_string(e.line));
    ASSERT_TRUE(fault.empty()) << fault;
    const int routeClass = found.start / 1000;
    // Keeps just the whole codes of the path, which the speed is worked out from; the command
    // itself takes the full path plus the speed character.
    const std::string codes(found.path.View().substr(0, CodeCount(found.path) * kCodeDigits));
    const ElementCode start = CodeAt(codes, 1);
    // The start code's kind decides below whether n indexes the main or the shunting signals.
    const auto [kind, n] = SplitCode(start);
    const char letter = kind == kMainSignalKind ? world.layout.MainSignals[n].Name.At(1)
                                                : world.layout.ShuntSignals[n].Name.At(1);
    const int x = kind == kMainSignalKind ? world.layout.MainSignals[n].X : world.layout.ShuntSignals[n].X;
    CommandSegments segments;
    segments[1] = found.path.Str() + RouteSpeedCharacter(RouteSpeedKmh(world, codes, routeClass));
    QueueCommand(world, letter, segments, "T", static_cast<std::uint8_t>(routeClass), x);
    ASSERT_EQ(QueuedCommands(world), 1);

    // The stack is worked before time and points advance, so a command with nothing to wait for
    // leaves in step 0. One still queued gets another try after each advance.
    for (int step = 0; step < kStepsAllowed && QueuedCommands(world) > 0; ++step) {
      WorkStacks(world);
      // Step 1 is reached only if the first try left the command queued, and only once per route,
      // so each waiting route counts once.
      if (step == 1) ++waitedForPoints;
      world.clock.SimTime += kTenthsAStep;
      AdvancePoints(world, platform);
    }
    ASSERT_EQ(QueuedCommands(world), 0) << "the route was not set";
    const std::int32_t link = kind == kMainSignalKind ? world.layout.MainSignals[n].RouteLink
                                                      : world.layout.ShuntSignals[n].RouteLink;
    const char table = routeClass == kTrainRoute ? 'V' : kind == kMainSignalKind ? 'H' : 'P';
    // An empty queue shows only that the command left the stack; the positive link shows that a
    // route was set. Its last three digits are the slot in the table, so 1002 means slot 2.
    ASSERT_GT(link, 0);
    const std::string line(RouteLineOf(world, table, static_cast<std::size_t>(link % 1000)));
    // Codes count from 1 and the first is the start signal, so the search for sections begins at
    // 2.
    for (std::size_t k = 2; k <= CodeCount(line); ++k) {
      const auto [codeKind, index] = SplitCode(CodeAt(line, k));
      if (codeKind == kTrackSectionKind) {
        EXPECT_TRUE(InRoute(world.layout.TrackSections[index].State)) << index;
      }
    }

    // The signal whose aspect refines a train route's is the next one the train meets: it faces
    // the way of the route's start signal.
    if (table == 'V') {
      const std::uint16_t next = FarEndSignal(world, line);
      if (next != 0) {
        EXPECT_EQ(FacesLeft(world.layout.MainSignals[next].Flags),
                  FacesLeft(world.layout.MainSignals[n].Flags))
            << world.layout.MainSignals[n].Name.Str() << " -> " << world.layout.MainSignals[next].Name.Str();
      }
    }

    ReleaseRoute(world, start);
    // The slot comes from the link saved before the release, and "*" marks it as free again.
    EXPECT_EQ(RouteLineOf(world, table, static_cast<std::size_t>(link % 1000)), "*");
    // Looks at the whole area, not just this route's elements, so a section or lock left behind
    // anywhere is caught.
    for (const TrackSection& s : world.layout.TrackSections) EXPECT_EQ(s.State, Colour::FreeTrack);
    for (const PointEnd& end : world.layout.PointEnds) EXPECT_EQ(end.Lock, 0);
  }
  // Guards the test itself: if no route had to wait, the retry path through the stack would have
  // gone untested.
  EXPECT_GT(waitedForPoints, 0);
}

}  // namespace
}  // namespace verno

#pragma once
// The station of tests/fixtures/routes/station.dat, loaded as a run has it, and the routes
// through it as the mouse dialogue hands them over.

#include <memory>
#include <string>
#include <string_view>

#include "panel/PanelFixture.h"
#include "panel/TrackDrawing.h"
#include "routes/RouteModel.h"
#include "routes/RouteSetting.h"
#include "world/World.h"

namespace verno::testing {

inline std::unique_ptr<World> StationWorld() {
  const std::string text =
      ReadWholeFile(SourceDir() / "tests" / "fixtures" / "routes" / "station.dat").value_or("");
  EXPECT_FALSE(text.empty()) << "tests/fixtures/routes/station.dat is missing";
  auto world = WorldWith(text);
  world->clock.SimTime = kRunStartTime + 1000;
  return world;
}

// A segment as an accepted command holds it: the codes, the start signal's index, the speed.
inline std::string Accepted(const World& world, std::string_view codes, int routeClass) {
  std::string segment(codes);
  segment += static_cast<char>(SplitCode(CodeAt(codes, 1)).index);
  segment += RouteSpeedCharacter(RouteSpeedKmh(world, codes, routeClass));
  return segment;
}

// The routes of the station.
inline constexpr std::string_view kEntryToTrack1 = "10014001400240045001";  // train route, point 1 "-"
inline constexpr std::string_view kEntryToTrack2 = "10014001400340055002";  // shunting, point 1 "+"
inline constexpr std::string_view kTrack2ToDepot = "200140077001";          // shunting, point 2 "-"
inline constexpr std::string_view kExitToLine = "1002400630026002";         // train route onto L2A

inline void Queue(World& world, std::string_view codes, std::uint8_t routeClass) {
  CommandSegments segments;
  segments[1] = Accepted(world, codes, routeClass);
  QueueCommand(world, 'A', segments, "CMD", routeClass, 0);
}

// Sets a route at once: its points laid first, then committed.
inline void SetRoute(World& world, std::string_view codes, int routeClass) {
  const std::string segment = Accepted(world, codes, routeClass);
  while (CheckSegment(world, segment, routeClass, true) == SegmentCheck::Passes) {
    world.clock.SimTime += 100;
    RecordingPlatform platform;
    AdvancePoints(world, platform);
  }
  CommitSegment(world, segment, routeClass);
}

}  // namespace verno::testing

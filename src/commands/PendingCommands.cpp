/*
 * Turns calls into text steps: the void operations here hand their name and arguments to Record,
 * which appends them to world.shell.trace.steps while the trace is enabled. The functions that
 * return a bool answer false and leave the world unchanged, so their callers carry on as if
 * nothing was found.
 */
#include "commands/PendingCommands.h"

#include <string>

#include "world/World.h"

namespace verno {
namespace {

// Steps are appended in call order, so the trace also shows which operation came first.
void Record(World& world, const std::string& step) {
  if (world.shell.trace.enabled) [[unlikely]]
    world.shell.trace.steps.push_back(step);
}

// Starts with a blank so that it can follow a name directly: TrainClick at 12, 40 gives
// "TrainClick 12 40".
std::string At(int x, int y) {
  return " " + std::to_string(x) + " " + std::to_string(y);
}

}  // namespace

void ShowTrainList(World& world, Platform& /*platform*/, char station) {
  // The one-character string keeps the letter itself; std::to_string would turn it into its
  // character code.
  Record(world, "ShowTrainList " + std::string(1, station));
}
void TrainClick(World& world, Platform& /*platform*/, int x, int y) {
  Record(world, "TrainClick" + At(x, y));
}
void RouteEngineTo(World& world, Platform& /*platform*/, std::uint16_t track, char station) {
  Record(world, "RouteEngineTo " + std::to_string(track) + " " + std::string(1, station));
}
void RouteNumberedEngine(World& world, Platform& /*platform*/, std::uint16_t track, std::string_view number,
                         char station) {
  // The view is copied into a string first because it cannot be joined to one with + directly.
  Record(world, "RouteNumberedEngine " + std::to_string(track) + " " + std::string(number) + " " +
                    std::string(1, station));
}
// The false lets DecodeClick go on to the stack window, the menu and the trains.
bool PanelAreaClick(World& /*world*/, Platform& /*platform*/, int /*x*/, int /*y*/) {
  return false;
}
// OpenMenuUnder calls this last and ignores the result.
bool ShowBoundaryTrackInfo(World& /*world*/, int /*x*/, int /*y*/) {
  return false;
}
void ShowRequestBoxInfo(World& world, std::uint16_t box) {
  Record(world, "ShowRequestBoxInfo " + std::to_string(box));
}
void ShowTrainBoxInfo(World& world, std::uint16_t stationTrack) {
  Record(world, "ShowTrainBoxInfo " + std::to_string(stationTrack));
}
void ShowStationTrackInfo(World& world, std::uint16_t stationTrack) {
  Record(world, "ShowStationTrackInfo " + std::to_string(stationTrack));
}
void ResetAreaEntry(World& world, Platform& /*platform*/, std::uint16_t lineTrack) {
  Record(world, "ResetAreaEntry " + std::to_string(lineTrack));
}
void HighlightElement(World& world, std::uint32_t code) {
  Record(world, "HighlightElement " + std::to_string(code));
}

void ShowPlaceInfo(World& world, int x, int y) {
  Record(world, "ShowPlaceInfo" + At(x, y));
}
void ShowClosureInfo(World& world, int x, int y) {
  Record(world, "ShowClosureInfo" + At(x, y));
}
void ShowFullTrainInfo(World& world, int x, int y) {
  Record(world, "ShowFullTrainInfo" + At(x, y));
}
void ReassignRequestTrack(World& world, Platform& /*platform*/, std::uint16_t box, char digit) {
  Record(world, "ReassignRequestTrack " + std::to_string(box) + " " + std::string(1, digit));
}
bool TrainListWindowShown(const World& /*world*/) {
  return false;
}

}  // namespace verno

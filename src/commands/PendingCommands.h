#pragma once
// Operations the clicks and keys call whose subsystems are not written yet: the element menus, the
// train running's clicks, the locomotive routing, the information texts and the close-up
// highlight. Each is called in its place and does nothing for now; the subsystem that owns it
// replaces it with the real operation of the same name. With the step trace on (tests) a stand-in
// records its name and arguments, so a test can see which one a click reached; those that look
// for their own element under the click (true when they find one) record nothing.

#include <cstdint>

#include "core/ElementCode.h"

namespace verno {

struct World;
class Platform;

// Selection classes of the element menus.
enum class MenuClass : std::uint8_t {
  Signal = 1,
  Point = 2,
  Station = 3,
  Track = 5,
  Train = 6,
  TrainSpeed = 7,
  Crossing = 8,
  TrainCommand = 9,
  LocalArea = 10,
};

// The code a menu opens with: its base and the element's index (the station menu: its letter).
inline constexpr std::uint32_t kMainSignalMenuCode = 1000;
inline constexpr std::uint32_t kShuntSignalMenuCode = 2000;
inline constexpr std::uint32_t kPointMenuCode = 3000;
inline constexpr std::uint32_t kStationMenuCode = 4000;
inline constexpr std::uint32_t kTrackMenuCode = 5000;
inline constexpr std::uint32_t kTrainBoxMenuCode = 6000;
inline constexpr std::uint32_t kCrossingMenuCode = 8000;
inline constexpr std::uint32_t kTrainCommandMenuCode = 9000;
inline constexpr std::uint32_t kLocalAreaMenuCode = 10000;

// --- element menu ---
void OpenMenu(World& world, Platform& platform, MenuClass menu, std::uint32_t code);
void CloseMenu(World& world, Platform& platform);
void ExecuteLabel(World& world, Platform& platform);    // the highlighted label of the open menu
void HighlightLabel(World& world, std::uint8_t label);  // 1..10, the menu redrawn

// --- the train running and the locomotive routing ---
void TrainClick(World& world, Platform& platform, int x, int y);  // a left click that concerns trains
void RouteWaitingTrain(World& world, Platform& platform, std::uint16_t train, char station);

// --- panel areas of other subsystems; true when the click was theirs ---
bool PanelAreaClick(World& world, Platform& platform, int x, int y);  // message line, clock, legend, boxes
bool OpenListedTrainMenu(World& world, Platform& platform, int x, int y);  // a train listed at a line
bool ShowBoundaryTrackInfo(World& world, int x, int y);

// --- information lines ---
void ShowRequestBoxInfo(World& world, std::uint16_t box);
void ShowTrainBoxInfo(World& world, std::uint16_t stationTrack);  // its train, or the track's state
void ShowListedTrainInfo(World& world, int x, int y);
void ShowPlaceInfo(World& world, int x, int y);      // block section, station or boundary track there
void ShowClosureInfo(World& world, int x, int y);    // the closure of the line track there
void ShowFullTrainInfo(World& world, int x, int y);  // the whole text of the train there

// --- the train offers and the train list window ---
// The train offered in the request box enters on the line track whose name ends in digit.
void ReassignRequestTrack(World& world, Platform& platform, std::uint16_t box, char digit);
bool TrainListWindowShown(const World& world);  // no until the window is built

// --- the close-up highlight of a signal or crossing the mouse rests on (menu code) ---
void HighlightElement(World& world, std::uint32_t code);

}  // namespace verno

#pragma once
// The element menus: a right click opens the menu of a signal, point, station, line track,
// crossing, train or local post in the element box; the mouse highlights a label and a left
// click beside the box runs it. Opening a menu first writes the labels that show the element's
// state; the drawing is the panel's (panel/ElementMenu.h).

#include <cstdint>
#include <string>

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
inline constexpr std::uint32_t kListedTrainMenuCode = 7000;
inline constexpr std::uint32_t kCrossingMenuCode = 8000;
inline constexpr std::uint32_t kTrainCommandMenuCode = 9000;
inline constexpr std::uint32_t kLocalAreaMenuCode = 10000;

// Writes the state labels of the element's row, then opens the box with the first label (the
// speed menu: the train's speed) highlighted.
void OpenMenu(World& world, Platform& platform, MenuClass menu, std::uint32_t code);
// Clears the box; no menu is open afterwards.
void CloseMenu(World& world, Platform& platform);
// Label 1..10 becomes the highlighted one and the menu is redrawn.
void HighlightLabel(World& world, std::uint8_t label);
// Runs the highlighted label of the open menu; the menu closes afterwards, except the point menu,
// which stays open so that both positions can be used in turn.
void ExecuteLabel(World& world, Platform& platform);

// A train listed at a line track under (x, y): its speed menu opens and its information line is
// shown (true), or nothing is there (false).
bool OpenListedTrainMenu(World& world, Platform& platform, int x, int y);
// The information line of the train listed under (x, y), when there is one.
void ShowListedTrainInfo(World& world, int x, int y);

// The name of a station's train-list file: for a station that is part of another, that one's.
std::string TrainListFileName(const World& world, char letter);

}  // namespace verno

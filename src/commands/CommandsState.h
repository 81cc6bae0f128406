#pragma once
// State of the dispatcher's input: the clicks waiting for their place in the tick, what is open
// on the panel (element menu, station menu, stack window), the train waiting for a destination,
// the dividing x of the command being composed, and the mouse's resting place for the hover.
// The route being composed itself lives in world.routes.composing, the open menu's class and the
// stack window's marks in world.panel.

#include <array>
#include <cstddef>
#include <cstdint>

namespace verno {

struct MouseClick {
  std::uint8_t button = 0;
  std::uint8_t modifiers = 0;
  int x = 0, y = 0;
};

// Clicks the window delivered during a pump, handled in order by the tick's click step. Two
// clicks in one pump are both kept; beyond kCapacity a click is dropped.
struct ClickQueue {
  static constexpr std::size_t kCapacity = 8;
  std::array<MouseClick, kCapacity> clicks{};
  std::size_t count = 0;

  void Push(const MouseClick& click) {
    if (count < kCapacity) clicks[count++] = click;
  }
};

// No dividing x kept for the command being composed.
inline constexpr int kNoDividingX = -1;

struct CommandsState {
  ClickQueue pending;

  // The highlighted label of the open element menu, 1..10 (the menu's class is
  // world.panel.OpenMenuClass).
  std::uint8_t HighlightedLabel = 0;

  char StackWindowStation = 0;  // letter of the station whose stack window is open, 0 = none
  char StationMenuStation = 0;  // letter of the station whose menu is open, 0 = none

  // Set by the train menu's command that asks for a loose locomotive's destination: the next
  // left click on a station label routes the locomotive standing on that station track.
  bool WaitingForDestination = false;
  std::uint16_t WaitingEngineTrack = 0;

  int DividingX = kNoDividingX;  // x of the command's first click: which half of the station
  char LatestStation = ' ';      // station letter of the latest clicked element
  bool LatestFacesLeft = false;  // its direction bit

  // The hover: where the mouse rests since when, whether that rest has been shown, and the
  // element last highlighted (by its menu code).
  int RestX = -1, RestY = -1;
  std::int32_t RestingSince = 0;
  bool HoverShown = false;
  std::uint32_t HoverElement = 0;
};

}  // namespace verno

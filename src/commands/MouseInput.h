#pragma once
// The mouse on the panel: clicks as the window delivers them, their handling in the tick, the
// pointer's position and the hover.
//
// A click arrives from the window during a pump, in the middle of whatever step pumped. So that
// a click never runs inside another step of the tick, OnMouseDown only stores it (a small queue:
// two clicks of one pump are both kept) and the tick's HandlePendingClick step hands the stored
// clicks to HandleClick in its place in the order. While the run is paused the click is handled
// at once; HandleClick's own pause rules decide what it still does then. A click while the start
// panel or the data-check screen is up, or between runs, does nothing.

#include <cstdint>

#include "commands/CommandsState.h"

namespace verno {

struct World;
class Platform;

// From the panel's mouse-down event: stores the position, then the click for the tick.
void OnMouseDown(World& world, Platform& platform, std::uint8_t button, std::uint8_t modifiers, int x, int y);
// From the panel's mouse-move event: the last position, which the keyboard commands use.
void OnMouseMove(World& world, int x, int y);

// The whole handling of one click: the route-composing dialogue, the station areas and the
// stack window, the element menus.
void HandleClick(World& world, Platform& platform, MouseClick click);

// The tick's step: the clicks stored since the last tick, in order.
void HandlePendingClick(World& world, Platform& platform);

// Every tick: the open menu's highlighted label follows the mouse; a mouse resting on a signal,
// crossing or number box shows what it rests on.
void HoverStep(World& world, Platform& platform);

}  // namespace verno

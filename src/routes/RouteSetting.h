#pragma once
// Setting and releasing routes: the stations' command stacks, the route check, point throwing,
// committing segments into the set-route tables with their locks, and releasing them.
//
// Built as verno_interlocking, above the panel: setting a route redraws what it changes.

#include <cstdint>
#include <string_view>

#include "data/CommandStack.h"

namespace verno {

struct World;
class Platform;

// The segments of a composed command, as the mouse dialogue hands them over.
using CommandSegments = SlotArray<RoutePath, kCommandSegments>;

// Puts a composed command into the stack of the start signal's station (or of its linked
// station, when the first click lay right of the station's dividing x). In mode "Z" a sixth
// command is refused with the station's message; "P" and "K" put it in front. Redraws the
// station's stack label.
void QueueCommand(World& world, char station, const CommandSegments& segments, std::string_view label,
                  std::uint8_t routeClass, int firstClickX);

// The message of a full stack, after the station's short name (Windows-1250).
std::string_view StackFullText();

}  // namespace verno

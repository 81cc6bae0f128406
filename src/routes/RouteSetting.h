#pragma once
// Setting and releasing routes: the stations' command stacks, the route check, point throwing,
// committing segments into the set-route tables with their locks, and releasing them.
//
// Built as verno_interlocking, above the panel: setting a route redraws what it changes.

#include <cstdint>
#include <string_view>

#include "core/ElementCode.h"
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

// Entry e leaves the stack: those behind move up with their marks cleared, the last place is
// free, the count drops by one.
void RemoveStackEntry(CommandStack& stack, std::size_t e);

// The message of a full stack, after the station's short name (Windows-1250).
std::string_view StackFullText();

// Every simulation step, five stations in turn (after the last station "A" again): the
// station's delayed releases that are due, its level-crossing housekeeping, then its first
// entry (in mode "K" the first two), unless the dispatcher has its stack window open. An entry
// whose segments all pass the check has its route ends announced (the first entry, once), its
// points thrown, and once they lie right and it is not held, its segments committed; it then
// leaves the stack.
void WorkStacks(World& world);

// The route check of a segment of a route class. Fails: the segment cannot be set now (a line
// track of the wrong direction is turned for a later step); Passes: it can once its points lie
// right; Ready: they do. With throwPoints the points lying wrong are thrown.
enum class SegmentCheck : std::uint8_t { Fails, Passes, Ready };
SegmentCheck CheckSegment(World& world, std::string_view segment, int routeClass, bool throwPoints);

// Stores a checked segment in its table (V for class 1, H or P for shunting routes by the
// start signal's kind) and locks it; a local-area command (class 5) hands its area over. With
// the table full the segment is dropped.
void CommitSegment(World& world, std::string_view segment, int routeClass);

// Unlocks and frees the route the signal (1xxx main, 2xxx shunting) is linked to; the signal
// shows stop and is linked to nothing.
void ReleaseRoute(World& world, ElementCode signal);

}  // namespace verno

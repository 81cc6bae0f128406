#pragma once
// The locks a set route puts on what it runs over, and their release: the train-route lock
// (sections green, line tracks taken from the automatic direction change), the shunting-route
// lock (sections white) and the local-area lock (sections handed to a local post).

#include <cstdint>
#include <string_view>
#include <vector>

#include "core/ElementCode.h"

namespace verno {

struct World;

// A route line's sections from its second code on (the first is the element behind the start
// signal) take the colour: Colour::TrainRoute or Colour::TrainRouteToOccupied lock a train
// route, Colour::FreeTrack releases it. An occupied section at the route's end stays occupied.
// Returns the level crossings of the locked sections.
std::vector<std::uint16_t> LockTrainRoute(World& world, std::string_view line, int colour);
// The same for a shunting route: Colour::ShuntingRoute locks, Colour::FreeTrack releases.
std::vector<std::uint16_t> LockShuntRoute(World& world, std::string_view line, int colour);

// Whether a route's signal may clear at once for these crossings: all are closed, and while one
// is still closing the signal has no crossing lead time.
bool CrossingsLetSignalClear(const World& world, const std::vector<std::uint16_t>& crossings,
                             std::uint16_t leadTime);

// A local-area command ("K", the post's three digits, then codes): its sections take the colour
// (Colour::LocalPost hands the area over, Colour::FreeTrack takes it back), the shunting signals
// facing the way of its first signal show proceed for shunting, the first signal shows the area
// cleared, and the section behind that signal keeps the mark of a handed-over area. Nothing when
// the area is already handed over.
// The post named by the command then takes the area over, or gives it back.
void LockLocalArea(World& world, std::string_view segment, int colour);
// One of a local area's codes (at position k, 1-based) shown handed over to the post or back at
// stop, when it is a signal the area sets: its first signal, or a shunting signal facing the way
// of the first one (facesLeft). The local post gives its area back through it too.
void ShowLocalAreaSignal(World& world, ElementCode code, std::size_t k, bool facesLeft, bool handOver);

// The shunting locomotive that worked at the vehicle spot (1..3) comes back to the spot's
// boundary track, whose section is drawn occupied.
void LocoReturns(World& world, int spot);

// The element behind a signal (its second rear link), 0 for a code that is no signal.
ElementCode ElementBehind(const World& world, ElementCode signal);

}  // namespace verno

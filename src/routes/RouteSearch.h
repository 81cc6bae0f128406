#pragma once
// The route search between clicked elements. It walks the neighbour links depth first from
// the start signal and, where the track branches, prefers the branch towards the target's
// height on the panel: the drawing's y coordinates steer the search. A first pass keeps to
// the band of heights between start, end and via; a second pass lifts that limit for train
// routes and routes with a via.

#include <cstddef>
#include <optional>

#include "core/ElementCode.h"
#include "data/CommandStack.h"

namespace verno {

struct World;
struct LayoutState;

// Start codes of the search: 1000 + main signal (train route), 2000 + main signal (shunting
// route from a main signal), 3000 + shunting signal (shunting route).
inline constexpr ElementCode kShuntStartOffset = 1000;

// The path from start to end: the element codes without via points, then the start
// signal's index as one character. Nothing when the rules find no path.
std::optional<RoutePath> SearchRoute(const LayoutState& layout, ElementCode start, ElementCode end,
                                     ElementCode via = 0);

// SearchRoute into pending segment `slot` (1..4); the segment is emptied when nothing is found.
bool FindRoute(World& world, ElementCode start, ElementCode end, std::size_t slot, ElementCode via);

// A train route from the clicked main signal to a block section built through the main
// signals of its station that stand at the same height and face the same way: one segment
// each into pending segments 1..4, with the vias chosen for them. The command label gets the
// numbers of the signals passed.
bool FindRouteViaParallels(World& world, ElementCode start, ElementCode end);

}  // namespace verno

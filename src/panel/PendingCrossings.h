#pragma once
// What the section redraw asks of the level-crossing control, which is not built yet. Each
// answers as if no train were approaching until the crossing control replaces it.

#include <cstdint>

#include "core/ElementCode.h"

namespace verno {

struct World;

// Seconds a train needs from element `from` (the element behind a route's start signal) to the
// signal; 100, the far-away value, when no train approaches.
std::int32_t CrossingApproachSeconds(const World& world, ElementCode from);

// True when the crossing control takes section `section` as the one whose release lets crossing
// `crossing` count one holder less.
bool IsCrossingReleaseSection(const World& world, std::uint16_t crossing, std::uint16_t section);

}  // namespace verno

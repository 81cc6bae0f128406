#pragma once
// What the signal clearing asks of the level-crossing control, which is not built yet. It
// answers "ready" until the crossing control replaces it.

#include <cstddef>

namespace verno {

struct World;

// True when the level crossings of the route in slot `slot` of table 'V', 'H' or 'P' will be
// closed before its train reaches them (those not closing in time are closed or closing), and
// the route that follows it leaves the train time enough for its own crossings.
bool CrossingsReadyForClearing(const World& world, char table, std::size_t slot);

}  // namespace verno

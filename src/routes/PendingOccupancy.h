#pragma once
// What clearing and closing a shunting signal do to the vehicles on the tracks at its route's
// ends, which belong to the occupancy texts, not built yet. Each
// does nothing until they replace it.

#include "core/ElementCode.h"

namespace verno {

struct World;

// The group that sets off under the shunting route of `signal` (a main or shunting signal's
// code) is copied to the route's end track and marked moving on its start track, and the
// slot's movement length is taken from it. True when the end track thereby became an empty
// element of a chain of shunting routes.
bool MoveShuntingGroup(World& world, ElementCode signal);
// The group's move is taken back when the signal closes.
void ReturnShuntingGroup(World& world, ElementCode signal);

}  // namespace verno

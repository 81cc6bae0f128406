#pragma once
// The unit a shunting route moves: the group, loose locomotive or vehicle, or parked set at the
// signal's end of the route's start track. From the signal's clearing until the unit has left
// its start track it is listed twice: on the start track marked moving, and as a copy, marked the
// same, at the end of the route's end track where it will come in. The copy stands ('=') when
// the unit arrives, and the start track's entry goes when the unit's tail leaves that track.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/ElementCode.h"
#include "data/Occupancy.h"
#include "routes/RouteState.h"

namespace verno {

struct World;

// A signal's shunting route: table 'H' for a main signal, 'P' for a shunting signal, and the
// slot its link names; slot 0 when it has none.
struct ShuntRoute {
  char table = ' ';
  std::size_t slot = 0;
};
ShuntRoute ShuntRouteOf(const World& world, ElementCode signal);
const RouteLine& ShuntRouteLine(const World& world, const ShuntRoute& route);

// The occupancy text of a station or boundary track; null for any other element.
OccupancyText* OccupantsOf(World& world, ElementCode track);
const OccupancyText* OccupantsOf(const World& world, ElementCode track);

// Length in tens of metres of the unit at pos: a parked set its train's length, a loose
// locomotive or vehicle 20 m, a group the length written in it.
std::int32_t ShuntUnitLength(const World& world, std::string_view text, std::size_t pos);

// The unit at the signal's end of its shunting route's start track sets off: marked moving
// there, copied to the end track (appended for a route running left, put in front for one
// running right), and the route line's movement length (the slot's too) taken from it. True
// when the end track thereby became an empty element of a chain of shunting routes, its text
// holding only the copy, so that the route set on from it clears as well. Clearing again takes
// an earlier copy back first, so the unit is never listed three times.
bool MoveShuntingGroup(World& world, ElementCode signal);
// The signal closed before the unit set off: the copy leaves the end track and the unit stands
// on its start track again.
void ReturnShuntingGroup(World& world, ElementCode signal);

// The unit that set off towards the left (or right) end of a track has left it: its moving
// entry at that end is removed; a standing entry stays.
void RemoveDepartedUnit(OccupancyText& text, bool towardsLeft);
// The unit that came in under a route running towards the left (or right) has arrived: its
// copy, at the end it entered by, stands.
void SettleArrivedUnit(OccupancyText& text, bool towardsLeft);

}  // namespace verno

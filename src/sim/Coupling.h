#pragma once
// Loose locomotives that couple by themselves: a locomotive that stands right beside a train that
// needs one (at its head, or an assisting one at its rear), and one of the area's shunting
// locomotives beside a shunting group on the side where it must couple. The tick's CouplingStep
// looks at every occupied station track that no set route has covered since it was occupied.

#include <cstdint>
#include <string_view>

namespace verno {

struct World;
class Platform;

// True when the locomotive's five-character number is the train's, or when it is a vehicle
// without a number of its own and any locomotive will do (a locomotive was ordered for the
// train, or the dispatcher's command asks).
bool LocoFits(std::string_view trainNumber, std::string_view locoNumber, bool anyLoco);

// The first vehicle spot whose boundary track lies in the station of station track t; 0 = none.
int SpotOfStation(const World& world, std::uint16_t track);

// A head locomotive or an assisting locomotive standing beside the train of station track t (or
// the train expected there) is coupled to it, and the departure time follows.
void CoupleTrainEngines(World& world, std::uint16_t track);
// A shunting locomotive beside the group on station track t is coupled to it; once the group's
// working time has passed it is ready and its shunting route is cleared again.
void CoupleAreaLoco(World& world, std::uint16_t track);

void CouplingStep(World& world, Platform& platform);

}  // namespace verno

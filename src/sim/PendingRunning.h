#pragma once
// Operations that the running of trains calls but other parts of the program own: the end of a
// route on a station track and the train offers. Each does nothing for now beyond what its comment says, and
// records its call in world.shell.trace when the trace is on (tests); the part that owns it
// replaces it with the real operation of the same name.

#include <cstdint>

#include "core/ElementCode.h"

namespace verno {

struct World;
class Platform;

namespace pending {

// --- stops at stations ---
void EndOfRoute(World& world, Platform& platform, std::uint16_t track);  // a route ended on the track

// --- offers and special trains ---
void BankerArrival(World& world, std::uint16_t track);  // a train with a banker reached a platform
void ConsignmentLeft(World& world);  // a train with an extraordinary consignment left the area

}  // namespace pending
}  // namespace verno

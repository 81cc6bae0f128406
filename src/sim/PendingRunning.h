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
// The train turns as it comes in from a request box (the train command, without penalty).
void ReverseTrain(World& world, Platform& platform, std::uint16_t train);
void BankerArrival(World& world, std::uint16_t track);  // a train with a banker reached a platform

}  // namespace pending
}  // namespace verno

#pragma once
// What setting and releasing routes asks of parts that are not built yet: the level-crossing
// control and the trains standing before signals. Each is called in its
// place and does nothing (or answers as if nothing stood in the way) until the part that owns
// it replaces it with the real operation of the same name.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/ElementCode.h"

namespace verno {

struct World;

// --- level crossings ---
// The crossings of a route: mode 1 when the route is committed (they are asked to close),
// mode 2 in the slow periodic step.
inline constexpr int kCrossingsOnCommit = 1;
void RouteCrossings(World& world, char table, std::size_t slot, int mode);
// The crossing housekeeping of a station, on its turn of the stack work.
void StationCrossingHousekeeping(World& world, char letter);
// Whether a train route that ends before another main signal showing proceed reaches it no
// sooner than that signal's crossings allow; true while no crossing needs time.
bool ReachesNextSignalInTime(const World& world, std::string_view line);

// --- trains ---
// The train that stands before a signal (on its first rear link), 0 when none.
std::uint16_t TrainBeforeSignal(const World& world, ElementCode signal);

}  // namespace verno

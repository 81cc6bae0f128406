#pragma once
// Operations that the running of trains calls but other parts of the program own: the scoring
// and the train offers. Each does nothing for now beyond what its comment says, and
// records its call in world.shell.trace when the trace is on (tests); the part that owns it
// replaces it with the real operation of the same name.

#include <cstdint>

#include "core/ElementCode.h"
#include "sim/RunRecord.h"

namespace verno {

struct World;
class Platform;

namespace pending {

// --- stops at stations ---
void EndOfRoute(World& world, Platform& platform, std::uint16_t track);  // a route ended on the track

// --- scoring ---
void DepartureDelay(World& world, std::uint16_t train, char station);  // delay when leaving a station
void ReportDelayIncrease(World& world, Platform& platform, std::uint16_t train, std::int32_t delay);
// Penalize and BookTrain of the train table, with the run record's entry.
void Penalize(World& world, std::uint16_t train, std::int32_t points, RunReason reason);
void BookTrain(World& world, std::uint16_t train);

// --- offers and special trains ---
void BankerArrival(World& world, std::uint16_t track);  // a train with a banker reached a platform
void ConsignmentLeft(World& world);  // a train with an extraordinary consignment left the area

}  // namespace pending
}  // namespace verno

#pragma once
// Operations that the running of trains calls but other parts of the program own: the stops at
// stations, the scoring, the signal aspects, the level crossings, the train offers and the area
// data of the start-speed rule. Each does nothing for now beyond what its comment says, and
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

// --- signals and level crossings ---
// The crossing of a section that a movement of table slot has left may open.
void ReleaseRouteCrossing(World& world, char table, std::size_t slot, std::uint16_t section);

// --- offers and special trains ---
// The train turns as it comes in from a request box (the train command, without penalty).
void ReverseTrain(World& world, Platform& platform, std::uint16_t train);
void BankerArrival(World& world, std::uint16_t track);  // a train with a banker reached a platform

// --- area data ---
// Stations where a train route of 9..11 m/s starts at 8 m/s; none until the topology names them.
bool SlowStartStation(const World& world, char station);

}  // namespace pending
}  // namespace verno

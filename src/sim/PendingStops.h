#pragma once
// Operations the stops call that belong to subsystems not built yet: the re-planning the train
// commands ask for, the routing check of the path search, the train's information text and the
// pending-request list. Each does nothing for now (or answers as said); the subsystem that owns it replaces
// it with the real operation of the same name and deletes the stand-in here.

#include <cstdint>
#include <string_view>

namespace verno {

struct World;
class Platform;

// --- the train running and the path search, for the train commands ---
void PlanTrainRun(World& world, std::uint16_t train);  // the train's remaining run planned anew
// The train route set over the section takes the train's new length (tens of metres).
void SetRouteLengthOver(World& world, std::uint16_t section, int length);

// --- path search ---
// Whether the train of that number may come into the area now; yes until the search is built.
bool TrainDueCheck(World& world, std::string_view number);

// --- information texts, the pending-request list and the event log ---
void ShowTrainInfo(World& world, std::uint16_t train);
void ShowTrackInfo(World& world, std::uint16_t track);  // the information line of a station track
void RemovePendingRequest(World& world, std::uint16_t train);

}  // namespace verno

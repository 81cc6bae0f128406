#pragma once
// Operations the stops call that belong to subsystems not built yet: the train commands, the routing check of
// the path search, the train's information text and the pending-request list. Each does nothing for now (or
// answers as said); the subsystem that owns it replaces it with the real operation of the same name and
// deletes the stand-in here.

#include <cstdint>
#include <string_view>

namespace verno {

struct World;
class Platform;

// --- train commands ---
void ShortenTrain(World& world, Platform& platform, std::uint16_t track);  // the "ZKR.VL." command
void ReverseTrain(World& world, Platform& platform, std::uint16_t track);  // without penalty and journal line
void DetachBanker(World& world, Platform& platform, std::uint16_t train);  // the banking locomotive comes off

// --- path search ---
// Whether the train of that number may come into the area now; yes until the search is built.
bool TrainDueCheck(World& world, std::string_view number);

// --- information texts, the pending-request list and the event log ---
void ShowTrainInfo(World& world, std::uint16_t train);
void RemovePendingRequest(World& world, std::uint16_t train);
void AddEventLine(World& world, std::string_view text);

}  // namespace verno

#pragma once
// The dispatcher's commands to a train standing on a station track: reversing it, taking a
// locomotive off or putting one on, taking off the banking locomotive, a light engine to
// shunting, waiving the direction check, shortening, parking and bringing a parked train back.
// Each takes the station track, checks its conditions and refuses with a message in the message
// line, leaving the train and the track as they were.
//
// They live with the train table rather than with the keys and menus that give them, because
// the stops use some of them too (a reversal by timetable, shortening at the end station, the
// banker taken off at the turn station).

#include <cstdint>
#include <string>

namespace verno {

struct World;
class Platform;

// Tenths of a second a train must have stood before it may be reversed or lose a locomotive.
inline constexpr std::int32_t kSettleTime = 350;

// The reversal itself, without penalty or journal line: the direction swaps and the train runs
// pushed at reduced speed, or gets its saved maximum speed back. A timetable reversal uses it.
void ReverseDirection(std::string& line);

void ReverseTrain(World& world, Platform& platform, std::uint16_t track);         // "SMĚR<>", Alt+F5
void DetachLoco(World& world, Platform& platform, std::uint16_t track);           // "ODVĚS", Ctrl+F8
void AttachLoco(World& world, Platform& platform, std::uint16_t track);           // "PŘIVĚS", Ctrl+F9
void DetachBanker(World& world, Platform& platform, std::uint16_t track);         // "ODV.PK", Alt+F8
void EngineToShunting(World& world, Platform& platform, std::uint16_t track);     // "LV>POS.", F8
void WaiveDirectionCheck(World& world, Platform& platform, std::uint16_t track);  // Ctrl+F5
void ShortenTrain(World& world, Platform& platform, std::uint16_t track);         // "ZKR.VL.", F5
void ParkTrain(World& world, Platform& platform, std::uint16_t track);            // "VLAK>PD"
void UnparkTrain(World& world, Platform& platform, std::uint16_t track);          // "PD>VLAK"

}  // namespace verno

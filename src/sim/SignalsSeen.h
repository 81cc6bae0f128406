#pragma once
// Main signals as the trains see them: a train on the line that runs up to a station's signal at
// stop brakes and costs the dispatcher points (with a warning shortly before), a through train
// kept at an exit signal at stop once it is ready to depart is penalised once, and the routes of
// signals follow the line ahead: a route set onto an occupied block section is released to the
// train once the section is free, a route kept set after a train has passed is armed again, and
// a signal whose route ends on a line announces the free block section beyond it ('T').

#include <cstdint>

namespace verno {

struct World;
class Platform;

// Simulated time from which standing trains are watched: five minutes after the start.
inline constexpr std::int32_t kOverdueWatchFrom = 3650;

// Tenths of a second a train loses braking at a signal at stop, and how long before the end of
// the section ahead of it a train is warned.
inline constexpr std::int32_t kBrakingLoss = 150;
inline constexpr std::int32_t kWarningAhead = 120;

// Every tick, over all main signals in index order: trains running up to a signal at stop.
void ApproachStep(World& world, Platform& platform);
void WatchApproach(World& world, Platform& platform, std::uint16_t signal);

// Once a second from five minutes on, over all station tracks: the delay of the standing train
// follows the clock, then a train kept at its exit signal at stop is penalised once.
void OverdueDepartureStep(World& world, Platform& platform);
void CheckOverdueDeparture(World& world, Platform& platform, std::uint16_t track);

// Every tick, over all main signals: ReleaseOnBlockFree then MarkBlockAhead.
void BlockAheadStep(World& world);
// A train route set onto an occupied block section (link above 9999) is given to the train
// once that section is free.
void ReleaseOnBlockFree(World& world, std::uint16_t signal);
// A signal showing proceed onto a line announces the free block section beyond its route.
void MarkBlockAhead(World& world, std::uint16_t signal);

// Every tick, after the movement along the routes: RearmAfterPass for every main signal.
void RearmStep(World& world);
// A route kept set after its train passed (link 5xxx) is armed again once its end is free.
void RearmAfterPass(World& world, std::uint16_t signal);

}  // namespace verno

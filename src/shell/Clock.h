#pragma once
// The clocks of a run: the wall clock as the platform reads it, the pass clock that decides
// when a tick is due and gives the pulses, and the simulated clock of the day.

#include <cstdint>

#include "world/ClockState.h"

namespace verno {

struct World;
struct WallClock;
class Platform;

// Reads the local date and time into world.clock.wall.
void ReadWallClock(World& world, Platform& platform);

// The wall clock at a reading of the platform's clock (local milliseconds, as MillisecondsOf
// counts them). Nothing to do for the last reading again; within the day of the last reading
// the time of day is worked out from the milliseconds, and only a reading of another day goes
// through the calendar.
void SetWallClock(WallClock& wall, std::int64_t reading);

// SimTime, the autosave time and the simulated clock's memory at the start of a run; the pass
// clock forgets what it saw; RunMinutes := 0.
void ResetClocks(World& world);

// Run step 5: the start time from the wall clock (the hour made even, the minute as it is)
// and today's day of week.
void TakeStartTimeFromWallClock(World& world);

// SimHour, SimMinute := StartHour, StartMinute; SimSecond := 0; StartTimeText (hhmm) and
// SimTimeText (hh:mm:00) to match.
void SetStartTime(World& world);

// Once per pass: TickDue when a new hundredth has begun, SimTime by the speed for every new
// tenth, and the pulses. Nothing advances and no tick is due while the panel is open or the
// run is paused.
void AdvancePassClock(World& world);

// First step of every tick: one simulated second when SimTime has moved ten tenths on, with
// the minute's sound, midnight and the day of week, the clock digits and the window title.
void AdvanceSimClock(World& world, Platform& platform);

// The clock digits at the top left of the panel, all of them.
void DrawSimClock(World& world);

// Second of the simulated day, 0..86399 (inline: the loop asks it before every pump).
inline std::int32_t ClockSecond(const ClockState& clock) {
  return (clock.SimHour * 60 + clock.SimMinute) * 60 + clock.SimSecond;
}

}  // namespace verno

#pragma once
// The clocks of a run, shared by every subsystem that reads the time: the wall clock as the
// platform last gave it, the pass clock's memory and pulses, and the simulated clock of the day.
// Only the shell writes them: its clock operations (shell/Clock.h), the tick and the run
// sequence.

#include <cmath>
#include <cstdint>
#include <limits>

#include "core/PString.h"
#include "core/SimTime.h"

namespace verno {

inline constexpr std::int32_t kMillisecondsPerSecond = 1'000;
inline constexpr std::int32_t kSecondsPerMinute = 60;
inline constexpr std::int32_t kMinutesPerHour = 60;
inline constexpr std::int32_t kSecondsPerDay = 86'400;
inline constexpr double kMillisecondsPerDay = 86'400'000.0;  // WallNow counts days
inline constexpr std::int64_t kNoReading = std::numeric_limits<std::int64_t>::min();

struct WallClock {
  std::uint16_t WallYear = 0;
  std::uint8_t WallMonth = 0, WallDay = 0, WallDayOfWeek = 1;  // 1 = Monday .. 7 = Sunday
  std::uint8_t WallHour = 0, WallMinute = 0, WallSecond = 0;
  std::uint16_t WallMillisecond = 0;
  double WallNow = 0;  // local date-time as a day count

  // The platform's reading the fields above were made from (local milliseconds), the reading at
  // the start of its day and that day's count: a new reading of the same day needs no calendar.
  std::int64_t reading = kNoReading;
  std::int64_t dayStart = 0;
  double dayCount = 0;
};

// What the pass clock remembers from one pass to the next.
// The seed the random generator takes from the wall clock: its reading in milliseconds.
inline std::uint64_t WallClockSeed(const WallClock& wall) {
  return static_cast<std::uint64_t>(std::llround(wall.WallNow * kMillisecondsPerDay));
}

struct PassClockMemory {
  std::uint8_t lastHundredth = 0;   // 0..99
  std::uint8_t lastTenth = 0;       // 0..9
  bool tenthLatch = false;          // a non-zero tenth digit was seen since the last second pulse
  std::int32_t lastBlinkStamp = 0;  // hundredths within the wall-clock minute
  std::int32_t lastFastStamp = 0;
};

struct ClockState {
  WallClock wall;
  PassClockMemory passClock;

  bool TickDue = false;
  bool SecondPulse = false;
  bool BlinkPulse = false, BlinkPhase = false;
  bool FastPulse = false;

  std::int32_t SimTime = kRunStartTime;
  std::uint8_t SimHour = 0, SimMinute = 0, SimSecond = 0;
  PString<8> SimTimeText;
  PString<4> StartTimeText;
  std::uint16_t RunMinutes = 0;
  std::int32_t LastAutosaveTime = kRunStartTime;
  std::int32_t LastClockUpdate = kRunStartTime;  // SimTime of the last simulated second
  int MidnightsPassed = 0;                       // in this run
};

}  // namespace verno

/*
 * Turns the platform's millisecond reading into calendar and time-of-day fields, derives ticks and
 * pulses from them, and turns the growing SimTime into the simulated hh:mm:ss. SetWallClock fills
 * the wall fields, AdvancePassClock compares their hundredths and tenths with what it saw last,
 * and AdvanceSimClock spends the SimTime gathered there one second per call. A pass therefore has
 * to read the wall clock before it advances the pass clock. SimTimeText doubles as the record of
 * the digits on the screen, which lets AdvanceSimClock redraw just the changed ones.
 */
#include "shell/Clock.h"

#include <cstdlib>
#include <string>

#include "core/Cp1250.h"
#include "core/TextFields.h"
#include "panel/MessageAreas.h"
#include "platform/Platform.h"
#include "screen/Palette.h"
#include "screen/Sound.h"
#include "screen/Text.h"
#include "shell/PendingSteps.h"
#include "sim/Scoring.h"
#include "timetable/Timetable.h"
#include "world/World.h"

namespace verno {
namespace {

constexpr std::string_view kClockFont = "fixedsys";
constexpr std::int64_t kDayLength = std::int64_t{kSecondsPerDay} * kMillisecondsPerSecond;  // milliseconds

std::string TwoDigits(int v) {
  return ZeroPadded(v, 2);
}

}  // namespace

void ReadWallClock(World& world, Platform& platform) {
  SetWallClock(world.clock.wall, platform.ReadLocalMilliseconds());
}

void SetWallClock(WallClock& w, std::int64_t reading) {
  if (reading == w.reading) return;
  std::int64_t ms = reading - w.dayStart;
  // Before the first reading ms means nothing, hence the kNoReading test; a clock set back past
  // midnight gives a negative ms and goes through the calendar too.
  const bool sameDay = w.reading != kNoReading && ms >= 0 && ms < kDayLength;
  w.reading = reading;
  if (!sameDay) {
    // Another day: its date, day of week and day count from the calendar.
    ms = (reading % kDayLength + kDayLength) % kDayLength;
    // ms is not negative even for a negative reading: -1 gives 86399999, and the day starts at
    // -86400000.
    w.dayStart = reading - ms;
    LocalDateTime day = LocalDateTimeOf(w.dayStart);
    w.dayCount = DayCountOf(day);
    w.WallYear = static_cast<std::uint16_t>(day.year);
    w.WallMonth = static_cast<std::uint8_t>(day.month);
    w.WallDay = static_cast<std::uint8_t>(day.day);
    w.WallDayOfWeek = static_cast<std::uint8_t>(day.dayOfWeek);
  }
  // As DayCountOf adds the time of day: the milliseconds of the day over those of a whole day.
  w.WallNow = w.dayCount + static_cast<double>(ms) / kMillisecondsPerDay;
  // Each division drops the unit just stored: 3723004 ms gives millisecond 4, then second 3,
  // minute 2 and hour 1.
  w.WallMillisecond = static_cast<std::uint16_t>(ms % kMillisecondsPerSecond);
  ms /= kMillisecondsPerSecond;
  w.WallSecond = static_cast<std::uint8_t>(ms % kSecondsPerMinute);
  ms /= kSecondsPerMinute;
  w.WallMinute = static_cast<std::uint8_t>(ms % kMinutesPerHour);
  w.WallHour = static_cast<std::uint8_t>(ms / kMinutesPerHour);
}

void ResetClocks(World& world) {
  // Equal values make the first simulated second wait for a full ten tenths; the hour, minute and
  // texts are left to SetStartTime.
  world.clock.SimTime = kRunStartTime;
  world.clock.LastAutosaveTime = kRunStartTime;
  world.clock.LastClockUpdate = kRunStartTime;
  world.clock.passClock = PassClockMemory{};
  world.clock.RunMinutes = 0;
  world.clock.MidnightsPassed = 0;
}

void TakeStartTimeFromWallClock(World& world) {
  ShellState& s = world.shell;
  // 13 becomes 12, and 0 stays 0.
  s.StartHour = static_cast<std::uint8_t>(world.clock.wall.WallHour - world.clock.wall.WallHour % 2);
  s.StartMinute = world.clock.wall.WallMinute;
  SetStartTime(world);
  world.settings.DayOfWeek = world.clock.wall.WallDayOfWeek;
}

void SetStartTime(World& world) {
  ShellState& s = world.shell;
  world.clock.SimHour = s.StartHour;
  world.clock.SimMinute = s.StartMinute;
  world.clock.SimSecond = 0;
  world.clock.StartTimeText = TwoDigits(s.StartHour) + TwoDigits(s.StartMinute);
  world.clock.SimTimeText = TwoDigits(s.StartHour) + ":" + TwoDigits(s.StartMinute) + ":00";
}

void AdvancePassClock(World& world) {
  ShellState& s = world.shell;
  // The memory and the pulses keep their values meanwhile, so a pause of any length adds at most
  // one tenth's step afterwards.
  if (s.Paused || s.PanelOpen) {
    world.clock.TickDue = false;
    return;
  }
  PassClockMemory& m = world.clock.passClock;
  const int h = world.clock.wall.WallMillisecond / 10;
  if (h == m.lastHundredth) {
    world.clock.TickDue = false;
  } else {
    m.lastHundredth = static_cast<std::uint8_t>(h);
    world.clock.TickDue = true;
  }

  const int t = world.clock.wall.WallMillisecond / 100;
  // A change counts once however far it jumps: from tenth 3 to 7 adds Speed once.
  if (t != m.lastTenth) {
    world.clock.SimTime += world.settings.Speed;
    // The latch is armed by a nonzero tenth and spent on tenth 0: 9 to 0 raises SecondPulse, 0 to
    // 1 lowers it and arms the latch again. Lowering after the raise would clear the new pulse at
    // once.
    if (!m.tenthLatch) world.clock.SecondPulse = false;
    if (t == 0 && m.tenthLatch) {
      world.clock.SecondPulse = true;
      m.tenthLatch = false;
    }
    if (t != 0) m.tenthLatch = true;
    m.lastTenth = static_cast<std::uint8_t>(t);
  }

  // A minute wrap of the wall clock makes the differences large and fires both pulses.
  const std::int32_t stamp = h + 100 * world.clock.wall.WallSecond;
  // Stamps run 0..5999 within a minute, 12.34 s being 1234. BlinkPhase turns at each pulse, so a
  // full blink takes two.
  if (std::abs(stamp - m.lastBlinkStamp) >= 54) {
    world.clock.BlinkPulse = true;
    m.lastBlinkStamp = stamp;
    world.clock.BlinkPhase = !world.clock.BlinkPhase;
  } else {
    world.clock.BlinkPulse = false;
  }
  if (std::abs(stamp - m.lastFastStamp) >= 27) {
    world.clock.FastPulse = true;
    m.lastFastStamp = stamp;
  } else {
    world.clock.FastPulse = false;
  }
}

void AdvanceSimClock(World& world, Platform& platform) {
  ShellState& s = world.shell;
  // At speed 3 from 100, SimTime has to reach 112 to pass here; LastClockUpdate then becomes 110,
  // so the next second is due at 120.
  if (world.clock.SimTime < world.clock.LastClockUpdate + kTenthsPerSecond) return;

  bool minuteChanged = false;
  if (world.clock.SimSecond >= 59) {
    world.clock.SimSecond = 0;
    ++world.clock.SimMinute;
    TraceStep(world, "DrawFrequencyMarks");
    DrawFrequencyMarks(world);
    PlaySound(world, platform, Sound::Minute);
    // A wrapped counter goes on at 1, which keeps 0 for a run without a full minute yet.
    if (++world.clock.RunMinutes == 0) world.clock.RunMinutes = 1;
    TraceStep(world, "DrawScore");
    DrawScore(world);
    minuteChanged = true;
  } else {
    ++world.clock.SimSecond;
  }
  if (world.clock.SimMinute >= 60) {
    world.clock.SimMinute = 0;
    if (world.clock.SimHour >= 23) {
      world.clock.SimHour = 0;
      // Days run 1..7, so 7 is followed by 1.
      world.settings.DayOfWeek =
          static_cast<std::uint8_t>(world.settings.DayOfWeek >= 7 ? 1 : world.settings.DayOfWeek + 1);
      ++world.clock.MidnightsPassed;
    } else {
      ++world.clock.SimHour;
    }
  }

  // The part of ten tenths that SimTime went past the second is kept, so the clock keeps
  // pace with SimTime at every speed (at speed 3 the steps of 3 do not meet multiples of 10).
  world.clock.LastClockUpdate =
      world.clock.SimTime - (world.clock.SimTime - world.clock.LastClockUpdate) % kTenthsPerSecond;

  const std::string text = TwoDigits(world.clock.SimHour) + ":" + TwoDigits(world.clock.SimMinute) + ":" +
                           TwoDigits(world.clock.SimSecond);
  // StartTimeText follows the running clock: 08:15:30 gives 0815.
  world.clock.StartTimeText = text.substr(0, 2) + text.substr(3, 2);
  if (world.clock.SimTimeText == text) return;

  const char first = world.clock.SimTimeText.At(1);
  // SetStartTime leaves a digit in front, so the timetable is searched by time only when the text
  // was emptied or overwritten since.
  if (first < '0' || first > '9') s.TimetableCursor = FindRecordAtTime(world, text);
  for (std::size_t i = 1; i <= text.size(); ++i) {
    const char old = world.clock.SimTimeText.At(i);
    const char now = text[i - 1];
    if (old == now) continue;
    const int x = 8 * static_cast<int>(i - 1);
    // Text is drawn with a transparent background, so the old digit is wiped by drawing it again
    // in the background colour; '\0' means there was none.
    if (old != '\0') TextOut(world, x, 1, Colour::Background, std::string_view(&old, 1), kClockFont, false);
    TextOut(world, x, 1, Colour::ClockText, std::string_view(&now, 1), kClockFont, false);
  }
  world.clock.SimTimeText = text;
  platform.SetTitle(Cp1250ToUtf8("VERNO-7  " + text));
  // Left until now so that both steps find the hour, the weekday and SimTimeText already moved on.
  if (minuteChanged) {
    TimetableMinuteStep(world);
    MinuteDelayRefresh(world);
  }
}

void DrawSimClock(World& world) {
  const PString<8>& text = world.clock.SimTimeText;
  // Nothing is wiped first, so the place must hold no older digits.
  for (std::size_t i = 1; i <= text.Length(); ++i) {
    const char c = text.At(i);
    TextOut(world, 8 * static_cast<int>(i - 1), 1, Colour::ClockText, std::string_view(&c, 1), kClockFont,
            false);
  }
}

}  // namespace verno

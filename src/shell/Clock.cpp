#include "shell/Clock.h"

#include <cstdlib>
#include <string>

#include "core/Cp1250.h"
#include "core/TextFields.h"
#include "platform/Platform.h"
#include "screen/Sound.h"
#include "screen/Text.h"
#include "shell/PendingSteps.h"
#include "timetable/Timetable.h"
#include "world/World.h"

namespace verno {
namespace {

constexpr int kClockColour = 2;
constexpr std::string_view kClockFont = "fixedsys";

std::string TwoDigits(int v) {
  return ZeroPadded(v, 2);
}

}  // namespace

void ReadWallClock(World& world, Platform& platform) {
  const LocalDateTime t = platform.ReadClock();
  WallClock& w = world.shell.wall;
  w.WallYear = static_cast<std::uint16_t>(t.year);
  w.WallMonth = static_cast<std::uint8_t>(t.month);
  w.WallDay = static_cast<std::uint8_t>(t.day);
  w.WallDayOfWeek = static_cast<std::uint8_t>(t.dayOfWeek);
  w.WallHour = static_cast<std::uint8_t>(t.hour);
  w.WallMinute = static_cast<std::uint8_t>(t.minute);
  w.WallSecond = static_cast<std::uint8_t>(t.second);
  w.WallMillisecond = static_cast<std::uint16_t>(t.millisecond);
  w.WallNow = DayCountOf(t);
}

void ResetClocks(World& world) {
  ShellState& s = world.shell;
  s.SimTime = kRunStartTime;
  s.LastAutosaveTime = kRunStartTime;
  s.LastClockUpdate = kRunStartTime;
  s.passClock = PassClockMemory{};
  s.RunMinutes = 0;
  s.MidnightsPassed = 0;
}

void TakeStartTimeFromWallClock(World& world) {
  ShellState& s = world.shell;
  s.StartHour = static_cast<std::uint8_t>(s.wall.WallHour - s.wall.WallHour % 2);
  s.StartMinute = s.wall.WallMinute;
  SetStartTime(world);
  world.settings.DayOfWeek = s.wall.WallDayOfWeek;
}

void SetStartTime(World& world) {
  ShellState& s = world.shell;
  s.SimHour = s.StartHour;
  s.SimMinute = s.StartMinute;
  s.SimSecond = 0;
  s.StartTimeText = TwoDigits(s.StartHour) + TwoDigits(s.StartMinute);
  s.SimTimeText = TwoDigits(s.StartHour) + ":" + TwoDigits(s.StartMinute) + ":00";
}

void AdvancePassClock(World& world) {
  ShellState& s = world.shell;
  if (s.Paused || s.PanelOpen) {
    s.TickDue = false;
    return;
  }
  PassClockMemory& m = s.passClock;
  const int h = s.wall.WallMillisecond / 10;
  if (h == m.lastHundredth) {
    s.TickDue = false;
  } else {
    m.lastHundredth = static_cast<std::uint8_t>(h);
    s.TickDue = true;
  }

  const int t = s.wall.WallMillisecond / 100;
  if (t != m.lastTenth) {
    s.SimTime += world.settings.Speed;
    if (!m.tenthLatch) s.SecondPulse = false;
    if (t == 0 && m.tenthLatch) {
      s.SecondPulse = true;
      m.tenthLatch = false;
    }
    if (t != 0) m.tenthLatch = true;
    m.lastTenth = static_cast<std::uint8_t>(t);
  }

  // A minute wrap of the wall clock makes the differences large and fires both pulses.
  const std::int32_t stamp = h + 100 * s.wall.WallSecond;
  if (std::abs(stamp - m.lastBlinkStamp) >= 54) {
    s.BlinkPulse = true;
    m.lastBlinkStamp = stamp;
    s.BlinkPhase = !s.BlinkPhase;
  } else {
    s.BlinkPulse = false;
  }
  if (std::abs(stamp - m.lastFastStamp) >= 27) {
    s.FastPulse = true;
    m.lastFastStamp = stamp;
  } else {
    s.FastPulse = false;
  }
}

void AdvanceSimClock(World& world, Platform& platform) {
  TraceStep(world, "AdvanceSimClock");
  ShellState& s = world.shell;
  if (s.SimTime < s.LastClockUpdate + 10) return;

  bool minuteChanged = false;
  if (s.SimSecond >= 59) {
    s.SimSecond = 0;
    ++s.SimMinute;
    pending::DrawFrequencyMarks(world);
    PlaySound(world, platform, 2);
    if (++s.RunMinutes == 0) s.RunMinutes = 1;
    pending::DrawScore(world);
    minuteChanged = true;
  } else {
    ++s.SimSecond;
  }
  if (s.SimMinute >= 60) {
    s.SimMinute = 0;
    if (s.SimHour >= 23) {
      s.SimHour = 0;
      world.settings.DayOfWeek =
          static_cast<std::uint8_t>(world.settings.DayOfWeek >= 7 ? 1 : world.settings.DayOfWeek + 1);
      ++s.MidnightsPassed;
    } else {
      ++s.SimHour;
    }
  }

  // The part of ten tenths that SimTime went past the second is kept, so the clock keeps
  // pace with SimTime at every speed (at speed 3 the steps of 3 do not meet multiples of 10).
  s.LastClockUpdate = s.SimTime - (s.SimTime - s.LastClockUpdate) % 10;

  const std::string text = TwoDigits(s.SimHour) + ":" + TwoDigits(s.SimMinute) + ":" + TwoDigits(s.SimSecond);
  s.StartTimeText = text.substr(0, 2) + text.substr(3, 2);
  if (s.SimTimeText == text) return;

  const char first = s.SimTimeText.At(1);
  if (first < '0' || first > '9') s.TimetableCursor = FindRecordAtTime(world, text);
  for (std::size_t i = 1; i <= text.size(); ++i) {
    const char old = s.SimTimeText.At(i);
    const char now = text[i - 1];
    if (old == now) continue;
    const int x = 8 * static_cast<int>(i - 1);
    if (old != '\0') TextOut(world, x, 1, 0, std::string_view(&old, 1), kClockFont, false);
    TextOut(world, x, 1, kClockColour, std::string_view(&now, 1), kClockFont, false);
  }
  s.SimTimeText = text;
  platform.SetTitle(Cp1250ToUtf8("VERNO-7  " + text));
  if (minuteChanged) TimetableMinuteStep(world);
}

void DrawSimClock(World& world) {
  const PString<8>& text = world.shell.SimTimeText;
  for (std::size_t i = 1; i <= text.Length(); ++i) {
    const char c = text.At(i);
    TextOut(world, 8 * static_cast<int>(i - 1), 1, kClockColour, std::string_view(&c, 1), kClockFont, false);
  }
}

std::int32_t ClockSecond(const ShellState& shell) {
  return (shell.SimHour * 60 + shell.SimMinute) * 60 + shell.SimSecond;
}

}  // namespace verno

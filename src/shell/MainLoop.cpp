#include "shell/MainLoop.h"

#include <cstdint>

#include "panel/Panel.h"
#include "platform/Platform.h"
#include "shell/Clock.h"
#include "shell/PendingSteps.h"
#include "shell/TickSteps.h"
#include "world/World.h"

namespace verno {
namespace {

// PumpMessages lets the window handle its events this many times.
constexpr int kPumpMessagesTimes = 5;

// Seconds from one second of the day to another, going forward round the day.
std::int32_t SecondsForward(std::int32_t from, std::int32_t to) {
  return ((to - from) % kSecondsPerDay + kSecondsPerDay) % kSecondsPerDay;
}

// Reads the wall clock, offers the surface and lets the window handle its events up to `times`
// times. Kept out of line: most pumps end at the check before it.
[[gnu::noinline]] void Pump(World& world, Platform& platform, int times) {
  const std::uint64_t version = world.screen.surface.Version();
  ReadWallClock(world, platform);
  platform.ShowSurface(world.screen.surface);
  // Only the handlers run between these calls: once nothing is left at this moment, the
  // further calls would find nothing either.
  platform.ProcessPendingEvents();
  for (int i = 1; i < times && platform.Outlook() == PumpOutlook::MayDeliver; ++i)
    platform.ProcessPendingEvents();
  world.shell.lastPump = LastPump{&platform, version};
}

// A pump that would do nothing: the platform's last pump, made by this loop, left nothing to
// deliver until the platform is called (or until the run's clock reaches the next script event),
// and the surface is the one offered then (the clock of such a platform stands until it is
// called). Asked before every pump, so kept small.
bool NothingToPump(const World& world, const Platform& platform) {
  const PumpOutlook outlook = platform.Outlook();
  if (outlook == PumpOutlook::MayDeliver || outlook == PumpOutlook::NothingNow) return false;
  const LastPump& last = world.shell.lastPump;
  if (last.platform != &platform || last.surfaceVersion != world.screen.surface.Version()) return false;
  return outlook == PumpOutlook::NothingUntilCalled ||
         ScriptClock(world.clock.MidnightsPassed, ClockSecond(world.clock)) < platform.WakeAt();
}

}  // namespace

void PumpMessages(World& world, Platform& platform) {
  TraceStep(world, "PumpMessages");
  if (!NothingToPump(world, platform)) Pump(world, platform, kPumpMessagesTimes);
}

void PumpOnce(World& world, Platform& platform) {
  TraceStep(world, "PumpOnce");
  if (!NothingToPump(world, platform)) Pump(world, platform, 1);
}

void WaitTenths(World& world, Platform& platform, int n) {
  PumpMessages(world, platform);
  int lastTenth = world.clock.wall.WallMillisecond / 100;
  for (int changes = 0; changes < n;) {
    platform.WaitForNextHundredth();
    PumpMessages(world, platform);
    const int tenth = world.clock.wall.WallMillisecond / 100;
    if (tenth != lastTenth) {
      ++changes;
      lastTenth = tenth;
    }
  }
}

void ShowTaskbar(World& world, bool shown) {
  world.shell.TaskbarShown = shown;
}

void SetScreenMode(World& world, Platform& platform, ScreenMode mode) {
  if (world.shell.ProgramEnded) return;
  // The display mode is never changed, so there is no resolution to restore or set here.
  if (mode == ScreenMode::Minimised) {
    ShowTaskbar(world, true);
    platform.Minimise();
    PumpMessages(world, platform);
    return;
  }
  ShowTaskbar(world, false);
  platform.Restore();
  PumpMessages(world, platform);
  TraceStep(world, "RedrawPanel");
  RedrawPanel(world, platform);
}

void WatchFocus(World& world, Platform& platform) {
  ShellState& s = world.shell;
  const bool focus = platform.HasFocus();
  if (!focus && !s.TaskbarShown) ShowTaskbar(world, true);
  if (focus && s.RestorePending) {
    s.RestorePending = false;
    SetScreenMode(world, platform, ScreenMode::FullScreen);
  }
}

void RunTick(World& world, Platform& platform) {
  TraceStep(world, "RunTick");
  PumpOnce(world, platform);
  for (const TickStep& step : TickSteps()) {
    if (IsDue(world.clock, step.when)) {
      TraceStep(world, step.name);
      step.run(world, platform);
    }
    for (int i = 0; i < static_cast<int>(step.pumps); ++i) PumpOnce(world, platform);
  }
  // The pass clock holds the pulse for the whole first tenth of the second; the slow block is
  // meant to run once a second, so the pulse counts for this one tick only.
  world.clock.SecondPulse = false;
}

void RunPassLoop(World& world, Platform& platform) {
  ShellState& s = world.shell;
  do {
    WatchFocus(world, platform);
    PumpMessages(world, platform);
    AdvancePassClock(world);
    if (world.clock.TickDue) {
      RunTick(world, platform);
    } else {
      platform.WaitForNextHundredth();
    }
    CheckRunLimit(world);
  } while (!s.RunEnded);
}

void EndProgram(World& world) {
  ShellState& s = world.shell;
  s.RunEnded = true;
  s.ProgramEnded = true;
  // Applying the panel sets PanelDone, which also ends the start panel's wait.
  world.settings.PanelDone = 1;
  s.PanelOpen = false;
}

void CheckRunLimit(World& world) {
  ShellState& s = world.shell;
  if (s.limit.simTime && world.clock.SimTime >= *s.limit.simTime) EndProgram(world);
  if (s.limit.clockSecond) {
    // Reached when the target lies in (last second seen, now], going forward round the day.
    const std::int32_t now = ClockSecond(world.clock);
    const std::int32_t moved = SecondsForward(s.limitLastSecond, now);
    const std::int32_t toTarget = SecondsForward(s.limitLastSecond, *s.limit.clockSecond);
    if (moved > 0 && toTarget > 0 && toTarget <= moved) EndProgram(world);
    s.limitLastSecond = now;
  }
}

}  // namespace verno

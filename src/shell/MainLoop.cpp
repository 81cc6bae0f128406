#include "shell/MainLoop.h"

#include <cmath>
#include <cstdint>

#include "panel/DiagramMarks.h"
#include "panel/Panel.h"
#include "panel/TrackDrawing.h"
#include "platform/Platform.h"
#include "shell/Clock.h"
#include "shell/PendingSteps.h"
#include "world/World.h"

namespace verno {

void PumpMessages(World& world, Platform& platform) {
  TraceStep(world, "PumpMessages");
  ReadWallClock(world, platform);
  platform.ShowSurface(world.screen.surface);
  for (int i = 0; i < 5; ++i) platform.ProcessPendingEvents();
}

void PumpOnce(World& world, Platform& platform) {
  TraceStep(world, "PumpOnce");
  ReadWallClock(world, platform);
  platform.ShowSurface(world.screen.surface);
  platform.ProcessPendingEvents();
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
  Platform& p = platform;

  PumpOnce(world, p);
  AdvanceSimClock(world, p);
  PumpOnce(world, p);

  pending::HoverStep(world, p);
  PumpOnce(world, p);

  TraceStep(world, "AdvancePoints");
  AdvancePoints(world);
  PumpOnce(world, p);
  pending::RunBlockSections(world, p);
  PumpOnce(world, p);
  pending::BlinkCloseUpLamps(world);
  PumpOnce(world, p);
  pending::BlinkCrossingLamps(world);
  PumpOnce(world, p);
  pending::RefreshCloseUp(world);
  PumpOnce(world, p);
  pending::WorkStacks(world, p);
  PumpOnce(world, p);
  pending::ApproachStep(world, p);
  PumpOnce(world, p);
  pending::RearmStep(world, p);
  PumpOnce(world, p);
  pending::StartRoutes(world, p);
  PumpOnce(world, p);
  pending::AdvanceTrainRoutes(world, p);
  PumpOnce(world, p);
  pending::BlockAheadStep(world, p);
  PumpOnce(world, p);
  pending::AdvanceShuntRoutesH(world, p);
  PumpOnce(world, p);
  pending::AdvanceShuntRoutesP(world, p);
  PumpOnce(world, p);
  pending::ExpireInfoBox(world);
  PumpOnce(world, p);
  pending::ExpireTrainWindow(world);
  PumpOnce(world, p);
  pending::ExpireCloseUp(world);
  PumpOnce(world, p);
  pending::ExpireCommandLine(world);
  PumpOnce(world, p);
  pending::ExpireDeparturesList(world);
  PumpOnce(world, p);
  pending::CouplingStep(world, p);
  PumpOnce(world, p);

  TraceStep(world, "SeedRandom");
  world.random.Seed(static_cast<std::uint64_t>(std::llround(world.clock.wall.WallNow * 86'400'000.0)));
  PumpOnce(world, p);

  pending::TrainEntryStep(world, p);
  pending::HandlePendingClick(world, p);
  PumpOnce(world, p);
  pending::OfferStep(world, p);
  if (world.clock.SecondPulse) pending::DrawRequestBoxes(world, p);
  PumpOnce(world, p);
  pending::CountdownStep(world, p);
  PumpOnce(world, p);
  TraceStep(world, "BlinkLevelCrossings");
  BlinkLevelCrossings(world);
  PumpOnce(world, p);
  PumpOnce(world, p);

  if (world.clock.SecondPulse) {
    pending::OverdueDepartureStep(world, p);
    pending::EmergencyReversalStep(world, p);
    pending::StandingStep(world, p);
    pending::ClosureStep(world, p);
    pending::DelayReportStep(world, p);
    pending::ResetFreeTrackLengths(world);
    pending::LineClosureTimer(world, p);
    pending::RouteCrossingRequests(world, p);
    pending::ClearingChecks(world, p);
    pending::CrossingStateStep(world, p);
    pending::RefreshAspects(world, p);
    pending::BoundaryVanishStep(world, p);
    pending::PostTimeoutStep(world, p);
    pending::PostWorkStep(world, p);
    pending::LocoScheduleStep(world, p);
    pending::ReminderStep(world, p);
    if (std::int64_t{world.clock.SimTime} >= std::int64_t{world.clock.LastAutosaveTime} + 600) {
      pending::SaveState(world, p, true);
      world.clock.LastAutosaveTime = world.clock.SimTime;
    }
    pending::PurgeBoardEntries(world);
  }

  PumpOnce(world, p);
  TraceStep(world, "RefreshOccupancyIndication");
  RefreshOccupancyIndication(world);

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
    constexpr std::int32_t kDay = 86400;
    const std::int32_t now = ClockSecond(world.clock);
    const std::int32_t moved = ((now - s.limitLastSecond) % kDay + kDay) % kDay;
    const std::int32_t toTarget = ((*s.limit.clockSecond - s.limitLastSecond) % kDay + kDay) % kDay;
    if (moved > 0 && toTarget > 0 && toTarget <= moved) EndProgram(world);
    s.limitLastSecond = now;
  }
}

}  // namespace verno

#include "shell/PendingSteps.h"

#include <string>

#include "platform/ScenarioScript.h"
#include "shell/Clock.h"
#include "shell/MainLoop.h"
#include "world/World.h"

namespace verno {

void TraceStep(World& world, std::string_view name) {
  if (world.shell.trace.enabled) world.shell.trace.steps.emplace_back(name);
}

namespace pending {

bool CheckDataFiles(World& world, Platform& /*platform*/) {
  TraceStep(world, "CheckDataFiles");
  return true;
}

// The settings panel is not shown yet: opening it in start mode only marks it open.
void OpenStartPanel(World& world, Platform& /*platform*/) {
  TraceStep(world, "OpenStartPanel");
  world.shell.PanelOpen = true;
  ShowTaskbar(world, true);
}

// What "Start / Pokračování" does with the controls as the panel fills them from the
// settings: the settings stay, a fresh start begins on the full start hour, the panel closes
// and the panel goes full screen.
void ConfirmStartPanel(World& world, Platform& platform) {
  TraceStep(world, "ConfirmStartPanel");
  ShellState& shell = world.shell;
  RunSettings& settings = world.settings;
  settings.PanelDone = 1;
  shell.PanelOpen = false;
  if (shell.FreshStart && !shell.LoadFromRecord) {
    shell.StartMinute = 0;
    SetStartTime(world);
    settings.Reserved16 = 0;
  }
  const int item = (settings.RouteCheckMode & 1) + ((settings.RouteCheckMode >> 1) & 1);
  settings.RouteCheckMode = static_cast<std::uint8_t>((item > 0 ? 1 : 0) + (item > 1 ? 2 : 0));
  settings.VehicleFailures = 0;
  SetScreenMode(world, platform, 2);
  if (shell.Paused) TogglePause(world, platform);
}

void PanelScriptEvent(World& world, Platform& /*platform*/, const ScriptEvent& event) {
  if (!world.shell.trace.enabled) return;
  if (event.kind == ScriptEvent::Kind::PanelSet) {
    TraceStep(world, "PanelScriptEvent set " + event.text + " " + std::to_string(event.value));
  } else {
    TraceStep(world, "PanelScriptEvent " + event.text);
  }
}

void LoadState(World& world, Platform& /*platform*/, char /*slot*/) {
  TraceStep(world, "LoadState");
}

void LoadSituation(World& world, Platform& /*platform*/, int /*startHour*/) {
  TraceStep(world, "LoadSituation");
}

std::uint16_t FindRecordAtTime(World& world, std::string_view /*timeText*/) {
  TraceStep(world, "FindRecordAtTime");
  return 0;
}

void SaveState(World& world, Platform& /*platform*/, bool automatic) {
  TraceStep(world, automatic ? "SaveState automatic" : "SaveState at end");
}

void OnMouseDown(World& world, Platform& /*platform*/, std::uint8_t button, std::uint8_t modifiers, int x,
                 int y) {
  if (!world.shell.trace.enabled) return;
  TraceStep(world, "OnMouseDown " + std::to_string(button) + " " + std::to_string(modifiers) + " " +
                       std::to_string(x) + " " + std::to_string(y) + " @" + world.shell.SimTimeText.Str());
}

void OnKeyDown(World& world, Platform& /*platform*/, std::uint16_t key, std::uint8_t modifiers) {
  if (!world.shell.trace.enabled) return;
  TraceStep(world, "OnKeyDown " + std::to_string(key) + " " + std::to_string(modifiers) + " @" +
                       world.shell.SimTimeText.Str());
}

void ResetRouteTables(World& world) {
  TraceStep(world, "ResetRouteTables");
}
void ComputeExtraTrainInterval(World& world) {
  TraceStep(world, "ComputeExtraTrainInterval");
}
void DrawMapTabs(World& world) {
  TraceStep(world, "DrawMapTabs");
}
void LoadLocoSchedule(World& world, Platform& /*platform*/) {
  TraceStep(world, "LoadLocoSchedule");
}
void LoadTimetable(World& world, Platform& /*platform*/) {
  TraceStep(world, "LoadTimetable");
}
void SkipLocoSchedule(World& world) {
  TraceStep(world, "SkipLocoSchedule");
}
void DrawFrequencyMarks(World& world) {
  TraceStep(world, "DrawFrequencyMarks");
}
void DrawCommandStacks(World& world) {
  TraceStep(world, "DrawCommandStacks");
}
void UpdateSkyColour(World& world) {
  TraceStep(world, "UpdateSkyColour");
}
void RedrawPanel(World& world, Platform& /*platform*/) {
  TraceStep(world, "RedrawPanel");
}
void CreateRunningTrains(World& world, Platform& /*platform*/) {
  TraceStep(world, "CreateRunningTrains");
}
void InitialDelayReports(World& world, Platform& /*platform*/) {
  TraceStep(world, "InitialDelayReports");
}
void ClearPendingCommand(World& world) {
  TraceStep(world, "ClearPendingCommand");
}
void ResetCommandInput(World& world) {
  TraceStep(world, "ResetCommandInput");
}
void DrawScore(World& world) {
  TraceStep(world, "DrawScore");
}
void ShowLevelCrossingStates(World& world) {
  TraceStep(world, "ShowLevelCrossingStates");
}
void SetRouteCheckSelector(World& world) {
  TraceStep(world, "SetRouteCheckSelector");
}
void TogglePause(World& world, Platform& /*platform*/) {
  TraceStep(world, "TogglePause");
  world.shell.Paused = !world.shell.Paused;
}
void ClearPendingMessage(World& world) {
  TraceStep(world, "ClearPendingMessage");
}
void FreeRouteTables(World& world) {
  TraceStep(world, "FreeRouteTables");
}
void CloseTextWindows(World& world) {
  TraceStep(world, "CloseTextWindows");
}
void TimetableMinuteStep(World& world, Platform& /*platform*/) {
  TraceStep(world, "TimetableMinuteStep");
}
void HoverStep(World& world, Platform& /*platform*/) {
  TraceStep(world, "HoverStep");
}
void AdvancePoints(World& world, Platform& /*platform*/) {
  TraceStep(world, "AdvancePoints");
}
void RunBlockSections(World& world, Platform& /*platform*/) {
  TraceStep(world, "RunBlockSections");
}
void BlinkCloseUpLamps(World& world) {
  TraceStep(world, "BlinkCloseUpLamps");
}
void BlinkCrossingLamps(World& world) {
  TraceStep(world, "BlinkCrossingLamps");
}
void RefreshCloseUp(World& world) {
  TraceStep(world, "RefreshCloseUp");
}
void WorkStacks(World& world, Platform& /*platform*/) {
  TraceStep(world, "WorkStacks");
}
void ApproachStep(World& world, Platform& /*platform*/) {
  TraceStep(world, "ApproachStep");
}
void RearmStep(World& world, Platform& /*platform*/) {
  TraceStep(world, "RearmStep");
}
void StartRoutes(World& world, Platform& /*platform*/) {
  TraceStep(world, "StartRoutes");
}
void AdvanceTrainRoutes(World& world, Platform& /*platform*/) {
  TraceStep(world, "AdvanceTrainRoutes");
}
void BlockAheadStep(World& world, Platform& /*platform*/) {
  TraceStep(world, "BlockAheadStep");
}
void AdvanceShuntRoutesH(World& world, Platform& /*platform*/) {
  TraceStep(world, "AdvanceShuntRoutesH");
}
void AdvanceShuntRoutesP(World& world, Platform& /*platform*/) {
  TraceStep(world, "AdvanceShuntRoutesP");
}
void ExpireInfoBox(World& world) {
  TraceStep(world, "ExpireInfoBox");
}
void ExpireTrainWindow(World& world) {
  TraceStep(world, "ExpireTrainWindow");
}
void ExpireCloseUp(World& world) {
  TraceStep(world, "ExpireCloseUp");
}
void ExpireCommandLine(World& world) {
  TraceStep(world, "ExpireCommandLine");
}
void ExpireDeparturesList(World& world) {
  TraceStep(world, "ExpireDeparturesList");
}
void CouplingStep(World& world, Platform& /*platform*/) {
  TraceStep(world, "CouplingStep");
}
void TrainEntryStep(World& world, Platform& /*platform*/) {
  TraceStep(world, "TrainEntryStep");
}
void HandlePendingClick(World& world, Platform& /*platform*/) {
  TraceStep(world, "HandlePendingClick");
}
void OfferStep(World& world, Platform& /*platform*/) {
  TraceStep(world, "OfferStep");
}
void DrawRequestBoxes(World& world, Platform& /*platform*/) {
  TraceStep(world, "DrawRequestBoxes");
}
void CountdownStep(World& world, Platform& /*platform*/) {
  TraceStep(world, "CountdownStep");
}
void BlinkLevelCrossings(World& world) {
  TraceStep(world, "BlinkLevelCrossings");
}
void OverdueDepartureStep(World& world, Platform& /*platform*/) {
  TraceStep(world, "OverdueDepartureStep");
}
void EmergencyReversalStep(World& world, Platform& /*platform*/) {
  TraceStep(world, "EmergencyReversalStep");
}
void StandingStep(World& world, Platform& /*platform*/) {
  TraceStep(world, "StandingStep");
}
void ClosureStep(World& world, Platform& /*platform*/) {
  TraceStep(world, "ClosureStep");
}
void DelayReportStep(World& world, Platform& /*platform*/) {
  TraceStep(world, "DelayReportStep");
}
void ResetFreeTrackLengths(World& world) {
  TraceStep(world, "ResetFreeTrackLengths");
}
void LineClosureTimer(World& world, Platform& /*platform*/) {
  TraceStep(world, "LineClosureTimer");
}
void RouteCrossingRequests(World& world, Platform& /*platform*/) {
  TraceStep(world, "RouteCrossingRequests");
}
void ClearingChecks(World& world, Platform& /*platform*/) {
  TraceStep(world, "ClearingChecks");
}
void CrossingStateStep(World& world, Platform& /*platform*/) {
  TraceStep(world, "CrossingStateStep");
}
void RefreshAspects(World& world, Platform& /*platform*/) {
  TraceStep(world, "RefreshAspects");
}
void BoundaryVanishStep(World& world, Platform& /*platform*/) {
  TraceStep(world, "BoundaryVanishStep");
}
void PostTimeoutStep(World& world, Platform& /*platform*/) {
  TraceStep(world, "PostTimeoutStep");
}
void PostWorkStep(World& world, Platform& /*platform*/) {
  TraceStep(world, "PostWorkStep");
}
void LocoScheduleStep(World& world, Platform& /*platform*/) {
  TraceStep(world, "LocoScheduleStep");
}
void ReminderStep(World& world, Platform& /*platform*/) {
  TraceStep(world, "ReminderStep");
}
void PurgeBoardEntries(World& world) {
  TraceStep(world, "PurgeBoardEntries");
}
void RefreshOccupancyIndication(World& world) {
  TraceStep(world, "RefreshOccupancyIndication");
}

}  // namespace pending
}  // namespace verno

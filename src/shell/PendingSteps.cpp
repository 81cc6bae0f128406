#include "shell/PendingSteps.h"

#include <string>

#include "world/World.h"

namespace verno {

void TraceStep(World& world, std::string_view name) {
  if (world.shell.trace.enabled) world.shell.trace.steps.emplace_back(name);
}

namespace pending {

void LoadState(World& world, Platform& /*platform*/, char /*slot*/) {
  TraceStep(world, "LoadState");
}

void LoadSituation(World& world, Platform& /*platform*/, int /*startHour*/) {
  TraceStep(world, "LoadSituation");
}

void SaveState(World& world, Platform& /*platform*/, bool automatic) {
  TraceStep(world, automatic ? "SaveState automatic" : "SaveState at end");
}

void OnMouseDown(World& world, Platform& /*platform*/, std::uint8_t button, std::uint8_t modifiers, int x,
                 int y) {
  if (!world.shell.trace.enabled) return;
  TraceStep(world, "OnMouseDown " + std::to_string(button) + " " + std::to_string(modifiers) + " " +
                       std::to_string(x) + " " + std::to_string(y) + " @" + world.clock.SimTimeText.Str());
}

void OnKeyDown(World& world, Platform& /*platform*/, std::uint16_t key, std::uint8_t modifiers) {
  if (!world.shell.trace.enabled) return;
  TraceStep(world, "OnKeyDown " + std::to_string(key) + " " + std::to_string(modifiers) + " @" +
                       world.clock.SimTimeText.Str());
}

void DrawMapTabs(World& world) {
  TraceStep(world, "DrawMapTabs");
}
void LoadLocoSchedule(World& world, Platform& /*platform*/) {
  TraceStep(world, "LoadLocoSchedule");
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
void ShowPause(World& world, Platform& /*platform*/) {
  TraceStep(world, "ShowPause");
}
void SelectInfoTab(World& world, int tab) {
  TraceStep(world, "SelectInfoTab " + std::to_string(tab));
}
void ClearPendingMessage(World& world) {
  TraceStep(world, "ClearPendingMessage");
}
void CloseTextWindows(World& world) {
  TraceStep(world, "CloseTextWindows");
}
void HoverStep(World& world, Platform& /*platform*/) {
  TraceStep(world, "HoverStep");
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

}  // namespace pending
}  // namespace verno

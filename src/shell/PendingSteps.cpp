#include "shell/PendingSteps.h"

#include <string>

#include "world/World.h"

namespace verno {

void RecordStep(StepTrace& trace, std::string_view name) {
  trace.steps.emplace_back(name);
}

namespace pending {

void LoadState(World& world, Platform& /*platform*/, char /*slot*/) {
  TraceStep(world, "LoadState");
}

void LoadSituation(World& world, Platform& /*platform*/, int /*startHour*/) {
  TraceStep(world, "LoadSituation");
}

// Recorded by its callers: the tick table and the end of a run.
void SaveState(World& /*world*/, Platform& /*platform*/, bool /*automatic*/) {}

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
void CreateRunningTrains(World& world, Platform& /*platform*/) {
  TraceStep(world, "CreateRunningTrains");
}
void ClearPendingCommand(World& world) {
  TraceStep(world, "ClearPendingCommand");
}
void ResetCommandInput(World& world) {
  TraceStep(world, "ResetCommandInput");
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
// The steps of the tick; the tick table records them.
void HoverStep(World& /*world*/, Platform& /*platform*/) {}
void RunBlockSections(World& /*world*/, Platform& /*platform*/) {}
void BlinkCloseUpLamps(World& /*world*/) {}
void BlinkCrossingLamps(World& /*world*/) {}
void RefreshCloseUp(World& /*world*/) {}
void WorkStacks(World& /*world*/, Platform& /*platform*/) {}
void ApproachStep(World& /*world*/, Platform& /*platform*/) {}
void RearmStep(World& /*world*/, Platform& /*platform*/) {}
void StartRoutes(World& /*world*/, Platform& /*platform*/) {}
void AdvanceTrainRoutes(World& /*world*/, Platform& /*platform*/) {}
void BlockAheadStep(World& /*world*/, Platform& /*platform*/) {}
void AdvanceShuntRoutesH(World& /*world*/, Platform& /*platform*/) {}
void AdvanceShuntRoutesP(World& /*world*/, Platform& /*platform*/) {}
void CouplingStep(World& /*world*/, Platform& /*platform*/) {}
void TrainEntryStep(World& /*world*/, Platform& /*platform*/) {}
void HandlePendingClick(World& /*world*/, Platform& /*platform*/) {}
void OfferStep(World& /*world*/, Platform& /*platform*/) {}
void CountdownStep(World& /*world*/, Platform& /*platform*/) {}
void OverdueDepartureStep(World& /*world*/, Platform& /*platform*/) {}
void EmergencyReversalStep(World& /*world*/, Platform& /*platform*/) {}
void StandingStep(World& /*world*/, Platform& /*platform*/) {}
void ClosureStep(World& /*world*/, Platform& /*platform*/) {}
void ResetFreeTrackLengths(World& /*world*/) {}
void LineClosureTimer(World& /*world*/, Platform& /*platform*/) {}
void RouteCrossingRequests(World& /*world*/, Platform& /*platform*/) {}
void ClearingChecks(World& /*world*/, Platform& /*platform*/) {}
void CrossingStateStep(World& /*world*/, Platform& /*platform*/) {}
void RefreshAspects(World& /*world*/, Platform& /*platform*/) {}
void BoundaryVanishStep(World& /*world*/, Platform& /*platform*/) {}
void PostTimeoutStep(World& /*world*/, Platform& /*platform*/) {}
void PostWorkStep(World& /*world*/, Platform& /*platform*/) {}
void LocoScheduleStep(World& /*world*/, Platform& /*platform*/) {}
void ReminderStep(World& /*world*/, Platform& /*platform*/) {}
void PurgeBoardEntries(World& /*world*/) {}

}  // namespace pending
}  // namespace verno

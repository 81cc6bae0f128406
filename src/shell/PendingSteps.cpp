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

// Recorded by its callers: the tick table and the end of a run.
void SaveState(World& /*world*/, Platform& /*platform*/, bool /*automatic*/) {}

void SaveScreenshot(World& world, Platform& /*platform*/) {
  TraceStep(world, "SaveScreenshot");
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
void BlinkCloseUpLamps(World& /*world*/) {}
void BlinkCrossingLamps(World& /*world*/) {}
void RefreshCloseUp(World& /*world*/) {}
void EmergencyReversalStep(World& /*world*/, Platform& /*platform*/) {}
void ClosureStep(World& /*world*/, Platform& /*platform*/) {}
void LocoScheduleStep(World& /*world*/, Platform& /*platform*/) {}
void PurgeBoardEntries(World& /*world*/) {}

}  // namespace pending
}  // namespace verno

#pragma once
// Steps of the start, the run and the tick that belong to subsystems not built yet. Each is
// called where the loop needs it, in its place in the order, and does nothing for now; the
// subsystem that owns a step replaces it with the real operation of the same name.
//
// With world.shell.trace enabled (tests only) the step is recorded by its name. The steps of
// the start and the run record themselves (the caller records a real operation, as it will
// once the step is real); the tick table (shell/TickSteps.h) records the steps of the tick, and
// the callers of SaveState record it.

#include <cstdint>
#include <string_view>

#include "world/World.h"

namespace verno {

class Platform;

// Appends a step to the trace.
void RecordStep(StepTrace& trace, std::string_view name);

// Records a step in world.shell.trace when the trace is enabled; a disabled trace costs one test.
inline void TraceStep(World& world, std::string_view name) {
  if (world.shell.trace.enabled) [[unlikely]]
    RecordStep(world.shell.trace, name);
}

namespace pending {

// --- start-up and run sequence ---
void DrawMapTabs(World& world);                                    // the map-tab strip at the top right
void LoadLocoSchedule(World& world, Platform& platform);           // locomotive schedule file
void SkipLocoSchedule(World& world);                               // schedule entries up to the start time
void LoadState(World& world, Platform& platform, char slot);       // saved state of a lettered slot
void ClearPendingCommand(World& world);                            // the pending-command flag
void ResetCommandInput(World& world);                              // the command input area
void ClearPendingMessage(World& world);                            // the pending-message flag
void SaveState(World& world, Platform& platform, bool automatic);  // saved state (automatic or at the end)
void CloseTextWindows(World& world);                               // frees the train list and help windows
void SelectInfoTab(World& world, int tab);                         // the info panel's selected tab
inline constexpr int kInfoBoardTab = 1;                            // the tab of the train information board

// --- keys the shell answers ---
void SaveScreenshot(World& world, Platform& platform);  // the panel into the next numbered file

// --- the tick, in its order ---
void BlinkCloseUpLamps(World& world);   // blink registers of the close-up view
void BlinkCrossingLamps(World& world);  // crossing lamps of the close-up view
void RefreshCloseUp(World& world);      // the close-up view follows its element

// --- the tick, once a wall-clock second ---
void EmergencyReversalStep(World& world, Platform& platform);  // emergency line reversal
void ClosureStep(World& world, Platform& platform);            // track closures
void LocoScheduleStep(World& world, Platform& platform);       // the locomotive schedule
void PurgeBoardEntries(World& world);                          // board entries of trains gone

}  // namespace pending
}  // namespace verno

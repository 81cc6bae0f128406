#pragma once
// Run flags and run control of the main loop (the clocks are world.clock).

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/PString.h"
#include "core/ScreenSize.h"
#include "core/SimTime.h"
#include "data/DataCheckState.h"
#include "platform/PanelControls.h"

namespace verno {

// The slot letter that names no slot: the code before "A" (64).
inline constexpr char kNoSlot = '@';

// Ends of a run set from the command line: the run ends as "Ukončení programu" would.
struct RunLimit {
  std::optional<std::int32_t> simTime;      // when SimTime reaches this
  std::optional<std::int32_t> clockSecond;  // when the simulated clock shows this second of the day
};

// A record of the steps the loop ran, for tests only (empty and off in a normal run).
struct StepTrace {
  bool enabled = false;
  std::vector<std::string> steps;
};

// The loop's last pump: the platform it pumped and the surface version it offered. While that
// platform has nothing to deliver until it is called and the surface is the same, a pump would
// do nothing and is left out.
struct LastPump {
  const void* platform = nullptr;
  std::uint64_t surfaceVersion = 0;
};

struct ShellState {
  bool MainLoopStarted = false;
  bool RunEnded = false;
  bool ProgramEnded = false;
  bool FreshStart = false;
  bool PanelOpen = false;
  bool Paused = false;
  bool LoadFromRecord = false;
  char RecordSlot = kNoSlot;

  std::uint16_t TimetableCursor = 0;

  std::uint32_t StartScreenWidth = 0, StartScreenHeight = 0;
  std::uint16_t ColourDepth = 0;
  bool TaskbarShown = true;
  bool RestorePending = false;
  std::int32_t MouseX = -15, MouseY = -15;

  // Run control of the settings panel.
  std::uint8_t StartHour = 0, StartMinute = 0;  // the start time chosen for a fresh start
  char NewestSlot = kNoSlot;
  std::int64_t NewestSlotDate = 0;  // file time of the newest slot, seconds; 0 before a scan
  PanelModel Panel1;                // the settings panel's controls

  DataCheckState dataCheck;  // the data-file check screen

  int RunCount = 0;           // runs started since the program started
  bool WindowClosed = false;  // the user closed the main window
  int ExitStatus = 0;         // non-zero when the program must end with an error status

  // Where a run stands, for the timing of script events.
  bool StartPanelWaiting = false;  // run step 7 waits for the start panel
  bool RunInProgress = false;      // from the confirmed start panel to the end of the pass loop

  // Set up by the program entry from the command line.
  RunLimit limit;
  std::int32_t limitLastSecond = -1;  // second of the day at the last limit check
  std::string maintenanceCode;        // the first argument, for the data-file check
  std::optional<std::uint32_t> seed;  // --seed: every run takes it; without it each run draws one

  StepTrace trace;
  LastPump lastPump;
};

}  // namespace verno

#include "shell/Program.h"

#include <cstdio>
#include <iterator>
#include <random>
#include <string>

#include "commands/Keyboard.h"
#include "commands/MouseInput.h"
#include "core/Cp1250.h"
#include "core/TextFields.h"
#include "data/Journal.h"
#include "data/SettingsFile.h"
#include "data/Topology.h"
#include "panel/DiagramMarks.h"
#include "panel/MessageAreas.h"
#include "panel/Panel.h"
#include "panel/StationAreas.h"
#include "routes/RouteModel.h"
#include "routes/SignalCommands.h"
#include "screen/Draw.h"
#include "screen/Fonts.h"
#include "screen/ImageFiles.h"
#include "shell/Clock.h"
#include "shell/DataCheckScreen.h"
#include "shell/ExitStatus.h"
#include "shell/MainLoop.h"
#include "shell/PanelSketch.h"
#include "shell/PendingSteps.h"
#include "shell/SettingsPanel.h"
#include "sim/DelayReports.h"
#include "sim/ShiftReport.h"
#include "sim/Trains.h"
#include "timetable/Situation.h"
#include "timetable/Timetable.h"
#include "world/World.h"

namespace verno {
namespace {

// The window's events are pumped this often between the pass loop and the save at the end.
constexpr int kEndOfRunPumps = 11;

void ShowMessage(Platform& platform, std::string_view text, std::string_view caption) {
  platform.MessageBox(Cp1250ToUtf8(text), Cp1250ToUtf8(caption));
}

// Run end: the settings file, then the journal's end banner.
void EndRunFiles(World& world, Platform& platform) {
  TraceStep(world, "CloseJournal");
  WriteSettingsFile(world);
  PumpMessages(world, platform);
  CloseJournal(world);
}

// A data file of the area that cannot be used ends the program before the run starts.
void StopForBadArea(World& world, Platform& platform, std::string_view message) {
  std::fprintf(stderr, "%s\n", Cp1250ToUtf8(message).c_str());
  ShowMessage(platform, message, "Verno-7");
  world.shell.RunEnded = true;
  world.shell.ProgramEnded = true;
  world.shell.ExitStatus = 1;
  EndRunFiles(world, platform);
  RemovePanelFonts(world);
}

// The run's seed: the command line's, else a fresh one. The journal names it, so that the run can
// be repeated with --seed.
void ChooseRunSeed(World& world) {
  const std::uint32_t seed = world.shell.seed ? *world.shell.seed : std::random_device{}();
  world.random.SetRunSeed(seed);
  JournalWrite(world, "SEMINKO NAHODY " + std::to_string(seed), false);
}

// The black panel, the fonts, the journal and the run's seed.
void OpenRun(World& world, Platform& platform) {
  world.shell.FreshStart = true;
  FilledBox(world, 0, 0, kScreenWidth - 1, kScreenHeight - 1, Colour::Background);
  PumpMessages(world, platform);

  InstallPanelFonts(world);
  PumpMessages(world, platform);

  TraceStep(world, "OpenJournal");
  OpenJournal(world);
  ChooseRunSeed(world);
  PumpMessages(world, platform);
}

// Default settings, empty route tables and input state, no closure planned and reset clocks, then the
// settings file, the topology and the extra-train interval. False when the topology cannot be used.
bool InitialiseRun(World& world, Platform& platform) {
  world.settings = RunSettings{};
  TraceStep(world, "ResetRouteTables");
  ClearRouteTables(world.routes);
  world.situation = SituationState{};
  world.commands = CommandsState{};  // no click, stack window or menu left from the last run
  ResetClocks(world);
  TraceStep(world, "ReadSettingsFile");
  ReadSettingsFile(world);
  PumpMessages(world, platform);
  TraceStep(world, "LoadTopology");
  if (const Result loaded = LoadRunnableTopology(world); !loaded) {
    StopForBadArea(world, platform, loaded.Message());
    return false;
  }
  AllocateTrainTable(world);
  TraceStep(world, "ComputeExtraTrainInterval");
  ComputeExtraTrainInterval(world);
  PumpMessages(world, platform);
  return true;
}

// The start time from the wall clock, then the start panel until it is
// confirmed. A script's "start" events arrive while it waits. Nobody can press
// "Start / Pokračování" on a platform without a user: the program does it for them.
void RunStartPanel(World& world, Platform& platform) {
  ShellState& s = world.shell;
  TakeStartTimeFromWallClock(world);

  s.RunEnded = false;
  s.ProgramEnded = false;
  PumpMessages(world, platform);
  s.LoadFromRecord = false;

  world.settings.PanelDone = 0;
  OpenStartPanel(world, platform);
  s.StartPanelWaiting = true;
  while (true) {
    PumpMessages(world, platform);
    if (world.settings.PanelDone == 1) break;
    if (platform.Unattended()) {
      ConfirmStartPanel(world, platform);
    } else {
      platform.WaitForNextHundredth();
    }
  }
  s.StartPanelWaiting = false;
  s.RunInProgress = true;
}

// The map tabs, the locomotive schedule and the timetable. False when the
// timetable cannot be used.
bool LoadTimetables(World& world, Platform& platform) {
  PumpMessages(world, platform);
  world.shell.FreshStart = false;
  pending::DrawMapTabs(world);

  pending::LoadLocoSchedule(world, platform);
  TraceStep(world, "LoadTimetable");
  if (const Result timetable = LoadTimetable(world, platform); !timetable) {
    StopForBadArea(world, platform, timetable.Message());
    FreeTopology(world);
    return false;
  }
  pending::SkipLocoSchedule(world);
  return true;
}

// A start from a saved state: the state of the chosen slot and what it does not redraw.
void StartFromSavedState(World& world, Platform& platform) {
  pending::LoadState(world, platform, world.shell.RecordSlot);
  TraceStep(world, "DrawFrequencyMarks");
  DrawFrequencyMarks(world);
  TraceStep(world, "DrawCommandStacks");
  DrawCommandStacks(world);
  TraceStep(world, "UpdateSkyColour");
  UpdateSkyColour(world);
}

// A fresh start: the panel in its initial state, the initial situation of the
// start hour with its running trains, the clock at the start time and the first delay reports.
void StartFromSituation(World& world, Platform& platform) {
  TraceStep(world, "RedrawPanel");
  RedrawPanel(world, platform);
  TraceStep(world, "LoadSituation");
  LoadSituation(world, platform, world.shell.StartHour);
  TraceStep(world, "AddStartExtras");
  AddStartExtras(world, platform);
  const std::string_view start = world.clock.StartTimeText.View();
  world.clock.SimTimeText = std::string(start.substr(0, 2)) + ":" + std::string(start.substr(2, 2)) + ":00";
  TraceStep(world, "InitialDelayReports");
  InitialDelayReports(world, platform);
  TraceStep(world, "DrawFrequencyMarks");
  DrawFrequencyMarks(world);
}

// The slot choice and the command input cleared, the timetable cursor at
// the clock, the clock digits, the score and the level crossings drawn.
void ReadyToRun(World& world) {
  ShellState& s = world.shell;
  world.settings.RecordChoice = 0;
  pending::ClearPendingCommand(world);
  s.RecordSlot = kNoSlot;
  s.NewestSlot = kNoSlot;
  pending::ResetCommandInput(world);
  s.LoadFromRecord = false;

  s.TimetableCursor = FindRecordAtTime(world, world.clock.SimTimeText.View());
  DrawSimClock(world);
  TraceStep(world, "DrawScore");
  DrawScore(world);
  TraceStep(world, "ShowLevelCrossingStates");
  ShowLevelCrossingStates(world);
  SetRouteCheckSelector(world);
  BeginShift(world);

  // The limit check starts from the second before the start.
  s.limitLastSecond = (ClockSecond(world.clock) + kSecondsPerDay - 1) % kSecondsPerDay;
  // The simulation runs: from now on a section turning free re-decides its crossing's hold.
  world.panel.StartUp = false;
}

// Out of the pause, the save at the end, the settings file and the
// journal's end banner, then the run's tables and the fonts freed.
void EndRun(World& world, Platform& platform) {
  ShellState& s = world.shell;
  s.RunInProgress = false;

  if (s.Paused) TogglePause(world, platform);
  for (int i = 0; i < kEndOfRunPumps; ++i) PumpMessages(world, platform);
  pending::ClearPendingMessage(world);
  TraceStep(world, "WriteShiftReport");
  WriteShiftReport(world);
  if (world.settings.SaveAtEnd == 1) {
    TraceStep(world, "SaveState at end");
    pending::SaveState(world, platform, false);
  }

  EndRunFiles(world, platform);
  TraceStep(world, "FreeTopology");
  FreeTopology(world);
  TraceStep(world, "FreeRouteTables");
  ClearRouteTables(world.routes);
  world.trains.TrainTable.Free();
  RemovePanelFonts(world);
}

}  // namespace

int RunProgram(World& world, Platform& platform) {
  ShellHandler handler(world, platform);
  platform.SetHandler(&handler);
  world.shell.MainLoopStarted = false;
  world.shell.Panel1 = MakePanel1();  // the main window's components
  platform.SetTitle("Verno-7");
  world.shell.RunCount = 0;
  Main(world, platform);  // the first activation of the main window
  if (!platform.TerminationRequested()) platform.IdleUntilClosed();
  platform.SetHandler(nullptr);
  if (world.shell.ExitStatus != 0) return world.shell.ExitStatus;
  // No run at all is a failed start, unless the user closed the window before it.
  return world.shell.RunCount > 0 || world.shell.WindowClosed ? 0 : 1;
}

void Main(World& world, Platform& platform) {
  ShellState& s = world.shell;
  if (s.MainLoopStarted) {
    // The loop is running already: it is never started twice.
    pending::CloseTextWindows(world);
    if (!platform.TerminationRequested()) platform.RequestTermination();
    PumpMessages(world, platform);
    return;
  }
  s.MainLoopStarted = true;
  StartUpSequence(world, platform);
}

void StartUpSequence(World& world, Platform& platform) {
  ShellState& s = world.shell;
  if (!platform.HasMouse()) {
    ShowMessage(platform, "Chyba instalace myši, program nelze spustit."_cz, "Verno-7");
    return;
  }
  const DisplayInfo display = platform.QueryDisplay();
  s.StartScreenWidth = static_cast<std::uint32_t>(display.width);
  s.StartScreenHeight = static_cast<std::uint32_t>(display.height);
  const bool displayOk = ChangeDisplayMode(world, platform, kScreenWidth, kScreenHeight);

  FitMainWindow(world, platform);
  ShowTaskbar(world, false);
  WaitTenths(world, platform, 10);

  const bool dataOk = CheckDataFiles(world, platform);
  // A window closed during the check ends the program before its first run.
  if (dataOk && displayOk && !s.ProgramEnded) {
    do {
      RunSequence(world, platform);
    } while (!s.ProgramEnded);
  }

  // The display mode was never changed: nothing to restore.
  ShowTaskbar(world, true);
  if (!platform.TerminationRequested()) platform.RequestTermination();
  PumpMessages(world, platform);
}

void RunSequence(World& world, Platform& platform) {
  ++world.shell.RunCount;
  OpenRun(world, platform);
  if (!InitialiseRun(world, platform)) return;
  RunStartPanel(world, platform);
  if (!LoadTimetables(world, platform)) return;
  if (world.shell.LoadFromRecord) {
    StartFromSavedState(world, platform);
  } else {
    StartFromSituation(world, platform);
  }
  ReadyToRun(world);
  RunPassLoop(world, platform);
  EndRun(world, platform);
}

bool ChangeDisplayMode(World& world, Platform& platform, int width, int height) {
  const DisplayInfo display = platform.QueryDisplay();
  const bool panelSize = width == kScreenWidth && height == kScreenHeight;
  if (display.width < width || display.height < height) {
    if (panelSize) {
      ShowMessage(platform, "Chyba v nastavení obrazovky - nízký počet barev"_cz, "Test grafiky 800 x 600");
    }
    return false;
  }
  if (display.depth < 16) {
    if (panelSize) ShowMessage(platform, "Chyba v nastavení obrazovky"_cz, "Test grafiky 800 x 600");
    return false;
  }
  world.shell.ColourDepth = static_cast<std::uint16_t>(display.depth);
  return true;
}

void FitMainWindow(World& world, Platform& platform) {
  platform.Restore();
  PumpMessages(world, platform);
}

bool WriteScreenshot(const World& world, const std::filesystem::path& file) {
  return AsciiLower(file.extension().string()) == ".png" ? WritePng(world.screen.surface, file)
                                                         : WriteBmp(world.screen.surface, file);
}

void CvaklaMys(World& world, Platform& platform, std::uint8_t button, std::uint8_t modifiers, int x, int y) {
  if (world.shell.trace.enabled) [[unlikely]] {
    TraceStep(world, "OnMouseDown " + std::to_string(button) + " " + std::to_string(modifiers) + " " +
                         std::to_string(x) + " " + std::to_string(y) + " @" + world.clock.SimTimeText.Str());
  }
  OnMouseDown(world, platform, button, modifiers, x, y);
}

void CtiKlavesnici(World& world, Platform& platform, std::uint16_t key, std::uint8_t modifiers) {
  if (world.shell.trace.enabled) [[unlikely]] {
    TraceStep(world, "OnKeyDown " + std::to_string(key) + " " + std::to_string(modifiers) + " @" +
                         world.clock.SimTimeText.Str());
  }
  if (DataCheckKey(world, key)) return;
  switch (OnKeyDown(world, platform, key, modifiers)) {
    case ShellRequest::None:
      break;
    case ShellRequest::TogglePause:
      TogglePause(world, platform);
      break;
    case ShellRequest::EndFromPause:
      TogglePause(world, platform);
      EndProgram(world);
      break;
    case ShellRequest::EndWithoutSaving:
      world.settings.SaveAtEnd = 0;
      EndProgram(world);
      break;
    case ShellRequest::EndProgram:
      EndProgram(world);
      break;
    case ShellRequest::SaveScreenshot:
      pending::SaveScreenshot(world, platform);
      break;
  }
}

void PaintBox1MouseMove(World& world, int x, int y) {
  OnMouseMove(world, x, y);
}

void ShellHandler::OnActivate() {
  Main(world_, platform_);
}

void ShellHandler::OnMouseDown(std::uint8_t button, std::uint8_t modifiers, int x, int y) {
  CvaklaMys(world_, platform_, button, modifiers, x, y);
}

void ShellHandler::OnMouseMove(int x, int y) {
  PaintBox1MouseMove(world_, x, y);
}

void ShellHandler::OnKeyDown(std::uint16_t key, std::uint8_t modifiers) {
  CtiKlavesnici(world_, platform_, key, modifiers);
}

void ShellHandler::OnClose() {
  world_.shell.WindowClosed = true;
  EndProgram(world_);
  if (world_.shell.Panel1.shown) {
    world_.shell.Panel1.shown = false;
    platform_.ShowSettingsPanel(world_.shell.Panel1);
  }
}

void ShellHandler::OnPanelEvent(const ScriptEvent& event) {
  PanelInput(world_, platform_, event);
}

void ShellHandler::OnScreenshot(const std::filesystem::path& file) {
  bool written = false;
  if (world_.shell.Panel1.shown) {
    // What the user sees: the platform's own controls, else a drawing of them over the panel.
    written = platform_.WriteWindowImage(world_.screen.surface, file);
    if (!written) {
      const Surface panel = world_.screen.surface;
      DrawPanelSketch(world_);
      written = WriteScreenshot(world_, file);
      world_.screen.surface = panel;
    }
  } else {
    written = WriteScreenshot(world_, file);
  }
  if (!written) std::fprintf(stderr, "screenshot %s: cannot be written\n", file.c_str());
}

// The signal commands of script events, in the order of kSignalCommandLabels.
constexpr void (*kSignalCommands[])(World&, ElementCode) = {PutToStop, CancelRoute, Reclear, ToggleAutomatic};
static_assert(std::size(kSignalCommands) == std::size(kSignalCommandLabels));

// A signal the area does not have makes the script line bad: the program ends with the status of
// a bad script.
void ShellHandler::OnSignalCommand(const ScriptEvent& event) {
  const ElementCode signal = SignalByName(world_, Utf8ToCp1250(event.name));
  if (signal == 0) {
    std::fprintf(stderr, "verno7: script line %d: no signal %s (or several: give the station letter first)\n",
                 event.line, Quoted(event.name).c_str());
    world_.shell.ExitStatus = kExitWrongArguments;
    EndProgram(world_);
    return;
  }
  if (world_.shell.trace.enabled)
    TraceStep(world_, "SignalCommand " + event.text + " " + std::to_string(signal) + " @" +
                          world_.clock.SimTimeText.Str());
  kSignalCommands[static_cast<std::size_t>(event.value)](world_, signal);
}

ScriptMoment ShellHandler::Moment() const {
  const ShellState& s = world_.shell;
  return ScriptMoment{s.StartPanelWaiting, s.RunInProgress, world_.clock.MidnightsPassed,
                      ClockSecond(world_.clock), s.dataCheck.HeadingShown};
}

}  // namespace verno

#pragma once
// The program: its entry, the main window's activation that runs everything, the start-up
// checks, and the runs that follow one another until the user ends the program.

#include <cstdint>
#include <filesystem>

#include "platform/Platform.h"

namespace verno {

struct World;

// Program entry: installs the window's handlers, titles the application and activates the
// main window, which runs the program. Returns 0 when at least one run was started, 1 when
// the start-up checks stopped the program.
int RunProgram(World& world, Platform& platform);

// The main window's activation handler. The first activation runs the whole program and
// returns when it ends; a later one only asks the application to end.
void Main(World& world, Platform& platform);

// Once per process: mouse and display checks, the window, the data-file check, then the runs.
void StartUpSequence(World& world, Platform& platform);

// One simulation run, from the black panel to the removal of the fonts, in its phases:
// OpenRun, InitialiseRun, RunStartPanel, LoadTimetables, StartFromSavedState or
// StartFromSituation, ReadyToRun, the pass loop, EndRun.
void RunSequence(World& world, Platform& platform);

// True when a width x height panel fits the screen at 16 or more bits per pixel (ColourDepth
// := the depth); otherwise shows the display check's message. The display mode itself is
// never changed.
bool ChangeDisplayMode(World& world, Platform& platform, int width, int height);

// Shows the main window over the whole screen.
void FitMainWindow(World& world, Platform& platform);

// Writes the panel as a PNG when the name ends in ".png" (any case), else as a BMP.
bool WriteScreenshot(const World& world, const std::filesystem::path& file);

// The main window's event handlers.
void CvaklaMys(World& world, Platform& platform, std::uint8_t button, std::uint8_t modifiers, int x, int y);
void CtiKlavesnici(World& world, Platform& platform, std::uint16_t key, std::uint8_t modifiers);
void PaintBox1MouseMove(World& world, int x, int y);

// Routes the platform's events to the handlers above.
class ShellHandler final : public PlatformHandler {
 public:
  ShellHandler(World& world, Platform& platform) : world_(world), platform_(platform) {}

  void OnActivate() override;
  void OnMouseDown(std::uint8_t button, std::uint8_t modifiers, int x, int y) override;
  void OnMouseMove(int x, int y) override;
  void OnKeyDown(std::uint16_t key, std::uint8_t modifiers) override;
  void OnClose() override;
  void OnPanelEvent(const ScriptEvent& event) override;
  void OnScreenshot(const std::filesystem::path& file) override;
  void OnSignalCommand(const ScriptEvent& event) override;
  ScriptMoment Moment() const override;

 private:
  World& world_;
  Platform& platform_;
};

}  // namespace verno

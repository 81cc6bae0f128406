#pragma once
// The loop that runs a simulation: pumping the window's events, the pass loop, the 10-ms tick
// with its once-a-second block, the focus watch and the screen mode.

#include <cstdint>

namespace verno {

struct World;
class Platform;

// Reads the wall clock, offers the surface for display, and lets the window handle its events
// five times (PumpMessages) or once (PumpOnce). Event handlers run inside these calls.
void PumpMessages(World& world, Platform& platform);
void PumpOnce(World& world, Platform& platform);

// Pumps until the wall clock's tenth digit has changed n times (about n tenths of a second),
// waiting for each next hundredth in between; WaitTenths(0) pumps once.
void WaitTenths(World& world, Platform& platform, int n);

// Records whether the desktop's taskbar shows; full screen covers it by itself.
void ShowTaskbar(World& world, bool shown);

// Minimised, or the panel back full screen and redrawn. Nothing once ProgramEnded is set.
enum class ScreenMode : std::uint8_t { Minimised, FullScreen };
void SetScreenMode(World& world, Platform& platform, ScreenMode mode);

// First step of every pass: the taskbar shows while the window has no focus, and a panel
// minimised from its own command comes back when the window has the focus again.
void WatchFocus(World& world, Platform& platform);

// The work of one 10-ms tick: one PumpOnce, then the steps of the tick table (shell/TickSteps.h)
// in their order, each that is due recorded in the trace and run, with the pumps of its row.
void RunTick(World& world, Platform& platform);

// Passes until RunEnded: watch the focus, pump, advance the pass clock, run a tick when one is
// due, otherwise wait for the next hundredth.
void RunPassLoop(World& world, Platform& platform);

// Ends the run and the program, as "Ukončení programu" does.
void EndProgram(World& world);

// Ends the program when the run has reached the end set from the command line.
void CheckRunLimit(World& world);

}  // namespace verno

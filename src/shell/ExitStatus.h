#pragma once
// The exit statuses of verno7.

namespace verno {

// A run took place, or the user closed the window before it.
inline constexpr int kExitDone = 0;
// A start-up check stopped the program (the work folder, the display, the data files), or the
// final screenshot could not be written.
inline constexpr int kExitStopped = 1;
// A wrong argument or a bad script: nothing ran.
inline constexpr int kExitWrongArguments = 2;
// Without a display, the run ended with events of its script never delivered.
inline constexpr int kExitScriptLeftOver = 2;

}  // namespace verno

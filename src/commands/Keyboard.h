#pragma once
// The keys the main window reacts to. Most act on what lies under the mouse's last position
// (world.shell.MouseX, MouseY): the key says what to do, the pointer with which train or track.
// A key is matched only with exactly the modifiers of its row; any other set does nothing.

#include <cstdint>

namespace verno {

struct World;
class Platform;

// What a key leaves to the shell, which owns the pause, the end of the program and screenshots.
enum class ShellRequest : std::uint8_t {
  None,
  TogglePause,       // F10
  EndFromPause,      // Enter on the pause screen: the pause off, then the program ends
  EndProgram,        // Alt+F4
  EndWithoutSaving,  // Shift+F10: the state is not saved on the way out
  SaveScreenshot,    // Alt+F2
};

ShellRequest OnKeyDown(World& world, Platform& platform, std::uint16_t key, std::uint8_t modifiers);

// The speed settings' cycles: 1 -> 2 -> 3 -> 1 up, 3 -> 2 -> 1 -> 3 down.
std::uint8_t SpeedUp(std::uint8_t speed);
std::uint8_t SpeedDown(std::uint8_t speed);
// The extra-train frequency: up 0 -> 1 .. 8 -> 0, down stopping at 0.
std::uint8_t FrequencyUp(std::uint8_t frequency);
std::uint8_t FrequencyDown(std::uint8_t frequency);

}  // namespace verno

#pragma once
// Input as the panel's handlers receive it: mouse button codes, the modifier set and the
// key codes of the keyboard commands (the virtual-key numbering the commands are written in).

#include <cstdint>
#include <optional>
#include <string_view>

namespace verno {

// Mouse buttons of a press on the panel.
inline constexpr std::uint8_t kMouseLeft = 1;
inline constexpr std::uint8_t kMouseRight = 2;
inline constexpr std::uint8_t kMouseMiddle = 4;

// Modifier set of a key or mouse event, one bit per key held.
inline constexpr std::uint8_t kShiftHeld = 1;
inline constexpr std::uint8_t kCtrlHeld = 4;
inline constexpr std::uint8_t kAltHeld = 8;

// Key codes.
namespace vk {
inline constexpr std::uint16_t kBack = 0x08;
inline constexpr std::uint16_t kTab = 0x09;
inline constexpr std::uint16_t kReturn = 0x0D;
inline constexpr std::uint16_t kShift = 0x10;
inline constexpr std::uint16_t kControl = 0x11;
inline constexpr std::uint16_t kMenu = 0x12;  // Alt
inline constexpr std::uint16_t kPause = 0x13;
inline constexpr std::uint16_t kEscape = 0x1B;
inline constexpr std::uint16_t kSpace = 0x20;
inline constexpr std::uint16_t kPrior = 0x21;
inline constexpr std::uint16_t kNext = 0x22;
inline constexpr std::uint16_t kEnd = 0x23;
inline constexpr std::uint16_t kHome = 0x24;
inline constexpr std::uint16_t kLeft = 0x25;
inline constexpr std::uint16_t kUp = 0x26;
inline constexpr std::uint16_t kRight = 0x27;
inline constexpr std::uint16_t kDown = 0x28;
inline constexpr std::uint16_t kInsert = 0x2D;
inline constexpr std::uint16_t kDelete = 0x2E;
inline constexpr std::uint16_t k0 = 0x30;  // '0' .. '9' are 0x30 .. 0x39, 'A' .. 'Z' 0x41 .. 0x5A
inline constexpr std::uint16_t kA = 0x41;
inline constexpr std::uint16_t kNumpad0 = 0x60;  // .. 0x69
inline constexpr std::uint16_t kMultiply = 0x6A;
inline constexpr std::uint16_t kAdd = 0x6B;
inline constexpr std::uint16_t kSubtract = 0x6D;
inline constexpr std::uint16_t kDecimal = 0x6E;
inline constexpr std::uint16_t kDivide = 0x6F;
inline constexpr std::uint16_t kF1 = 0x70;  // .. F12 = 0x7B
inline constexpr std::uint16_t kOemPlus = 0xBB;
inline constexpr std::uint16_t kOemComma = 0xBC;
inline constexpr std::uint16_t kOemMinus = 0xBD;
inline constexpr std::uint16_t kOemPeriod = 0xBE;
}  // namespace vk

// Key code of a key name of the scenario scripts: F1..F12, Enter, Esc, Space, Up, Down,
// 0..9, KP+, KP-.
std::optional<std::uint16_t> KeyCodeOfName(std::string_view name);

}  // namespace verno

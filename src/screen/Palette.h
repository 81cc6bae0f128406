#pragma once
// The 22 colours that every element state, text and box refers to by index.

#include <array>
#include <cstdint>

namespace verno {

using Rgb = std::uint32_t;  // 0xRRGGBB

constexpr Rgb MakeRgb(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  return (static_cast<Rgb>(r) << 16) | (static_cast<Rgb>(g) << 8) | b;
}

inline constexpr int kPaletteSize = 22;
inline constexpr std::uint8_t kDirectColour = 128;  // index kept for a pixel drawn in a direct RGB colour

using Palette = std::array<Rgb, kPaletteSize>;

inline constexpr Palette kDefaultPalette = {
    MakeRgb(0, 0, 0),       MakeRgb(8, 8, 64),      MakeRgb(0, 160, 16),  MakeRgb(0, 168, 168),
    MakeRgb(152, 0, 0),     MakeRgb(160, 148, 136), MakeRgb(184, 96, 0),  MakeRgb(84, 84, 88),
    MakeRgb(120, 120, 123), MakeRgb(72, 72, 240),   MakeRgb(0, 192, 0),   MakeRgb(0, 192, 192),
    MakeRgb(255, 5, 5),     MakeRgb(170, 58, 170),  MakeRgb(240, 192, 0), MakeRgb(224, 224, 226),
    MakeRgb(32, 32, 128),   MakeRgb(255, 80, 64),   MakeRgb(0, 64, 239),  MakeRgb(208, 48, 40),
    MakeRgb(160, 160, 160), MakeRgb(68, 68, 68),
};

}  // namespace verno

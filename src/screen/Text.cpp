/*
 * Draws text by writing glyph bits straight into the surface's RGB and index planes. A call
 * chooses a face, measures the text and records its width before it looks at the colour, so a
 * colour outside the palette draws nothing but still reports the width.
 */
#include "screen/Text.h"

#include <algorithm>
#include <bit>
#include <cstdint>

#include "screen/Draw.h"
#include "screen/Fonts.h"
#include "world/World.h"

namespace verno {
namespace {

// Falls back from the requested face to spec8, then to the earliest installed one; null only when
// no face is installed.
const BitmapFont* FaceFor(const World& world, std::string_view fontName) {
  if (const BitmapFont* font = FindFont(world, fontName)) return font;
  if (const BitmapFont* font = FindFont(world, "spec8")) return font;
  return world.screen.fonts.empty() ? nullptr : &world.screen.fonts.front();
}

int TextWidth(const BitmapFont& font, std::string_view text) {
  int width = 0;
  for (char c : text) width += font.glyphs[static_cast<unsigned char>(c)].advance;
  return width;
}

void DrawGlyphs(Surface& surface, const BitmapFont& font, int x, int y, std::string_view text, Rgb rgb,
                std::uint8_t index) {
  // Fetching the planes marks the surface as changed, so the direct writes below need no call per
  // pixel, but must do their own clipping.
  Rgb* rgbPlane = surface.MutableRgbPlane().data();
  std::uint8_t* indexPlane = surface.MutableIndexPlane().data();
  const int baseline = y + font.ascent;
  int pen = x;
  for (char c : text) {
    const Glyph& glyph = font.glyphs[static_cast<unsigned char>(c)];
    const int left = pen + glyph.left;
    // A glyph's top is measured upwards from the baseline: y = 100, ascent 12 and top 9 start it
    // at row 103.
    const int top = baseline - glyph.top;
    // Whole glyphs off the surface cost one test.
    if (left < kScreenWidth && left + 32 > 0 && top < kScreenHeight && top + glyph.rows > 0) {
      for (int r = 0; r < glyph.rows; ++r) {
        const int py = top + r;
        if (py < 0 || py >= kScreenHeight) continue;
        std::uint32_t bits = font.bits[glyph.firstRow + r];
        while (bits != 0) {
          const int px = left + std::countr_zero(bits);
          // Clears the lowest set bit, so the loop runs once per lit pixel: 5 gives columns 0 and
          // 2.
          bits &= bits - 1;
          if (px < 0 || px >= kScreenWidth) continue;
          const int i = py * kScreenWidth + px;
          rgbPlane[i] = rgb;
          indexPlane[i] = index;
        }
      }
    }
    pen += glyph.advance;
  }
}

}  // namespace

void TextOut(World& world, int x, int y, int colour, std::string_view text, std::string_view fontName,
             bool underline) {
  const BitmapFont* font = FaceFor(world, fontName);
  if (font == nullptr || text.empty()) {
    world.screen.LastTextWidth = 0;
    return;
  }
  const int width = TextWidth(*font, text);
  // Clamped so that a width of 70000 is recorded as 65535 instead of wrapping to 4464.
  world.screen.LastTextWidth = static_cast<std::uint16_t>(std::clamp(width, 0, 0xFFFF));
  if (colour < 0 || colour >= kPaletteSize) return;
  DrawGlyphs(world.screen.surface, *font, x, y, text, world.screen.palette[colour],
             static_cast<std::uint8_t>(colour));
  // DrawLine sets both end pixels, hence the - 1: width 24 at x = 10 covers 10..33.
  if (underline && width > 0) DrawLine(world, x, y + font->ascent, x + width - 1, y + font->ascent, colour);
}

void TextOutSpec8(World& world, int x, int y, int colour, std::string_view text) {
  TextOut(world, x, y, colour, text, "spec8", false);
}

}  // namespace verno

#pragma once
// A bitmap font as the panel draws it: every glyph of the 256 Windows-1250 codes rendered
// once at install time into rows of bits, so drawing text never calls the font library.

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace verno {

struct Glyph {
  std::int16_t advance = 0;  // pen movement in pixels
  std::int16_t left = 0;     // first column, relative to the pen
  std::int16_t top = 0;      // rows above the baseline
  std::uint16_t rows = 0;
  std::uint32_t firstRow = 0;  // index into BitmapFont::bits
};

struct BitmapFont {
  std::string family;          // as the font file names it; looked up case-insensitively
  std::filesystem::path file;  // where it was installed from
  int ascent = 0;              // rows from the top of a text line to its baseline
  int descent = 0;             // rows below the baseline
  std::array<Glyph, 256> glyphs;
  // One word per glyph row, bit c set = column c lit. The panel fonts are at most
  // 8 pixels wide; columns beyond 32 are dropped.
  std::vector<std::uint32_t> bits;
};

}  // namespace verno

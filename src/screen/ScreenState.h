#pragma once
// Drawing surface, palette and fonts of the panel.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "screen/BitmapFont.h"
#include "screen/Palette.h"
#include "screen/Surface.h"

namespace verno {

// A font file as it was read the first time: its face, or nothing when it is no bitmap font.
struct ReadFontFile {
  std::filesystem::path path;
  std::optional<BitmapFont> font;
};

struct ScreenState {
  Surface surface;
  Palette palette = kDefaultPalette;    // entry 11 follows the time of day
  std::vector<BitmapFont> fonts;        // installed faces, in install order
  std::vector<ReadFontFile> fontFiles;  // every font file read: each is read once a program
  std::uint16_t LastTextWidth = 0;      // pixel width of the last text drawn
  bool FontInstalled = false;           // result of the last font install
};

}  // namespace verno

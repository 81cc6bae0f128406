#pragma once
// Drawing surface, palette and fonts of the panel.

#include <cstdint>
#include <vector>

#include "screen/BitmapFont.h"
#include "screen/Palette.h"
#include "screen/Surface.h"

namespace verno {

struct ScreenState {
  Surface surface;
  Palette palette = kDefaultPalette;  // entry 11 follows the time of day
  std::vector<BitmapFont> fonts;      // installed faces, in install order
  std::uint16_t LastTextWidth = 0;    // pixel width of the last text drawn
  bool FontInstalled = false;         // result of the last font install
};

}  // namespace verno

#pragma once
// Where the 800 x 600 panel lies in a window: the largest whole scale that fits (at least 1),
// centred; and the panel pixel under a window pixel.

#include <algorithm>
#include <optional>

#include "core/ScreenSize.h"

namespace verno {

struct PanelGeometry {
  int scale = 1;
  int left = 0, top = 0;  // window pixel of the panel's top-left corner (negative when it does not fit)

  static PanelGeometry Fit(int windowWidth, int windowHeight) {
    PanelGeometry g;
    g.scale = std::max(1, std::min(windowWidth / kScreenWidth, windowHeight / kScreenHeight));
    g.left = (windowWidth - kScreenWidth * g.scale) / 2;
    g.top = (windowHeight - kScreenHeight * g.scale) / 2;
    return g;
  }

  struct Point {
    int x, y;
  };

  // The panel pixel under window pixel (wx, wy), none outside the panel.
  std::optional<Point> PanelPixel(int wx, int wy) const {
    const int dx = wx - left, dy = wy - top;
    if (dx < 0 || dy < 0) return std::nullopt;
    const int x = dx / scale, y = dy / scale;
    if (x >= kScreenWidth || y >= kScreenHeight) return std::nullopt;
    return Point{x, y};
  }

  // The window pixel at the centre of panel pixel (x, y).
  Point WindowPixel(int x, int y) const {
    return {left + x * scale + scale / 2, top + y * scale + scale / 2};
  }
};

}  // namespace verno

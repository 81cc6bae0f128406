#pragma once
// The size of the panel surface that everything is drawn on, in pixels. The display mode is
// never changed: the window shows the surface scaled.

namespace verno {

inline constexpr int kScreenWidth = 800;
inline constexpr int kScreenHeight = 600;

// A rectangle of the panel, its edges included.
struct PanelRect {
  int left = 0, top = 0, right = 0, bottom = 0;
  constexpr bool Contains(int x, int y) const { return x >= left && x <= right && y >= top && y <= bottom; }
};

}  // namespace verno

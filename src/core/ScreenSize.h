#pragma once
// The size of the panel surface that everything is drawn on, in pixels. The display mode is
// never changed: the window shows the surface scaled.

namespace verno {

inline constexpr int kScreenWidth = 800;
inline constexpr int kScreenHeight = 600;

}  // namespace verno

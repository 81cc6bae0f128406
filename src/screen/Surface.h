#pragma once
// The 800 x 600 drawing surface. Per pixel it keeps the RGB colour and the palette index
// of the colour last drawn there (kDirectColour for a direct RGB colour), so reading back
// what was drawn is exact even when two palette entries share a colour or entry 11 changes.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/ScreenSize.h"
#include "screen/Palette.h"

namespace verno {

class Surface {
 public:
  static constexpr std::size_t kPixels = std::size_t{kScreenWidth} * kScreenHeight;

  Surface() : rgb_(kPixels, 0), index_(kPixels, 0) {}

  static constexpr bool Inside(int x, int y) {
    return x >= 0 && y >= 0 && x < kScreenWidth && y < kScreenHeight;
  }

  // Pixels outside the surface are ignored.
  void Set(int x, int y, Rgb rgb, std::uint8_t index) {
    if (!Inside(x, y)) return;
    const int i = y * kScreenWidth + x;
    rgb_[i] = rgb;
    index_[i] = index;
    ++version_;
  }
  Rgb RgbAt(int x, int y) const { return Inside(x, y) ? rgb_[y * kScreenWidth + x] : 0; }
  std::uint8_t IndexAt(int x, int y) const { return Inside(x, y) ? index_[y * kScreenWidth + x] : 0; }

  // Row-major planes, kScreenWidth x kScreenHeight.
  const std::vector<Rgb>& RgbPlane() const { return rgb_; }
  const std::vector<std::uint8_t>& IndexPlane() const { return index_; }
  std::vector<Rgb>& MutableRgbPlane() {
    ++version_;
    return rgb_;
  }
  std::vector<std::uint8_t>& MutableIndexPlane() {
    ++version_;
    return index_;
  }

  // Grows whenever a pixel may have changed; the window repaints when it differs from the last one shown.
  std::uint64_t Version() const { return version_; }

 private:
  std::vector<Rgb> rgb_;
  std::vector<std::uint8_t> index_;
  std::uint64_t version_ = 0;
};

}  // namespace verno

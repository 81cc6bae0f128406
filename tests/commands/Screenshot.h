#pragma once
// A screenshot a headless run wrote, read back pixel by pixel.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/ElementCode.h"
#include "core/Files.h"
#include "core/ScreenSize.h"
#include "panel/TrackDrawing.h"
#include "screen/Palette.h"
#include "world/World.h"

namespace verno::testing {

// A 24-bit BMP screenshot of the panel, bottom row first.
class Screenshot {
 public:
  explicit Screenshot(const std::filesystem::path& file) : bytes_(ReadWholeFile(file).value_or("")) {}
  bool ok() const { return bytes_.size() == kHeader + kStride * kScreenHeight; }
  Rgb At(int x, int y) const {
    const std::size_t at = kHeader + kStride * static_cast<std::size_t>(kScreenHeight - 1 - y) + 3u * x;
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(bytes_[at + i]); };
    return MakeRgb(byte(2), byte(1), byte(0));
  }
  // Pixels of the box (inclusive) in the colour.
  int Count(int x1, int y1, int x2, int y2, Rgb colour) const {
    int n = 0;
    for (int y = y1; y <= y2; ++y)
      for (int x = x1; x <= x2; ++x) n += At(x, y) == colour;
    return n;
  }

 private:
  static constexpr std::size_t kHeader = 54, kStride = 3 * kScreenWidth;
  std::string bytes_;
};

// Pixels of a route's track sections in a colour, per section: the rows round each section's
// row across the columns its drawing covers.
inline std::vector<int> SectionPixels(const World& world, const Screenshot& picture, std::string_view path,
                                      Rgb colour) {
  std::vector<int> counts;
  for (std::size_t k = 2; k <= CodeCount(path); ++k) {
    const auto [kind, n] = SplitCode(CodeAt(path, k));
    if (kind != kTrackSectionKind) continue;
    const TrackSection& s = world.layout.TrackSections[n];
    const SectionExtent extent = TrackSectionExtent(s);
    if (extent.empty) continue;
    counts.push_back(picture.Count(extent.left, s.Y - 1, extent.right, s.Y + 1, colour));
  }
  return counts;
}

}  // namespace verno::testing

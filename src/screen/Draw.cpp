#include "screen/Draw.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "world/World.h"

namespace verno {
namespace {

bool IsPaletteColour(int colour) {
  return colour >= 0 && colour < kPaletteSize;
}

// Integer Bresenham along the major axis, from the end with the smaller major coordinate.
// At step i the minor offset is i * minorLength / majorLength rounded to the nearest, halves
// down, which is what the usual error-term loop yields; starting from that closed form lets
// the loop begin at the first step inside the surface, so clipping costs nothing and far-away
// ends never make it run long. plot(major, minor) receives every pixel of the clipped range.
template <class Plot>
void WalkLine(std::int64_t major1, std::int64_t minor1, std::int64_t major2, std::int64_t minor2,
              std::int64_t majorLimit, Plot plot) {
  if (major2 < major1) {
    std::swap(major1, major2);
    std::swap(minor1, minor2);
  }
  const std::int64_t length = major2 - major1;  // >= |minor2 - minor1|
  const std::int64_t rise = minor2 >= minor1 ? minor2 - minor1 : minor1 - minor2;
  const std::int64_t step = minor2 >= minor1 ? 1 : -1;
  const std::int64_t first = std::max<std::int64_t>(0, -major1);
  const std::int64_t last = std::min<std::int64_t>(length, majorLimit - 1 - major1);
  if (first > last) return;
  if (length == 0) {
    plot(major1, minor1);
    return;
  }
  const std::int64_t denominator = 2 * length;
  const std::int64_t numerator = 2 * first * rise + length - 1;
  std::int64_t minor = minor1 + step * (numerator / denominator);
  std::int64_t remainder = numerator % denominator;
  for (std::int64_t i = first; i <= last; ++i) {
    plot(major1 + i, minor);
    remainder += 2 * rise;
    if (remainder >= denominator) {
      remainder -= denominator;
      minor += step;
    }
  }
}

// Fills the clipped rectangle in both planes.
void FillRect(Surface& surface, int x1, int y1, int x2, int y2, Rgb rgb, std::uint8_t index) {
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  x1 = std::max(x1, 0);
  y1 = std::max(y1, 0);
  x2 = std::min(x2, kScreenWidth - 1);
  y2 = std::min(y2, kScreenHeight - 1);
  if (x1 > x2 || y1 > y2) return;
  Rgb* rgbPlane = surface.MutableRgbPlane().data();
  std::uint8_t* indexPlane = surface.MutableIndexPlane().data();
  const int width = x2 - x1 + 1;
  for (int y = y1; y <= y2; ++y) {
    const int row = y * kScreenWidth + x1;
    std::fill_n(rgbPlane + row, width, rgb);
    std::fill_n(indexPlane + row, width, index);
  }
}

}  // namespace

void DrawLine(World& world, int x1, int y1, int x2, int y2, int colour) {
  if (!IsPaletteColour(colour)) return;
  Surface& surface = world.screen.surface;
  Rgb* rgbPlane = surface.MutableRgbPlane().data();
  std::uint8_t* indexPlane = surface.MutableIndexPlane().data();
  const Rgb rgb = world.screen.palette[colour];
  const auto index = static_cast<std::uint8_t>(colour);
  const auto plot = [&](std::int64_t x, std::int64_t y) {
    const std::int64_t i = y * kScreenWidth + x;
    rgbPlane[i] = rgb;
    indexPlane[i] = index;
  };
  const std::int64_t dx = std::llabs(std::int64_t{x2} - x1);
  const std::int64_t dy = std::llabs(std::int64_t{y2} - y1);
  if (dx >= dy) {
    WalkLine(x1, y1, x2, y2, kScreenWidth, [&](std::int64_t x, std::int64_t y) {
      if (y >= 0 && y < kScreenHeight) plot(x, y);
    });
  } else {
    WalkLine(y1, x1, y2, x2, kScreenHeight, [&](std::int64_t y, std::int64_t x) {
      if (x >= 0 && x < kScreenWidth) plot(x, y);
    });
  }
}

void Frame(World& world, int x1, int y1, int x2, int y2, int colour) {
  DrawLine(world, x1, y1, x2, y1, colour);
  DrawLine(world, x1, y2, x2, y2, colour);
  DrawLine(world, x1, y1, x1, y2, colour);
  DrawLine(world, x2, y1, x2, y2, colour);
}

void FilledBox(World& world, int x1, int y1, int x2, int y2, int colour) {
  if (!IsPaletteColour(colour)) return;
  FillRect(world.screen.surface, x1, y1, x2, y2, world.screen.palette[colour],
           static_cast<std::uint8_t>(colour));
}

void FilledBoxRgb(World& world, int x1, int y1, int x2, int y2, Rgb rgb) {
  FillRect(world.screen.surface, x1, y1, x2, y2, rgb & 0xFFFFFF, kDirectColour);
}

void CopyRect(World& world, int x1, int y1, int x2, int y2, int dx, int dy) {
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  // Clip the source so that it and its destination both lie on the surface.
  x1 = std::max({x1, 0, -dx});
  y1 = std::max({y1, 0, -dy});
  x2 = std::min({x2, kScreenWidth - 1, kScreenWidth - 1 - dx});
  y2 = std::min({y2, kScreenHeight - 1, kScreenHeight - 1 - dy});
  if (x1 > x2 || y1 > y2) return;
  Surface& surface = world.screen.surface;
  Rgb* rgbPlane = surface.MutableRgbPlane().data();
  std::uint8_t* indexPlane = surface.MutableIndexPlane().data();
  const int width = x2 - x1 + 1;
  // Rows in the order that never reads a row already overwritten.
  const int first = dy > 0 ? y2 : y1, last = dy > 0 ? y1 : y2, step = dy > 0 ? -1 : 1;
  for (int y = first;; y += step) {
    const int from = y * kScreenWidth + x1, to = (y + dy) * kScreenWidth + x1 + dx;
    std::memmove(rgbPlane + to, rgbPlane + from, sizeof(Rgb) * static_cast<std::size_t>(width));
    std::memmove(indexPlane + to, indexPlane + from, static_cast<std::size_t>(width));
    if (y == last) break;
  }
}

void PutPixel(World& world, int x, int y, int colour) {
  if (!IsPaletteColour(colour)) return;
  world.screen.surface.Set(x, y, world.screen.palette[colour], static_cast<std::uint8_t>(colour));
}

void PutPixelRgb(World& world, int x, int y, Rgb rgb) {
  world.screen.surface.Set(x, y, rgb & 0xFFFFFF, kDirectColour);
}

std::uint8_t PixelColourIndex(const World& world, int x, int y) {
  return world.screen.surface.IndexAt(x, y);
}

}  // namespace verno

#pragma once
// The surface as image files: a 24-bit BMP and an RGB PNG of the whole panel, and an 8-bit
// BMP of the palette indices of a rectangle (exactly comparable, and viewable, since its
// colour table holds the default palette; kDirectColour shows as magenta). A file is written
// beside its target and renamed over it, so a failure never leaves half a file.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "screen/Surface.h"

namespace verno {

bool WriteBmp(const Surface& surface, const std::filesystem::path& file);
bool WritePng(const Surface& surface, const std::filesystem::path& file);

struct IndexImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;  // row-major from the top row

  bool operator==(const IndexImage&) const = default;
};

// The palette indices of the rectangle at (x, y); pixels outside the surface read 0.
IndexImage IndexImageOf(const Surface& surface, int x, int y, int width, int height);

bool WriteIndexImage(const IndexImage& image, const std::filesystem::path& file);
bool WriteIndexImage(const Surface& surface, int x, int y, int width, int height,
                     const std::filesystem::path& file);

// Reads an uncompressed 8-bit BMP as written above; nothing when the file is not one.
std::optional<IndexImage> ReadIndexImage(const std::filesystem::path& file);

}  // namespace verno

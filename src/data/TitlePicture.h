#pragma once
// The title picture of the data-file check screen: a JPEG file decoded by libjpeg into RGB
// pixels and drawn pixel by pixel with its top-left corner at (80, 40).

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "screen/Palette.h"

namespace verno {

struct World;

inline constexpr int kTitlePictureX = 80;
inline constexpr int kTitlePictureY = 40;

struct RgbPicture {
  int width = 0, height = 0;
  std::vector<Rgb> pixels;  // row-major from the top row
};

// Decodes a JPEG image of at most maxWidth x maxHeight pixels. Anything libjpeg cannot decode
// cleanly (not a JPEG, truncated, corrupt data) or a larger picture gives none and the reason.
std::optional<RgbPicture> DecodeJpeg(std::string_view bytes, int maxWidth, int maxHeight, std::string& error);

// Draws the title picture file at (80, 40); nothing when it cannot be read or decoded or does
// not fit the panel there. True when it was drawn.
bool DrawTitlePicture(World& world, const std::filesystem::path& file);

}  // namespace verno

#pragma once
// Drawing tests compare the palette indices of a rectangle with a committed reference image
// under tests/fixtures/golden/. scripts/update-golden runs them with VERNO_UPDATE_GOLDEN=1 to
// write the references instead (and, with VERNO_GOLDEN_PREVIEW naming a folder, enlarged PNG
// copies to look at before they are committed).

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "screen/Draw.h"
#include "screen/ImageFiles.h"
#include "screen/Surface.h"
#include "world/World.h"

namespace verno::testing {

inline std::filesystem::path GoldenDir() {
  return std::filesystem::path(VERNO_SOURCE_DIR) / "tests" / "fixtures" / "golden";
}

// The enlarged copy of a reference: its file name in the preview folder and its scale.
struct GoldenPreview {
  std::string name;
  int scale = 1;
};

inline bool UpdatingGolden() {
  const char* flag = std::getenv("VERNO_UPDATE_GOLDEN");
  return flag != nullptr && std::string(flag) == "1";
}

// The image enlarged onto a panel-sized surface on a dark grey ground; an image wider than the
// panel is cut into bands that fit its width, stacked with a gap of two pixels.
inline void WriteGoldenPreview(const IndexImage& image, const GoldenPreview& preview) {
  const char* folder = std::getenv("VERNO_GOLDEN_PREVIEW");
  if (folder == nullptr) return;
  const int scale = preview.scale;
  const int band = kScreenWidth / scale;
  World canvas;
  FilledBoxRgb(canvas, 0, 0, kScreenWidth - 1, kScreenHeight - 1, MakeRgb(40, 40, 40));
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      const int left = x % band * scale;
      const int top = (x / band * (image.height + 2) + y) * scale;
      FilledBox(canvas, left, top, left + scale - 1, top + scale - 1, image.pixels[y * image.width + x]);
    }
  }
  ASSERT_TRUE(WritePng(canvas.screen.surface, std::filesystem::path(folder) / preview.name));
}

// Compares drawn with the reference file, or writes it (and skips the test) when updating.
inline void ExpectMatchesGolden(const IndexImage& drawn, const std::filesystem::path& reference,
                                const GoldenPreview& preview) {
  if (UpdatingGolden()) {
    std::filesystem::create_directories(reference.parent_path());
    ASSERT_TRUE(WriteIndexImage(drawn, reference));
    WriteGoldenPreview(drawn, preview);
    GTEST_SKIP() << "reference written: " << reference;
  }
  const std::optional<IndexImage> expected = ReadIndexImage(reference);
  ASSERT_TRUE(expected.has_value()) << reference << " is missing: run scripts/update-golden";
  ASSERT_EQ(expected->width, drawn.width);
  ASSERT_EQ(expected->height, drawn.height);
  int differing = 0;
  for (std::size_t i = 0; i < drawn.pixels.size(); ++i) differing += drawn.pixels[i] != expected->pixels[i];
  EXPECT_EQ(differing, 0) << "pixels differing from " << reference;
}

}  // namespace verno::testing

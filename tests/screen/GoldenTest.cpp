// Each face draws a line of Czech capitals and digits; the palette indices of its rectangle
// must equal the committed reference in tests/fixtures/golden/. scripts/update-golden runs
// this with VERNO_UPDATE_GOLDEN=1 to write the references (and, with VERNO_GOLDEN_PREVIEW
// naming a folder, enlarged PNG copies to look at) instead of comparing.

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <string>

#include "ScreenFixture.h"
#include "core/Cp1250.h"
#include "screen/BitmapFont.h"
#include "screen/Draw.h"
#include "screen/Fonts.h"
#include "screen/ImageFiles.h"
#include "screen/Text.h"
#include "world/World.h"

namespace verno {
namespace {

using testing::AssetDir;

constexpr std::string_view kSample = "ČŘŠŽĚÁÉÍÝÚŮĎŤŇÓ 0123456789 ABCXYZ"_cz;
constexpr int kMargin = 3;
constexpr int kPreviewScale = 6;

// tests/fixtures/golden/<face in lower case>.bmp
std::filesystem::path GoldenFile(std::string_view face) {
  std::string name(face);
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return std::filesystem::path(VERNO_SOURCE_DIR) / "tests" / "fixtures" / "golden" / (name + ".bmp");
}

bool Updating() {
  const char* flag = std::getenv("VERNO_UPDATE_GOLDEN");
  return flag != nullptr && std::string(flag) == "1";
}

// The image enlarged onto a panel-sized surface for a person to look at, cut into bands
// that fit the width and stacked.
void WritePreview(const IndexImage& image, std::string_view name) {
  const char* folder = std::getenv("VERNO_GOLDEN_PREVIEW");
  if (folder == nullptr) return;
  constexpr int kBand = kScreenWidth / kPreviewScale;
  World canvas;
  FilledBoxRgb(canvas, 0, 0, 799, 599, MakeRgb(40, 40, 40));
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      const int colour = image.pixels[y * image.width + x];
      const int left = x % kBand * kPreviewScale;
      const int top = (x / kBand * (image.height + 2) + y) * kPreviewScale;
      FilledBox(canvas, left, top, left + kPreviewScale - 1, top + kPreviewScale - 1, colour);
    }
  }
  ASSERT_TRUE(WritePng(canvas.screen.surface, std::filesystem::path(folder) / (std::string(name) + ".png")));
}

class GoldenText : public ::testing::TestWithParam<const char*> {};

TEST_P(GoldenText, SampleLineMatchesTheReference) {
  const std::string face = GetParam();
  World world;
  world.paths.assetDir = AssetDir();
  InstallPanelFonts(world);
  const BitmapFont* font = FindFont(world, face);
  ASSERT_NE(font, nullptr) << face;

  constexpr int x = 40, y = 30;
  TextOut(world, x, y, 15, kSample, face, false);
  const int width = world.screen.LastTextWidth + 2 * kMargin;
  const int height = font->ascent + font->descent + 2 * kMargin;
  const IndexImage drawn = IndexImageOf(world.screen.surface, x - kMargin, y - kMargin, width, height);

  if (Updating()) {
    ASSERT_TRUE(WriteIndexImage(drawn, GoldenFile(face)));
    WritePreview(drawn, face);
    GTEST_SKIP() << "reference written: " << GoldenFile(face);
  }
  const std::optional<IndexImage> reference = ReadIndexImage(GoldenFile(face));
  ASSERT_TRUE(reference.has_value()) << GoldenFile(face) << " is missing: run scripts/update-golden";
  ASSERT_EQ(reference->width, drawn.width);
  ASSERT_EQ(reference->height, drawn.height);
  int differing = 0;
  for (std::size_t i = 0; i < drawn.pixels.size(); ++i) differing += drawn.pixels[i] != reference->pixels[i];
  EXPECT_EQ(differing, 0) << "pixels differing from " << GoldenFile(face);
}

INSTANTIATE_TEST_SUITE_P(Faces, GoldenText, ::testing::Values("spec8", "Fixedsys", "Terminal"));

}  // namespace
}  // namespace verno

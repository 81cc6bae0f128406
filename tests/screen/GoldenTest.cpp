// Each face draws a line of Czech capitals and digits; the palette indices of its rectangle
// must equal the committed reference in tests/fixtures/golden/ (see GoldenImage.h).

#include <gtest/gtest.h>

#include <string>

#include "GoldenImage.h"
#include "ScreenFixture.h"
#include "core/Cp1250.h"
#include "core/TextFields.h"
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
  return testing::GoldenDir() / (AsciiLower(face) + ".bmp");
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

  testing::ExpectMatchesGolden(drawn, GoldenFile(face), {face + ".png", kPreviewScale});
}

INSTANTIATE_TEST_SUITE_P(Faces, GoldenText, ::testing::Values("spec8", "Fixedsys", "Terminal"));

}  // namespace
}  // namespace verno

/*
 * Draws text into the in-memory screen of a World and checks the result by pixel colours and by
 * LastTextWidth, which a later draw call overwrites. The fixture gives each test a new World with
 * three installed faces. Tests that need a blank surface or another set of fonts build a further
 * World of their own, so the pixels they find come from a single call.
 */
#include "screen/Text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>

#include "ScreenFixture.h"
#include "core/Cp1250.h"
#include "screen/BitmapFont.h"
#include "screen/Draw.h"
#include "screen/Fonts.h"
#include "world/World.h"

namespace verno {
namespace {

using testing::AssetDir;
using testing::LitPixels;
using testing::PixelSet;

class TextOutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    world.paths.assetDir = AssetDir();
    InstallPanelFonts(world);
    // A failed assertion here keeps the test body from running, so no test measures against an
    // incomplete set of faces.
    ASSERT_EQ(world.screen.fonts.size(), 3u);
  }
  World world;
};

TEST_F(TextOutTest, WidthIsTheSumOfAdvances) {
  struct Case {
    const char* face;
    int cell;
  };
  // The text has 9 characters, Č and the blank included, so spec8 gives 9 * 6 = 54. A face that is
  // not found falls back to spec8, so a width of 72 for "fixedsys" shows that the lookup ignores
  // case.
  for (const Case& c : {Case{"spec8", 6}, Case{"Fixedsys", 8}, Case{"fixedsys", 8}, Case{"Terminal", 5}}) {
    TextOut(world, 10, 10, 15, "ČAS 12:30"_cz, c.face, false);
    EXPECT_EQ(world.screen.LastTextWidth, 9 * c.cell) << c.face;
  }
  TextOutSpec8(world, 0, 0, 15, "AB");
  EXPECT_EQ(world.screen.LastTextWidth, 12);
}

TEST_F(TextOutTest, EmptyTextDrawsNothingAndHasWidthZero) {
  // Leaves a width of 18 and lit pixels behind, so the zero below must be set by the empty call
  // itself, which asks for an underline too.
  TextOutSpec8(world, 10, 10, 15, "ABC");
  const auto before = world.screen.surface.IndexPlane();
  TextOut(world, 10, 10, 15, "", "spec8", true);
  EXPECT_EQ(world.screen.LastTextWidth, 0);
  EXPECT_EQ(world.screen.surface.IndexPlane(), before);
}

// Every code of every face stays inside its cells: the text's top-left corner is (x, y).
TEST_F(TextOutTest, GlyphsLieInsideTheTextCellsBelowAndRightOfTheCorner) {
  std::string all;
  for (int code = 1; code < 256; ++code) all.push_back(static_cast<char>(code));
  for (const BitmapFont& font : world.screen.fonts) {
    World plain;
    // With one face installed, a fallback cannot bring in glyphs of another.
    plain.screen.fonts = {font};
    TextOut(plain, 20, 30, 15, all, font.family, false);
    const int width = plain.screen.LastTextWidth;
    const PixelSet lit = LitPixels(plain.screen.surface);
    ASSERT_FALSE(lit.empty()) << font.family;
    int top = 600, bottom = -1;
    for (auto [x, y] : lit) {
      ASSERT_GE(x, 20) << font.family;
      ASSERT_LT(x, 20 + width) << font.family;
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
    EXPECT_GE(top, 30) << font.family;
    EXPECT_LT(bottom, 30 + font.ascent + font.descent) << font.family;
    // Together with the lower bound above, the topmost lit row must be 30 or 31.
    EXPECT_LE(top, 31) << font.family << ": accents reach the top of the cell";
  }
}

TEST_F(TextOutTest, BackgroundIsTransparentAndTextTakesThePaletteColour) {
  FilledBox(world, 0, 0, 99, 19, 5);
  TextOut(world, 2, 2, 14, "ŽLUŤOUČKÝ"_cz, "spec8", false);
  int text = 0;
  for (int y = 0; y < 20; ++y) {
    // The loops cover just the filled box, so a background painted behind the letters would show
    // as an index other than 5 or 14.
    for (int x = 0; x < 100; ++x) {
      const auto index = PixelColourIndex(world, x, y);
      ASSERT_TRUE(index == 5 || index == 14) << x << "," << y;
      if (index == 14) {
        ++text;
        EXPECT_EQ(world.screen.surface.RgbAt(x, y), kDefaultPalette[14]);
      }
    }
  }
  // Without this count the loops would also pass if no text had been drawn.
  EXPECT_GT(text, 20);
}

TEST_F(TextOutTest, UnderlineRunsOneRowBelowTheBaselineAcrossTheText) {
  // The ascent rows are y to y + ascent - 1, so this is the first row below the baseline.
  const int x = 40, y = 50, row = y + FindFont(world, "spec8")->ascent;
  TextOut(world, x, y, 15, "ABC", "spec8", false);
  int plainRow = 0;
  // Three letters of 6 pixels span columns 40 to 57.
  for (int px = x; px < x + 18; ++px) plainRow += PixelColourIndex(world, px, row) == 15;
  ASSERT_LT(plainRow, 18) << "the row is not already full without the underline";

  TextOut(world, x, y, 15, "ABC", "spec8", true);
  for (int px = x; px < x + 18; ++px) EXPECT_EQ(PixelColourIndex(world, px, row), 15) << px;
  EXPECT_EQ(PixelColourIndex(world, x - 1, row), 0);
  EXPECT_EQ(PixelColourIndex(world, x + 18, row), 0);
}

TEST_F(TextOutTest, FaceNotInstalledFallsBackToSpec8ThenToAnyFace) {
  World reference;
  reference.paths.assetDir = AssetDir();
  InstallFont(reference, "spec8.bdf");
  // Same text, corner and colour as the fallback draw below, each on a blank surface, so the whole
  // planes can be compared.
  TextOutSpec8(reference, 5, 5, 15, "Příliš"_cz);

  TextOut(world, 5, 5, 15, "Příliš"_cz, "Arial", false);
  EXPECT_EQ(world.screen.surface.IndexPlane(), reference.screen.surface.IndexPlane());
  EXPECT_EQ(world.screen.LastTextWidth, 36);

  // With these two gone only Terminal is left, and four letters give 4 * 5 = 20.
  RemoveFont(world, "spec8.bdf");
  RemoveFont(world, "fixedsys.bdf");
  TextOutSpec8(world, 5, 100, 15, "ABCD");
  EXPECT_EQ(world.screen.LastTextWidth, 20) << "drawn in Terminal, 5 pixels a letter";

  RemoveFont(world, "terminal.bdf");
  const auto before = world.screen.surface.IndexPlane();
  TextOutSpec8(world, 5, 200, 15, "ABCD");
  EXPECT_EQ(world.screen.LastTextWidth, 0);
  EXPECT_EQ(world.screen.surface.IndexPlane(), before);
}

TEST_F(TextOutTest, TextAcrossTheEdgesIsClipped) {
  for (auto [x, y] : {std::pair{795, 100}, std::pair{-10, 100}, std::pair{100, 595}, std::pair{100, -5}}) {
    // A new World for each corner, so lit pixels from one position cannot satisfy the check for
    // the next.
    World edge;
    edge.screen.fonts = world.screen.fonts;
    TextOut(edge, x, y, 15, "WWWW", "Fixedsys", false);
    // Clipping does not shorten the width: 4 * 8 = 32 even where part of the text is off the
    // screen.
    EXPECT_EQ(edge.screen.LastTextWidth, 32);
    EXPECT_FALSE(LitPixels(edge.screen.surface).empty()) << x << "," << y;
  }
}

TEST_F(TextOutTest, ColourOutsideThePaletteDrawsNothing) {
  TextOutSpec8(world, 5, 5, 22, "ABC");
  EXPECT_TRUE(LitPixels(world.screen.surface).empty());
}

}  // namespace
}  // namespace verno

/*
 * Checks the drawing calls on a surface of 800 by 600 pixels that keeps two planes, a palette
 * index and an RGB value for each pixel. Tests draw into a fresh World, whose surface starts at
 * index 0, and compare the result with a set of expected pixels. LitPixels looks at the index
 * plane alone, so where the visible colour matters the RGB plane is read as well. Coordinates of
 * boxes, frames and copies include both corners, and what falls outside the surface is dropped.
 */
#include "screen/Draw.h"

#include <gtest/gtest.h>

#include <array>

#include "ScreenFixture.h"
#include "world/World.h"

namespace verno {
namespace {

using testing::LitPixels;
using testing::PixelSet;

// One line to draw and the pixels it must light. The ends may come in either order and lie off the
// surface. Since the set holds no colours or drawing order, a line and its reverse can share the
// same expectation.
struct LineCase {
  const char* name;
  int x1, y1, x2, y2;
  PixelSet expected;
};

// Expected sets follow from the exact line: at each step along the longer axis the other
// coordinate is the nearest integer, halves going towards the end with the smaller major
// coordinate; clipped lines keep the pixels the whole line has inside the surface.
const LineCase kLines[] = {
    {"single pixel", 5, 5, 5, 5, {{5, 5}}},
    {"horizontal", 2, 3, 6, 3, {{2, 3}, {3, 3}, {4, 3}, {5, 3}, {6, 3}}},
    {"vertical upwards", 4, 7, 4, 4, {{4, 4}, {4, 5}, {4, 6}, {4, 7}}},
    {"shallow", 0, 0, 5, 2, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 2}}},
    {"shallow reversed", 5, 2, 0, 0, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 2}}},
    {"steep", 0, 0, 2, 5, {{0, 0}, {0, 1}, {1, 2}, {1, 3}, {2, 4}, {2, 5}}},
    {"steep reversed", 2, 5, 0, 0, {{0, 0}, {0, 1}, {1, 2}, {1, 3}, {2, 4}, {2, 5}}},
    {"diagonal up-right", 0, 6, 3, 3, {{0, 6}, {1, 5}, {2, 4}, {3, 3}}},
    {"half steps down", 0, 0, 4, 1, {{0, 0}, {1, 0}, {2, 0}, {3, 1}, {4, 1}}},
    {"half steps up", 0, 1, 4, 0, {{0, 1}, {1, 1}, {2, 1}, {3, 0}, {4, 0}}},
    {"half steps reversed", 4, 1, 0, 0, {{0, 0}, {1, 0}, {2, 0}, {3, 1}, {4, 1}}},
    {"clipped at the left", -2, 0, 3, 3, {{0, 1}, {1, 2}, {2, 2}, {3, 3}}},
    {"clipped at the top, steep", 0, -2, 3, 3, {{1, 0}, {2, 1}, {2, 2}, {3, 3}}},
    {"clipped at the right and bottom", 797, 598, 803, 600, {{797, 598}, {798, 598}, {799, 599}}},
    {"wholly outside", -1000, -1000, -10, -5, {}},
    {"below the surface", 10, 600, 20, 700, {}},
};

// Worked example, "half steps down": from (0,0) to (4,1) the exact y at x = 2 is 0.5, and it goes
// to 0, the y at the end with the smaller x. Drawn from the other end it must still give (2,0).
TEST(DrawLine, SetsExactlyThePixelsOfTheLine) {
  for (const LineCase& line : kLines) {
    // A new world for each case, or pixels of earlier lines would count towards this one.
    World world;
    DrawLine(world, line.x1, line.y1, line.x2, line.y2, 12);
    EXPECT_EQ(LitPixels(world.screen.surface), line.expected) << line.name;
  }
}

// The ends are 4,000,000,000 apart, more than a 32-bit int holds, so a plain int difference would
// overflow. The expected set has 800 + 600 - 1 = 1399 pixels, because both lines cross at
// (10,300).
TEST(DrawLine, FarEndsAreClippedWithoutOverflow) {
  World world;
  DrawLine(world, -2000000000, 300, 2000000000, 300, 3);
  DrawLine(world, 10, 2000000000, 10, -2000000000, 3);
  PixelSet expected;
  for (int x = 0; x < kScreenWidth; ++x) expected.insert({x, 300});
  for (int y = 0; y < kScreenHeight; ++y) expected.insert({10, y});
  EXPECT_EQ(LitPixels(world.screen.surface), expected);
}

TEST(DrawLine, ColoursOutsideThePaletteDrawNothing) {
  World world;
  for (int colour : {22, 128, 255, -1}) {
    DrawLine(world, 0, 0, 50, 50, colour);
    PutPixel(world, 3, 3, colour);
    FilledBox(world, 5, 5, 9, 9, colour);
  }
  EXPECT_TRUE(LitPixels(world.screen.surface).empty());
  // LitPixels cannot see a write of index 0, so the version must also show that no refused call
  // counted as a change.
  EXPECT_EQ(world.screen.surface.Version(), 0u);
}

TEST(Frame, DrawsTheFourEdges) {
  World world;
  Frame(world, 10, 20, 13, 22, 8);
  // The frame is 4 wide and 3 high with both corners included: 4 + 4 pixels for top and bottom and
  // 2 for the sides. The inner pixels (11,21) and (12,21) stay unlit.
  const PixelSet expected = {{10, 20}, {11, 20}, {12, 20}, {13, 20}, {10, 21},
                             {13, 21}, {10, 22}, {11, 22}, {12, 22}, {13, 22}};
  EXPECT_EQ(LitPixels(world.screen.surface), expected);
}

TEST(FilledBox, WholePanelIncludesTheLastColumnAndRow) {
  World world;
  FilledBox(world, 0, 0, 799, 599, 12);
  EXPECT_EQ(LitPixels(world.screen.surface).size(), 800u * 600u);
  EXPECT_EQ(world.screen.surface.RgbAt(799, 599), kDefaultPalette[12]);

  FilledBox(world, 0, 0, 799, 599, 0);
  EXPECT_TRUE(LitPixels(world.screen.surface).empty());
  // Index 0 must also blacken the RGB plane, which LitPixels does not read. ASSERT stops at the
  // first wrong pixel instead of reporting up to 480,000.
  for (Rgb rgb : world.screen.surface.RgbPlane()) ASSERT_EQ(rgb, 0u);
}

TEST(FilledBox, CornersInAnyOrderAndClippedAtTheEdges) {
  PixelSet expected;
  for (int y = 3; y <= 5; ++y) {
    for (int x = 10; x <= 14; ++x) expected.insert({x, y});
  }
  // The same rectangle given by three different pairs of opposite corners.
  for (auto [x1, y1, x2, y2] :
       {std::array{10, 3, 14, 5}, std::array{14, 5, 10, 3}, std::array{10, 5, 14, 3}}) {
    World world;
    FilledBox(world, x1, y1, x2, y2, 6);
    EXPECT_EQ(LitPixels(world.screen.surface), expected) << x1 << "," << y1 << " " << x2 << "," << y2;
  }

  World world;
  // Columns -5 to 1 leave 0 and 1, rows 597 to 700 leave 597 to 599, so six pixels remain.
  FilledBox(world, -5, 597, 1, 700, 6);
  EXPECT_EQ(LitPixels(world.screen.surface),
            (PixelSet{{0, 597}, {1, 597}, {0, 598}, {1, 598}, {0, 599}, {1, 599}}));
}

// A pattern where every pixel of a small block differs: colour 1 + (x + 3 y) mod 20.
void DrawPattern(World& world, int x0, int y0, int size) {
  // Colours run from 1 to 20, so none equals the background 0. A move by (dx, dy) changes the sum
  // by dx + 3 dy, for example 8 for (2,2), which is no multiple of 20 for the moves tested below.
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) PutPixel(world, x0 + x, y0 + y, 1 + (x + 3 * y) % 20);
}

// With overlap, a copy in the wrong order reads pixels it has already overwritten: for (0,2),
// going from the top down would replace row 102 before it is read. The expected world draws the
// pattern at both places instead of copying, so the uncovered part of the source must remain too.
TEST(CopyRect, OverlappingCopiesInEveryDirectionMoveThePixelsUnchanged) {
  for (auto [dx, dy] : {std::array{0, -2}, std::array{0, 2}, std::array{3, 0}, std::array{-3, 0},
                        std::array{2, 2}, std::array{-2, -1}}) {
    World world, expected;
    DrawPattern(world, 100, 100, 6);
    DrawPattern(expected, 100, 100, 6);
    DrawPattern(expected, 100 + dx, 100 + dy, 6);
    CopyRect(world, 100, 100, 105, 105, dx, dy);
    EXPECT_EQ(world.screen.surface.IndexPlane(), expected.screen.surface.IndexPlane()) << dx << "," << dy;
    EXPECT_EQ(world.screen.surface.RgbPlane(), expected.screen.surface.RgbPlane()) << dx << "," << dy;
  }
}

TEST(CopyRect, PixelsOutsideTheSurfaceAreLeftOutOnEitherSide) {
  World world;
  FilledBox(world, 0, 0, 4, 4, 6);
  // Target columns -2 to 2 leave 0 to 2 and rows 597 to 601 leave 597 to 599; the source block
  // itself stays.
  CopyRect(world, 0, 0, 4, 4, -2, 597);  // lands partly below and left of the surface
  PixelSet expected;
  for (int y = 0; y <= 4; ++y)
    for (int x = 0; x <= 4; ++x) expected.insert({x, y});
  for (int y = 597; y <= 599; ++y)
    for (int x = 0; x <= 2; ++x) expected.insert({x, y});
  EXPECT_EQ(LitPixels(world.screen.surface), expected);

  World outside;
  CopyRect(outside, -20, -20, -1, -1, 50, 50);  // a source off the surface copies nothing
  EXPECT_TRUE(LitPixels(outside.screen.surface).empty());
}

// The index is kept as drawn and not worked out from the colour, so an RGB pixel reports
// kDirectColour even when its colour equals a palette entry. Positions off the surface read as 0.
TEST(PixelColourIndex, ReturnsTheIndexDrawnNotAColourMatch) {
  World world;
  PutPixel(world, 1, 1, 12);
  PutPixelRgb(world, 2, 1, MakeRgb(1, 2, 3));
  PutPixelRgb(world, 3, 1, kDefaultPalette[12]);  // the colour of 12, but drawn as a direct colour
  FilledBoxRgb(world, 10, 10, 12, 12, MakeRgb(9, 9, 9));
  EXPECT_EQ(PixelColourIndex(world, 1, 1), 12);
  EXPECT_EQ(PixelColourIndex(world, 2, 1), kDirectColour);
  EXPECT_EQ(PixelColourIndex(world, 3, 1), kDirectColour);
  EXPECT_EQ(PixelColourIndex(world, 12, 12), kDirectColour);
  EXPECT_EQ(world.screen.surface.RgbAt(12, 12), MakeRgb(9, 9, 9));
  EXPECT_EQ(PixelColourIndex(world, -1, 0), 0);
  EXPECT_EQ(PixelColourIndex(world, 800, 0), 0);
  EXPECT_EQ(PixelColourIndex(world, 0, 600), 0);
}

TEST(PixelColourIndex, EntryElevenKeepsItsIndexWhenItsColourChanges) {
  World world;
  PutPixel(world, 0, 0, 11);
  // The change must come between the two PutPixel calls: the colour is looked up when a pixel is
  // drawn, and pixels already drawn keep their old RGB value.
  world.screen.palette[11] = kDefaultPalette[3];  // now the same colour as entry 3
  PutPixel(world, 1, 0, 11);
  EXPECT_EQ(PixelColourIndex(world, 0, 0), 11);
  EXPECT_EQ(PixelColourIndex(world, 1, 0), 11);
  EXPECT_EQ(world.screen.surface.RgbAt(0, 0), kDefaultPalette[11]) << "drawn before the change";
  EXPECT_EQ(world.screen.surface.RgbAt(1, 0), kDefaultPalette[3]);
}

}  // namespace
}  // namespace verno

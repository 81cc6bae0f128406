/*
 * Checks how a panel of 800 x 600 pixels is fitted into a window and how points map between the
 * two in both directions.
 */
#include "platform/PanelGeometry.h"

#include <gtest/gtest.h>

namespace verno {
namespace {

TEST(PanelGeometry, LargestWholeScaleCentred) {
  struct Case {
    int w, h, scale, left, top;
  };
  // For 2560 x 1440 the width allows 3 but the height only 2, leaving (2560 - 1600) / 2 = 480 and
  // (1440 - 1200) / 2 = 120. The scale does not fall below 1, so a smaller window gets negative
  // margins.
  const Case cases[] = {
      {800, 600, 1, 0, 0},       {1920, 1080, 1, 560, 240}, {1600, 1200, 2, 0, 0},
      {2560, 1440, 2, 480, 120}, {3840, 2160, 3, 720, 180}, {1599, 1199, 1, 399, 299},
      {640, 480, 1, -80, -60},
  };
  for (const Case& c : cases) {
    const PanelGeometry g = PanelGeometry::Fit(c.w, c.h);
    EXPECT_EQ(g.scale, c.scale) << c.w << "x" << c.h;
    EXPECT_EQ(g.left, c.left) << c.w << "x" << c.h;
    EXPECT_EQ(g.top, c.top) << c.w << "x" << c.h;
  }
}

TEST(PanelGeometry, WindowPixelsMapToPanelPixels) {
  const PanelGeometry g = PanelGeometry::Fit(2560, 1440);  // scale 2 at (480, 120)
  EXPECT_FALSE(g.PanelPixel(479, 500));
  EXPECT_FALSE(g.PanelPixel(1000, 119));
  EXPECT_FALSE(g.PanelPixel(480 + 1600, 500));
  EXPECT_FALSE(g.PanelPixel(1000, 120 + 1200));
  const auto first = g.PanelPixel(480, 120);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->x, 0);
  EXPECT_EQ(first->y, 0);
  // The division by the scale rounds down: 1599 / 2 = 799, so both window pixels of a pair give
  // the same panel pixel.
  const auto last = g.PanelPixel(480 + 1599, 120 + 1199);
  ASSERT_TRUE(last);
  EXPECT_EQ(last->x, 799);
  EXPECT_EQ(last->y, 599);
  for (int x : {0, 1, 399, 799}) {
    const auto w = g.WindowPixel(x, 599 - x / 2);
    const auto back = g.PanelPixel(w.x, w.y);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->x, x);
    EXPECT_EQ(back->y, 599 - x / 2);
  }
}

}  // namespace
}  // namespace verno

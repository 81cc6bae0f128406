#pragma once
// Drawing primitives of the panel. Coordinates are panel pixels (0..799, 0..599); pixels
// outside the surface are clipped. A colour is a palette index 0..21; drawing with it stores
// the index and the palette's current RGB, a direct RGB colour stores kDirectColour.

#include <cstdint>

#include "screen/Palette.h"

namespace verno {

struct World;

// A line with both end pixels set; nothing for a colour above 21. The same pixels are set
// whichever end the line is given from.
void DrawLine(World& world, int x1, int y1, int x2, int y2, int colour);

// The four edges of the rectangle.
void Frame(World& world, int x1, int y1, int x2, int y2, int colour);

// Covers x1..x2 and y1..y2 inclusive, in either order; nothing for a colour above 21.
void FilledBox(World& world, int x1, int y1, int x2, int y2, int colour);
void FilledBoxRgb(World& world, int x1, int y1, int x2, int y2, Rgb rgb);

// Copies the pixels of x1..x2, y1..y2 (inclusive) to the rectangle moved by (dx, dy), palette
// indices and colours alike; the rectangles may overlap. Pixels that fall outside the surface
// are left out, on either side.
void CopyRect(World& world, int x1, int y1, int x2, int y2, int dx, int dy);

// Nothing for a colour above 21.
void PutPixel(World& world, int x, int y, int colour);
void PutPixelRgb(World& world, int x, int y, Rgb rgb);

// The palette index last drawn at the pixel, kDirectColour for a direct RGB colour,
// 0 outside the surface.
std::uint8_t PixelColourIndex(const World& world, int x, int y);

}  // namespace verno

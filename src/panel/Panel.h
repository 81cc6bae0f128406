#pragma once
// The panel as a whole: segment chains, the full redraw in its fixed order, the time-of-day
// colour of the palette's sky entry, and the mouse pointer.

#include <cstdint>

#include "screen/Palette.h"

namespace verno {

struct World;
class Platform;

// Draws the chain that starts at segment n in colour k and stores k in each of its segments.
// Nothing for 0 or a number outside the segment table; a chain that runs into itself ends
// once every segment has been drawn.
void DrawChain(World& world, std::uint16_t n, int colour);

// Everything on the panel, each element in its stored colour, starting from a black panel.
void RedrawPanel(World& world, Platform& platform);

// The sky colour for a calendar date, the simulated clock and the sky condition (kSkyClear or
// kSkyOvercast), with the steps it is found by.
struct SkyColour {
  int day = 0;  // day of the year without leap days
  bool summer = false;
  int minutes = 0;  // minutes of the day in winter time
  int phase = 0;    // DaylightPhase 0..4
  int row = 0;      // row 1..20 of the sky table
  Rgb colour = 0;
};
SkyColour ComputeSkyColour(int month, int day, int hour, int minute, int condition);

// The palette's sky entry and DaylightPhase from the wall clock's date and the simulated clock.
void UpdateSkyColour(World& world);

// Puts the mouse pointer over panel pixel (x, y): the program's own idea of it at once, the
// desktop's pointer as far as the platform lets it.
void MovePointer(World& world, Platform& platform, int x, int y);

}  // namespace verno

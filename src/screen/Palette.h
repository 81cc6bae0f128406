#pragma once
// The 22 colours that every element state, text and box refers to by index, and the roles
// those indices play on the panel.

#include <array>
#include <cstdint>

namespace verno {

using Rgb = std::uint32_t;  // 0xRRGGBB

constexpr Rgb MakeRgb(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  return (static_cast<Rgb>(r) << 16) | (static_cast<Rgb>(g) << 8) | b;
}

inline constexpr int kPaletteSize = 22;
inline constexpr std::uint8_t kDirectColour = 128;  // index kept for a pixel drawn in a direct RGB colour

using Palette = std::array<Rgb, kPaletteSize>;

// The palette indices by their role. The state field of a drawn element holds one of them: the
// colour it was last drawn in is its displayed state. An entry that serves several roles has a
// name for each; the entries that play no role of their own go by their look.
struct Colour {
  enum Index : std::uint8_t {
    Background = 0,  // black, the panel's background: drawing in it erases

    InfoBackground = 1,  // dark blue: the info panel and the info box
    MenuTitleLine = 1,   // the line under the element box's title

    TrainRouteToOccupied = 2,  // green: locked in a train route that ends on an occupied block section
    ClockText = 2,             // the clock digits, the score and the frequency marks
    RouteStartFrame = 2,       // the frame about the start signal of a route being set

    InfoText = 3,       // cyan: texts of the info panel and the info box
    ViaPointShown = 3,  // the via points while they are shown
    CrossingHeld = 3,   // a level crossing held closed for a route

    MessageLogBackground = 4,  // dark red
    GreyBeige = 5,
    Mark = 6,           // brown: box, bar and decoration marks, halt marks, speed bars
    MenuHighlight = 6,  // the highlighted label of the element menu
    UnlitMark = 7,      // dark grey: indicator marks that are not lit

    FreeTrack = 8,  // grey: a free track or block section
    Stop = 8,       // a signal at stop
    Idle = 8,       // any other element in its idle state
    Label = 8,      // frames and labels

    FixedDirection = 9,  // light blue: arrows of line tracks whose direction may not be changed
    RequestMark = 9,     // the marks of the request boxes

    TrainRoute = 10,  // light green: locked in a train route
    Proceed = 10,     // a main signal showing proceed for a train route

    Sky = 11,  // the background of the close-up views, recomputed from the time of day

    Occupied = 12,         // red: occupied by a train
    Error = 12,            // texts that report an error
    StoppedAtSignal = 12,  // a line's first train, stopped at the signal at stop ahead of it

    Magenta = 13,

    OccupiedShunting = 14,  // yellow: occupied by shunting
    Closed = 14,            // a closed track
    HighlightText = 14,     // highlighted texts
    OpenMenuFrame = 14,     // the frame about the element whose menu is open
    WarnedOfSignal = 14,    // a line's first train, warned of the signal at stop ahead of it

    ShuntingRoute = 15,     // white: locked in a shunting route
    ProceedShunting = 15,   // a signal showing proceed for a shunting route
    MessageText = 15,       // message texts
    ClosedByHand = 15,      // a level crossing closed by hand
    ReleaseRequested = 15,  // a local control post asking to hand its area back
    RouteEndFrame = 15,     // the frame about the end signal of a route being set
    MenuWhiteLabel = 15,    // the element menu's label of a train's present speed

    Navy = 16,
    OrangeRed = 17,

    LocalPost = 18,  // blue: handed to a local control post
    Gauge = 18,      // the filled part of a vehicle spot's gauge

    NumberBoxBackground = 19,  // red, second shade: the train number boxes
    LightGrey = 20,
    InfoBackground2 = 21,  // dark grey, second shade: the info box in its second style
  };
};
static_assert(Colour::InfoBackground2 == kPaletteSize - 1);

inline constexpr Palette kDefaultPalette = {
    MakeRgb(0, 0, 0),       MakeRgb(8, 8, 64),      MakeRgb(0, 160, 16),  MakeRgb(0, 168, 168),
    MakeRgb(152, 0, 0),     MakeRgb(160, 148, 136), MakeRgb(184, 96, 0),  MakeRgb(84, 84, 88),
    MakeRgb(120, 120, 123), MakeRgb(72, 72, 240),   MakeRgb(0, 192, 0),   MakeRgb(0, 192, 192),
    MakeRgb(255, 5, 5),     MakeRgb(170, 58, 170),  MakeRgb(240, 192, 0), MakeRgb(224, 224, 226),
    MakeRgb(32, 32, 128),   MakeRgb(255, 80, 64),   MakeRgb(0, 64, 239),  MakeRgb(208, 48, 40),
    MakeRgb(160, 160, 160), MakeRgb(68, 68, 68),
};

}  // namespace verno

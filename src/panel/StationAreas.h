#pragma once
// The areas of the stations and of the neighbouring areas: each station's command-stack label,
// its stack window and delayed-release bars, and the request boxes through which neighbours
// offer trains.

#include <cstdint>
#include <string_view>

namespace verno {

struct World;
struct Station;
class Platform;

// The colour of a station's label: by the first entry's route kind, the attention byte, and
// grey while the entry is in progress.
int StationLabelColour(const Station& station);
// The first entry's label, the mode tag, the entry count and the star; nothing for a station
// that is not controlled or has no position.
void DrawStationLabel(World& world, char letter);
// The red "|" left of a station's label while one of its points fails to move; off erases it.
void DrawPointFailureMark(World& world, char letter, bool on);
// Every station's label (after a saved state is loaded).
void DrawCommandStacks(World& world);

// The stack window of a station over the top of the panel, and its five rows.
void OpenStackWindow(World& world, Platform& platform, char letter);
void CloseStackWindow(World& world, Platform& platform);
void DrawStackRows(World& world, char letter);
// The prefix of a stack row by its entry's route kind: "VC ", "PC " or none.
std::string_view StackRowPrefix(std::uint8_t routeClass);

// The three delayed-release slots of a station as bars that shrink until the release is due.
void DrawReleaseBars(World& world, char letter);

// Every request box: the offered train, its blinking question mark, its expiry and its clearing.
void DrawRequestBoxes(World& world, Platform& platform);
// The offered train's number with "A" and "N" in box b; nothing when its queue is empty.
void DrawOffer(World& world, std::uint16_t b);
// Box b blank.
void ClearRequestBox(World& world, std::uint16_t b);
// The two bars of a held line erased from box b.
void EraseLineHeldMark(World& world, std::uint16_t b);
// The colour of an offered train's number from its request line.
int OfferColour(std::string_view request);

}  // namespace verno

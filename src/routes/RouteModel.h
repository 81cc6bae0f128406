#pragma once
// Reading route texts and working the set-route tables.
//
// A route text is a sequence of 4-character element codes (kind digit first) in travel
// order, followed by a few one-character values (start signal index, route speed, length).
// Tables are named by their letter: 'V' train routes, 'H' shunting routes from main
// signals, 'P' shunting routes from shunting signals.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/ElementCode.h"

namespace verno {

struct World;
struct RouteState;

// Characters of one element code in a route text.
inline constexpr std::size_t kCodeDigits = 4;
// The code as a route text writes it: four digits, kind digit first.
std::string CodeText(ElementCode code);

// The route search gives up on a path whose text reaches kRoutePathLimit + 1 characters.
inline constexpr std::size_t kRoutePathLimit = 161;
constexpr bool WithinRoutePathLimit(std::string_view path) {
  return path.size() <= kRoutePathLimit;
}

// The element code at 4-character position n (1-based) of a route text; a two-character
// field with a letter first reads in the letter form ("A0" = 100). 0 past the end or when
// the field is not a number.
ElementCode CodeAt(std::string_view text, std::size_t n);

// Number of whole 4-character fields of a route text (its element codes).
std::size_t CodeCount(std::string_view text);

// The three characters after the codes of a set route's line: the start signal's index, the
// route speed in m/s and the length of the movement in tens of metres.
inline constexpr std::size_t kSignalFromEnd = 2, kSpeedFromEnd = 1, kLengthFromEnd = 0;
constexpr std::uint8_t RouteLineValue(std::string_view line, std::size_t fromEnd) {
  return line.size() > fromEnd ? static_cast<std::uint8_t>(line[line.size() - 1 - fromEnd]) : 0;
}
template <class Line>
void SetRouteLineValue(Line& line, std::size_t fromEnd, int value) {
  if (line.Length() > fromEnd) line.Set(line.Length() - fromEnd, static_cast<char>(value));
}

// Slots of a table letter; 0 for a letter that names no table.
std::size_t TableSlots(char table);

struct TableMatch {
  std::size_t slot = 0;      // 0 = not found
  std::size_t position = 0;  // 4-character position of the code in the line, 1 = the route's start
};

// A table line that holds a route: not empty and not the free "*".
bool IsUsedLine(std::string_view line);

// The first used line of the table that holds code at one of its code positions.
TableMatch FindInTable(const World& world, char table, ElementCode code);

// The first free slot ("*") of the table, 0 when all are used.
std::size_t FreeSlot(const World& world, char table);

// Clears the slot's use, movement values and crossing flags; the line stays.
void ResetSlot(World& world, char table, std::size_t slot);

// Stores a route line (codes, start signal index, speed, length) in a free slot with its
// per-slot values cleared. Refused when the slot is in use or the line does not fit a table
// line (160 characters): a route is never stored cut short.
bool CommitRouteLine(World& world, char table, std::size_t slot, std::string_view line);

// Frees a slot ("*", values cleared) only while no train has entered its route (SlotUse 0).
bool FreeRouteLine(World& world, char table, std::size_t slot);

// The line of a slot ("*" when free); empty for a slot the table does not have.
std::string_view RouteLineOf(const World& world, char table, std::size_t slot);

// The slot's SlotUse; 0 for a slot the table does not have.
std::uint8_t SlotUseOf(const World& world, char table, std::size_t slot);

// Frees a slot whatever its use, as releasing a route does: "*", every per-slot value cleared,
// the crossing letters too.
void ClearRouteLine(World& world, char table, std::size_t slot);

// All three tables empty: every line "*", every per-slot value 0; no command composed, the stack
// work from station "A". At the start of a run.
void ClearRouteTables(RouteState& routes);

// A route shorter than the braking distance (metres) runs slowly; a section or track marked "G"
// counts as the braking distance. The fastest section limit is the start of a lowest-limit walk.
inline constexpr std::int32_t kBrakingDistance = 1000;
inline constexpr int kFastestSectionKmh = 160;

// Route speed in km/h of a segment of the given route class (1 train route, 2 and 3
// shunting routes): the lowest limit of its track sections, 30 km/h when the route is
// shorter than the braking distance, 40 km/h for shunting.
int RouteSpeedKmh(const World& world, std::string_view segment, int routeClass);
// The speed character appended to an accepted segment: m/s, rounded.
char RouteSpeedCharacter(int kmh);

// Lowest speed limit in m/s of the track sections after the route's first code, 44 at most.
std::int32_t SlotMinSpeedOf(const World& world, std::string_view line);

// Length of a route in metres: sections at 10 m, block sections at 100 m a unit; a section
// marked "G" or a line track whose code holds "G" sets the braking distance of 1000 m.
std::int32_t RouteLength(const World& world, std::string_view path);

}  // namespace verno

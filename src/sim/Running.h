#pragma once
// Trains on the open line and their departures into set routes: the running speed on a block
// section, the head's run from section to section and the tail clearing behind it, leaving the
// area at the end of a line, and the start of a train or a shunting unit into the route the
// dispatcher set from its signal (the slot's start time, speed and SlotUse 2; the movement
// along the route itself is in movement/).
//
// Times are SimTime tenths; block-section lengths are in 100 m, train lengths in 10 m, speeds
// in m/s: a head runs a section of length L in L x 1000 / v, a train of length n clears a
// point in n x 100 / v.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/ElementCode.h"
#include "routes/RouteLinks.h"
#include "routes/RouteModel.h"

namespace verno {

struct World;
class Platform;

// Marks of a train's line that the running reads.
inline constexpr std::size_t kHaltColumn = 15;                // the category's last column ...
inline constexpr char kHaltMark = 'z';                        // ... the train stops at halts
inline constexpr char kNoGradientMark = '#';                  // column 22: the gradient does not slow it
inline constexpr char kConsignmentMark = '!';                 // column 22: an extraordinary consignment
inline constexpr char kWaiverMark = '!';                      // column 11: the direction check is waived
inline constexpr char kPushedMark = '1';                      // column 24
inline constexpr std::string_view kPassengerLimit = "30000";  // numbers below: passenger trains

// Tenths of a second to pass a length of tens of metres (a train, a track section) at v m/s,
// and to run a block section's hundreds of metres.
constexpr std::int32_t PassTime(std::int32_t tensOfMetres, std::int32_t v) {
  return tensOfMetres * 100 / v;
}
constexpr std::int32_t BlockRunTime(std::int32_t hundredsOfMetres, std::int32_t v) {
  return hundredsOfMetres * 1000 / v;
}

// The neighbour of block section b along its line's direction (NextBlock) or against it
// (PrevBlock): a block-section index, kLineLeavesArea when the line leaves the area there, or
// kNoBlock when another element (a station's signal) ends the line.
inline constexpr int kLineLeavesArea = -1;
inline constexpr int kNoBlock = 0;
int NextBlock(const World& world, int b);
int PrevBlock(const World& world, int b);
// Index 0, or a free section, or one not drawn with no train on it.
bool BlockFree(const World& world, int b);
// The line track that block section b belongs to (its first neighbour), 0 when none.
std::uint16_t LineTrackOf(const World& world, int b);
// Block section b (an index, 0 or -1 for none) is occupied (12 or 14).
bool BlockOccupied(const World& world, int b);
// The first train of a line track's list is taken off it; the rows below move up.
void RemoveFirstLineTrain(World& world, std::uint16_t line);
// With no route set onto it, no train on its sections and no fixed arrow, the line track is
// marked free (its direction may change again); true when it was. The caller redraws the arrow.
bool MarkLineFreeWhenEmpty(World& world, std::uint16_t line);

// Speed in m/s of the train on block section b: the lower of the train's and the section's
// limits, less the time-keeping margin and the gradient uphill.
std::uint8_t BlockSpeed(const World& world, std::uint16_t train, int b);
// v at the dispatcher's speed order of the train, at least 1.
std::uint16_t EffectiveSpeed(const World& world, int v, std::uint16_t train);

// Every step: AdvanceOnBlock then ClearBlockTail for every block section in index order.
void RunBlockSections(World& world, Platform& platform);
void AdvanceOnBlock(World& world, int a);
void ClearBlockTail(World& world, Platform& platform, int a);

// Every step: departures into the set routes of all main and shunting signals.
void StartRoutes(World& world, Platform& platform);
// The train waiting at main signal s starts into the signal's train route when it may.
void DepartIntoTrainRoute(World& world, Platform& platform, std::uint16_t s);
// The train's countdown has finished and it may leave in the signal's direction.
bool MayDepart(const World& world, std::uint16_t s, std::uint16_t train);
// A route ending at endCode (a line track or a station track) leads away from the train's
// remaining route.
bool WrongDirection(const World& world, std::uint16_t train, ElementCode endCode);

enum class ShuntTable : std::uint8_t { H, P };  // from a main signal, from a shunting signal
// The shunting unit standing at signal s starts into the signal's shunting route.
void DepartIntoShuntRoute(World& world, std::uint16_t s, ShuntTable table);

// Column k of the train's line.
char TrainColumn(const World& world, std::uint16_t train, std::size_t column);
// The train's number without its leading blanks.
std::string TrainNumberText(const World& world, std::uint16_t train);
// The train number, columns 1-5 as text, is below the given number text.
bool NumberBelow(const World& world, std::uint16_t train, std::string_view limit);
// The station letter of a signal, track section, station track; a blank for others.
char StationOfElement(const World& world, ElementCode code);

}  // namespace verno

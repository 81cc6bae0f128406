#pragma once
// The score: the catalogue of penalties and bonuses with their points and texts, the score
// counters' three operations, and the upkeep of the trains' delays that the largest penalty
// depends on.
//
// A fault is booked through BookPenalty with its case; the part of the program that detects it
// gives the facts the texts name. Every booking lands in the shift record as well.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "sim/ShiftRecord.h"

namespace verno {

struct World;
class Platform;

// ---- The score counters ---------------------------------------------------------------------

// PointsLeft := max(0, PointsLeft - points).
void Penalize(World& world, std::uint16_t train, std::int32_t points);
// ScoreObtained := max(0, ScoreObtained + points); the score is redrawn.
void AdjustScore(World& world, std::int32_t points);
// The train ends its run: its category points become possible, its remaining points obtained;
// the booking goes into the shift record.
void BookTrain(World& world, std::uint16_t train);

// ---- The catalogue ----------------------------------------------------------------------------

// Who pays: the train's budget (PointsLeft) or the score itself.
enum class BookedOn : std::uint8_t { Train, Score };
// How the points are reckoned.
enum class Amount : std::uint8_t {
  Unit,       // B[class]
  TwoUnits,   // 2 x B[class]
  PerMinute,  // minutes x C[class]
  Fixed,      // the rule's own points
};

// PenaltyRule::flags.
inline constexpr std::uint8_t kPenaltySound = 0x01;       // the warning sound with the screen message
inline constexpr std::uint8_t kPenaltyIfWarnings = 0x02;  // message and sound only when the warnings are on
inline constexpr std::uint8_t kPenaltyQuietWhenFree =
    0x04;  // no points (class 8): nothing booked, no journal line

// Texts are Windows-1250 with fields: {n} the train number without leading blanks, {p} the
// points, {stn} the station's short name, {sig} the signal's name without its first character,
// {trk} the track's name, {d} the minutes. An empty text is not shown or not journalled.
struct PenaltyRule {
  PenaltyCase id;
  BookedOn on;
  Amount amount;
  std::int32_t fixedPoints;  // for Amount::Fixed: the change of the score
  std::string_view screen;   // the message-log line
  std::string_view journal;  // the journal line, time-stamped
  std::uint8_t flags;        // kPenalty...
  std::string_view reason;   // the reason in the shift report
};

std::span<const PenaltyRule> PenaltyCatalogue();
const PenaltyRule& RuleOf(PenaltyCase id);

// What the texts of a case name.
struct PenaltyFacts {
  std::uint16_t train = 0;      // the train booked, or named for a score case; 0 = none
  char station = ' ';           // letter of the station of {stn}
  std::string_view signalName;  // the signal's whole name
  std::string_view trackName;   // the track's name
  std::int32_t minutes = 0;     // {d}
};

// The points and texts of one booking, before anything is changed.
struct PenaltyTexts {
  std::int32_t points = 0;  // taken off (negative: a bonus)
  std::string screen;       // empty: no message
  std::string journal;      // empty: no line
};
PenaltyTexts TextsOf(const World& world, PenaltyCase id, const PenaltyFacts& facts);

// Books a case: the points off the train or the score, the message with its sound, the journal
// line and the shift record's entry. Returns the points taken off.
std::int32_t BookPenalty(World& world, Platform& platform, PenaltyCase id, const PenaltyFacts& facts);

// ---- Delays -------------------------------------------------------------------------------------

// The delay the train gained in the area, booked at its exit or its turn station: for numbers
// below "30000" with delay > 0 and an EntryDelay recorded, d = delay - EntryDelay costs
// d x C[class] when d > 1.
void ReportDelayIncrease(World& world, Platform& platform, std::uint16_t train, std::int32_t delay);
// At the area's exit: the delay gained is booked when it is more than 2 minutes.
void ReportExitDelay(World& world, Platform& platform, std::uint16_t train);

// At the turn station, when the line names a continuing number: the delay gained so far is booked
// as above and the continuing train is measured from here, then the train is renumbered. The
// caller stores its working copy of the line first.
void ReportAndRenumber(World& world, Platform& platform, std::uint16_t train);

// Once a simulated minute: trains standing at stopping tracks beyond their departure time get
// that lateness as their delay.
void MinuteDelayRefresh(World& world);

// The train leaves a station track of station: its delay becomes its lateness against the
// scheduled departure there.
void DepartureDelay(World& world, std::uint16_t train, char station);

}  // namespace verno

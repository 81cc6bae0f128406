#pragma once
// The occupancy text of a station or boundary track: what stands on it from its left end to its
// right end, one entry per vehicle. Every entry but the track's own train place ("@", one
// character) is seven characters long and starts with the one character that marks its kind;
// that character stands nowhere else in an entry. Positions are 1-based, 0 = none, as PString's.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/PString.h"

namespace verno {

using OccupancyText = PString<100>;

inline constexpr std::size_t kEntryLength = 7;  // one entry other than the train place
inline constexpr char kTrainPlace = '@';        // the track's own train
inline constexpr std::string_view kTrainPlaceText = "@";
inline constexpr std::string_view kParkedMark = "#=";  // a parked set: its train index, five digits
inline constexpr std::string_view kLooseMark = "*=";   // a loose locomotive or vehicle: its number
inline constexpr char kParkedKind = '#';
inline constexpr char kLooseKind = '*';
inline constexpr char kGroupKind = '+';
inline constexpr std::string_view kGroupKindText = "+";
inline constexpr std::string_view kRepairWagons = "  SPR  ";
inline constexpr std::string_view kRepairWagonsMark = "SPR";
inline constexpr std::size_t kEntryNumberChar = 3;  // characters 3-7: the number of a set or vehicle
inline constexpr std::size_t kEntryNumberWidth = 5;
inline constexpr std::string_view kUnknownVehicleNumber = "?????";  // no number available
inline constexpr std::string_view kOwnLessLocoNumber = "OPER.";     // a locomotive without a train of its own
inline constexpr std::string_view kUnknownVehicle = "*=?????";
inline constexpr std::int32_t kUnitsPerEntry = 2;  // occupied length of an entry, in tens of metres

// The characters of a shunting-group entry, by position in the entry.
inline constexpr std::size_t kGroupMoveChar = 2;    // kGroupStanding, or '<' / '>' moving
inline constexpr std::size_t kGroupSideChar = 3;    // kLocoAfterGroup or kLocoBeforeGroup
inline constexpr std::size_t kGroupStateChar = 4;   // kGroupWaiting ... kGroupFinished
inline constexpr std::size_t kGroupLocoChar = 5;    // kNoGroupLoco or the shunting locomotive's digit
inline constexpr std::size_t kGroupLengthChar = 6;  // 6-7: length in tens of metres, two digits
inline constexpr std::size_t kGroupLengthDigits = 2;
inline constexpr char kGroupStanding = '=';
inline constexpr char kLocoAfterGroup = 'L';   // the locomotive must stand right after the group
inline constexpr char kLocoBeforeGroup = 'S';  // ... right before it
inline constexpr char kGroupWaiting = '_';     // no locomotive yet
inline constexpr char kGroupCoupledAfter = '<';
inline constexpr char kGroupCoupledBefore = '>';
inline constexpr char kGroupReady = '1';     // ready, and worked at a local post
inline constexpr char kGroupFinished = '2';  // the post's work is finished
inline constexpr char kNoGroupLoco = '_';

// Character 2 of every seven-character entry is its movement mark, as a group's: standing, or
// set off under a shunting route towards the left or the right end.
inline constexpr char kMovingLeft = '<';
inline constexpr char kMovingRight = '>';
constexpr char MovingMark(bool towardsLeft) {
  return towardsLeft ? kMovingLeft : kMovingRight;
}

enum class EntryKind : std::uint8_t {
  None,
  TrainPlace,
  ParkedSet,
  LooseVehicle,
  ShuntingGroup,
  RepairWagons
};

// What starts at position pos; None outside the text or inside an entry.
EntryKind EntryKindAt(std::string_view text, std::size_t pos);
// The first and the last entry (a set, a vehicle or a group; the train place is not counted).
std::size_t FirstEntry(std::string_view text);
std::size_t LastEntry(std::string_view text);
std::size_t TrainPlaceOf(std::string_view text);
std::size_t FirstGroup(std::string_view text);
// The entry at the left end (1) or the right end (length - 6) of the text; 0 when it is shorter
// than an entry.
std::size_t EndEntry(std::string_view text, bool leftEnd);
// What a shunting route moves off that end: a group, a loose locomotive or vehicle, or a parked
// set; 0 when none of them stands there.
std::size_t ShuntUnitAtEnd(std::string_view text, bool leftEnd);
// The seven characters of the entry at pos (fewer at the end of a short text).
std::string_view EntryAt(std::string_view text, std::size_t pos);
// Characters 3-7 of the entry at pos: the number of a set or vehicle.
std::string_view EntryNumber(std::string_view text, std::size_t pos);
// The entry at pos taken off the track.
void RemoveEntry(OccupancyText& text, std::size_t pos);
// The entry of a loose vehicle with that number, right-aligned in five characters.
std::string LooseEntry(std::string_view number);
// A new shunting group standing without a locomotive.
std::string GroupEntry(char side, int length);
// The length in tens of metres of the group at pos; 0 when its characters are no number.
int GroupLength(std::string_view text, std::size_t group);
void SetGroupLength(OccupancyText& text, std::size_t group, int length);
// The group's character at position `which` of its entry.
char GroupChar(std::string_view text, std::size_t group, std::size_t which);
void SetGroupChar(OccupancyText& text, std::size_t group, std::size_t which, char c);
// The occupied length that the entries give the track, in tens of metres.
std::int32_t EntriesLength(std::string_view text);

}  // namespace verno

#pragma once
// Operations on the train table and on trains' timetable lines.
//
// A train is named by its index in the train table (1..TrainSlotCount). The operations
// that read only a line have a line form (…Of) as well, for the callers that hold a
// timetable line and for tests.

#include <cstdint>
#include <string>
#include <string_view>

#include "sim/TrainState.h"

namespace verno {

struct World;

// ---- Categories and classes --------------------------------------------------------------

// Class digit, then the code, four characters an entry.
inline constexpr std::string_view kCategoryList =
    "1SC 1EN 1EC 1IC 2Ex 2R  2Sp 3Os 3Sv 4Nex5Rn 6Vn 7Pn 7Mn 7Pv 8Lv ";

// Class 1..8 of a line from its category (columns 12-15, without the halt mark 'z' in column
// 15); 8 when the category is not listed.
int TrainClass(std::string_view line);
int CategoryPoints(int trainClass);  // table A
int PenaltyUnit(int trainClass);     // table B
int DelayRate(int trainClass);       // table C

// ---- The table and the score -------------------------------------------------------------

// Allocates TrainSlotCount cleared records, with the score and the shift record cleared; called
// when the topology has been loaded.
void AllocateTrainTable(World& world);

void ClearTrain(TrainRecord& record);
void ClearTrain(World& world, std::uint16_t train);

// The score's operations are in sim/Scoring.h.

// ---- Creating trains -----------------------------------------------------------------------

// The route of a file line (5-character groups from column 44) packed into 3-character
// groups (letter, running minutes and stop minutes as character codes); the line padded
// with blanks to 143 characters. Packing stops at the first group without a station letter.
std::string PackTrainLine(std::string_view fileLine);

// Makes a train of a timetable line in the first free slot; 0 when the table is full.
std::uint16_t CreateTrain(World& world, std::string_view line);

// The 22-character information-board entry of a train made from line: category, colour
// code, number (characters 5-9), entry delay, end station, direction.
std::string TrainBoardEntry(const World& world, std::string_view line);

// ---- Reading and writing columns -----------------------------------------------------------

// A two-character number as the timetable writes it: two digits below 100, then the letter
// form ("A0" = 100 .. "Z9" = 359).
std::string TwoCharacterNumber(int value);
std::uint8_t TrainLength(const World& world, std::uint16_t train);
// Length := max(2, length + delta), written back as a two-character number.
void SetTrainLength(World& world, std::uint16_t train, int delta);
std::uint8_t TrainMaxSpeed(const World& world, std::uint16_t train);

// ---- Stops and times -------------------------------------------------------------------------

std::uint16_t StopMinutesOf(std::string_view line, char station);
std::uint16_t StopMinutes(const World& world, std::uint16_t train, char station);

enum class ScheduledAt : std::uint8_t { Arrival, Departure };
inline constexpr std::string_view kNoScheduledTime = "****";

// Scheduled arrival or departure at station, hhmm; "****" or empty when the line defines
// none. startTimeText is the current hhmm (for untimed shunting trains).
std::string ScheduledTimeOf(std::string_view line, char station, ScheduledAt at,
                            std::string_view startTimeText);
std::string ScheduledTime(const World& world, std::uint16_t train, char station, ScheduledAt at);

// Shortened stop of a late train.
std::uint16_t ShortStopOf(std::uint16_t stop, char crewMark, std::string_view line);
std::uint16_t ShortStop(const World& world, std::uint16_t stop, char crewMark, std::uint16_t train);

// ---- Numbers and routes -------------------------------------------------------------------

// At the turn station: the train takes the line of its next number (columns 39-43) from the
// timetable, keeping its own run-time columns; false when the timetable has no such train,
// in which case only the number changes.
bool Renumber(World& world, std::uint16_t train);

// True when the five-character number stands in the occupants of a station or boundary
// track, or is the previous number (columns 31-35) of a train.
bool NumberInUse(const World& world, std::string_view number);

// The five-character number is the number or the next number of a train on a station track, of
// a train listed on a line track, or of a line queued in a request box.
bool TrainInArea(const World& world, std::string_view number);

// Marks the route's stations before `station` as passed ('Z'); all of them when it is not
// on the route.
void MarkRoute(World& world, std::uint16_t train, char station);
void MarkRouteOf(std::string& line, char station);

}  // namespace verno

#pragma once
// Columns of a timetable line. The file's record text and a train's Line share them
// (column k is the k-th character, from 1); the file holds the route as 5-character groups
// (letter, running minutes, stop minutes), a train's Line as packed 3-character groups.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/TextFields.h"

namespace verno {

inline constexpr std::size_t kNumberColumn = 1;           // 1-5, right-aligned, compared as text
inline constexpr std::size_t kTimeColumn = 7;             // 7-10 hhmm; "9999" = no timetable time
inline constexpr std::size_t kWaiverColumn = 11;          // '!' = route direction check waived
inline constexpr std::size_t kCategoryColumn = 12;        // 12-15
inline constexpr std::size_t kStartStationColumn = 16;    // entry station, or blank
inline constexpr std::size_t kTurnStationColumn = 17;     // reversal and/or new number here
inline constexpr std::size_t kEndStationColumn = 18;      // the run in the area ends here
inline constexpr std::size_t kDayCodeColumn = 19;         // traffic days; 'P' = on demand
inline constexpr std::size_t kMaxSpeedColumn = 20;        // 20-21, two-character number, m/s
inline constexpr std::size_t kSpecialMarkColumn = 22;     // banker, inspection, consignment...
inline constexpr std::size_t kDirectionColumn = 23;       // 'S' even, 'L' odd
inline constexpr std::size_t kPushedColumn = 24;          // '1' = pushed
inline constexpr std::size_t kLengthColumn = 25;          // 25-26, two-character number, tens of metres
inline constexpr std::size_t kStandStateColumn = 28;      // 'F' standing, 'T' ready to depart
inline constexpr std::size_t kCountdownColumn = 29;       // 'Z', '3'..'1', 'P', 'O', 'F'
inline constexpr char kReadyToDepart = 'T';               // column 28: may run into a set route
inline constexpr std::size_t kPlatformNeedColumn = 30;    // 'T' = needs a platform where it stops
inline constexpr std::size_t kPreviousNumberColumn = 31;  // 31-35
inline constexpr std::size_t kNewDirectionColumn = 37;    // direction after the turn, blank = none
inline constexpr std::size_t kCrewChangeColumn = 38;      // 'o' = crew change at the turn station
inline constexpr std::size_t kNextNumberColumn = 39;      // 39-43, number after the turn station
inline constexpr std::size_t kRouteColumn = 44;           // route groups from here

inline constexpr std::size_t kNumberWidth = 5;
inline constexpr std::size_t kTimetableLineLength = 143;  // record text of the file
inline constexpr std::size_t kFileGroupLength = 5;        // route group in the file
inline constexpr std::size_t kPackedGroupLength = 3;      // route group in a train's Line

// Column k of a line; a blank past its end.
constexpr char Column(std::string_view line, std::size_t k) {
  return (k >= 1 && k <= line.size()) ? line[k - 1] : ' ';
}

// count columns from `from`, padded with blanks when the line is shorter.
inline std::string Columns(std::string_view line, std::size_t from, std::size_t count) {
  std::string s(count, ' ');
  for (std::size_t i = 0; i < count; ++i) s[i] = Column(line, from + i);
  return s;
}

// Sets column k, padding the line with blanks up to it.
inline void SetColumn(std::string& line, std::size_t k, char c) {
  if (k < 1) return;
  if (line.size() < k) line.resize(k, ' ');
  line[k - 1] = c;
}

// Writes text into the columns from `from` on.
inline void SetColumns(std::string& line, std::size_t from, std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) SetColumn(line, from + i, text[i]);
}

constexpr bool IsStationLetter(char c) {
  return c >= 'A' && c <= 'Z';
}
constexpr bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// The train's length in tens of metres (columns 25-26), 0..255.
inline std::uint8_t TrainLengthOf(std::string_view line) {
  constexpr int kLongest = 255;
  return static_cast<std::uint8_t>(std::clamp(ParseNumber(Columns(line, kLengthColumn, 2)), 0, kLongest));
}

}  // namespace verno

#pragma once
// Local date and time with milliseconds, as the wall clock gives it, and the calendar
// arithmetic the virtual clock of the headless platform needs.

#include <cstdint>
#include <optional>
#include <string_view>

namespace verno {

struct LocalDateTime {
  int year = 2026, month = 1, day = 5;
  int dayOfWeek = 1;  // 1 = Monday .. 7 = Sunday
  int hour = 8, minute = 0, second = 0, millisecond = 0;
};

// Milliseconds since 1970-01-01 00:00:00.000 of the same (local) calendar, and back.
std::int64_t MillisecondsOf(const LocalDateTime& t);
LocalDateTime LocalDateTimeOf(std::int64_t milliseconds);

// "YYYY-MM-DD HH:MM:SS" with a valid date and time (years 1900..9999).
std::optional<LocalDateTime> ParseLocalDateTime(std::string_view s);

// Plain decimal digits (no sign, no blanks, at most 9) of a value up to max.
std::optional<int> ParseWholeNumber(std::string_view s, int max);

// "hh:mm:ss" (and "hh:mm" when withoutSeconds) as a second of the day.
std::optional<std::int32_t> ParseClockTime(std::string_view s, bool withoutSeconds = false);

// The date-time as a day count from 1899-12-30, the time of day as its fraction.
double DayCountOf(const LocalDateTime& t);

}  // namespace verno

/*
 * Converts between calendar fields, a millisecond count from 1970 and a fractional day count, and
 * parses the texts that supply dates and times. Dates go through a whole day number from
 * std::chrono's Gregorian calendar, to which the time of day is added. No time zone or daylight
 * saving enters, so every day has 86,400,000 ms. The parsers check their input and return nullopt
 * on failure, while the conversions rely on valid fields.
 */
#include "platform/LocalTime.h"

#include <chrono>

namespace verno {
namespace {

constexpr std::int64_t kMsPerDay = 86'400'000;

// Negative before 1970. The month must be 1 to 12, or chrono leaves the result unspecified.
std::int64_t DaysSinceEpoch(int year, int month, int day) {
  using namespace std::chrono;
  const sys_days d = year_month_day{std::chrono::year{year}, std::chrono::month{static_cast<unsigned>(month)},
                                    std::chrono::day{static_cast<unsigned>(day)}};
  return d.time_since_epoch().count();
}

// Reads two characters without a bounds check, so the caller must check the length first; out is
// written only on success.
bool TwoDigits(std::string_view s, std::size_t at, int& out) {
  if (s[at] < '0' || s[at] > '9' || s[at + 1] < '0' || s[at + 1] > '9') return false;
  out = (s[at] - '0') * 10 + (s[at + 1] - '0');
  return true;
}

}  // namespace

std::optional<int> ParseWholeNumber(std::string_view s, int max) {
  // Nine digits at most keep v within a 32-bit int, so the loop cannot overflow before the max
  // test. Leading zeros count towards the nine.
  if (s.empty() || s.size() > 9) return std::nullopt;
  int v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + (c - '0');
  }
  if (v > max) return std::nullopt;
  return v;
}

std::optional<std::int32_t> ParseClockTime(std::string_view s, bool withoutSeconds) {
  const bool full = s.size() == 8 && s[5] == ':';
  // The length is settled first, so s[2] is never read from a shorter text.
  if (!(full || (withoutSeconds && s.size() == 5)) || s[2] != ':') return std::nullopt;
  const auto h = ParseWholeNumber(s.substr(0, 2), 23);
  const auto m = ParseWholeNumber(s.substr(3, 2), 59);
  const auto sec = full ? ParseWholeNumber(s.substr(6, 2), 59) : std::optional<int>(0);
  if (!h || !m || !sec) return std::nullopt;
  return (*h * 60 + *m) * 60 + *sec;
}

std::int64_t MillisecondsOf(const LocalDateTime& t) {
  return DaysSinceEpoch(t.year, t.month, t.day) * kMsPerDay +
         ((t.hour * 60 + t.minute) * 60 + t.second) * std::int64_t{1000} + t.millisecond;
}

LocalDateTime LocalDateTimeOf(std::int64_t milliseconds) {
  using namespace std::chrono;
  std::int64_t days = milliseconds / kMsPerDay;
  std::int64_t rest = milliseconds % kMsPerDay;
  // Division truncates towards zero, so times before 1970 borrow a day: -1 becomes day -1 with
  // 86,399,999 ms left, which is 1969-12-31 23:59:59.999.
  if (rest < 0) rest += kMsPerDay, --days;
  const sys_days d{std::chrono::days{days}};
  const year_month_day ymd{d};
  LocalDateTime t;
  t.year = static_cast<int>(ymd.year());
  t.month = static_cast<int>(static_cast<unsigned>(ymd.month()));
  t.day = static_cast<int>(static_cast<unsigned>(ymd.day()));
  t.dayOfWeek = static_cast<int>(weekday{d}.iso_encoding());
  t.millisecond = static_cast<int>(rest % 1000);
  rest /= 1000;
  t.second = static_cast<int>(rest % 60);
  rest /= 60;
  t.minute = static_cast<int>(rest % 60);
  t.hour = static_cast<int>(rest / 60);
  return t;
}

std::optional<LocalDateTime> ParseLocalDateTime(std::string_view s) {
  if (s.size() != 19 || s[4] != '-' || s[7] != '-' || s[10] != ' ' || s[13] != ':' || s[16] != ':') {
    return std::nullopt;
  }
  int century = 0, yy = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  if (!TwoDigits(s, 0, century) || !TwoDigits(s, 2, yy) || !TwoDigits(s, 5, month) || !TwoDigits(s, 8, day) ||
      !TwoDigits(s, 11, hour) || !TwoDigits(s, 14, minute) || !TwoDigits(s, 17, second)) {
    return std::nullopt;
  }
  const int year = century * 100 + yy;
  const std::chrono::year_month_day ymd{std::chrono::year{year},
                                        std::chrono::month{static_cast<unsigned>(month)},
                                        std::chrono::day{static_cast<unsigned>(day)}};
  // ok() refuses days the month lacks, such as 30 February.
  if (year < 1900 || !ymd.ok() || hour > 23 || minute > 59 || second > 59) return std::nullopt;
  LocalDateTime t;
  t.year = year, t.month = month, t.day = day;
  t.hour = hour, t.minute = minute, t.second = second, t.millisecond = 0;
  // MillisecondsOf ignores dayOfWeek, so the round trip can derive it from the other fields.
  t.dayOfWeek = LocalDateTimeOf(MillisecondsOf(t)).dayOfWeek;
  return t;
}

double DayCountOf(const LocalDateTime& t) {
  // The base is day -25569, so 1970-01-01 06:00 gives 25569.25.
  static const std::int64_t kBase = DaysSinceEpoch(1899, 12, 30);
  const double days = static_cast<double>(DaysSinceEpoch(t.year, t.month, t.day) - kBase);
  const double ms = ((t.hour * 60.0 + t.minute) * 60.0 + t.second) * 1000.0 + t.millisecond;
  return days + ms / static_cast<double>(kMsPerDay);
}

}  // namespace verno

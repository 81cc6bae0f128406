#pragma once
// Minute arithmetic on the hhmm time texts of the timetable.

#include <string>
#include <string_view>

namespace verno {

// (hh x 60 + mm) mod 1440, each half read as a two-character number.
int MinutesOf(std::string_view hhmm);

// Minutes from t1 to t2 in -719..720; positive when t2 is later.
int MinutesBetween(std::string_view t1, std::string_view t2);

// hhmm of MinutesOf(hhmm) + m, wrapped into the day.
std::string AddMinutes(std::string_view hhmm, int m);

}  // namespace verno

#pragma once
// The neighbouring areas announce late timed trains: about ten minutes before a train's timetable
// time a notice gives the delay the timetable index gave it for this run; at a fresh start the
// trains due within the next 50 minutes are announced at once.

#include <cstdint>
#include <string>
#include <string_view>

namespace verno {

struct World;
class Platform;

// "ZPOŽDĚNÍ: VL." + number without blanks + " +" + minutes + " MIN." (Windows-1250).
std::string DelayNoticeText(std::string_view number, std::int32_t minutes);

// Once a second: the timetable record at the delay cursor, once ten minutes before its time
// have come; the cursor then moves on through the timed records and starts again after them.
void DelayReportStep(World& world, Platform& platform);

// At a fresh start, right after the initial situation.
void InitialDelayReports(World& world, Platform& platform);

}  // namespace verno

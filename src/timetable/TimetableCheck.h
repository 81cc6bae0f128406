#pragma once
// Checks of the area's timetable (GVD_Q7.DAT) and locomotive schedule (HDKVQ7.TXT) against
// its loaded topology: record framing, order, times, station letters and entry sides, the
// trains that continue under another number, and the signals the locomotives come to.

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/Result.h"

namespace verno {

struct LayoutState;

inline constexpr std::string_view kLocoScheduleFileName = "HDKVQ7.TXT";

// Every problem of the two files in record and line order, each with its file's name. A file
// the folder does not hold is not checked (the counts show it as empty).
Result CheckTimetableFiles(const LayoutState& layout, const std::filesystem::path& areaDir);

// Checks of the file contents themselves (used by the above and by the tests).
Result CheckTimetableText(const LayoutState& layout, std::string_view fileName, std::string_view bytes);
Result CheckLocoScheduleText(const LayoutState& layout, std::string_view fileName, std::string_view text,
                             std::string_view timetableBytes);

// How many records of each kind the two files hold, for the check's summary.
std::vector<std::pair<std::string, std::size_t>> TimetableCounts(const std::filesystem::path& areaDir);

}  // namespace verno

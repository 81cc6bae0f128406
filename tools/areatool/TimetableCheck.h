#pragma once
// Checks of the area's timetable (GVD_Q7.DAT) and locomotive schedule (HDKVQ7.TXT) against
// its loaded topology: record framing, order, times, station letters and entry sides, the
// trains that continue under another number, and the signals the locomotives come to.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace verno {

struct LayoutState;

struct DataFileProblem {
  std::string file;    // file name
  std::uint32_t line;  // line of the file (a timetable record n is line n + 1)
  std::string text;    // Windows-1250 (names and values come from the files)
};

inline constexpr std::string_view kLocoScheduleFileName = "HDKVQ7.TXT";

// Every problem of the two files in record and line order. A file the folder does not hold
// is not checked (the counts show it as empty).
std::vector<DataFileProblem> CheckTimetableFiles(const LayoutState& layout,
                                                 const std::filesystem::path& areaDir);

// Checks of the file contents themselves (used by the above and by the tests).
std::vector<DataFileProblem> CheckTimetableText(const LayoutState& layout, std::string_view fileName,
                                                std::string_view bytes);
std::vector<DataFileProblem> CheckLocoScheduleText(const LayoutState& layout, std::string_view fileName,
                                                   std::string_view text, std::string_view timetableBytes);

// How many records of each kind the two files hold, for the check's summary.
std::vector<std::pair<std::string, std::size_t>> TimetableCounts(const std::filesystem::path& areaDir);

}  // namespace verno

#pragma once
// The check of an area's situation file against its topology and timetable, for areatool:
// every line that cannot be read, names no track, names a train the run would not place, or
// puts a second thing on a station track within one block.

#include <filesystem>
#include <string_view>

#include "core/Result.h"

namespace verno {

struct LayoutState;

// The problems of the situation file in areaDir, each with the file's name and its line; none
// when the folder holds no situation file.
Result CheckSituationFile(const LayoutState& layout, const std::filesystem::path& areaDir);

// The same for a text and the bytes of the timetable (used by the above and by the tests).
Result CheckSituationText(const LayoutState& layout, std::string_view text, std::string_view timetableBytes);

}  // namespace verno

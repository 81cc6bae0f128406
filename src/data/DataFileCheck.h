#pragma once
// The data-file check before the first run: the five data files of the area must exist and
// carry the checksums of the files shipped with the program. A maintenance code as the first
// argument accepts a changed timetable (after making its lines 145 characters long, which the
// check screen does), situation or locomotive schedule; the topology and the title picture must
// always match.

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "data/DataCheckState.h"

namespace verno {

struct World;

using DataChecksums = std::array<std::optional<std::uint32_t>, kDataFileCount>;

// The checksums of the bundled area's files, computed when the program was built (none for a
// file that was missing then).
const DataChecksums& BundledChecksums();

// Puts the area code after the fourth character of every name still 8 characters long
// ("GVD_.DAT" becomes "GVD_Q7.DAT"), so it happens once per process.
void InsertAreaCode(DataCheckState& check);

// Where the installation's maintenance code is configured: the environment variable, else the
// first line of the file in the work folder, else the delivered code.
inline constexpr const char* kMaintenanceCodeVariable = "VERNO7_MAINTENANCE_CODE";
inline constexpr const char* kMaintenanceCodeFile = "maintenance-code.txt";
inline constexpr std::string_view kDeliveredMaintenanceCode = "9163";

// The configured code from the variable's value (may be null) and the work folder. A value
// that is not four digits is not used; warning then says why.
std::string ConfiguredMaintenanceCode(const char* variable, const std::filesystem::path& workDir,
                                      std::string& warning);

// Step 2 of the check: the configured code and the month code ("1".."12" from the wall
// clock) that the first argument is compared with.
void PrepareMaintenanceCodes(World& world);

// The first command-line argument is one of the two codes.
bool MaintenanceCodeGiven(const World& world);

struct FileCheck {
  enum class Result : std::uint8_t { Good, Missing, Changed };
  bool ok = false;  // the program may use the file (a maintenance code may accept a changed one)
  Result result = Result::Missing;
  std::filesystem::path file;  // where it was found, or where it was looked for
};

// Data file 1, the timetable: with a maintenance code the check screen pads it
// (timetable/TimetablePadding.h) before it is accepted.
inline constexpr int kTimetableFileNumber = 1;

// Checks data file n (1..5) in the area folder against expected[n - 1]. With a maintenance
// code, files 1, 4 and 5 are accepted when they exist.
FileCheck CheckFile(World& world, int n, const DataChecksums& expected);

}  // namespace verno

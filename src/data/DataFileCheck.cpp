/*
 * Decides whether each data file of the area may be used, by comparing its checksum with an
 * expected one, and settles the maintenance codes that can relax the outcome. The steps share the
 * DataCheckState in the world: InsertAreaCode completes the file names that CheckFile looks up,
 * and PrepareMaintenanceCodes stores the codes that MaintenanceCodeGiven compares with the
 * argument. Both therefore have to run before CheckFile.
 */
#include "data/DataFileCheck.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "core/Files.h"
#include "data/AreaChecksums.h"
#include "data/FileChecksum.h"
#include "data/RunFiles.h"
#include "world/World.h"

namespace verno {
namespace {

bool FourDigits(std::string_view s) {
  return s.size() == 4 && std::ranges::all_of(s, [](char c) { return c >= '0' && c <= '9'; });
}

std::string_view TrimBlanks(std::string_view s) {
  constexpr std::string_view kBlanks = " \t\r\n";
  const auto first = s.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(kBlanks) - first + 1);
}

}  // namespace

const DataChecksums& BundledChecksums() {
  static const DataChecksums sums = generated::kAreaChecksums;
  return sums;
}

void InsertAreaCode(DataCheckState& check) {
  for (PString<16>& name : check.DataFiles) {
    // The insertion lands before the dot and makes the name longer than 8, so a second call passes
    // it by.
    if (name.Length() == 8) name.Insert(kAreaCode, 5);
  }
}

std::string ConfiguredMaintenanceCode(const char* variable, const std::filesystem::path& workDir,
                                      std::string& warning) {
  warning.clear();
  if (variable != nullptr) {
    const std::string_view value = TrimBlanks(variable);
    // A valid variable wins without the file being opened; a malformed one leaves its warning and
    // falls through to the file.
    if (FourDigits(value)) return std::string(value);
    warning = std::string(kMaintenanceCodeVariable) + " is not a four-digit code; it is not used";
  }
  const std::filesystem::path file = workDir / kMaintenanceCodeFile;
  std::ifstream in(file, std::ios::binary);
  if (in.is_open()) {
    std::string line;
    std::getline(in, line);
    // Trimming also removes the carriage return that getline keeps from a CRLF line.
    const std::string_view value = TrimBlanks(line);
    if (FourDigits(value)) return std::string(value);
    // An earlier warning about the variable is kept, and an absent file gives none.
    if (warning.empty()) warning = file.string() + " does not hold a four-digit code; it is not used";
  }
  return std::string(kDeliveredMaintenanceCode);
}

void PrepareMaintenanceCodes(World& world) {
  DataCheckState& check = world.shell.dataCheck;
  std::string warning;
  check.ConfiguredCode =
      ConfiguredMaintenanceCode(std::getenv(kMaintenanceCodeVariable), world.paths.workDir, warning);
  if (!warning.empty()) std::fprintf(stderr, "verno7: %s\n", warning.c_str());
  const int month = world.clock.wall.WallMonth;
  check.MonthCode = month >= 1 && month <= 12 ? std::to_string(month) : std::string();
}

bool MaintenanceCodeGiven(const World& world) {
  const std::string& argument = world.shell.maintenanceCode;
  const DataCheckState& check = world.shell.dataCheck;
  // MonthCode is empty when the month is out of range, so an empty argument must be refused before
  // the comparison.
  if (argument.empty()) return false;
  return argument == check.ConfiguredCode || argument == check.MonthCode;
}

FileCheck CheckFile(World& world, int n, const DataChecksums& expected) {
  FileCheck check;
  if (n < 1 || n > kDataFileCount) return check;
  const std::string name = world.shell.dataCheck.DataFiles[static_cast<std::size_t>(n - 1)].Str();
  check.file = FindFileNoCase(world.paths.areaDir, name);
  if (check.file.empty()) {
    check.file = world.paths.areaDir / name;
    return check;
  }
  const std::optional<std::uint32_t> sum = FileChecksum(check.file);
  // A file that exists but cannot be read stays Missing, and a maintenance code does not change
  // that.
  if (!sum) return check;
  const std::optional<std::uint32_t>& wanted = expected[static_cast<std::size_t>(n - 1)];
  // With no expected checksum the file counts as Changed.
  check.ok = wanted && *sum == *wanted;
  check.result = check.ok ? FileCheck::Result::Good : FileCheck::Result::Changed;

  // Only ok is raised; result stays Changed, so callers can still tell an accepted change from a
  // match.
  if (MaintenanceCodeGiven(world) && (n == kTimetableFileNumber || n == 4 || n == 5)) check.ok = true;
  return check;
}

}  // namespace verno

/*
 * Names the saved-state folder and its lettered slots, and reads when a file was last written. The
 * version's digits form the extension, so a changed version text leads to different slot files.
 */
#include "data/SlotFiles.h"

#include <chrono>
#include <string>
#include <system_error>

#include "data/RunFiles.h"
#include "shell/Version.h"
#include "world/World.h"

namespace verno {
namespace {

// Characters 4, 6 and 7 of "V. 3.33".
std::string VersionDigits() {
  return {kVersionText[3], kVersionText[5], kVersionText[6]};
}

}  // namespace

std::filesystem::path RecordFolder(const World& world) {
  return world.paths.workDir / "ZAZN";
}

std::filesystem::path LetteredSlotPath(const World& world, char letter) {
  return RecordFolder(world) / ("ZAZ_" + std::string(kAreaCode) + letter + "." + VersionDigits());
}

// Errors arrive in ec instead of as exceptions, so a file that vanishes between the two calls also
// gives none.
std::optional<std::int64_t> FileStamp(const std::filesystem::path& file) {
  std::error_code ec;
  const auto status = std::filesystem::status(file, ec);
  if (ec || !std::filesystem::exists(status) || std::filesystem::is_directory(status)) return std::nullopt;
  const auto written = std::filesystem::last_write_time(file, ec);
  if (ec) return std::nullopt;
  // The file clock's epoch is implementation-defined, so the time is converted to the system clock
  // before seconds are counted.
  const auto system = std::chrono::file_clock::to_sys(written);
  return std::chrono::floor<std::chrono::seconds>(system).time_since_epoch().count();
}

}  // namespace verno

#pragma once
// The command line of verno7.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/LocalTime.h"

namespace verno {

struct World;

struct CommandLine {
  std::string maintenanceCode;  // the first argument when it is not an option
  std::optional<std::filesystem::path> areaDir, workDir, script, screenshot;
  bool headless = false;
  bool verbose = false;
  bool help = false;
  bool version = false;
  std::optional<LocalDateTime> start;       // --start, headless only
  std::optional<std::int32_t> untilSecond;  // --until, second of the simulated day
  std::optional<std::int32_t> minutes;      // --minutes
  std::optional<std::uint32_t> seed;        // --seed, the random generator's run seed
};

struct CommandLineResult {
  CommandLine options;
  std::string error;  // what is wrong, empty when the line is good
};

// Parses the arguments after the program name.
CommandLineResult ParseCommandLine(const std::vector<std::string>& args);

// The usage text for --help and after an error.
std::string_view UsageText();

// The run-wide parts of the options: the end of the run, the maintenance code, the folders.
void ApplyCommandLine(World& world, const CommandLine& options);

}  // namespace verno

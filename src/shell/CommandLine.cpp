/*
 * Reads the arguments in one pass into a CommandLine, stopping at the first error, and later
 * copies the run-wide ones into the World. Each option name is looked up in two tables: a flag
 * sets its bool through a member pointer, and an option with a value goes to a setter that checks
 * and stores it. A setter's non-empty answer is an error, which the parser words for the user.
 * Rules between options are checked after the loop, and options ApplyCommandLine does not copy
 * stay in the result for the caller. The usage text is separate from the tables, so a new option
 * needs an entry in both.
 */
#include "shell/CommandLine.h"

#include <algorithm>
#include <iterator>

#include "world/World.h"

namespace verno {
namespace {

// Also bounds the sum in ApplyCommandLine: 100000 minutes are 60000000 tenths, well within 32
// bits.
constexpr std::int32_t kMaxMinutes = 100000;

// The options without a value.
struct FlagOption {
  std::string_view name;
  bool CommandLine::*target;
};
constexpr FlagOption kFlags[] = {
    {"--headless", &CommandLine::headless},
    {"--verbose", &CommandLine::verbose},
    {"--help", &CommandLine::help},
    {"--version", &CommandLine::version},
};

// The options with a value. set stores the value and gives an empty text, or gives what the
// option needs when the value is not one it takes.
struct ValueOption {
  std::string_view name;
  std::string (*set)(CommandLine& o, const std::string& value);
};

// Only an empty value is refused; whether the path exists is not looked at here.
std::string SetPath(std::optional<std::filesystem::path>& target, const std::string& value,
                    std::string_view needs) {
  if (value.empty()) return std::string(needs);
  target = std::filesystem::path(value);
  return {};
}
// The member is a template argument, so each instance is a plain function that fits the pointer in
// ValueOption.
template <std::optional<std::filesystem::path> CommandLine::*Target>
std::string SetFolder(CommandLine& o, const std::string& value) {
  return SetPath(o.*Target, value, "a folder");
}
template <std::optional<std::filesystem::path> CommandLine::*Target>
std::string SetFile(CommandLine& o, const std::string& value) {
  return SetPath(o.*Target, value, "a file");
}
std::string SetStart(CommandLine& o, const std::string& value) {
  const auto start = ParseLocalDateTime(value);
  if (!start) return "a date and time \"YYYY-MM-DD HH:MM:SS\"";
  o.start = start;
  return {};
}
std::string SetUntil(CommandLine& o, const std::string& value) {
  const auto second = ParseClockTime(value, true);
  if (!second) return "a time HH:MM or HH:MM:SS";
  o.untilSecond = second;
  return {};
}
std::string SetMinutes(CommandLine& o, const std::string& value) {
  const auto n = ParseWholeNumber(value, kMaxMinutes);
  // The parser is given just the upper bound, so 0 has to be refused here.
  if (!n || *n < 1) return "a whole number 1.." + std::to_string(kMaxMinutes);
  o.minutes = *n;
  return {};
}

std::string SetSeed(CommandLine& o, const std::string& value) {
  constexpr std::string_view kNeeds = "a whole number 0..4294967295";
  constexpr std::size_t kMaxDigits = 10;
  // Ten digits are at most 9999999999, so stoull cannot overflow, and the digit test keeps out the
  // signs and spaces it would accept. 4294967296 gets this far and is refused by the range test
  // below.
  if (value.empty() || value.size() > kMaxDigits ||
      !std::ranges::all_of(value, [](char c) { return c >= '0' && c <= '9'; }))
    return std::string(kNeeds);
  const std::uint64_t n = std::stoull(value);
  if (n > UINT32_MAX) return std::string(kNeeds);
  o.seed = static_cast<std::uint32_t>(n);
  return {};
}

constexpr ValueOption kValueOptions[] = {
    {"--area", SetFolder<&CommandLine::areaDir>},
    {"--work", SetFolder<&CommandLine::workDir>},
    {"--script", SetFile<&CommandLine::script>},
    {"--screenshot", SetFile<&CommandLine::screenshot>},
    {"--start", SetStart},
    {"--until", SetUntil},
    {"--minutes", SetMinutes},
    {"--seed", SetSeed},
};

}  // namespace

std::string_view UsageText() {
  return "usage: verno7 [MAINTENANCE-CODE] [--area DIR] [--work DIR] [--headless] [--script FILE]\n"
         "              [--start \"YYYY-MM-DD HH:MM:SS\"] [--until HH:MM[:SS] | --minutes N]\n"
         "              [--seed N] [--screenshot FILE] [--verbose] [--help] [--version]\n"
         "\n"
         "  MAINTENANCE-CODE  code for the data-file check (first argument only)\n"
         "  --area DIR        the area's data files (default: the bundled area/Q7)\n"
         "  --work DIR        run files: journal, settings, saved states, screenshots\n"
         "                    (default: $XDG_DATA_HOME/verno7 or ~/.local/share/verno7)\n"
         "  --headless        no window: a virtual clock, input from the script only\n"
         "  --script FILE     a scenario script of timed input events\n"
         "  --start TIME      local date and time the virtual clock starts at (with --headless;\n"
         "                    default 2026-01-05 08:00:00)\n"
         "  --until HH:MM[:SS]  end the program when the simulated clock shows that time\n"
         "  --minutes N       end the program after N simulated minutes\n"
         "  --seed N          the random generator's seed for every run (0..4294967295); without\n"
         "                    it each run draws one, and the journal names it\n"
         "  --screenshot FILE write the panel at the end (PNG when FILE ends in .png, else BMP)\n"
         "  --verbose         report sounds, message boxes and window titles on stderr\n"
         "  --help            this text\n"
         "  --version         the program's version\n";
}

CommandLineResult ParseCommandLine(const std::vector<std::string>& args) {
  CommandLineResult result;
  CommandLine& o = result.options;
  // Returns a copy of the result, with the options stored before the error still in it.
  auto fail = [&](std::string message) {
    result.error = std::move(message);
    return result;
  };

  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // The double dash is tested first, so what remains with a single dash, "-" included, is an
    // unknown option. A bare word counts only as the first argument.
    if (arg.rfind("--", 0) != 0) {
      if (arg.rfind('-', 0) == 0) return fail("unknown option " + arg);
      if (i != 0) return fail("unexpected argument \"" + arg + "\"");
      o.maintenanceCode = arg;
      continue;
    }
    // Only the first '=' splits: "--until=08:30" gives "--until" and "08:30", and a value may
    // contain further ones. Without '=' the name is the whole argument.
    const std::size_t eq = arg.find('=');
    const std::string name = arg.substr(0, eq);
    const std::optional<std::string> inlineValue =
        eq == std::string::npos ? std::nullopt : std::optional(arg.substr(eq + 1));

    if (const auto* flag = std::ranges::find(kFlags, name, &FlagOption::name); flag != std::end(kFlags)) {
      // "--help=" is refused too, since an empty inline value is still a value.
      if (inlineValue) return fail(name + " takes no value");
      o.*flag->target = true;
      continue;
    }
    // Without '=' the next argument is the value whatever it looks like, so "--area --verbose"
    // names a folder "--verbose"; stepping i keeps it from being read again as an option.
    if (const auto* option = std::ranges::find(kValueOptions, name, &ValueOption::name);
        option != std::end(kValueOptions)) {
      // A missing value is an empty one, which no option takes.
      const std::string value = inlineValue ? *inlineValue : i + 1 < args.size() ? args[++i] : std::string();
      // Setters overwrite, so the last of a repeated option wins.
      if (const std::string needs = option->set(o, value); !needs.empty()) {
        return fail(std::string(name).append(" needs ").append(needs));
      }
      continue;
    }
    return fail("unknown option " + name);
  }

  // Options come in any order, so these pairs can be judged only once all are read.
  if (o.untilSecond && o.minutes) return fail("--until and --minutes exclude each other");
  if (o.start && !o.headless) return fail("--start needs --headless (the window runs on the real clock)");
  return result;
}

void ApplyCommandLine(World& world, const CommandLine& options) {
  ShellState& s = world.shell;
  s.maintenanceCode = options.maintenanceCode;
  // Starting from an empty limit means that an absent option sets no end to the run.
  s.limit = RunLimit{};
  // 5 minutes end the run 3000 tenths after kRunStartTime.
  if (options.minutes) s.limit.simTime = kRunStartTime + *options.minutes * kTenthsPerMinute;
  if (options.untilSecond) s.limit.clockSecond = *options.untilSecond;
  // Without the option the folder already in the World stays, whereas the maintenance code and the
  // seed are overwritten even when not given.
  if (options.areaDir) world.paths.areaDir = *options.areaDir;
  if (options.workDir) world.paths.workDir = *options.workDir;
  s.seed = options.seed;
}

}  // namespace verno

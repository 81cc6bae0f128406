#include "shell/CommandLine.h"

#include "world/World.h"

namespace verno {
namespace {
constexpr std::int32_t kMaxMinutes = 100000;
}  // namespace

std::string_view UsageText() {
  return "usage: verno7 [MAINTENANCE-CODE] [--area DIR] [--work DIR] [--headless] [--script FILE]\n"
         "              [--start \"YYYY-MM-DD HH:MM:SS\"] [--until HH:MM[:SS] | --minutes N]\n"
         "              [--screenshot FILE] [--verbose] [--help] [--version]\n"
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
         "  --screenshot FILE write the panel at the end (PNG when FILE ends in .png, else BMP)\n"
         "  --verbose         report sounds, message boxes and window titles on stderr\n"
         "  --help            this text\n"
         "  --version         the program's version\n";
}

CommandLineResult ParseCommandLine(const std::vector<std::string>& args) {
  CommandLineResult result;
  CommandLine& o = result.options;
  auto fail = [&](std::string message) {
    result.error = std::move(message);
    return result;
  };

  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string arg = args[i];
    std::optional<std::string> inlineValue;
    if (arg.rfind("--", 0) == 0) {
      if (const auto eq = arg.find('='); eq != std::string::npos) {
        inlineValue = arg.substr(eq + 1);
        arg.resize(eq);
      }
    } else if (arg.rfind("-", 0) == 0) {
      return fail("unknown option " + arg);
    } else {
      if (i != 0) return fail("unexpected argument \"" + arg + "\"");
      o.maintenanceCode = arg;
      continue;
    }

    auto flag = [&](bool& target) {
      if (inlineValue) return false;
      target = true;
      return true;
    };
    auto value = [&]() -> std::optional<std::string> {
      if (inlineValue) return inlineValue;
      if (i + 1 >= args.size()) return std::nullopt;
      return args[++i];
    };

    if (arg == "--headless" || arg == "--verbose" || arg == "--help" || arg == "--version") {
      bool& target = arg == "--headless"  ? o.headless
                     : arg == "--verbose" ? o.verbose
                     : arg == "--help"    ? o.help
                                          : o.version;
      if (!flag(target)) return fail(arg + " takes no value");
      continue;
    }
    if (arg == "--area" || arg == "--work" || arg == "--script" || arg == "--screenshot") {
      const auto v = value();
      if (!v || v->empty())
        return fail(arg + " needs a " + (arg == "--area" || arg == "--work" ? "folder" : "file"));
      std::optional<std::filesystem::path>& target = arg == "--area"     ? o.areaDir
                                                     : arg == "--work"   ? o.workDir
                                                     : arg == "--script" ? o.script
                                                                         : o.screenshot;
      target = std::filesystem::path(*v);
      continue;
    }
    if (arg == "--start") {
      const auto v = value();
      const auto start = v ? ParseLocalDateTime(*v) : std::nullopt;
      if (!start) return fail("--start needs a date and time \"YYYY-MM-DD HH:MM:SS\"");
      o.start = start;
      continue;
    }
    if (arg == "--until") {
      const auto v = value();
      const auto second = v ? ParseClockTime(*v, true) : std::nullopt;
      if (!second) return fail("--until needs a time HH:MM or HH:MM:SS");
      o.untilSecond = second;
      continue;
    }
    if (arg == "--minutes") {
      const auto v = value();
      const auto n = v ? ParseWholeNumber(*v, kMaxMinutes) : std::nullopt;
      if (!n || *n < 1) return fail("--minutes needs a whole number 1.." + std::to_string(kMaxMinutes));
      o.minutes = *n;
      continue;
    }
    return fail("unknown option " + arg);
  }

  if (o.untilSecond && o.minutes) return fail("--until and --minutes exclude each other");
  if (o.start && !o.headless) return fail("--start needs --headless (the window runs on the real clock)");
  return result;
}

void ApplyCommandLine(World& world, const CommandLine& options) {
  ShellState& s = world.shell;
  s.maintenanceCode = options.maintenanceCode;
  s.limit = RunLimit{};
  if (options.minutes) s.limit.simTime = kRunStartTime + *options.minutes * kTenthsPerMinute;
  if (options.untilSecond) s.limit.clockSecond = *options.untilSecond;
  if (options.areaDir) world.paths.areaDir = *options.areaDir;
  if (options.workDir) world.paths.workDir = *options.workDir;
}

}  // namespace verno

/*
 * Looks up the command named by args[0] in one constant table and runs it with the remaining
 * arguments. The same table produces the usage text and is handed out by Commands(), so a new row
 * is enough to make a command runnable and listed. --help and --version are matched before the
 * table and only when they stand alone. An unknown name or a wrong argument count ends in the
 * usage text on err and status 2.
 */
#include <algorithm>
#include <array>
#include <ostream>

#include "Commands.h"
#include "shell/Version.h"

namespace verno::areatool {
namespace {

constexpr std::array kCommands = {
    Command{"scramble", "IN OUT", "writes topology file IN with every line scrambled (\"/\" marker) to OUT",
            2,
            [](const Args& args, std::ostream&, std::ostream& err) {
              // A lambda without captures converts to the plain function pointer CommandFn; this
              // one fixes the direction and drops out.
              return ScrambleCommand(ScrambleDirection::Scramble, args, err);
            }},
    Command{"unscramble", "IN OUT", "writes topology file IN with every \"/\" line made plain to OUT", 2,
            [](const Args& args, std::ostream&, std::ostream& err) {
              return ScrambleCommand(ScrambleDirection::Unscramble, args, err);
            }},
    Command{"check", "DIR", "loads the topology file of area folder DIR and reports every problem found", 1,
            CheckCommand},
    Command{"render", "DIR -o FILE [--time HH:MM] [--scale N]",
            "draws the panel of area folder DIR at its initial state into FILE (.bmp or .png)", kOwnArguments,
            RenderCommand},
    Command{"routes", "DIR",
            "lists every route the route search finds in area folder DIR (kind, length, speed)", 1,
            RoutesCommand},
};

void Usage(std::ostream& to) {
  to << "usage: areatool COMMAND ARGUMENTS\n";
  for (const Command& c : kCommands)
    to << "  areatool " << c.name << ' ' << c.arguments << "\n      " << c.summary << '\n';
  to << "  areatool --help | --version\n";
  to << "exit status: 0 done and clean, 1 problems found, 2 usage error\n";
}

}  // namespace

std::span<const Command> Commands() {
  return kCommands;
}

int RunAreaTool(const Args& args, std::ostream& out, std::ostream& err) {
  if (args.size() == 1 && args[0] == "--help") {
    Usage(out);
    return 0;
  }
  if (args.size() == 1 && args[0] == "--version") {
    out << "areatool " << kVersionText << '\n';
    return 0;
  }
  if (!args.empty()) {
    const auto* const c =
        std::find_if(kCommands.begin(), kCommands.end(), [&](const Command& c) { return c.name == args[0]; });
    // args still holds the command name, hence the + 1: scramble takes 2 arguments, so args.size()
    // must be 3.
    if (c != kCommands.end() && (c->argumentCount == kOwnArguments || args.size() == c->argumentCount + 1))
      return c->run(Args(args.begin() + 1, args.end()), out, err);
  }
  Usage(err);
  return 2;
}

}  // namespace verno::areatool

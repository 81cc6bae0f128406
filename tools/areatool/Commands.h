#pragma once
// The commands of areatool, one function each in its own file. A command gets its
// arguments (without the program and command names) and returns the exit status:
// 0 done and clean, 1 problems found or a file could not be used, 2 wrong arguments.

#include <iosfwd>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/FileReplace.h"

namespace verno::areatool {

using Args = std::vector<std::string>;
using CommandFn = int (*)(const Args& args, std::ostream& out, std::ostream& err);

// argumentCount of a command that takes options and checks its arguments itself.
inline constexpr std::size_t kOwnArguments = static_cast<std::size_t>(-1);

struct Command {
  std::string_view name;
  std::string_view arguments;  // as shown in the usage text
  std::string_view summary;
  std::size_t argumentCount;
  CommandFn run;
};

enum class ScrambleDirection : unsigned char { Scramble, Unscramble };
// scramble and unscramble: one command, the direction given by its name.
int ScrambleCommand(ScrambleDirection direction, const Args& args, std::ostream& err);
int CheckCommand(const Args& args, std::ostream& out, std::ostream& err);
int RenderCommand(const Args& args, std::ostream& out, std::ostream& err);
int RoutesCommand(const Args& args, std::ostream& out, std::ostream& err);

std::span<const Command> Commands();

// The whole program: args[0] is the command name.
int RunAreaTool(const Args& args, std::ostream& out, std::ostream& err);

// Whole files are read with ReadWholeFile of core/Files.h and written with ReplaceFile of
// core/FileReplace.h.
using verno::ReplaceFile;

}  // namespace verno::areatool

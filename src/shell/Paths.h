#pragma once
// Where the program finds its files.

#include <filesystem>

namespace verno {

struct Paths {
  std::filesystem::path areaDir;   // the area's data files
  std::filesystem::path workDir;   // run files: journal, settings, saved states, screenshots
  std::filesystem::path assetDir;  // the program's own files: fonts/ and sounds/
};

// A folder that comes with the program (such as "area/Q7" or "assets"): beside the program
// file, else in share/verno7 beside its bin folder, else in the source tree it was built from.
// The last of these when none exists.
std::filesystem::path BundledDir(const std::filesystem::path& programDir,
                                 const std::filesystem::path& relative);

// $XDG_DATA_HOME/verno7 when that is an absolute path, else $HOME/.local/share/verno7, else
// ./verno7. Either argument may be null.
std::filesystem::path DefaultWorkDir(const char* xdgDataHome, const char* home);

// The defaults for a program file at programFile: the bundled area Q7 and assets, and the
// user's work folder from the environment.
Paths DefaultPaths(const std::filesystem::path& programFile);

}  // namespace verno

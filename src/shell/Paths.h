#pragma once
// Where the program finds its files.

#include <filesystem>

namespace verno {

struct Paths {
  std::filesystem::path areaDir;   // the area's data files
  std::filesystem::path workDir;   // run files: journal, settings, saved states, screenshots
  std::filesystem::path assetDir;  // the program's own files: fonts/ and sounds/
};

// What comes with the program, read only.
enum class Bundled : unsigned char {
  Area,          // the bundled area Q7
  Assets,        // the folder that holds fonts/ and sounds/
  WindowModule,  // the folder of verno7_window.so
};

// Where a program was built: its source tree and its build folder.
struct BuildPlace {
  std::filesystem::path sourceDir;
  std::filesystem::path buildDir;
};

// The folder of what for a program file in programDir: beside the program when it is there (a
// folder unpacked as it is), else below the installed prefix when it is there
// (bin/../share/verno7, bin/../lib/verno7 for the window module). Else a program inside the
// build folder of built takes it from that build's source tree (the window module from beside
// it), and any other program gets the prefix's place, so that its message names where it was
// looked for: an installed program never reads a source tree.
std::filesystem::path BundledDir(Bundled what, const std::filesystem::path& programDir,
                                 const BuildPlace& built);

// The same for the source tree and build folder this program was built in.
std::filesystem::path BundledDir(Bundled what, const std::filesystem::path& programDir);

// The running program's file (through /proc/self/exe, so a symbolic link on the PATH leads to
// the real one), else argv0 made absolute.
std::filesystem::path RunningProgramFile(const char* argv0);

// $XDG_DATA_HOME/verno7 when that is an absolute path, else $HOME/.local/share/verno7, else
// ./verno7. Either argument may be null.
std::filesystem::path DefaultWorkDir(const char* xdgDataHome, const char* home);

// The defaults for a program file at programFile: the bundled area Q7 and assets, and the
// user's work folder from the environment.
Paths DefaultPaths(const std::filesystem::path& programFile);

}  // namespace verno

#include "shell/Paths.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <string_view>
#include <system_error>

#include "platform/qt/WindowModule.h"

namespace verno {
namespace {

namespace fs = std::filesystem;

// Where each bundled thing lies beside the program, below the installed prefix and in the
// source tree (empty: not there), and what must be in a folder for it to count. Keep the
// prefix column in step with the install rules of the top-level CMakeLists.txt.
struct BundledPlaces {
  std::string_view besideProgram;
  std::string_view inPrefix;
  std::string_view inSourceTree;
  std::string_view mark;  // a file or folder inside; empty: the folder itself
};
constexpr BundledPlaces kBundledPlaces[] = {
    /* Area */ {"area/Q7", "share/verno7/area/Q7", "area/Q7", ""},
    /* Assets */ {"assets", "share/verno7", "assets", "fonts"},
    /* WindowModule */ {"", "lib/verno7", "", kWindowModuleFile},
};
static_assert(std::size(kBundledPlaces) == static_cast<std::size_t>(Bundled::WindowModule) + 1,
              "a row for each Bundled, in its order");

bool IsInside(const fs::path& dir, const fs::path& folder) {
  std::error_code error;
  const fs::path a = fs::weakly_canonical(dir, error);
  const fs::path b = fs::weakly_canonical(folder, error);
  if (error || b.empty()) return false;
  return std::mismatch(b.begin(), b.end(), a.begin(), a.end()).first == b.end();
}

}  // namespace

fs::path BundledDir(Bundled what, const fs::path& programDir, const BuildPlace& built) {
  const BundledPlaces& places = kBundledPlaces[static_cast<std::size_t>(what)];
  const fs::path beside = places.besideProgram.empty() ? programDir : programDir / places.besideProgram;
  fs::path installed = programDir.parent_path() / places.inPrefix;
  if (!programDir.empty()) {
    std::error_code error;
    for (const fs::path& dir : {beside, installed}) {
      if (fs::exists(places.mark.empty() ? dir : dir / places.mark, error)) return dir;
    }
  }
  // Where it belongs for this program: a program in its build folder takes it from the source
  // tree (or from beside it, where the build puts the window module), any other from its prefix.
  if (programDir.empty() || IsInside(programDir, built.buildDir)) {
    return places.inSourceTree.empty() ? beside : built.sourceDir / places.inSourceTree;
  }
  return installed;
}

fs::path BundledDir(Bundled what, const fs::path& programDir) {
  return BundledDir(what, programDir, BuildPlace{VERNO_SOURCE_TREE, VERNO_BUILD_FOLDER});
}

fs::path RunningProgramFile(const char* argv0) {
  std::error_code error;
  fs::path self = fs::read_symlink("/proc/self/exe", error);
  if (!error) return self;
  return fs::absolute(argv0 != nullptr ? argv0 : "", error);
}

fs::path DefaultWorkDir(const char* xdgDataHome, const char* home) {
  if (xdgDataHome && xdgDataHome[0] == '/') return fs::path(xdgDataHome) / "verno7";
  if (home && home[0] != '\0') return fs::path(home) / ".local" / "share" / "verno7";
  return fs::path("verno7");
}

Paths DefaultPaths(const fs::path& programFile) {
  const fs::path dir = programFile.parent_path();
  Paths paths;
  paths.areaDir = BundledDir(Bundled::Area, dir);
  paths.assetDir = BundledDir(Bundled::Assets, dir);
  paths.workDir = DefaultWorkDir(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
  return paths;
}

}  // namespace verno

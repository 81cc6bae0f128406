#include "shell/Paths.h"

#include <cstdlib>
#include <system_error>

namespace verno {

std::filesystem::path BundledDir(const std::filesystem::path& programDir,
                                 const std::filesystem::path& relative) {
  if (!programDir.empty()) {
    std::error_code error;
    for (const auto& dir :
         {programDir / relative, programDir.parent_path() / "share" / "verno7" / relative}) {
      if (std::filesystem::is_directory(dir, error)) return dir;
    }
  }
  return std::filesystem::path(VERNO_TREE_DIR) / relative;
}

std::filesystem::path DefaultWorkDir(const char* xdgDataHome, const char* home) {
  if (xdgDataHome && xdgDataHome[0] == '/') return std::filesystem::path(xdgDataHome) / "verno7";
  if (home && home[0] != '\0') return std::filesystem::path(home) / ".local" / "share" / "verno7";
  return std::filesystem::path("verno7");
}

Paths DefaultPaths(const std::filesystem::path& programFile) {
  const std::filesystem::path dir = programFile.parent_path();
  Paths paths;
  paths.areaDir = BundledDir(dir, std::filesystem::path("area") / "Q7");
  paths.assetDir = BundledDir(dir, "assets");
  paths.workDir = DefaultWorkDir(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
  return paths;
}

}  // namespace verno

#pragma once
// Where the program finds its files.

#include <filesystem>

namespace verno {

struct Paths {
  std::filesystem::path areaDir;   // the area's data files
  std::filesystem::path workDir;   // run files: journal, settings, saved states, screenshots
  std::filesystem::path assetDir;  // the program's own files: fonts/ and sounds/
};

}  // namespace verno

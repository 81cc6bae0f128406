#pragma once
// Shared pieces of the screen tests: a world that finds the bundled assets, a scratch
// folder, and the set of pixels drawn in anything but black.

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <utility>

#include "core/Files.h"
#include "world/World.h"

namespace verno::testing {

using Pixel = std::pair<int, int>;  // x, y
using PixelSet = std::set<Pixel>;

inline std::filesystem::path AssetDir() {
  return std::filesystem::path(VERNO_SOURCE_DIR) / "assets";
}

inline PixelSet LitPixels(const Surface& surface) {
  PixelSet lit;
  const auto& index = surface.IndexPlane();
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      if (index[y * kScreenWidth + x] != 0) lit.insert({x, y});
    }
  }
  return lit;
}

// A fresh folder under the system's temporary folder, removed with the object.
class ScratchDir {
 public:
  ScratchDir() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    path_ = std::filesystem::temp_directory_path() /
            ("verno-screen-" + std::string(info->test_suite_name()) + "-" + info->name());
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~ScratchDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// The journal file of the world's work folder, as written so far (UTF-8).
inline std::string JournalText(const World& world) {
  return ReadWholeFile(world.paths.workDir / "denik.txt").value_or("");
}

}  // namespace verno::testing

#include "shell/Paths.h"

#include <gtest/gtest.h>

namespace verno {
namespace {

TEST(Paths, WorkFolderFromTheEnvironment) {
  EXPECT_EQ(DefaultWorkDir("/data", "/home/u"), std::filesystem::path("/data/verno7"));
  EXPECT_EQ(DefaultWorkDir("relative", "/home/u"), std::filesystem::path("/home/u/.local/share/verno7"))
      << "a relative XDG_DATA_HOME is ignored";
  EXPECT_EQ(DefaultWorkDir("", "/home/u"), std::filesystem::path("/home/u/.local/share/verno7"));
  EXPECT_EQ(DefaultWorkDir(nullptr, "/home/u"), std::filesystem::path("/home/u/.local/share/verno7"));
  EXPECT_EQ(DefaultWorkDir(nullptr, nullptr), std::filesystem::path("verno7"));
}

TEST(Paths, BundledFoldersBesideTheProgramElseInTheSourceTree) {
  const auto root = std::filesystem::temp_directory_path() / "verno-paths-test";
  std::filesystem::remove_all(root);
  const auto bin = root / "bin";
  std::filesystem::create_directories(bin);
  const std::filesystem::path tree = std::filesystem::path(VERNO_SOURCE_DIR) / "assets";
  EXPECT_EQ(BundledDir(bin, "assets"), tree);
  EXPECT_EQ(BundledDir({}, "assets"), tree);

  std::filesystem::create_directories(root / "share" / "verno7" / "assets");
  EXPECT_EQ(BundledDir(bin, "assets"), root / "share" / "verno7" / "assets");
  std::filesystem::create_directories(bin / "assets");
  EXPECT_EQ(BundledDir(bin, "assets"), bin / "assets");

  const Paths p = DefaultPaths(bin / "verno7");
  EXPECT_EQ(p.assetDir, bin / "assets");
  EXPECT_EQ(p.areaDir, std::filesystem::path(VERNO_SOURCE_DIR) / "area" / "Q7");
  std::filesystem::remove_all(root);
}

}  // namespace
}  // namespace verno

#include "shell/Paths.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

#include "platform/qt/WindowModule.h"
#include "shell/CommandLine.h"
#include "world/World.h"

namespace verno {
namespace {

namespace fs = std::filesystem;

TEST(Paths, WorkFolderFromTheEnvironment) {
  EXPECT_EQ(DefaultWorkDir("/data", "/home/u"), fs::path("/data/verno7"));
  EXPECT_EQ(DefaultWorkDir("relative", "/home/u"), fs::path("/home/u/.local/share/verno7"))
      << "a relative XDG_DATA_HOME is ignored";
  EXPECT_EQ(DefaultWorkDir("", "/home/u"), fs::path("/home/u/.local/share/verno7"));
  EXPECT_EQ(DefaultWorkDir(nullptr, "/home/u"), fs::path("/home/u/.local/share/verno7"));
  EXPECT_EQ(DefaultWorkDir(nullptr, nullptr), fs::path("verno7"));
}

// A source tree with its build folder, an installed prefix, an unpacked folder and a program
// with nothing around it, all in one temporary folder.
class BundledLookup : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::remove_all(root);
    for (const char* dir :
         {"src/area/Q7", "src/assets/fonts", "src/build/app", "usr/bin", "usr/share/verno7/fonts",
          "usr/share/verno7/area/Q7", "usr/lib/verno7", "game/area/Q7", "game/assets/fonts", "bare/bin"}) {
      fs::create_directories(root / dir);
    }
    for (const char* dir : {"src/build/app", "usr/lib/verno7", "game"}) {
      std::ofstream(root / dir / kWindowModuleFile) << "module";
    }
  }
  void TearDown() override { fs::remove_all(root); }

  fs::path Find(Bundled what, const char* programDir) const {
    return BundledDir(what, root / programDir, BuildPlace{root / "src", root / "src" / "build"});
  }

  // One folder per test: CTest runs the tests of this fixture side by side.
  const fs::path root =
      fs::temp_directory_path() /
      ("verno-paths-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
};

TEST_F(BundledLookup, EachKindOfProgramFindsItsOwnFolders) {
  struct Case {
    const char* program;  // the program's folder
    Bundled what;
    const char* found;  // below root
  };
  const Case cases[] = {
      // Run from the build folder: the source tree, the window module beside the program.
      {"src/build/app", Bundled::Area, "src/area/Q7"},
      {"src/build/app", Bundled::Assets, "src/assets"},
      {"src/build/app", Bundled::WindowModule, "src/build/app"},
      // Installed: share/verno7 and lib/verno7 of the prefix, wherever the prefix lies.
      {"usr/bin", Bundled::Area, "usr/share/verno7/area/Q7"},
      {"usr/bin", Bundled::Assets, "usr/share/verno7"},
      {"usr/bin", Bundled::WindowModule, "usr/lib/verno7"},
      // Unpacked as one folder: everything beside the program.
      {"game", Bundled::Area, "game/area/Q7"},
      {"game", Bundled::Assets, "game/assets"},
      {"game", Bundled::WindowModule, "game"},
      // Nothing anywhere, outside the build folder: the prefix's places, never the source tree.
      {"bare/bin", Bundled::Area, "bare/share/verno7/area/Q7"},
      {"bare/bin", Bundled::Assets, "bare/share/verno7"},
      {"bare/bin", Bundled::WindowModule, "bare/lib/verno7"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Find(c.what, c.program), root / c.found) << c.program << " " << static_cast<int>(c.what);
  }
}

TEST_F(BundledLookup, AnInstallInsideTheBuildFolderIsFoundBeforeTheSourceTree) {
  fs::create_directories(root / "src/build/stage/bin");
  fs::create_directories(root / "src/build/stage/share/verno7/area/Q7");
  EXPECT_EQ(Find(Bundled::Area, "src/build/stage/bin"), root / "src/build/stage/share/verno7/area/Q7");
  EXPECT_EQ(Find(Bundled::Assets, "src/build/stage/bin"), root / "src/assets")
      << "a share/verno7 without fonts holds no assets: the source tree's";
}

TEST_F(BundledLookup, TheAreaFromTheCommandLineWinsOverTheBundledOne) {
  auto world = std::make_unique<World>();
  world->paths = DefaultPaths(root / "usr/bin/verno7");
  EXPECT_EQ(world->paths.areaDir, root / "usr/share/verno7/area/Q7");
  ApplyCommandLine(*world, ParseCommandLine({"--area", "mine"}).options);
  EXPECT_EQ(world->paths.areaDir, fs::path("mine"));
}

TEST(Paths, ThisBuildsProgramsUseTheSourceTree) {
  const fs::path tree(VERNO_SOURCE_DIR);
  const Paths p = DefaultPaths(RunningProgramFile(nullptr));
  EXPECT_EQ(p.assetDir, tree / "assets");
  EXPECT_EQ(p.areaDir, tree / "area" / "Q7");
  EXPECT_EQ(BundledDir(Bundled::Assets, {}), tree / "assets") << "no program folder: the source tree";
}

}  // namespace
}  // namespace verno

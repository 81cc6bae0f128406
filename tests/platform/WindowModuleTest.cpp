// The window module as verno7 opens it: from the program's folder, under the offscreen Qt platform.

#include "platform/qt/WindowModule.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace verno {
namespace {

// Mimics what main receives: a writable name and a list closed by a null pointer. argv points into
// the object itself, so the object must stay in place while the arguments are in use.
struct Arguments {
  char name[7] = "verno7";
  char* argv[2] = {name, nullptr};
  int argc = 1;
};

TEST(WindowModule, OpensTheWindowFromTheModuleBesideTheProgram) {
  // Qt reads this variable when its application is created, so it must be set before the module is
  // opened.
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  static Arguments args;  // Qt keeps them for the application's life
  OpenedWindow window = OpenWindowModule(VERNO7_WINDOW_DIR, args.argc, args.argv, QtOptions{});
  ASSERT_TRUE(window.platform) << window.error;
  EXPECT_TRUE(window.error.empty());
  EXPECT_TRUE(window.platform->WithoutDisplay()) << "the offscreen platform shows nothing";
  EXPECT_EQ(window.platform->Outlook(), PumpOutlook::MayDeliver) << "a window is never known to be quiet";
  const std::int64_t before = window.platform->ReadLocalMilliseconds();
  // The wait must really let time pass, since the clock has to read strictly more afterwards.
  window.platform->WaitForNextHundredth();
  EXPECT_GT(window.platform->ReadLocalMilliseconds(), before);
}

TEST(WindowModule, WithoutTheModuleTheReasonNamesIt) {
  Arguments args;
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "verno-no-window-module";
  const OpenedWindow window = OpenWindowModule(dir, args.argc, args.argv, QtOptions{});
  EXPECT_FALSE(window.platform);
  // Only the full path is looked for, which leaves the rest of the message free to change.
  EXPECT_NE(window.error.find((dir / kWindowModuleFile).string()), std::string::npos) << window.error;
}

}  // namespace
}  // namespace verno

// The real window under the offscreen Qt platform: a scripted run through the program flow on a
// screen of 1700 x 1300 pixels, where the panel is shown at scale 2 with a 50-pixel margin.

#include "platform/qt/QtPlatform.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <QColor>
#include <QImage>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include "shell/Program.h"
#include "world/World.h"

namespace verno {
namespace {

// Index of the first step that starts with prefix; the size when there is none.
std::ptrdiff_t IndexOf(const std::vector<std::string>& v, const std::string& prefix) {
  return std::find_if(v.begin(), v.end(), [&](const std::string& s) { return s.rfind(prefix, 0) == 0; }) -
         v.begin();
}

bool Contains(const std::vector<std::string>& v, const std::string& prefix) {
  return IndexOf(v, prefix) < static_cast<std::ptrdiff_t>(v.size());
}

class Recorder final : public PlatformHandler {
 public:
  void OnActivate() override {}
  void OnMouseDown(std::uint8_t, std::uint8_t, int, int) override {}
  void OnMouseMove(int, int) override {}
  void OnKeyDown(std::uint16_t, std::uint8_t) override {}
  void OnClose() override { ++closes; }
  void OnPanelEvent(const ScriptEvent&) override {}
  void OnScreenshot(const std::filesystem::path&) override {}
  void OnSignalCommand(const ScriptEvent&) override {}
  ScriptMoment Moment() const override { return {}; }
  int closes = 0;
};

TEST(QtPlatform, ScriptedRunOnTheOffscreenWindow) {
  // Each test process has its own folder: ctest runs the test programs side by side.
  const auto dir = std::filesystem::temp_directory_path() / ("verno-qt-test-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const auto config = dir / "screens.json";
  {
    std::ofstream out(config);
    out << R"({"screens": [{"name": "big", "x": 0, "y": 0, "width": 1700, "height": 1300,)"
        << R"( "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})";
  }
  const std::string platformSpec = "offscreen:configfile=" + config.string();
  setenv("QT_QPA_PLATFORM", platformSpec.c_str(), 1);
  const auto shot = dir / "qt.png";
  const auto panelShot = dir / "panel.png";
  std::filesystem::remove(shot);

  ScenarioScript script = ParseScenarioScript(
      "check key Space\n"  // the check screen's short pauses off
      "start key F5\n"
      "start mouse left 472 54\n"  // on the settings panel's "Doprovodný zvuk" check box
      "start screenshot " +
      panelShot.string() +
      "\n"
      "00:00:00 mouse left 300 400 ctrl\n"  // on nothing: no menu moves the pointer

      "00:00:00 move 799 599\n"
      "00:00:00 key KP+\n"
      "00:00:00 key 7 alt\n"
      "00:00:00 key Enter alt\n"  // switches to a window, not a key for the commands
      "00:00:00 screenshot " +
      shot.string() + "\n");
  ASSERT_TRUE(script.ok()) << script.error;

  static char name[] = "qt_platform_tests";
  static char* argv[] = {name, nullptr};
  static int argc = 1;
  QtOptions options;
  options.script = std::move(script.events);
  QtPlatform qt(argc, argv, std::move(options));
  EXPECT_TRUE(qt.Unattended()) << "nobody works a window without a display";

  auto world = std::make_unique<World>();
  world->paths.assetDir = std::filesystem::path(VERNO_SOURCE_DIR) / "assets";
  world->paths.areaDir = std::filesystem::path(VERNO_SOURCE_DIR) / "area" / "Q7";
  world->paths.workDir = dir;
  world->shell.trace.enabled = true;
  world->shell.limit.simTime = kRunStartTime + 15;  // one and a half seconds of the real clock

  EXPECT_EQ(RunProgram(*world, qt), 0);

  const std::vector<std::string>& trace = world->shell.trace.steps;
  EXPECT_LT(IndexOf(trace, "OnKeyDown 116 0 @"), IndexOf(trace, "ConfirmStartPanel"))
      << "F5 while the panel waits";
  EXPECT_TRUE(Contains(trace, "OnMouseDown 1 4 300 400 @")) << "the click maps back to its panel pixel";
  // A click on a control of the settings panel is the control's, not the game's.
  EXPECT_LT(IndexOf(trace, "PanelScriptEvent set CheckBox1 1"), IndexOf(trace, "ConfirmStartPanel"));
  EXPECT_FALSE(Contains(trace, "OnMouseDown 1 0 472 54 @"));
  EXPECT_EQ(world->settings.SoundOn, 1);
  const QImage panelImage(QString::fromStdString(panelShot.string()));
  ASSERT_EQ(panelImage.size(), QSize(800, 600));
  EXPECT_EQ(panelImage.pixelColor(80 + 300, 8 + 300), QColor(212, 208, 200)) << "the panel's ground";
  EXPECT_TRUE(Contains(trace, "OnKeyDown 107 0 @")) << "KP+";
  EXPECT_TRUE(Contains(trace, "OnKeyDown 55 8 @")) << "Alt+7";
  EXPECT_FALSE(Contains(trace, "OnKeyDown 13 8 @")) << "Alt+Enter is the window's own";
  // The panel's redraw at the run start puts the pointer in the middle, after the scripted move.
  EXPECT_EQ(world->shell.MouseX, 400);
  EXPECT_EQ(world->shell.MouseY, 300);
  EXPECT_FALSE(qt.FullScreen());
  EXPECT_EQ(world->shell.StartScreenWidth, 1700u) << "the screen the configuration gave";
  EXPECT_GE(world->shell.ColourDepth, 16);
  EXPECT_TRUE(std::filesystem::exists(shot));
  EXPECT_EQ(qt.Title(), "VERNO-7  " + world->clock.SimTimeText.Str());
  EXPECT_TRUE(qt.TerminationRequested());

  // Closing the window is reported to the handler at the next pump.
  Recorder recorder;
  qt.SetHandler(&recorder);
  qt.CloseWindow();
  EXPECT_EQ(recorder.closes, 0);
  qt.ProcessPendingEvents();
  EXPECT_EQ(recorder.closes, 1);

  // The wait ends in the next hundredth of the wall clock.
  const std::int64_t before = qt.ReadLocalMilliseconds();
  qt.WaitForNextHundredth();
  const std::int64_t after = qt.ReadLocalMilliseconds();
  EXPECT_NE(before / 10, after / 10);
  qt.SetHandler(nullptr);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace verno

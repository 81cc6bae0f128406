// The mouse played as a user plays it: a headless run of the program with a scenario script of
// clicks at the bundled area's panel positions, looked at in the screenshot it takes.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "CommandsFixture.h"
#include "core/Files.h"
#include "shell/ShellFixture.h"

namespace verno::testing {
namespace {

// A 24-bit BMP screenshot of the panel, bottom row first.
class Screenshot {
 public:
  explicit Screenshot(const std::filesystem::path& file) : bytes_(ReadWholeFile(file).value_or("")) {}
  bool ok() const { return bytes_.size() == kHeader + kStride * kScreenHeight; }
  Rgb At(int x, int y) const {
    const std::size_t at = kHeader + kStride * static_cast<std::size_t>(kScreenHeight - 1 - y) + 3u * x;
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(bytes_[at + i]); };
    return MakeRgb(byte(2), byte(1), byte(0));
  }
  // Pixels of the box (inclusive) in the colour.
  int Count(int x1, int y1, int x2, int y2, Rgb colour) const {
    int n = 0;
    for (int y = y1; y <= y2; ++y)
      for (int x = x1; x <= x2; ++x) n += At(x, y) == colour;
    return n;
  }

 private:
  static constexpr std::size_t kHeader = 54, kStride = 3 * kScreenWidth;
  std::string bytes_;
};

using MouseScenario = BundledArea;

// Two clicks on the panel, a screenshot ten seconds later: the command stands in the stack of
// Podlesí, whose label shows it in the colour of a train route with the count 1.
TEST_F(MouseScenario, ATrainRouteClickedInAHeadlessRunIsQueuedInTheStationsStack) {
  const ScreenPoint start = SignalPoint("A1S");
  const ScreenPoint end = EndPoint(Expected("A1S", "A3", 'V').end);
  const Station& a = world->layout.Stations[StationIndex('A')];
  const int labelX = a.X, labelY = a.Y;
  const auto shot = std::filesystem::temp_directory_path() / "verno-mouse-scenario.bmp";
  std::filesystem::remove(shot);
  HeadlessRun run("2026-01-05 08:00:00", "08:00:05 mouse left " + std::to_string(start.x) + " " +
                                             std::to_string(start.y) + "\n08:00:07 mouse left " +
                                             std::to_string(end.x) + " " + std::to_string(end.y) +
                                             "\n08:00:15 screenshot " + shot.string() + "\n");
  run.world->shell.limit.simTime = kRunStartTime + 20 * kTenthsPerSecond;
  ASSERT_EQ(RunProgram(*run.world, *run.platform), 0);

  const Screenshot picture(shot);
  ASSERT_TRUE(picture.ok());
  const Palette& palette = run.world->screen.palette;
  constexpr int kLabelWidth = 56, kLabelTop = 3, kLabelBottom = 12, kCountX = 60, kCountWidth = 6;
  EXPECT_GT(picture.Count(labelX, labelY + kLabelTop, labelX + kLabelWidth, labelY + kLabelBottom,
                          palette[Colour::TrainRoute]),
            0)
      << "the queued command's label";
  EXPECT_GT(picture.Count(labelX + kCountX, labelY + kLabelTop, labelX + kCountX + kCountWidth,
                          labelY + kLabelBottom, palette[Colour::InfoText]),
            0)
      << "the stack's count";
  std::filesystem::remove(shot);
}

}  // namespace
}  // namespace verno::testing

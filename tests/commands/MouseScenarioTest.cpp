// The mouse played as a user plays it: a headless run of the program with a scenario script of
// clicks at the bundled area's panel positions, looked at in the screenshot it takes.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "CommandsFixture.h"
#include "Screenshot.h"
#include "core/Files.h"
#include "panel/TrackDrawing.h"
#include "routes/RouteModel.h"
#include "shell/ShellFixture.h"

namespace verno::testing {
namespace {

using MouseScenario = BundledArea;

// Two clicks on the panel set a train route from Podlesí's entry signal 1S to track 3: the
// command goes through the stack, its points are thrown, and ten seconds later every section of
// the route is drawn in the train-route colour. "RC" on the signal releases it after 4.5 s with
// a free approach: the sections are free again.
TEST_F(MouseScenario, ATrainRouteClickedInAHeadlessRunIsSetAndReleasedByRC) {
  const ScreenPoint start = SignalPoint("A1S");
  const FoundRoute route = Expected("A1S", "A3", 'V');
  const ScreenPoint end = EndPoint(route.end);
  const auto set = std::filesystem::temp_directory_path() / "verno-mouse-set.bmp";
  const auto released = std::filesystem::temp_directory_path() / "verno-mouse-released.bmp";
  std::filesystem::remove(set);
  std::filesystem::remove(released);
  const auto at = [](ScreenPoint p) { return std::to_string(p.x) + " " + std::to_string(p.y); };
  HeadlessRun run("2026-01-05 08:00:00", "08:00:05 mouse left " + at(start) + "\n08:00:07 mouse left " +
                                             at(end) + "\n08:00:20 screenshot " + set.string() +
                                             "\n08:00:21 signal RC A1S\n08:00:30 screenshot " +
                                             released.string() + "\n");
  run.world->shell.limit.simTime = kRunStartTime + 35 * kTenthsPerSecond;
  ASSERT_EQ(RunProgram(*run.world, *run.platform), 0);

  const Screenshot green(set), free(released);
  ASSERT_TRUE(green.ok());
  ASSERT_TRUE(free.ok());
  const Palette& palette = run.world->screen.palette;
  // The run has ended and freed its layout: the bundled area's own load gives the geometry.
  const std::vector<int> lit = SectionPixels(*world, green, route.path.View(), palette[Colour::TrainRoute]);
  ASSERT_FALSE(lit.empty());
  for (std::size_t i = 0; i < lit.size(); ++i)
    EXPECT_GT(lit[i], 0) << "section " << i + 1 << " of the set route";
  for (const int n : SectionPixels(*world, free, route.path.View(), palette[Colour::TrainRoute]))
    EXPECT_EQ(n, 0) << "a section still green after RC";
  std::filesystem::remove(set);
  std::filesystem::remove(released);
}

// What a long run leaves that a seed can change: the journal, the final panel and the timed
// trains' start delays (the timetable stays loaded after the run).
struct LongRun {
  std::string journal;
  std::vector<std::uint8_t> panel;
  std::vector<int> startDelays;
};

// Two simulated hours from 08:00 on the bundled area, the exit route of train 803 standing on
// Bělokamen's track 1 set by two clicks at the start.
LongRun RunTwoHours(std::uint32_t seed, ScreenPoint start, ScreenPoint end) {
  const auto at = [](ScreenPoint p) { return std::to_string(p.x) + " " + std::to_string(p.y); };
  HeadlessRun run("2026-01-05 08:00:00",
                  "08:00:05 mouse left " + at(start) + "\n08:00:07 mouse left " + at(end) + "\n");
  run.world->shell.trace.enabled = false;  // two hours of steps would fill the memory
  run.world->shell.seed = seed;
  run.world->shell.limit.simTime = kRunStartTime + 120 * kTenthsPerMinute;
  EXPECT_EQ(RunProgram(*run.world, *run.platform), 0);
  LongRun out{
      ReadWholeFile(run.workDir / "denik.txt").value_or(""), run.world->screen.surface.IndexPlane(), {}};
  for (const TimedTrain& t : run.world->timetable.TimedTrains) out.startDelays.push_back(t.Delay);
  return out;
}

// The same seed and script give the same two hours, byte for byte; another seed another run.
// Train 803 leaves over the line to Rozcestí, whose entry signal is at stop: the journal books it.
TEST_F(MouseScenario, TwoHoursWithATrainRunningAreTheSameForTheSameSeed) {
  const ScreenPoint start = SignalPoint("CL1");
  const ScreenPoint end = EndPoint(Expected("CL1", "B1C", 'V').end);
  const LongRun first = RunTwoHours(2024, start, end);
  const LongRun again = RunTwoHours(2024, start, end);
  const LongRun other = RunTwoHours(4048, start, end);
  EXPECT_NE(first.journal.find("NA STUJ PRO VL.803."), std::string::npos) << first.journal;
  EXPECT_EQ(first.journal, again.journal);
  EXPECT_TRUE(first.panel == again.panel) << "the same final panel";
  EXPECT_EQ(first.startDelays, again.startDelays);
  EXPECT_NE(first.startDelays, other.startDelays);
}

// A right click on a signal in a headless run opens its box at the top left: the box's ground
// with the first label highlighted, the signal's title and its four labels written in it.
TEST_F(MouseScenario, ARightClickOnASignalOpensItsBoxInAHeadlessRun) {
  const ScreenPoint signal = SignalPoint("A1S");
  const auto shot = std::filesystem::temp_directory_path() / "verno-signal-menu.bmp";
  std::filesystem::remove(shot);
  HeadlessRun run("2026-01-05 08:00:00", "08:00:05 mouse right " + std::to_string(signal.x) + " " +
                                             std::to_string(signal.y) + "\n08:00:06 screenshot " +
                                             shot.string() + "\n");
  run.world->shell.limit.simTime = kRunStartTime + 10 * kTenthsPerSecond;
  ASSERT_EQ(RunProgram(*run.world, *run.platform), 0);
  const Screenshot picture(shot);
  ASSERT_TRUE(picture.ok());
  const Palette& palette = run.world->screen.palette;
  // Label 1's box (78, 18)-(127, 28) highlighted, label 2's below it on the box's ground.
  EXPECT_GT(picture.Count(78, 18, 127, 28, palette[Colour::MenuHighlight]), 300);
  EXPECT_GT(picture.Count(78, 29, 127, 39, palette[Colour::Label]), 300);
  for (const int y : {18, 29, 40, 51})
    EXPECT_GT(picture.Count(83, y + 1, 120, y + 9, palette[Colour::Background]), 5)
        << "a label's text at " << y;
  EXPECT_GT(picture.Count(100, 4, 160, 13, palette[Colour::Background]), 5) << "the title";
  std::filesystem::remove(shot);
}

}  // namespace
}  // namespace verno::testing

// The bundled area played as a new user plays it: headless runs with clicks at the panel
// positions of the loaded records, looked at in screenshots taken while the trains pass.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "CommandsFixture.h"
#include "Screenshot.h"
#include "core/Files.h"
#include "panel/DiagramMarks.h"
#include "panel/RecordFields.h"
#include "routes/CrossingApproach.h"
#include "screen/Draw.h"
#include "shell/ShellFixture.h"

namespace verno::testing {
namespace {

std::string At(ScreenPoint p) {
  return std::to_string(p.x) + " " + std::to_string(p.y);
}

std::string Clock(int second) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", second / 3600, second / 60 % 60, second % 60);
  return text;
}

constexpr int kSecondsPerHour = 3600, kSecondsPerMinute = 60;
// Columns of a block section's short form with the chain drawn after it on the branch end.
constexpr int kBlockSectionColumns = 8;

class PlayScenario : public BundledArea {
 protected:
  std::uint16_t CrossingIndex(char letter) const {
    const std::uint16_t n = CrossingOfLetter(*world, letter);
    EXPECT_NE(n, 0) << "no crossing " << letter;
    return n;
  }
  // The crossing's bars are drawn (not the dark phase of its blinking while it closes): the
  // first bar's column between its two ends.
  bool CrossingShown(const Screenshot& picture, std::uint16_t n, const Palette& palette) const {
    const LevelCrossing& c = world->layout.LevelCrossings[n];
    constexpr int kBarMiddle = 5;
    return picture.At(c.X, c.Y + kBarMiddle) != palette[Colour::Background];
  }
  // A section of the route that lies on the crossing is drawn occupied: the head has reached it.
  bool CrossingReached(const Screenshot& picture, const FoundRoute& route, std::uint16_t n,
                       const Palette& palette) const {
    const std::string_view path = route.path.View();
    std::vector<std::uint16_t> sections;
    for (std::size_t k = 2; k <= CodeCount(path); ++k) {
      const auto [kind, index] = SplitCode(CodeAt(path, k));
      if (kind == kTrackSectionKind) sections.push_back(index);
    }
    const std::vector<int> red = SectionPixels(*world, picture, path, palette[Colour::Occupied]);
    for (std::size_t i = 0; i < sections.size() && i < red.size(); ++i)
      if (CrossingOfSection(*world, sections[i]) == n && red[i] > 0) return true;
    return false;
  }
};

// The pixels round a crossing: its bars over every track and a few rows beyond each end.
std::vector<std::uint8_t> CrossingPicture(const World& world, const LevelCrossing& c) {
  constexpr int kBeyond = 6, kTrackPitch = 12, kBarRows = 11;
  std::vector<std::uint8_t> pixels;
  const int bottom = c.Y + kTrackPitch * CrossedTracksMinusOne(c) + kBarRows;
  for (int y = c.Y - kBeyond; y <= bottom + kBeyond; ++y)
    for (int x = c.X - 1; x <= c.X + 3; ++x) pixels.push_back(PixelColourIndex(world, x, y));
  return pixels;
}

// Every crossing of the bundled area, drawn on the panel's static marks, looks different closed
// and open: a user sees from the panel that the barriers are down.
TEST_F(PlayScenario, EveryCrossingOfTheAreaLooksDifferentClosedAndOpen) {
  DrawStaticMarks(*world);
  ASSERT_GT(world->layout.LevelCrossingCount(), 0);
  for (std::uint16_t n = 1; n <= world->layout.LevelCrossingCount(); ++n) {
    LevelCrossing& c = world->layout.LevelCrossings[n];
    SCOPED_TRACE(c.Name.Str());
    c.Flags = 0;
    RedrawLevelCrossing(*world, n, Colour::Idle);
    const std::vector<std::uint8_t> open = CrossingPicture(*world, c);
    c.Flags = kCrossingClosed;
    RedrawLevelCrossing(*world, n, Colour::Idle);
    EXPECT_NE(CrossingPicture(*world, c), open);
    c.Flags = 0;
    RedrawLevelCrossing(*world, n, Colour::Idle);
    EXPECT_EQ(CrossingPicture(*world, c), open) << "opened again, it looks as before";
  }
}

// Express 801 leaves Bělokamen for Rozcestí on line track 1; its entry route at Rozcestí runs
// over crossing B (40 s to close) and is set while the train still stands in Bělokamen, so the
// entry signal clears at once. The crossing must start closing while the train runs on the
// 1.2 km block section before the signal, and be closed, not still closing, when the train
// reaches it.
TEST_F(PlayScenario, ACrossingOnAnEntryRouteSetEarlyIsClosedBeforeTheTrainFromTheLineReachesIt) {
  const FoundRoute out = Expected("CL1", "B1C", 'V');
  const FoundRoute in = Expected("B1L", "B1", 'V');
  const std::uint16_t crossing = CrossingIndex('B');
  const std::filesystem::path dir = std::filesystem::temp_directory_path();
  const auto shot = [&](int second) { return (dir / ("verno-play-b-" + Clock(second) + ".bmp")).string(); };
  std::string script = "06:00:30 mouse left " + At(SignalPoint("CL1")) + "\n" + "06:00:32 mouse left " +
                       At(EndPoint(out.end)) + "\n" + "06:01:00 mouse left " + At(SignalPoint("B1L")) + "\n" +
                       "06:01:02 mouse left " + At(EndPoint(in.end)) + "\n";
  // Every 5 s from the train's departure until it has stopped in Rozcestí.
  constexpr int kFirst = 6 * kSecondsPerHour + 2 * kSecondsPerMinute, kLast = kFirst + 3 * kSecondsPerMinute;
  constexpr int kEvery = 5;
  std::vector<int> times;
  for (int t = kFirst; t <= kLast; t += kEvery) {
    times.push_back(t);
    script += Clock(t) + " screenshot " + shot(t) + "\n";
  }
  HeadlessRun run("2026-01-05 06:00:00", script);
  run.world->shell.trace.enabled = false;
  run.world->shell.seed = 1;
  run.world->shell.limit.simTime = kRunStartTime + 6 * kTenthsPerMinute;
  ASSERT_EQ(RunProgram(*run.world, *run.platform), 0);

  const Palette& palette = run.world->screen.palette;
  bool reached = false, closingSeen = false;
  for (const int t : times) {
    const Screenshot picture(shot(t));
    ASSERT_TRUE(picture.ok()) << Clock(t);
    const bool shown = CrossingShown(picture, crossing, palette);
    reached = reached || CrossingReached(picture, in, crossing, palette);
    if (!reached) {
      closingSeen = closingSeen || !shown;
    } else {
      EXPECT_TRUE(shown) << "crossing B still closing under the train at " << Clock(t);
    }
    std::filesystem::remove(shot(t));
  }
  EXPECT_TRUE(reached) << "801 never came over crossing B";
  EXPECT_TRUE(closingSeen) << "crossing B was not seen closing before the train came";
}

// Railcar 5602 from Kamenec (timetable 06:58) comes in directly over the branch end, up to five
// minutes early, and nobody sets its entry route. It appears on the first block section, runs
// over the line and is braked and booked at Dubová's entry signal at stop only when it reaches the
// block section before the signal, not when it appears.
TEST_F(PlayScenario, ARailcarFromTheBranchEndIsAtStopOnlyOnceItReachesTheSignalsBlockSection) {
  const std::filesystem::path shot = std::filesystem::temp_directory_path() / "verno-play-branch-end.bmp";
  HeadlessRun run("2026-01-05 06:00:00", "06:55:00 screenshot " + shot.string() + "\n");
  run.world->shell.trace.enabled = false;
  run.world->shell.seed = 1;
  run.world->shell.limit.simTime = kRunStartTime + 63 * kTenthsPerMinute;
  ASSERT_EQ(RunProgram(*run.world, *run.platform), 0);

  const MainSignal& signal = world->layout.MainSignals[MainSignalIndex("ES")];
  const std::size_t behind = NeighbourSlot(signal.Flags, kPairSecond);
  const BlockSection& last = world->layout.BlockSections[SplitCode(signal.Neighbours[behind]).index];
  ASSERT_EQ(SplitCode(last.Neighbours[behind]).kind, kBlockSectionKind)
      << "the branch end's first block section";
  const BlockSection& first = world->layout.BlockSections[SplitCode(last.Neighbours[behind]).index];
  const Screenshot picture(shot);
  ASSERT_TRUE(picture.ok());
  const Rgb occupied = run.world->screen.palette[Colour::Occupied];
  EXPECT_GT(picture.Count(first.X, first.Y, first.X + kBlockSectionColumns, first.Y, occupied), 0)
      << "the railcar on the branch end's first block section";
  EXPECT_EQ(picture.Count(last.X, last.Y, last.X + kBlockSectionColumns, last.Y, occupied), 0);

  const std::string journal = ReadWholeFile(run.workDir / "denik.txt").value_or("");
  const std::string booked = ">ST.DUB,NAV.S NA STUJ PRO VL.5602.";
  const std::size_t at = journal.find(booked);
  ASSERT_NE(at, std::string::npos) << journal;
  constexpr std::size_t kClockText = 8;  // hh:mm:ss before the journal line's ">"
  ASSERT_GE(at, kClockText);
  const std::string when = journal.substr(at - kClockText, kClockText);
  EXPECT_GE(when, "06:58:00") << "booked before the railcar's due time: " << journal;
  std::filesystem::remove(shot);
}

// Os 4403 stands in Bělokamen at the start (the situation's 4402 has ended its run there) and is
// due out at 06:20. With its exit route set onto line track 1 it counts down and leaves: it comes
// to Rozcestí's entry signal, where nobody has set its route.
TEST_F(PlayScenario, ATrainTurnedBeforeTheStartLeavesOverItsExitRoute) {
  const FoundRoute out = Expected("CL2", "B1C", 'V');
  HeadlessRun run("2026-01-05 06:00:00", "06:10:00 mouse left " + At(SignalPoint("CL2")) + "\n" +
                                             "06:10:02 mouse left " + At(EndPoint(out.end)) + "\n");
  run.world->shell.trace.enabled = false;
  run.world->shell.seed = 1;
  run.world->shell.limit.simTime = kRunStartTime + 26 * kTenthsPerMinute;
  ASSERT_EQ(RunProgram(*run.world, *run.platform), 0);
  const std::string journal = ReadWholeFile(run.workDir / "denik.txt").value_or("");
  EXPECT_NE(journal.find("ST.ROZ,NAV.1L NA STUJ PRO VL.4403."), std::string::npos) << journal;
}

}  // namespace
}  // namespace verno::testing

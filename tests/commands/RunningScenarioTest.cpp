// Trains played through the bundled area as a dispatcher plays them: headless runs with the
// routes set by clicks at the panel positions, looked at in screenshots, the journal and the
// shift report.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <string_view>

#include "CommandsFixture.h"
#include "Screenshot.h"
#include "core/Files.h"
#include "panel/MessageAreas.h"
#include "panel/NumberBoxes.h"
#include "shell/ShellFixture.h"
#include "sim/Stops.h"

namespace verno::testing {
namespace {

// The message log at the bottom right, to the screen's edges.
constexpr int kMessageLogLeft = 400, kMessageLogTop = 566;

std::string At(ScreenPoint p) {
  return std::to_string(p.x) + " " + std::to_string(p.y);
}

// A script from its events by time; the runner delivers them in file order.
std::string Script(const std::map<std::string, std::string>& events) {
  std::string script;
  for (const auto& [time, event] : events) script += time + " " + event + "\n";
  return script;
}

// The shift report the run left in its work folder.
std::string ShiftReport(const std::filesystem::path& workDir) {
  for (const auto& f : std::filesystem::directory_iterator(workDir))
    if (f.path().filename().string().rfind("smena-", 0) == 0) return ReadWholeFile(f.path()).value_or("");
  return "";
}

class RunningScenario : public BundledArea {
 protected:
  // The station track's number box, as the stops draw it.
  int BoxPixels(const Screenshot& picture, std::string_view track, int colour, const Palette& palette) const {
    for (std::uint16_t i = 1; i <= world->layout.StationTrackCount(); ++i) {
      const StationTrack& t = world->layout.StationTracks[i];
      if (t.Name.Str() == track)
        return picture.Count(t.X, t.Y + kBoxTextDy, t.X + kBoxWidth, t.Y + kBoxBottomDy, palette[colour]);
    }
    ADD_FAILURE() << "no station track " << track;
    return 0;
  }
  // The block sections of the line behind the entry signal, from the one its train waits on
  // back to the area's edge, each drawn on its row.
  int ApproachPixels(const Screenshot& picture, std::string_view signal, int colour,
                     const Palette& palette) const {
    const MainSignal& s = world->layout.MainSignals[MainSignalIndex(signal)];
    const std::size_t behind = NeighbourSlot(s.Flags, kPairSecond);
    int pixels = 0;
    for (ElementCode code = s.Neighbours[behind]; SplitCode(code).kind == kBlockSectionKind;) {
      const BlockSection& b = world->layout.BlockSections[SplitCode(code).index];
      pixels += picture.Count(b.X, b.Y - 1, b.X + kApproachColumns, b.Y + 1, palette[colour]);
      code = b.Neighbours[behind];
    }
    return pixels;
  }
  static constexpr int kApproachColumns = 8;
};

// Railcar 5604 from Kamenec (timetable 08:58, up to five minutes early) comes in over the
// branch end; the dispatcher lets it into Dubová's track 1 once it is listed on the line, it
// stops, counts down its minute in the box colours, leaves into the exit route set while it
// stands and runs off towards Lomná; the branch end and the station are free behind it.
TEST_F(RunningScenario, RunsInStopsCountsDownAndLeavesOverTheSetRoutes) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path();
  const FoundRoute in = Expected("ES", "E1", 'V');
  const FoundRoute out = Expected("ES1", "E D", 'V');
  const auto shot = [&](std::string_view name) {
    return (dir / ("verno-dubova-" + std::string(name) + ".bmp")).string();
  };
  HeadlessRun run("2026-01-05 08:00:00", Script({{"08:58:45", "screenshot " + shot("line")},
                                                 {"08:59:00", "mouse left " + At(SignalPoint("ES"))},
                                                 {"08:59:02", "mouse left " + At(EndPoint(in.end))},
                                                 {"09:02:25", "screenshot " + shot("countdown")},
                                                 {"09:02:40", "mouse left " + At(SignalPoint("ES1"))},
                                                 {"09:02:42", "mouse left " + At(EndPoint(out.end))},
                                                 {"09:06:05", "screenshot " + shot("gone")}}));
  run.world->shell.trace.enabled = false;  // an hour of steps
  run.world->shell.seed = 7;
  run.world->shell.limit.simTime = kRunStartTime + 67 * kTenthsPerMinute;
  ASSERT_EQ(RunProgram(*run.world, *run.platform), 0);

  const Palette& palette = run.world->screen.palette;
  const Screenshot line(shot("line")), countdown(shot("countdown")), gone(shot("gone"));
  ASSERT_TRUE(line.ok() && countdown.ok() && gone.ok());
  EXPECT_GT(ApproachPixels(line, "ES", Colour::Occupied, palette), 0) << "the train on the branch end";
  EXPECT_GT(BoxPixels(countdown, "E1", CountdownBox(1).background, palette), 100) << "one minute left";
  EXPECT_EQ(ApproachPixels(gone, "ES", Colour::Occupied, palette), 0) << "the branch end freed";
  EXPECT_EQ(BoxPixels(gone, "E1", CountdownBox(1).background, palette), 0);
  for (const FoundRoute* route : {&in, &out})
    for (const int n : SectionPixels(*world, gone, route->path.View(), palette[Colour::Occupied]))
      EXPECT_EQ(n, 0) << "a section of Dubová still occupied after the train left";

  const std::string journal = ReadWholeFile(run.workDir / "denik.txt").value_or("");
  // It came in early, onto the branch end's first block section, and its entry route was set
  // before it reached the one at Dubová's signal: not at stop there. It ran over the line to
  // Lomná, whose entry route nobody set: at stop, booked in the journal and the shift report.
  EXPECT_EQ(journal.find("ST.DUB,NAV.S NA STUJ PRO VL.5604."), std::string::npos) << journal;
  EXPECT_NE(journal.find("ST.LOM,NAV.S NA STUJ PRO VL.5604."), std::string::npos) << journal;
  EXPECT_NE(ShiftReport(run.workDir).find("vlak z trati u návěstidla stůj: 1x, -2 b."), std::string::npos)
      << ShiftReport(run.workDir);
  for (const char* name : {"line", "countdown", "gone"}) std::filesystem::remove(shot(name));
}

// Pixels of the message log that differ from the log holding only `text`, written as the run
// writes it.
int MessageLogDifference(World& world, const Screenshot& picture, std::string_view text) {
  ClearMessageLog(world);
  world.panel.MessageLines = 0;
  WriteMessage(world, text);
  const Palette& palette = world.screen.palette;
  int differing = 0;
  for (int y = kMessageLogTop; y < kScreenHeight; ++y)
    for (int x = kMessageLogLeft; x < kScreenWidth; ++x)
      differing += picture.At(x, y) != palette[world.screen.surface.IndexAt(x, y)];
  return differing;
}

// Train 803 leaves Bělokamen's track 1 for Rozcestí and Podlesí; at Rozcestí the dispatcher sets
// the entry signal 1L onto the branch to Lomná instead. The train is told once that the route
// points the wrong way and stays at the signal on the line.
TEST_F(RunningScenario, ARouteTheWrongWayIsReportedOnceAndTheTrainStays) {
  const FoundRoute out = Expected("CL1", "B1C", 'V');
  const FoundRoute branch = Expected("B1L", "D B", 'V');
  const std::filesystem::path dir = std::filesystem::temp_directory_path();
  const auto shot = [&](std::string_view name) {
    return (dir / ("verno-wrong-way-" + std::string(name) + ".bmp")).string();
  };
  HeadlessRun run("2026-01-05 08:00:00", Script({{"08:00:05", "mouse left " + At(SignalPoint("CL1"))},
                                                 {"08:00:07", "mouse left " + At(EndPoint(out.end))},
                                                 {"08:01:00", "mouse left " + At(SignalPoint("B1L"))},
                                                 {"08:01:02", "mouse left " + At(EndPoint(branch.end))},
                                                 {"08:05:00", "screenshot " + shot("first")},
                                                 {"08:10:00", "screenshot " + shot("later")}}));
  run.world->shell.seed = 7;
  run.world->shell.limit.simTime = kRunStartTime + 11 * kTenthsPerMinute;
  ASSERT_EQ(RunProgram(*run.world, *run.platform), 0);

  const Palette& palette = run.world->screen.palette;
  const std::string message = "PRO VL.803 POSTAVENA CESTA NESPRÁVNÝM SMĚREM."_cz;
  for (const char* name : {"first", "later"}) {
    const Screenshot picture(shot(name));
    ASSERT_TRUE(picture.ok());
    EXPECT_EQ(MessageLogDifference(*world, picture, message), 0)
        << "the log holds the one message at " << name;
    EXPECT_GT(ApproachPixels(picture, "B1L", Colour::Occupied, palette), 0) << "803 waits on the line";
    std::filesystem::remove(shot(name));
  }
}

}  // namespace
}  // namespace verno::testing

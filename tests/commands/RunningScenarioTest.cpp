// Trains played through the bundled area as a dispatcher plays them: headless runs with the
// routes set by clicks at the panel positions, looked at in screenshots, the journal and the
// shift report.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "CommandsFixture.h"
#include "Screenshot.h"
#include "core/Files.h"
#include "core/TextFields.h"
#include "panel/MessageAreas.h"
#include "panel/NumberBoxes.h"
#include "routes/RouteModel.h"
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

  const ShuntSignal& ShuntSignalNamed(std::string_view name) const {
    const LayoutState& g = world->layout;
    for (std::uint16_t i = 1; i <= g.ShuntSignalCount(); ++i)
      if (g.ShuntSignals[i].Name == name) return g.ShuntSignals[i];
    ADD_FAILURE() << "no shunting signal " << name;
    return g.ShuntSignals[1];
  }
  // Where a shunting signal is drawn: the click that hits it.
  ScreenPoint ShuntSignalPoint(std::string_view name) const {
    const ShuntSignal& s = ShuntSignalNamed(name);
    EXPECT_NE(ShuntSignalAt(world->layout, s.X, s.Y), 0) << name;
    return {s.X, s.Y};
  }
  // The shunting signal's lamp, in the colour.
  int ShuntLampPixels(const Screenshot& picture, std::string_view name, Rgb colour) const {
    const ShuntSignal& s = ShuntSignalNamed(name);
    return picture.Count(s.X - 1, s.Y - kLampHalf, s.X + kLampHalf, s.Y + kLampHalf, colour);
  }
  static constexpr int kLampHalf = 3;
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

// The shunting locomotive Z1 stands in the depot (DEPO1). The dispatcher sets a shunting route
// from the depot's signal Se4 to Bělokamen's track 5 with a middle click on the signal and a
// left click on the track: the route is drawn white and the signal clears; the locomotive sets
// off, runs the route section by section (occupied ahead, free behind it, white still ahead),
// arrives on track 5 and the route is gone, the signal at stop again.
TEST_F(RunningScenario, TheShuntingLocomotiveRunsFromTheDepotToAStationTrack) {
  const FoundRoute route = Expected("CSe4", "C5", 'P');
  const std::filesystem::path dir = std::filesystem::temp_directory_path();
  const auto shot = [&](std::string_view name) {
    return (dir / ("verno-depot-" + std::string(name) + ".bmp")).string();
  };
  HeadlessRun run("2026-01-05 08:00:00", Script({{"08:00:05", "mouse middle " + At(ShuntSignalPoint("CSe4"))},
                                                 {"08:00:07", "mouse left " + At(EndPoint(route.end))},
                                                 {"08:00:14", "screenshot " + shot("set")},
                                                 {"08:01:00", "screenshot " + shot("moving")},
                                                 {"08:03:00", "screenshot " + shot("arrived")}}));
  run.world->shell.trace.enabled = false;
  run.world->shell.seed = 7;
  run.world->shell.limit.simTime = kRunStartTime + 4 * kTenthsPerMinute;
  ASSERT_EQ(RunProgram(*run.world, *run.platform), 0);

  const Palette& palette = run.world->screen.palette;
  const Rgb white = palette[Colour::ShuntingRoute], red = palette[Colour::Occupied];
  const Screenshot set(shot("set")), moving(shot("moving")), arrived(shot("arrived"));
  ASSERT_TRUE(set.ok() && moving.ok() && arrived.ok());
  const std::string_view path = route.path.View();
  const std::vector<int> setWhite = SectionPixels(*world, set, path, white);
  ASSERT_GE(setWhite.size(), 3u);
  for (const int n : setWhite) EXPECT_GT(n, 0) << "the whole route set white";
  for (const int n : SectionPixels(*world, set, path, red)) EXPECT_EQ(n, 0) << "nothing moves yet";
  EXPECT_GT(ShuntLampPixels(set, "CSe4", palette[Colour::ProceedShunting]), 0) << "the signal cleared";

  // Under way: the first sections are free behind it, it occupies some, the last are still white.
  const std::vector<int> movingWhite = SectionPixels(*world, moving, path, white);
  const std::vector<int> movingRed = SectionPixels(*world, moving, path, red);
  EXPECT_EQ(movingWhite.front() + movingRed.front(), 0) << "the first section freed behind it";
  EXPECT_GT(movingWhite.back(), 0) << "the route still set ahead";
  EXPECT_GT(std::count_if(movingRed.begin(), movingRed.end(), [](int n) { return n > 0; }), 0);
  EXPECT_EQ(ShuntLampPixels(moving, "CSe4", palette[Colour::ProceedShunting]), 0) << "at stop behind it";

  const std::vector<int> arrivedRed = SectionPixels(*world, arrived, path, red);
  EXPECT_GT(arrivedRed.back(), 0) << "on track 5";
  for (std::size_t k = 0; k + 1 < arrivedRed.size(); ++k) EXPECT_EQ(arrivedRed[k], 0) << "section " << k;
  for (const int n : SectionPixels(*world, arrived, path, white)) EXPECT_EQ(n, 0) << "the route released";

  // The depot's section, occupied by the locomotive before, is free once it has left the depot.
  const ShuntSignal& se4 = world->layout.ShuntSignals[SplitCode(CodeAt(path, 1)).index];
  const BoundaryTrack& depot =
      world->layout.BoundaryTracks[SplitCode(se4.Neighbours[NeighbourSlot(se4.Flags, kPairFirst)]).index];
  ASSERT_EQ(depot.Name.View(), "CDEPO1");
  const std::string depotSection = CodeText(CodeAt(path, 1)) + CodeText(depot.Neighbours[2]);
  ASSERT_EQ(SectionPixels(*world, set, depotSection, red).size(), 1u);
  EXPECT_GT(SectionPixels(*world, set, depotSection, red)[0], 0) << "the locomotive in the depot";
  EXPECT_EQ(SectionPixels(*world, arrived, depotSection, red)[0], 0) << "the depot left";
  EXPECT_GT(SectionPixels(*world, arrived, depotSection, palette[Colour::FreeTrack])[0], 0)
      << "the depot free";
  for (const char* name : {"set", "moving", "arrived"}) std::filesystem::remove(shot(name));
}

// The "A" of a request box's answer row: the click that accepts the offer.
ScreenPoint AcceptPoint(const World& world, bool facesLeft) {
  constexpr int kAcceptColumn = 39, kAnswerRow = 7;
  for (std::uint16_t b = 1; b <= world.layout.RequestBoxCount(); ++b) {
    const RequestBox& box = world.layout.RequestBoxes[b];
    if (((box.Flags & kRequestFacesLeft) != 0) == facesLeft)
      return {box.X + kAcceptColumn, box.Y + kAnswerRow};
  }
  ADD_FAILURE() << "no request box";
  return {};
}

// A time of the simulated day as a script writes it.
std::string ClockText(int second) {
  constexpr int kPerHour = 3600, kPerMinute = 60;
  return ZeroPadded(second / kPerHour, 2) + ":" + ZeroPadded(second / kPerMinute % kPerMinute, 2) + ":" +
         ZeroPadded(second % kPerMinute, 2);
}

// The freight 47001 (drawn for this seed as the first offer from Horka) is accepted and let into
// Bělokamen's track 6, where it stops at the exit signal because no exit route is set. The
// route is set minutes later: having waited for it, the freight starts twice the waiting delay,
// 16 to 38 s, after the signal cleared, never within the 11 to 15.5 s of a train whose route
// was ready.
TEST_F(RunningScenario, AFreightWhoseRouteCameLateWaitsItsStartDelay) {
  const FoundRoute in = Expected("C1L", "C6", 'V');
  const FoundRoute out = Expected("CL6", "B1C", 'V');
  const std::filesystem::path dir = std::filesystem::temp_directory_path();
  const auto shot = [&](int second) {
    return (dir / ("verno-freight-" + std::to_string(second) + ".bmp")).string();
  };
  constexpr int kLateClick = 14 * 3600 + 25 * 60, kWatched = 60;
  std::map<std::string, std::string> events = {
      {"14:17:00", "mouse left " + At(AcceptPoint(*world, true))},
      {"14:17:30", "mouse left " + At(SignalPoint("C1L"))},
      {"14:17:32", "mouse left " + At(EndPoint(in.end))},
      {ClockText(kLateClick), "mouse left " + At(SignalPoint("CL6"))},
      {ClockText(kLateClick + 2), "mouse left " + At(EndPoint(out.end))}};
  // A screenshot every second: the second clicks share their seconds with one.
  for (int t = kLateClick + 3; t <= kLateClick + kWatched; ++t)
    events[ClockText(t)] = "screenshot " + shot(t);
  HeadlessRun run("2026-01-05 14:00:00", Script(events));
  run.world->shell.trace.enabled = false;
  run.world->shell.seed = 1;
  run.world->shell.limit.simTime = kRunStartTime + 27 * kTenthsPerMinute;
  ASSERT_EQ(RunProgram(*run.world, *run.platform), 0);

  const Palette& palette = run.world->screen.palette;
  int set = 0, departed = 0;  // the seconds of the first screenshots that show them
  for (int t = kLateClick + 3; t <= kLateClick + kWatched; ++t) {
    const Screenshot picture(shot(t));
    ASSERT_TRUE(picture.ok()) << t;
    const std::vector<int> green =
        SectionPixels(*world, picture, out.path.View(), palette[Colour::TrainRoute]);
    const std::vector<int> red = SectionPixels(*world, picture, out.path.View(), palette[Colour::Occupied]);
    if (set == 0 && std::all_of(green.begin(), green.end(), [](int n) { return n > 0; })) set = t;
    if (departed == 0 && red.front() > 0) departed = t;
    std::filesystem::remove(shot(t));
  }
  ASSERT_NE(set, 0) << "the exit route was set";
  ASSERT_NE(departed, 0) << "the freight left";
  // The screenshots are a second apart: each moment is seen up to a second late.
  EXPECT_GE(departed - set, 16 - 1);
  EXPECT_LE(departed - set, 38 + 1);
  const std::string journal = ReadWholeFile(run.workDir / "denik.txt").value_or("");
  EXPECT_EQ(journal.find("OHROZEN"), std::string::npos) << "track 6 puts no passengers at risk\n" << journal;
}

// The express 240 from Březí runs through the whole area without a stop over routes the
// dispatcher set ahead of it, before it was even accepted: Podlesí and Rozcestí straight
// through, Bělokamen over track 6 (away from the platforms of the trains standing there), out
// towards Horka. Each signal that already shows proceed announces the train on, so it runs as
// itself: in its box on track 6 halfway, gone at the end, and never before a signal at stop.
TEST_F(RunningScenario, AnExpressRunsThroughTheAreaOverRoutesSetAhead) {
  const FoundRoute routes[] = {Expected("A2S", "A2B", 'V'), Expected("B2S", "B2C", 'V'),
                               Expected("C2S", "C6", 'V'), Expected("CS6", "C2G", 'V')};
  const char* signals[] = {"A2S", "B2S", "C2S", "CS6"};
  std::map<std::string, std::string> events = {{"08:08:00", "mouse left " + At(AcceptPoint(*world, false))}};
  constexpr int kFirstRoute = 8 * 3600 + 7 * 60 + 10, kRouteEvery = 10, kEndClickAfter = 2;
  for (int i = 0; i < 4; ++i) {
    const int at = kFirstRoute + kRouteEvery * i;
    events[ClockText(at)] = "mouse left " + At(SignalPoint(signals[i]));
    events[ClockText(at + kEndClickAfter)] = "mouse left " + At(EndPoint(routes[i].end));
  }
  const std::filesystem::path dir = std::filesystem::temp_directory_path();
  const auto shot = [&](std::string_view name) {
    return (dir / ("verno-express-" + std::string(name) + ".bmp")).string();
  };
  events["08:23:00"] = "screenshot " + shot("belokamen");
  events["08:27:30"] = "screenshot " + shot("gone");
  // No extra trains: the express is the first offer from Březí.
  HeadlessRun run("2026-01-05 08:00:00", "start panel set SpinEdit3 0\n" + Script(events));
  run.world->shell.trace.enabled = false;
  run.world->shell.seed = 1;
  run.world->shell.limit.simTime = kRunStartTime + 28 * kTenthsPerMinute;
  ASSERT_EQ(RunProgram(*run.world, *run.platform), 0);

  const Palette& palette = run.world->screen.palette;
  const Screenshot belokamen(shot("belokamen")), gone(shot("gone"));
  ASSERT_TRUE(belokamen.ok() && gone.ok());
  EXPECT_GT(BoxPixels(belokamen, "C6", Colour::Occupied, palette), 0) << "240 in its box on track 6";
  EXPECT_EQ(BoxPixels(gone, "C6", Colour::Occupied, palette), 0);
  for (const FoundRoute& route : routes)
    for (const int n : SectionPixels(*world, gone, route.path.View(), palette[Colour::Occupied]))
      EXPECT_EQ(n, 0) << "a section still occupied after the express left";
  const std::string journal = ReadWholeFile(run.workDir / "denik.txt").value_or("");
  EXPECT_EQ(journal.find("NA STUJ"), std::string::npos) << "no signal at stop before it\n" << journal;
  for (const char* name : {"belokamen", "gone"}) std::filesystem::remove(shot(name));
}

}  // namespace
}  // namespace verno::testing

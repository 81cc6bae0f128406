// One whole tick with trains: the headless pass loop on the bundled area from the 06:00
// situation, with a dozen train routes clicked at the start as a dispatcher sets them (through
// the command stacks, the points and the signals), so that trains depart into routes, run along
// them and over the lines' block sections. BM_BusyMinute runs one simulated minute per
// iteration from 06:02 on (the routes are set by then); "time/tick" is the wall time per 10-ms
// tick.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "core/Files.h"
#include "data/Topology.h"
#include "panel/DiagramMarks.h"
#include "panel/MessageAreas.h"
#include "panel/Panel.h"
#include "panel/TrackDrawing.h"
#include "platform/ScenarioScript.h"
#include "platform/headless/HeadlessPlatform.h"
#include "routes/RouteModel.h"
#include "routes/RouteProof.h"
#include "screen/Fonts.h"
#include "shell/Clock.h"
#include "shell/MainLoop.h"
#include "shell/Program.h"
#include "sim/ShiftReport.h"
#include "sim/Trains.h"
#include "timetable/Situation.h"
#include "timetable/Timetable.h"
#include "world/World.h"

namespace verno {
namespace {

constexpr std::size_t kRoutesWanted = 12;
constexpr int kFirstClickSecond = 5, kSecondsPerRoute = 5;  // clicks from 06:00:05, a route each 5 s
constexpr std::int32_t kWarmUp = 2 * kTenthsPerMinute;      // the routes are set and trains under way
constexpr int kStartHour = 6;
constexpr int kSecondsPerHour = 3600, kSecondsPerMinute = 60;
constexpr int kEndClickAfter = 2;      // seconds from the signal's click to the end's
constexpr int kSignalClickOffset = 2;  // pixels beside the mast, towards where the signal faces

std::filesystem::path AreaDir() {
  return std::filesystem::path(VERNO_SOURCE_DIR) / "area" / "Q7";
}

// "hh:mm:ss" of a second of the day, as a script writes it.
std::string ClockText(int second) {
  const auto two = [](int v) {
    return std::string{static_cast<char>('0' + v / 10), static_cast<char>('0' + v % 10)};
  };
  return two(second / kSecondsPerHour) + ":" + two(second / kSecondsPerMinute % kSecondsPerMinute) + ":" +
         two(second % kSecondsPerMinute);
}

// Where a click selects the element: a signal beside its mast, a track section in the middle of
// its drawing, anything else at its position.
ScreenPoint ClickPoint(const LayoutState& layout, ElementCode code) {
  const SplitElement e = SplitCode(code);
  if (e.kind == kMainSignalKind) {
    const MainSignal& s = layout.MainSignals[e.index];
    return {s.X + kSignalClickOffset * MainSignalDirection(s), s.Y};
  }
  if (e.kind == kTrackSectionKind) {
    const TrackSection& s = layout.TrackSections[e.index];
    const SectionExtent extent = TrackSectionExtent(s);
    return {(extent.left + extent.right) / 2, s.Y};
  }
  return PositionOf(layout, code);
}

// Two clicks for each of a dozen train routes of the routes file that share neither their start
// signal nor any element with the ones before them.
std::string RouteClicks(const LayoutState& layout) {
  std::vector<ExpectedRoute> expected;
  const auto text = ReadWholeFile(FindRoutesFile(AreaDir()));
  if (!text || !ParseExpectedRoutes(*text, expected)) return {};
  std::set<ElementCode> used;
  std::string script;
  std::size_t chosen = 0;
  for (const ExpectedRoute& e : expected) {
    if (chosen == kRoutesWanted) break;
    if (e.kind != kTrainRouteLetter || !e.via.empty()) continue;
    std::string fault;
    const FoundRoute found = SearchExpected(layout, e, fault);
    if (!fault.empty()) continue;
    std::vector<ElementCode> codes{found.start};
    for (std::size_t k = 1; k <= CodeCount(found.path.View()); ++k)
      codes.push_back(CodeAt(found.path.View(), k));
    if (std::any_of(codes.begin(), codes.end(), [&](ElementCode c) { return used.contains(c); })) continue;
    used.insert(codes.begin(), codes.end());
    const int at =
        kStartHour * kSecondsPerHour + kFirstClickSecond + kSecondsPerRoute * static_cast<int>(chosen++);
    for (const auto& [second, code] :
         {std::pair{at, found.start}, std::pair{at + kEndClickAfter, found.end}}) {
      const ScreenPoint p = ClickPoint(layout, code);
      script += ClockText(second) + " mouse left " + std::to_string(p.x) + " " + std::to_string(p.y) + "\n";
    }
  }
  return script;
}

// The bundled area as a run from the 06:00 situation stands when its pass loop starts, with the
// route clicks as the headless platform's script.
struct BusyRun {
  BusyRun() {
    world->paths.assetDir = std::filesystem::path(VERNO_SOURCE_DIR) / "assets";
    world->paths.areaDir = AreaDir();
    if (!LoadTopology(*world)) return;
    HeadlessOptions options;
    options.start.hour = kStartHour;
    options.script = ParseScenarioScript(RouteClicks(world->layout)).events;
    routes = options.script.size() / 2;
    platform = std::make_unique<HeadlessPlatform>(options);
    handler = std::make_unique<ShellHandler>(*world, *platform);
    platform->SetHandler(handler.get());
    InstallPanelFonts(*world);
    ReadWallClock(*world, *platform);
    ResetClocks(*world);
    if (!LoadTimetable(*world, *platform)) return;
    AllocateTrainTable(*world);
    ComputeExtraTrainInterval(*world);
    TakeStartTimeFromWallClock(*world);
    // As the run sequence starts from the situation and gets ready to run.
    RedrawPanel(*world, *platform);
    LoadSituation(*world, *platform, kStartHour);
    AddStartExtras(*world, *platform);
    world->shell.TimetableCursor = FindRecordAtTime(*world, world->clock.SimTimeText.View());
    DrawSimClock(*world);
    DrawScore(*world);
    ShowLevelCrossingStates(*world);
    BeginShift(*world);
    world->panel.StartUp = false;
    world->shell.RunInProgress = true;
    loaded = routes != 0;
  }

  // Runs the pass loop until SimTime has gone `tenths` further; the ticks it took.
  std::int64_t Run(std::int32_t tenths) {
    ShellState& s = world->shell;
    s.RunEnded = s.ProgramEnded = false;
    s.limit.simTime = world->clock.SimTime + tenths;
    const std::int64_t before = platform->nowMilliseconds();
    RunPassLoop(*world, *platform);
    return (platform->nowMilliseconds() - before) / kMillisecondsPerTick;
  }

  int TrainRoutesSet() const {
    const TrainRouteTable& V = world->routes.V;
    int n = 0;
    for (std::size_t slot = 1; slot <= TrainRouteTable::kSlots; ++slot) n += V.Lines[slot] != kFreeRouteLine;
    return n;
  }

  int TrainsInArea() const {
    int n = 0;
    for (std::uint16_t k = 1; k <= world->trains.TrainTable.Count(); ++k)
      n += !world->trains.TrainTable[k].Line.Empty();
    return n;
  }

  static constexpr std::int64_t kMillisecondsPerTick = 10;
  std::unique_ptr<World> world = std::make_unique<World>();
  std::unique_ptr<HeadlessPlatform> platform;
  std::unique_ptr<ShellHandler> handler;
  std::size_t routes = 0;
  bool loaded = false;
};

void BM_BusyMinute(benchmark::State& state) {
  BusyRun run;
  if (!run.loaded) {
    state.SkipWithError("area/Q7 and its 06:00 situation cannot be loaded");
    return;
  }
  run.world->shell.trace.enabled = false;
  run.Run(kWarmUp);
  const int set = run.TrainRoutesSet();
  std::int64_t ticks = 0;
  for (auto _ : state) ticks += run.Run(kTenthsPerMinute);
  state.counters["ticks/s"] = benchmark::Counter(static_cast<double>(ticks), benchmark::Counter::kIsRate);
  state.counters["time/tick"] = benchmark::Counter(static_cast<double>(ticks),
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.SetLabel(std::to_string(run.routes) + " routes clicked, " + std::to_string(set) +
                 " train routes set at 06:02, " + std::to_string(run.TrainsInArea()) + " trains at the end");
}
BENCHMARK(BM_BusyMinute)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
}  // namespace verno

BENCHMARK_MAIN();

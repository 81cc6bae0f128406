// The loop's own cost: the headless pass loop on the bundled area, loaded and drawn as a run
// does, with no train. BM_EmptyMinute runs one simulated minute (6000 ticks at speed 1) per
// iteration, BM_EmptyHour a whole simulated hour; "time/tick" is the time per 10-ms tick in seconds
// ("u" for micro).

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "data/Topology.h"
#include "panel/DiagramMarks.h"
#include "panel/Panel.h"
#include "platform/headless/HeadlessPlatform.h"
#include "screen/Fonts.h"
#include "shell/Clock.h"
#include "shell/MainLoop.h"
#include "shell/Program.h"
#include "sim/Trains.h"
#include "timetable/Timetable.h"
#include "world/World.h"

namespace verno {
namespace {

// A run of area/Q7 as it stands when the pass loop starts: fonts, topology, train table,
// timetable, the panel drawn in its initial state, the clock at the start time.
struct BundledRun {
  BundledRun() {
    const std::filesystem::path source(VERNO_SOURCE_DIR);
    world->paths.assetDir = source / "assets";
    world->paths.areaDir = source / "area" / "Q7";
    platform.SetHandler(&handler);
    InstallPanelFonts(*world);
    ReadWallClock(*world, platform);
    ResetClocks(*world);
    loaded = LoadTopology(*world) && LoadTimetable(*world, platform);
    if (!loaded) return;
    AllocateTrainTable(*world);
    ComputeExtraTrainInterval(*world);
    TakeStartTimeFromWallClock(*world);
    RedrawPanel(*world, platform);
    DrawSimClock(*world);
    ShowLevelCrossingStates(*world);
    world->panel.StartUp = false;
    world->shell.RunInProgress = true;
  }

  // Runs the pass loop until SimTime has gone `tenths` further; the ticks it took.
  std::int64_t Run(std::int32_t tenths) {
    ShellState& s = world->shell;
    s.RunEnded = s.ProgramEnded = false;
    s.limit.simTime = world->clock.SimTime + tenths;
    const std::int64_t before = platform.nowMilliseconds();
    RunPassLoop(*world, platform);
    return (platform.nowMilliseconds() - before) / kMillisecondsPerTick;
  }

  static constexpr std::int64_t kMillisecondsPerTick = 10;
  std::unique_ptr<World> world = std::make_unique<World>();
  HeadlessPlatform platform{HeadlessOptions{}};
  ShellHandler handler{*world, platform};
  bool loaded = false;
};

void RunEmpty(benchmark::State& state, std::int32_t tenths) {
  BundledRun run;
  if (!run.loaded) {
    state.SkipWithError("area/Q7 cannot be loaded");
    return;
  }
  std::int64_t ticks = 0;
  for (auto _ : state) ticks += run.Run(tenths);
  state.counters["ticks/s"] = benchmark::Counter(static_cast<double>(ticks), benchmark::Counter::kIsRate);
  state.counters["time/tick"] = benchmark::Counter(static_cast<double>(ticks),
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.SetLabel(std::to_string(run.world->layout.TrackSectionCount()) + " track sections");
}

void BM_EmptyMinute(benchmark::State& state) {
  RunEmpty(state, kTenthsPerMinute);
}
BENCHMARK(BM_EmptyMinute)->Unit(benchmark::kMillisecond);

void BM_EmptyHour(benchmark::State& state) {
  RunEmpty(state, kTenthsPerMinute * 60);
}
BENCHMARK(BM_EmptyHour)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace verno

BENCHMARK_MAIN();

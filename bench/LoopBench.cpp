// Ticks per second of wall time that the headless program flow runs with an empty area: the
// pass loop over one simulated minute (6000 ticks) per iteration.

#include <benchmark/benchmark.h>

#include <memory>

#include "platform/headless/HeadlessPlatform.h"
#include "shell/Clock.h"
#include "shell/MainLoop.h"
#include "shell/Program.h"
#include "world/World.h"

namespace verno {
namespace {

void BM_HeadlessTicks(benchmark::State& state) {
  auto world = std::make_unique<World>();
  HeadlessPlatform platform{HeadlessOptions{}};
  ShellHandler handler(*world, platform);
  platform.SetHandler(&handler);
  world->settings.Speed = static_cast<std::uint8_t>(state.range(0));
  std::int64_t ticks = 0;
  for (auto _ : state) {
    ShellState& s = world->shell;
    ReadWallClock(*world, platform);
    ResetClocks(*world);
    TakeStartTimeFromWallClock(*world);
    s.RunEnded = s.ProgramEnded = false;
    s.RunInProgress = true;
    s.limit.simTime = kRunStartTime + kTenthsPerMinute * state.range(0);  // one minute of wall time
    const std::int64_t before = platform.nowMilliseconds();
    RunPassLoop(*world, platform);
    ticks += (platform.nowMilliseconds() - before) / 10;
  }
  state.counters["ticks/s"] = benchmark::Counter(static_cast<double>(ticks), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_HeadlessTicks)->Arg(1)->Arg(3)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace verno

BENCHMARK_MAIN();

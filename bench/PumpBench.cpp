// What one PumpOnce costs: headless with nothing to deliver (left out), headless after its clock
// moved (the full pump), and the Qt window under the offscreen Qt platform (every pump made; Qt
// handles its events at most once a millisecond).

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "platform/headless/HeadlessPlatform.h"
#include "platform/qt/QtPlatform.h"
#include "shell/Clock.h"
#include "shell/MainLoop.h"
#include "shell/Program.h"
#include "world/World.h"

namespace verno {
namespace {

struct Pumped {
  explicit Pumped(std::unique_ptr<Platform> p) : platform(std::move(p)) {
    platform->SetHandler(&handler);
    PumpOnce(*world, *platform);
  }
  ~Pumped() { platform->SetHandler(nullptr); }
  Pumped(const Pumped&) = delete;
  Pumped& operator=(const Pumped&) = delete;

  std::unique_ptr<World> world = std::make_unique<World>();
  std::unique_ptr<Platform> platform;
  ShellHandler handler{*world, *platform};
};

void BM_PumpHeadlessQuiet(benchmark::State& state) {
  Pumped p(std::make_unique<HeadlessPlatform>(HeadlessOptions{}));
  for (auto _ : state) PumpOnce(*p.world, *p.platform);
}
BENCHMARK(BM_PumpHeadlessQuiet);

void BM_PumpHeadlessAfterTheClockMoved(benchmark::State& state) {
  Pumped p(std::make_unique<HeadlessPlatform>(HeadlessOptions{}));
  for (auto _ : state) {
    p.platform->WaitForNextHundredth();
    PumpOnce(*p.world, *p.platform);
  }
}
BENCHMARK(BM_PumpHeadlessAfterTheClockMoved);

void BM_PumpQtOffscreen(benchmark::State& state) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  static int argc = 1;
  static char name[] = "pump_bench";
  static char* argv[] = {name, nullptr};
  Pumped p(std::make_unique<QtPlatform>(argc, argv, QtOptions{}));
  for (auto _ : state) PumpOnce(*p.world, *p.platform);
}
BENCHMARK(BM_PumpQtOffscreen);

}  // namespace
}  // namespace verno

BENCHMARK_MAIN();

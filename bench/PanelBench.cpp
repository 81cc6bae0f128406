// Speed of the panel drawing on the bundled area: the full redraw (run at start, after a pause
// and when the display comes back) and the occupancy refresh that ends every 10-ms tick. When the
// bundled area cannot be loaded, the largest test layout stands in and the label says so.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "core/Files.h"
#include "data/Topology.h"
#include "panel/Panel.h"
#include "panel/TrackDrawing.h"
#include "platform/headless/HeadlessPlatform.h"
#include "screen/Fonts.h"
#include "world/World.h"

namespace verno {
namespace {

struct BenchArea {
  std::unique_ptr<World> world = std::make_unique<World>();
  std::string name;
};

BenchArea LoadArea() {
  BenchArea area;
  World& world = *area.world;
  const std::filesystem::path source(VERNO_SOURCE_DIR);
  world.paths.assetDir = source / "assets";
  world.paths.areaDir = source / "area" / "Q7";
  InstallPanelFonts(world);
  world.clock.SimTimeText = "12:00:00";
  if (LoadTopology(world)) {
    area.name = "area/Q7";
  } else {
    LoadTopologyText(world, "shapes.dat",
                     ReadWholeFile(source / "tests" / "fixtures" / "panel" / "shapes.dat").value_or(""));
    area.name = "tests/fixtures/panel/shapes.dat (area/Q7 not loadable)";
  }
  area.name += ", " + std::to_string(world.layout.TrackSectionCount()) + " track sections";
  return area;
}

void RedrawWholePanel(benchmark::State& state) {
  BenchArea area = LoadArea();
  HeadlessPlatform platform(HeadlessOptions{});
  for (auto _ : state) {
    RedrawPanel(*area.world, platform);
    benchmark::DoNotOptimize(area.world->screen.surface.IndexPlane().data());
  }
  state.SetLabel(area.name);
}
BENCHMARK(RedrawWholePanel)->Unit(benchmark::kMicrosecond);

void OccupancyRefresh(benchmark::State& state) {
  BenchArea area = LoadArea();
  area.world->panel.StartUp = false;
  for (auto _ : state) {
    RefreshOccupancyIndication(*area.world);
    benchmark::ClobberMemory();
  }
  state.SetLabel(area.name);
}
BENCHMARK(OccupancyRefresh)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace verno

BENCHMARK_MAIN();

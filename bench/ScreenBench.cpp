// Speed of the panel's drawing primitives: a whole-panel fill, lines in every direction and
// short texts in spec8.

#include <benchmark/benchmark.h>

#include <array>
#include <string>
#include <vector>

#include "screen/Draw.h"
#include "screen/Fonts.h"
#include "screen/Text.h"
#include "world/World.h"

namespace verno {
namespace {

void FillWholePanel(benchmark::State& state) {
  World world;
  int colour = 0;
  for (auto _ : state) {
    FilledBox(world, 0, 0, kScreenWidth - 1, kScreenHeight - 1, colour);
    colour = (colour + 1) % kPaletteSize;
    benchmark::DoNotOptimize(world.screen.surface.IndexPlane().data());
  }
}
BENCHMARK(FillWholePanel)->Unit(benchmark::kMicrosecond);

// 1000 lines per iteration: shallow, steep, both slopes, both directions, some crossing the edge.
void ThousandLines(benchmark::State& state) {
  World world;
  std::vector<std::array<int, 4>> lines;
  for (int i = 0; i < 1000; ++i) {
    const int x1 = i * 37 % 900 - 50, y1 = i * 53 % 700 - 50;
    const int x2 = i * 91 % 900 - 50, y2 = i * 29 % 700 - 50;
    lines.push_back({x1, y1, x2, y2});
  }
  for (auto _ : state) {
    for (const auto& [x1, y1, x2, y2] : lines) DrawLine(world, x1, y1, x2, y2, Colour::TrainRoute);
    benchmark::DoNotOptimize(world.screen.surface.IndexPlane().data());
  }
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(ThousandLines)->Unit(benchmark::kMicrosecond);

// 500 texts of 10 characters per iteration, spread over the panel.
void FiveHundredTexts(benchmark::State& state) {
  World world;
  world.paths.assetDir = std::filesystem::path(VERNO_SOURCE_DIR) / "assets";
  InstallPanelFonts(world);
  if (world.screen.fonts.empty()) {
    state.SkipWithError("fonts not found");
    return;
  }
  const std::string text = "Os 12345 A";
  for (auto _ : state) {
    for (int i = 0; i < 500; ++i) TextOutSpec8(world, i % 10 * 80, i / 10 * 12, Colour::MessageText, text);
    benchmark::DoNotOptimize(world.screen.surface.IndexPlane().data());
  }
  state.SetItemsProcessed(state.iterations() * 500);
}
BENCHMARK(FiveHundredTexts)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace verno

BENCHMARK_MAIN();

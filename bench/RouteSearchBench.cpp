// Time of the route search between clicked elements on the bundled area: FindRoute over every
// route the area's routes file expects, each iteration all of them. The counters give the time
// of one route: the median and the largest of the routes' mean times, and the mean of all.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/Files.h"
#include "data/Topology.h"
#include "routes/RouteProof.h"
#include "routes/RouteSearch.h"
#include "world/World.h"

namespace verno {
namespace {

struct Search {
  ElementCode start, end, via;
};

// The searches of the expected routes that are found, as the route dialogue makes them.
std::vector<Search> ExpectedSearches(const World& world) {
  std::vector<ExpectedRoute> expected;
  ParseExpectedRoutes(ReadWholeFile(FindRoutesFile(world.paths.areaDir)).value_or(""), expected);
  std::vector<Search> searches;
  for (const ExpectedRoute& e : expected) {
    std::string fault;
    const FoundRoute route = SearchExpected(world.layout, e, fault);
    if (fault.empty()) searches.push_back({route.start, route.end, route.via});
  }
  return searches;
}

void BM_FindRouteExpected(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  auto world = std::make_unique<World>();
  world->paths.areaDir = std::filesystem::path(VERNO_SOURCE_DIR) / "area" / "Q7";
  if (!LoadTopology(*world)) return state.SkipWithError("the bundled area does not load");
  const std::vector<Search> searches = ExpectedSearches(*world);
  if (searches.empty()) return state.SkipWithError("no expected routes found");
  std::vector<Clock::duration> spent(searches.size());
  for (auto _ : state) {
    for (std::size_t i = 0; i < searches.size(); ++i) {
      const Search& s = searches[i];
      const Clock::time_point before = Clock::now();
      benchmark::DoNotOptimize(FindRoute(*world, s.start, s.end, 1, s.via));
      spent[i] += Clock::now() - before;
    }
  }
  std::vector<double> micros;
  for (const Clock::duration d : spent)
    micros.push_back(std::chrono::duration<double, std::micro>(d).count() /
                     static_cast<double>(state.iterations()));
  std::sort(micros.begin(), micros.end());
  double total = 0;
  for (const double m : micros) total += m;
  state.counters["routes"] = static_cast<double>(searches.size());
  state.counters["median_us"] = micros[micros.size() / 2];
  state.counters["max_us"] = micros.back();
  state.counters["mean_us"] = total / static_cast<double>(micros.size());
}
BENCHMARK(BM_FindRouteExpected)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace verno

BENCHMARK_MAIN();

#include <memory>
#include <ostream>
#include <vector>

#include "Commands.h"
#include "core/Cp1250.h"
#include "core/Files.h"
#include "core/TextFields.h"
#include "data/Topology.h"
#include "routes/RouteModel.h"
#include "routes/RouteProof.h"
#include "world/World.h"

namespace verno::areatool {
namespace {

void PrintRoute(const World& world, const FoundRoute& route, std::ostream& out) {
  const LayoutState& g = world.layout;
  const int routeClass = SplitCode(route.start).kind;
  out << KindOfStart(route.start) << ' ' << PadLeft(Cp1250ToUtf8(StartName(g, route.start)), 7) << " -> "
      << Cp1250ToUtf8(TrackName(g, TrackOfEnd(g, route.end))) << " (" << CodeText(route.end) << ')';
  if (route.via != 0) out << " via " << Cp1250ToUtf8(g.ViaPoints[SplitCode(route.via).index].Name.View());
  out << "  " << RouteLength(world, route.path) << " m  " << RouteSpeedKmh(world, route.path, routeClass)
      << " km/h ";
  for (std::size_t i = 1; i <= CodeCount(route.path); ++i) out << ' ' << CodeText(CodeAt(route.path, i));
  out << '\n';
}

}  // namespace

// Every route the search finds from every signal without a via, then the routes of the routes
// file that need their via; one line each with its path, and the count.
int RoutesCommand(const Args& args, std::ostream& out, std::ostream& /*err*/) {
  auto world = std::make_unique<World>();
  world->paths.areaDir = args[0];
  // The search follows every link: only a topology that a run takes has links that all lead somewhere.
  const Result loaded = LoadRunnableTopology(*world);
  if (!loaded) {
    out << Cp1250ToUtf8(loaded.Message()) << '\n';
    return 1;
  }
  const std::vector<FoundRoute> found = FindAllRoutes(world->layout);
  for (const FoundRoute& route : found) PrintRoute(*world, route, out);
  std::size_t withVia = 0;
  std::vector<ExpectedRoute> expected;
  if (const auto file = FindRoutesFile(world->paths.areaDir); !file.empty()) {
    ParseExpectedRoutes(ReadWholeFile(file).value_or(""), expected);
  }
  for (const ExpectedRoute& e : expected) {
    if (e.via.empty()) continue;
    std::string fault;
    const FoundRoute route = SearchExpected(world->layout, e, fault);
    if (fault.empty()) PrintRoute(*world, route, out), ++withVia;
  }
  out << found.size() << " routes found, " << withVia << " more with their via point\n";
  return 0;
}

}  // namespace verno::areatool

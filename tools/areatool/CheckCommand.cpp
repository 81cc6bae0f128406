#include <memory>
#include <ostream>

#include "Commands.h"
#include "core/Cp1250.h"
#include "data/Topology.h"
#include "data/TopologyCheck.h"
#include "routes/RouteProof.h"
#include "timetable/TimetableCheck.h"
#include "world/World.h"

namespace verno::areatool {

// Prints "FILE:LINE: problem" for every problem, then the number of records of each kind.
int CheckCommand(const Args& args, std::ostream& out, std::ostream&) {
  auto world = std::make_unique<World>();
  world->paths.areaDir = args[0];
  TopologySource source;
  const Result loaded = LoadTopology(*world, &source);
  if (!loaded) {
    out << Cp1250ToUtf8(loaded.Message()) << '\n';
    return 1;
  }
  const std::string file = FindTopologyFile(world->paths.areaDir).filename().string();
  Result problems = CheckTopology(world->layout, source);
  for (Fault& p : problems.faults) p.file = file;
  problems.Append(CheckTimetableFiles(world->layout, world->paths.areaDir));
  problems.Append(CheckRoutesFile(world->layout, world->paths.areaDir));
  for (const Fault& p : problems.faults)
    out << p.file << ':' << p.line << ": " << Cp1250ToUtf8(p.text) << '\n';
  const std::size_t total = problems.faults.size();
  out << (total == 0 ? "no problems" : std::to_string(total) + " problem(s)") << '\n';
  for (const auto& [name, count] : LayoutCounts(world->layout, source))
    out << "  " << name << ' ' << count << '\n';
  for (const auto& [name, count] : TimetableCounts(world->paths.areaDir))
    out << "  " << name << ' ' << count << '\n';
  return total == 0 ? 0 : 1;
}

}  // namespace verno::areatool

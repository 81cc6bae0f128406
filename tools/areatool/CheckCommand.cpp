#include <filesystem>
#include <memory>
#include <ostream>

#include "Commands.h"
#include "core/Cp1250.h"
#include "data/Topology.h"
#include "data/TopologyCheck.h"
#include "routes/RouteProof.h"
#include "timetable/SituationCheck.h"
#include "timetable/TimetableCheck.h"
#include "world/World.h"

namespace verno::areatool {

// Prints why a run would refuse the topology, if it would, then "FILE:LINE: problem" for every
// problem, then the number of records of each kind.
int CheckCommand(const Args& args, std::ostream& out, std::ostream& /*err*/) {
  auto world = std::make_unique<World>();
  world->paths.areaDir = args[0];
  TopologySource source;
  const Result loaded = LoadTopology(*world, &source);
  if (!loaded) {
    out << Cp1250ToUtf8(loaded.Message()) << '\n';
    return 1;
  }
  const std::filesystem::path path = FindTopologyFile(world->paths.areaDir);
  // First whether a run would take it at all, in the loader's words.
  const Result usable = CheckTopologyUsable(world->layout, source, Utf8ToCp1250(path.string()));
  if (!usable) out << Cp1250ToUtf8(usable.Message()) << '\n';
  const std::string file = path.filename().string();
  Result problems = CheckTopology(world->layout, source);
  for (Fault& p : problems.faults) p.file = file;
  problems.Append(CheckTimetableFiles(world->layout, world->paths.areaDir));
  problems.Append(CheckSituationFile(world->layout, world->paths.areaDir));
  // The route search follows every link, so it runs only where they all lead somewhere.
  if (usable) problems.Append(CheckRoutesFile(world->layout, world->paths.areaDir));
  for (const Fault& p : problems.faults)
    out << p.file << ':' << p.line << ": " << Cp1250ToUtf8(p.text) << '\n';
  // An empty topology is a problem of its own; the references of an incomplete one are listed.
  const bool empty = !HasDiagramElements(world->layout);
  const std::size_t total = problems.faults.size() + (empty ? 1 : 0);
  out << (total == 0 ? "no problems" : std::to_string(total) + " problem(s)") << '\n';
  for (const auto& [name, count] : LayoutCounts(world->layout, source))
    out << "  " << name << ' ' << count << '\n';
  for (const auto& [name, count] : TimetableCounts(world->paths.areaDir))
    out << "  " << name << ' ' << count << '\n';
  return total == 0 ? 0 : 1;
}

}  // namespace verno::areatool

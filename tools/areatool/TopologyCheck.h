#pragma once
// Consistency checks of a loaded layout for area authors: references that name no element,
// neighbour links that a walk cannot take back, signals without the tracks they are linked
// to, stations without station tracks, segment chains that loop, point ends without their
// section, and records given twice.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "data/LayoutState.h"
#include "data/Topology.h"

namespace verno {

struct TopologyProblem {
  std::uint32_t line;  // line of the topology file the problem is reported at
  std::string text;    // Windows-1250 (names come from the file)
  friend bool operator==(const TopologyProblem&, const TopologyProblem&) = default;
};

// Every problem found, in the order of their lines.
std::vector<TopologyProblem> CheckTopology(const LayoutState& layout, const TopologySource& source);

// The number of records of each kind, in the order of the line types.
std::vector<std::pair<std::string_view, std::size_t>> LayoutCounts(const LayoutState& layout,
                                                                   const TopologySource& source);

}  // namespace verno

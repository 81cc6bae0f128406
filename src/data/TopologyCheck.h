#pragma once
// Consistency checks of a loaded layout for area authors (areatool check), the run's topology
// load and the topology fuzz target: references that name no element, neighbour links that a walk cannot take
// back, signals without the tracks they are linked to, stations without station tracks, segment chains that
// loop, point ends without their section, and records given twice.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/Result.h"
#include "data/LayoutState.h"
#include "data/Topology.h"

namespace verno {

// Every problem found, in the order of their lines: the line of the topology file it is reported
// at and what is wrong.
Result CheckTopology(const LayoutState& layout, const TopologySource& source);

// Whether the layout holds any element of the track diagram (kinds 1..9): without one there is
// nothing to run or draw.
bool HasDiagramElements(const LayoutState& layout);

// What keeps a run from using a loaded topology, as the loader's one message (Windows-1250,
// naming fileName and the line): no element of the track diagram at all, or references to
// elements the file does not hold (a file cut short). CheckTopology lists those references.
Result CheckTopologyUsable(const LayoutState& layout, const TopologySource& source,
                           std::string_view fileName);

// The number of records of each kind, in the order of the line types.
std::vector<std::pair<std::string_view, std::size_t>> LayoutCounts(const LayoutState& layout,
                                                                   const TopologySource& source);

}  // namespace verno

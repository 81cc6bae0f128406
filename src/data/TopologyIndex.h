#pragma once
// What the topology fixes once it is loaded, as short lists that the tick walks instead of
// searching every record: the track sections in front of station tracks, and the section beside
// each station and boundary track. IndexTopology builds them at the end of the load; a freed
// layout has an empty index.

#include <cstdint>
#include <vector>

namespace verno {

struct LayoutState;

// A station or boundary track and a track section that stands for it on the panel.
struct TrackAndSection {
  std::uint16_t track = 0;
  std::uint16_t section = 0;
  friend bool operator==(const TrackAndSection&, const TrackAndSection&) = default;
};

struct TopologyIndex {
  // For every track section whose neighbour 3 is a track section and neighbour 4 a station track,
  // in the order of the sections: that station track and that neighbour section (its front).
  std::vector<TrackAndSection> stationTrackFronts;
  // Every station track and boundary track whose neighbour 2 (set by linking) is a track section.
  std::vector<TrackAndSection> stationTrackSections;
  std::vector<TrackAndSection> boundaryTrackSections;
};

// Builds layout.index from the records and links of a loaded topology.
void IndexTopology(LayoutState& layout);

}  // namespace verno

#pragma once
// What the topology fixes once it is loaded, as short lists that the tick walks instead of
// searching every record: the track sections in front of station tracks, and the section beside
// each station and boundary track. IndexTopology builds them at the end of the load; a freed
// layout has an empty index. Every index in the lists is checked when they are made, so a loop
// over them needs only CheckIndexFits once before it.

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

// A block section's neighbours as the running of trains reads them: its line track (0 when
// none), and the element in the slot taken with the line's direction bit set and in the other
// slot, each a block-section index, kBlockLeavesArea (no neighbour there) or kBlockNotBlock.
inline constexpr int kBlockLeavesArea = -1, kBlockNotBlock = 0;
struct BlockLinks {
  std::uint16_t line = 0;
  int withDirection = kBlockNotBlock, against = kBlockNotBlock;
};

struct TopologyIndex {
  // For every track section whose neighbour 3 is a track section and neighbour 4 a station track,
  // in the order of the sections: that station track and that neighbour section (its front).
  std::vector<TrackAndSection> stationTrackFronts;
  // Every station track and boundary track whose neighbour 2 (set by linking) is a track section.
  std::vector<TrackAndSection> stationTrackSections;
  std::vector<TrackAndSection> boundaryTrackSections;

  // The main signals with a block section in one of their rear slots (2 or 4): the only ones a
  // train on the line can run up to.
  std::vector<std::uint16_t> lineSignals;
  // For each of lineSignals, the block section in the rear slot its facing takes (where its
  // trains run up to it), 0 when that slot holds none. The facing is fixed by the topology.
  std::vector<std::uint16_t> approachBlocks;
  // By block-section index, from 1 (entry 0 unused).
  std::vector<BlockLinks> blocks;

  // The sizes of the arrays the lists were made for.
  std::uint16_t trackSectionCount = 0, stationTrackCount = 0, boundaryTrackCount = 0;
  std::uint16_t mainSignalCount = 0;
};

// Builds layout.index from the records and links of a loaded topology.
void IndexTopology(LayoutState& layout);

// Stops with std::logic_error when layout's arrays are no longer those its index was made for.
void CheckIndexFits(const LayoutState& layout);

}  // namespace verno

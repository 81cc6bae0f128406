/*
 * Works out from the neighbour links of a loaded layout which elements lie beside each other, and
 * keeps the result in layout.index as lists and a table by block section. IndexTopology builds
 * everything anew, so it must run after the arrays are filled and again after links change. It
 * also stores the sizes of the arrays it read, and CheckIndexFits compares three of them with the
 * layout to catch an index made for other arrays.
 */
#include "data/TopologyIndex.h"

#include <algorithm>
#include <iterator>
#include <stdexcept>

#include "data/LayoutState.h"

namespace verno {
namespace {

// The index of an existing track section that code names, 0 when it names none.
std::uint16_t TrackSectionOf(const LayoutState& layout, ElementCode code) {
  // Element indexes start at 1, which leaves 0 free to mean that there is no such section.
  const auto [kind, index] = SplitCode(code);
  return kind == kTrackSectionKind && layout.TrackSections.Has(index) ? index : 0;
}

template <class Track>
std::vector<TrackAndSection> SectionsBeside(const LayoutState& layout, const LayoutArray<Track>& tracks) {
  std::vector<TrackAndSection> list;
  for (std::uint16_t t = 1; t <= tracks.Count(); ++t) {
    // Slot 2 of a track holds the section beside it. Tracks without one are left out, so the list
    // can be shorter than the array and must be read by its pairs, not by position.
    if (const std::uint16_t s = TrackSectionOf(layout, tracks[t].Neighbours[2]); s != 0)
      list.push_back({t, s});
  }
  return list;
}

// Block-section slots: the line track, the next section with the line's direction bit set, and
// the one against it.
constexpr std::size_t kBlockLineSlot = 1, kBlockSlotWithDirection = 2, kBlockSlotAgainst = 4;
constexpr std::size_t kRearSlots[] = {2, 4};  // the rear slot of a signal facing right, and left

int BlockBeside(ElementCode code) {
  // Keeps two cases apart: an empty slot means the line leaves the area, while an element of
  // another kind means it goes on, but not as a block. Code 3012 gives block 12.
  if (code == 0) return kBlockLeavesArea;
  const SplitElement e = SplitCode(code);
  return e.kind == kBlockSectionKind ? e.index : kBlockNotBlock;
}

void IndexLines(const LayoutState& layout, TopologyIndex& index) {
  // One entry more than there are blocks, so that a block's index is its position; entry 0 keeps
  // its default.
  index.blocks.assign(static_cast<std::size_t>(layout.BlockSectionCount()) + 1, BlockLinks{});
  for (std::uint16_t b = 1; b <= layout.BlockSectionCount(); ++b) {
    const Neighbours4& n = layout.BlockSections[b].Neighbours;
    const SplitElement line = SplitCode(n[kBlockLineSlot]);
    index.blocks[b] = {line.kind == kLineTrackKind ? line.index : std::uint16_t{0},
                       BlockBeside(n[kBlockSlotWithDirection]), BlockBeside(n[kBlockSlotAgainst])};
  }
  for (std::uint16_t s = 1; s <= layout.MainSignalCount(); ++s) {
    const Neighbours4& n = layout.MainSignals[s].Neighbours;
    // Only main signals with a block section in one of the two rear slots count as line signals;
    // the others are skipped.
    if (std::none_of(std::begin(kRearSlots), std::end(kRearSlots),
                     [&](std::size_t slot) { return SplitCode(n[slot]).kind == kBlockSectionKind; }))
      continue;
    index.lineSignals.push_back(s);
    const SplitElement rear = SplitCode(n[NeighbourSlot(layout.MainSignals[s].Flags, kPairSecond)]);
    const bool block = rear.kind == kBlockSectionKind && layout.BlockSections.Has(rear.index);
    // Pushed for each signal added above, even as 0, because the two lists are read in step: entry
    // n here belongs to signal n there. It is 0 when the slot chosen by the signal's flags holds
    // no existing block.
    index.approachBlocks.push_back(block ? rear.index : std::uint16_t{0});
  }
  index.mainSignalCount = layout.MainSignalCount();
}

}  // namespace

void IndexTopology(LayoutState& layout) {
  TopologyIndex index;
  for (const TrackSection& section : layout.TrackSections) {
    const std::uint16_t front = TrackSectionOf(layout, section.Neighbours[3]);
    const auto [kind, track] = SplitCode(section.Neighbours[4]);
    // The pair names the neighbour in slot 3, not the section being looked at. If section 4007 has
    // 4008 in slot 3 and 5002 in slot 4, the entry is track 2 with section 8.
    if (front != 0 && kind == kStationTrackKind && layout.StationTracks.Has(track))
      index.stationTrackFronts.push_back({track, front});
  }
  index.stationTrackSections = SectionsBeside(layout, layout.StationTracks);
  index.boundaryTrackSections = SectionsBeside(layout, layout.BoundaryTracks);
  IndexLines(layout, index);
  index.trackSectionCount = layout.TrackSectionCount();
  index.stationTrackCount = layout.StationTrackCount();
  index.boundaryTrackCount = layout.BoundaryTrackCount();
  layout.index = std::move(index);
}

// Compares sizes only, so links changed within arrays of the same size go unnoticed.
void CheckIndexFits(const LayoutState& layout) {
  const TopologyIndex& index = layout.index;
  if (index.trackSectionCount != layout.TrackSectionCount() ||
      index.stationTrackCount != layout.StationTrackCount() ||
      index.boundaryTrackCount != layout.BoundaryTrackCount())
    throw std::logic_error("the topology index was made for other layout arrays");
}

}  // namespace verno

#include "data/TopologyIndex.h"

#include <stdexcept>

#include "data/LayoutState.h"

namespace verno {
namespace {

// The index of an existing track section that code names, 0 when it names none.
std::uint16_t TrackSectionOf(const LayoutState& layout, ElementCode code) {
  const auto [kind, index] = SplitCode(code);
  return kind == kTrackSectionKind && layout.TrackSections.Has(index) ? index : 0;
}

template <class Track>
std::vector<TrackAndSection> SectionsBeside(const LayoutState& layout, const LayoutArray<Track>& tracks) {
  std::vector<TrackAndSection> list;
  for (std::uint16_t t = 1; t <= tracks.Count(); ++t) {
    if (const std::uint16_t s = TrackSectionOf(layout, tracks[t].Neighbours[2]); s != 0)
      list.push_back({t, s});
  }
  return list;
}

}  // namespace

void IndexTopology(LayoutState& layout) {
  TopologyIndex index;
  for (const TrackSection& section : layout.TrackSections) {
    const std::uint16_t front = TrackSectionOf(layout, section.Neighbours[3]);
    const auto [kind, track] = SplitCode(section.Neighbours[4]);
    if (front != 0 && kind == kStationTrackKind && layout.StationTracks.Has(track))
      index.stationTrackFronts.push_back({track, front});
  }
  index.stationTrackSections = SectionsBeside(layout, layout.StationTracks);
  index.boundaryTrackSections = SectionsBeside(layout, layout.BoundaryTracks);
  index.trackSectionCount = layout.TrackSectionCount();
  index.stationTrackCount = layout.StationTrackCount();
  index.boundaryTrackCount = layout.BoundaryTrackCount();
  layout.index = std::move(index);
}

void CheckIndexFits(const LayoutState& layout) {
  const TopologyIndex& index = layout.index;
  if (index.trackSectionCount != layout.TrackSectionCount() ||
      index.stationTrackCount != layout.StationTrackCount() ||
      index.boundaryTrackCount != layout.BoundaryTrackCount())
    throw std::logic_error("the topology index was made for other layout arrays");
}

}  // namespace verno

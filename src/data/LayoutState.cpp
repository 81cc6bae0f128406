#include "data/LayoutState.h"

namespace verno {

bool LayoutState::HasElement(ElementCode code) const {
  const auto [kind, index] = SplitCode(code);
  switch (kind) {
    case kMainSignalKind:
      return MainSignals.Has(index);
    case kShuntSignalKind:
      return ShuntSignals.Has(index);
    case kBlockSectionKind:
      return BlockSections.Has(index);
    case kTrackSectionKind:
      return TrackSections.Has(index);
    case kStationTrackKind:
      return StationTracks.Has(index);
    case kLineTrackKind:
      return LineTracks.Has(index);
    case kBoundaryTrackKind:
      return BoundaryTracks.Has(index);
    case kViaPointKind:
      return ViaPoints.Has(index);
    case kStationKind:
      return Stations.Has(index);
    default:
      return false;
  }
}

std::size_t NeighbourSlot(const LayoutState& layout, std::uint16_t signal, int kind, int which) {
  const std::uint16_t flags =
      kind == kShuntSignalKind ? layout.ShuntSignals[signal].Flags : layout.MainSignals[signal].Flags;
  return NeighbourSlot(flags, which);
}

}  // namespace verno

/*
 * Answers read-only questions about the layout by element code or station letter. The lookups by
 * code split it into kind and index and share one dispatcher, which hands the matching record to a
 * callback or returns the caller's fallback.
 */
#include "data/LayoutState.h"

#include <algorithm>

namespace verno {

namespace {

// Calls f with the record of an element of kinds 1..8; returns fallback when there is none.
template <class R, class F>
R WithRecord(const LayoutState& g, ElementCode code, R fallback, F f) {
  const SplitElement element = SplitCode(code);
  // The layout is const here, so these reads do not count as changes in LayoutArray.
  const auto pick = [&](const auto& array) {
    return array.Has(element.index) ? f(array[element.index]) : fallback;
  };
  switch (element.kind) {
    case kMainSignalKind:
      return pick(g.MainSignals);
    case kShuntSignalKind:
      return pick(g.ShuntSignals);
    case kBlockSectionKind:
      return pick(g.BlockSections);
    case kTrackSectionKind:
      return pick(g.TrackSections);
    case kStationTrackKind:
      return pick(g.StationTracks);
    case kLineTrackKind:
      return pick(g.LineTracks);
    case kBoundaryTrackKind:
      return pick(g.BoundaryTracks);
    case kViaPointKind:
      return pick(g.ViaPoints);
    default:
      return fallback;
  }
}

}  // namespace

bool StationRuleHolds(const LayoutState& layout, StationRule rule, char station) {
  // Several lines for one rule add up; with none the answer is false.
  return std::ranges::any_of(layout.StationRules, [&](const StationRuleLine& r) {
    return r.Rule == rule && r.Stations.View().find(station) != std::string_view::npos;
  });
}

bool LayoutState::HasElement(ElementCode code) const {
  const auto [kind, index] = SplitCode(code);
  // Stations are tested apart because their records have no Neighbours, which a callback passed to
  // WithRecord may read.
  if (kind == kStationKind) return Stations.Has(index);
  return WithRecord(*this, code, false, [](const auto&) { return true; });
}

// The pointer goes into the layout's own array, so reallocating or freeing that array invalidates
// it; null means no such element.
const Neighbours4* LinksOf(const LayoutState& layout, ElementCode code) {
  return WithRecord(layout, code, static_cast<const Neighbours4*>(nullptr),
                    [](const auto& record) { return &record.Neighbours; });
}

ScreenPoint PositionOf(const LayoutState& layout, ElementCode code) {
  return WithRecord(layout, code, ScreenPoint{}, [](const auto& record) {
    return ScreenPoint{record.X, record.Y};
  });
}

std::size_t NeighbourSlot(const LayoutState& layout, std::uint16_t signal, int kind, int which) {
  const std::uint16_t flags =
      kind == kShuntSignalKind ? layout.ShuntSignals[signal].Flags : layout.MainSignals[signal].Flags;
  // A left-facing signal with kPairSecond gives 2 + 1 + 1 = slot 4.
  return NeighbourSlot(flags, which);
}

char StackStationAt(const LayoutState& layout, char station, int x) {
  if (!layout.Stations.Has(StationIndex(station))) return station;
  const Station& record = layout.Stations[StationIndex(station)];
  const char partner = record.LinkedStation;
  if (partner < 'A' || partner > 'Z' || !layout.Stations.Has(StationIndex(partner))) return station;
  // The dividing x itself stays with the station: with Number 300, x 300 gives station and 301
  // partner.
  return x > record.Number ? partner : station;
}

}  // namespace verno

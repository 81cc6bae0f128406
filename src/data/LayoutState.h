#pragma once
// The layout model of the run: one array per record kind, each sized by the number of lines
// of its type in the topology file, indexed 1..Count by element index. Loaded by
// LoadTopology at the start of a run and freed by FreeTopology at its end.

#include <cstdint>

#include "data/LayoutArray.h"
#include "data/LayoutRecords.h"
#include "data/TopologyIndex.h"

namespace verno {

inline constexpr std::size_t kVehicleSpotCount = 3;
inline constexpr std::size_t kHelpLineRoom = 100;

struct LayoutState {
  LayoutArray<MainSignal> MainSignals;
  LayoutArray<ShuntSignal> ShuntSignals;
  LayoutArray<BlockSection> BlockSections;
  LayoutArray<TrackSection> TrackSections;
  LayoutArray<StationTrack> StationTracks;
  LayoutArray<LineTrack> LineTracks;
  LayoutArray<BoundaryTrack> BoundaryTracks;
  LayoutArray<ViaPoint> ViaPoints;
  LayoutArray<Station> Stations;  // index 1 = "A"
  LayoutArray<TickMark> TickMarks;
  LayoutArray<BoxMark> BoxMarks;
  LayoutArray<BarMark> BarMarks;
  LayoutArray<RequestBox> RequestBoxes;
  LayoutArray<Decoration> Decorations;
  LayoutArray<VehicleSpot> VehicleSpots{kVehicleSpotCount};  // always three
  // The length in metres of the group worked at each spot, the full scale of its gauge; 0 = none.
  SlotArray<std::uint16_t, kVehicleSpotCount> SpotWorkLength;
  LayoutArray<HelpLine> HelpLines;  // room for 100 once there is one
  LayoutArray<AuxPost> AuxPosts;
  LayoutArray<Segment> Segments;
  LayoutArray<MapLabel> MapLabels;
  LayoutArray<Point> Points;
  LayoutArray<LegendLine> LegendLines;
  LayoutArray<Label> Labels;
  LayoutArray<PointEnd> PointEnds;
  LayoutArray<LevelCrossing> LevelCrossings;
  LayoutArray<AreaLoco> AreaLocos;          // in the order the locomotives are looked for
  LayoutArray<OverviewItem> OverviewItems;  // in drawing order
  LayoutArray<StationRuleLine> StationRules;

  std::uint16_t HelpLineCount = 0;   // "H" lines in the file; HelpLines has room for 100
  std::uint16_t TrainSlotCount = 0;  // StationTrackCount + BlockSectionCount: records of the train table
  char LastShownStation = '@';       // letter of the last station shown with its own platforms

  TopologyIndex index;  // built at the end of the load

  // Whether index's block and signal lists were made for these arrays (a layout put together by
  // hand has none: its users read the records then). Asked in the tick's inner loops.
  bool LineListsFit() const {
    return index.blocks.size() == static_cast<std::size_t>(BlockSectionCount()) + 1 &&
           index.mainSignalCount == MainSignalCount();
  }

  std::uint16_t MainSignalCount() const { return MainSignals.Count(); }
  std::uint16_t ShuntSignalCount() const { return ShuntSignals.Count(); }
  std::uint16_t BlockSectionCount() const { return BlockSections.Count(); }
  std::uint16_t TrackSectionCount() const { return TrackSections.Count(); }
  std::uint16_t StationTrackCount() const { return StationTracks.Count(); }
  std::uint16_t LineTrackCount() const { return LineTracks.Count(); }
  std::uint16_t BoundaryTrackCount() const { return BoundaryTracks.Count(); }
  std::uint16_t ViaPointCount() const { return ViaPoints.Count(); }
  std::uint16_t StationCount() const { return Stations.Count(); }
  std::uint16_t TickMarkCount() const { return TickMarks.Count(); }
  std::uint16_t BoxMarkCount() const { return BoxMarks.Count(); }
  std::uint16_t BarMarkCount() const { return BarMarks.Count(); }
  std::uint16_t RequestBoxCount() const { return RequestBoxes.Count(); }
  std::uint16_t DecorationCount() const { return Decorations.Count(); }
  std::uint16_t AuxPostCount() const { return AuxPosts.Count(); }
  std::uint16_t SegmentCount() const { return Segments.Count(); }
  std::uint16_t MapLabelCount() const { return MapLabels.Count(); }
  std::uint16_t PointCount() const { return Points.Count(); }
  std::uint16_t LegendLineCount() const { return LegendLines.Count(); }
  std::uint16_t LabelCount() const { return Labels.Count(); }
  std::uint16_t PointEndCount() const { return PointEnds.Count(); }
  std::uint16_t LevelCrossingCount() const { return LevelCrossings.Count(); }
  std::uint16_t AreaLocoCount() const { return AreaLocos.Count(); }
  std::uint16_t OverviewItemCount() const { return OverviewItems.Count(); }
  std::uint16_t StationRuleCount() const { return StationRules.Count(); }

  // True when code names an existing element of kinds 1..9.
  bool HasElement(ElementCode code) const;
};

// True when the area names the station for the rule in one of its "Y" lines.
bool StationRuleHolds(const LayoutState& layout, StationRule rule, char station);

// The station whose command stack serves station `station` at panel x: its linked station when x
// lies right of the station's dividing x (one level only), else the station itself.
char StackStationAt(const LayoutState& layout, char station, int x);

// The four neighbour links of an element of kinds 1..8, nothing for another code or a missing element.
const Neighbours4* LinksOf(const LayoutState& layout, ElementCode code);

// Screen position of an element of kinds 1..8; (0, 0) for any other code or a missing element.
struct ScreenPoint {
  int x = 0, y = 0;
};
ScreenPoint PositionOf(const LayoutState& layout, ElementCode code);

// NeighbourSlot (signal index, kMainSignalKind or kShuntSignalKind, kPairFirst or kPairSecond)
// -> slot 1..4 of the signal's pair.
std::size_t NeighbourSlot(const LayoutState& layout, std::uint16_t signal, int kind, int which);

}  // namespace verno

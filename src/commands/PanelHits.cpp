#include "commands/PanelHits.h"

#include <cstdlib>

#include "data/LayoutState.h"
#include "panel/DiagramMarks.h"
#include "panel/TrackDrawing.h"

namespace verno {
namespace {

// A hit box about a reference point: the click's offsets from it, inclusive.
struct HitBox {
  int left, right, top, bottom;
  bool Contains(int dx, int dy) const { return dx >= left && dx <= right && dy >= top && dy <= bottom; }
};

constexpr HitBox kMainSignalBox{-4, 4, -4, 4};  // about the head, 2 pixels towards it
constexpr int kMainSignalHeadShift = 2;
constexpr HitBox kMarkBox{-5, 5, -5, 5};  // shunt signals, via points, level crossings
constexpr HitBox kPointEndBox{-4, 4, -4, 4};
constexpr int kPointEndShift = 3;  // crossing-point shapes: the end lies 3 pixels aside
constexpr int kLastPlainPointShape = 16;
constexpr HitBox kLineTrackLabelBox{-1, 6, -3, 3};
constexpr HitBox kTrainBoxBox{-1, 25, -3, 6};
constexpr HitBox kAuxPostBox{-5, 5, -18, 2};
constexpr HitBox kRequestBox{0, 65, -4, 12};
constexpr int kSectionRowTolerance = 5;
constexpr int kBlockRowTolerance = 5;
constexpr int kBlockShortReach = 6, kBlockLongReach = 15;

constexpr HitBox kStationAreas[] = {
    {-2, 30, 0, 10},   // StationArea::Label
    {-2, 50, -10, 1},  // StationArea::Wide
    {-18, -5, 0, 10},  // StationArea::ModeField
};

// The first record (1..Count) whose box about the reference point `at` holds the click.
template <class Array, class At>
std::uint16_t FirstHit(const Array& array, const HitBox& box, int x, int y, At at) {
  for (std::uint16_t i = 1; i <= array.Count(); ++i) {
    const auto [px, py] = at(array[i]);
    if (box.Contains(x - px, y - py)) return i;
  }
  return 0;
}

constexpr auto kAtPosition = [](const auto& r) { return ScreenPoint{r.X, r.Y}; };

bool PointEndHit(const LayoutState& layout, std::int32_t signedEnd, int x, int y) {
  const auto end = static_cast<std::uint16_t>(std::abs(signedEnd));
  if (!layout.PointEnds.Has(end)) return false;
  const PointEnd& e = layout.PointEnds[end];
  if (!layout.TrackSections.Has(e.Section)) return false;
  const TrackSection& s = layout.TrackSections[e.Section];
  int px = s.X;
  if (ShapeCode(s) > kLastPlainPointShape)
    px += (e.EndType == 1 || e.EndType == 4) ? kPointEndShift : -kPointEndShift;
  return kPointEndBox.Contains(x - px, y - s.Y);
}

}  // namespace

std::uint16_t MainSignalAt(const LayoutState& layout, int x, int y) {
  return FirstHit(layout.MainSignals, kMainSignalBox, x, y, [](const MainSignal& s) {
    return ScreenPoint{s.X + kMainSignalHeadShift * MainSignalDirection(s), s.Y};
  });
}

std::uint16_t ShuntSignalAt(const LayoutState& layout, int x, int y) {
  return FirstHit(layout.ShuntSignals, kMarkBox, x, y, kAtPosition);
}

std::uint16_t ViaPointAt(const LayoutState& layout, int x, int y) {
  return FirstHit(layout.ViaPoints, kMarkBox, x, y, kAtPosition);
}

std::uint16_t LevelCrossingAt(const LayoutState& layout, int x, int y) {
  return FirstHit(layout.LevelCrossings, kMarkBox, x, y, kAtPosition);
}

std::uint16_t PointAt(const LayoutState& layout, int x, int y) {
  for (std::uint16_t p = 1; p <= layout.PointCount(); ++p) {
    const Point& point = layout.Points[p];
    if (PointEndHit(layout, point.EndA, x, y) || PointEndHit(layout, point.EndB, x, y)) return p;
  }
  return 0;
}

std::uint16_t ClickableSectionAt(const LayoutState& layout, int x, int y) {
  for (std::uint16_t i = 1; i <= layout.TrackSectionCount(); ++i) {
    const TrackSection& s = layout.TrackSections[i];
    const char first = s.Shape.Empty() ? ' ' : s.Shape.At(1);
    if (first != '0' && first != 'R') continue;
    if (std::abs(y - s.Y) <= kSectionRowTolerance && TrackSectionExtent(s).Contains(x)) return i;
  }
  return 0;
}

std::uint16_t BlockSectionAt(const LayoutState& layout, int x, int y) {
  for (std::uint16_t i = 1; i <= layout.BlockSectionCount(); ++i) {
    const BlockSection& b = layout.BlockSections[i];
    const int reach = (b.Flags & kBlockDrawnLong) ? kBlockLongReach : kBlockShortReach;
    if (std::abs(y - b.Y) <= kBlockRowTolerance && std::abs(x - b.X) <= reach) return i;
  }
  return 0;
}

std::uint16_t LineTrackLabelAt(const LayoutState& layout, int x, int y) {
  return FirstHit(layout.LineTracks, kLineTrackLabelBox, x, y, kAtPosition);
}

std::uint16_t TrainBoxAt(const LayoutState& layout, int x, int y) {
  return FirstHit(layout.StationTracks, kTrainBoxBox, x, y, kAtPosition);
}

std::uint16_t AuxPostAt(const LayoutState& layout, int x, int y) {
  return FirstHit(layout.AuxPosts, kAuxPostBox, x, y, kAtPosition);
}

std::uint16_t ActiveRequestBoxAt(const LayoutState& layout, int x, int y) {
  for (std::uint16_t i = 1; i <= layout.RequestBoxCount(); ++i) {
    const RequestBox& r = layout.RequestBoxes[i];
    if ((r.Flags & kRequestOffered) && kRequestBox.Contains(x - r.X, y - r.Y)) return i;
  }
  return 0;
}

bool InStationArea(StationArea area, int labelX, int labelY, int x, int y) {
  return kStationAreas[static_cast<int>(area)].Contains(x - labelX, y - labelY);
}

}  // namespace verno

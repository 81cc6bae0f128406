/*
 * Finds the record drawn under a panel position by comparing the click's offset from a reference
 * point with a small box, or with a row tolerance and a width. The searches run through the
 * layout's arrays from record 1 upwards and stop at the first match, so the lower index wins where
 * boxes overlap, and 0 can mean no hit. They only read the layout and keep no state between calls.
 */
#include "commands/PanelHits.h"

#include <cstdlib>

#include "data/LayoutState.h"
#include "panel/DiagramMarks.h"
#include "panel/NumberBoxes.h"
#include "panel/TrackDrawing.h"

namespace verno {
namespace {

// A hit box about a reference point: the click's offsets from it, inclusive.
struct HitBox {
  // Offsets in pixels with y growing downwards. Both edges count, so -4 to 4 covers 9 pixels.
  int left, right, top, bottom;
  bool Contains(int dx, int dy) const { return dx >= left && dx <= right && dy >= top && dy <= bottom; }
};

// With X = 100 and a MainSignalDirection of 1 the centre is 102, and x from 98 to 106 hits.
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

// Indexed by the StationArea value, so the rows must stay in the order of that enum. Label and
// Wide share the rows 0 and 1 below the origin, so a click there can be in both.
constexpr HitBox kStationAreas[] = {
    {-2, 30, 0, 10},   // StationArea::Label
    {-2, 50, -10, 1},  // StationArea::Wide
    {-18, -5, 0, 10},  // StationArea::ModeField
};

// The first record (1..Count) the test accepts.
template <class Array, class Test>
std::uint16_t FirstWhere(const Array& array, Test test) {
  // Starts at 1 because index 0 is the answer for nothing found; a record there would never be
  // tested.
  for (std::uint16_t i = 1; i <= array.Count(); ++i)
    if (test(array[i])) return i;
  return 0;
}

// The first record whose box about the reference point `at` holds the click.
template <class Array, class At>
std::uint16_t FirstHit(const Array& array, const HitBox& box, int x, int y, At at) {
  // The test gets the click relative to the record, which lets one box serve every record of the
  // array.
  return FirstWhere(array, [&](const auto& r) {
    const auto [px, py] = at(r);
    return box.Contains(x - px, y - py);
  });
}

constexpr auto kAtPosition = [](const auto& r) { return ScreenPoint{r.X, r.Y}; };

// The sign of the end number is dropped, since only the index matters here. A missing point end or
// section counts as no hit, so incomplete links are harmless.
bool PointEndHit(const LayoutState& layout, std::int32_t signedEnd, int x, int y) {
  const auto end = static_cast<std::uint16_t>(std::abs(signedEnd));
  if (!layout.PointEnds.Has(end)) return false;
  const PointEnd& e = layout.PointEnds[end];
  if (!layout.TrackSections.Has(e.Section)) return false;
  const TrackSection& s = layout.TrackSections[e.Section];
  // The box lies about the section's position, not one of the point end's own. For a section at X
  // = 200 with a shape code above 16, end types 1 and 4 move the centre to 203 and the others to
  // 197; plain shapes keep 200.
  int px = s.X;
  if (ShapeCode(s) > kLastPlainPointShape)
    px += (e.EndType == 1 || e.EndType == 4) ? kPointEndShift : -kPointEndShift;
  return kPointEndBox.Contains(x - px, y - s.Y);
}

}  // namespace

std::uint16_t MainSignalAt(const LayoutState& layout, int x, int y) {
  // The box follows the head, which is drawn to one side of the signal's X depending on its
  // direction.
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
  // Either end is enough, so one point can be hit at two separate places.
  return FirstWhere(layout.Points, [&](const Point& p) {
    return PointEndHit(layout, p.EndA, x, y) || PointEndHit(layout, p.EndB, x, y);
  });
}

std::uint16_t ClickableSectionAt(const LayoutState& layout, int x, int y) {
  return FirstWhere(layout.TrackSections, [&](const TrackSection& s) {
    // The first character of the shape decides: '0' stands for the numbered shapes. Sections of
    // other shapes are passed over even when the click lies on them.
    const char first = s.Shape.At(1);
    return (first == '0' || first == 'R') && std::abs(y - s.Y) <= kSectionRowTolerance &&
           TrackSectionExtent(s).Contains(x);
  });
}

std::uint16_t BlockSectionAt(const LayoutState& layout, int x, int y) {
  return FirstWhere(layout.BlockSections, [&](const BlockSection& b) {
    // The long drawing is hit up to 15 pixels to each side of X, 31 in all, the short one up to 6,
    // 13 in all.
    const int reach = (b.Flags & kBlockDrawnLong) ? kBlockLongReach : kBlockShortReach;
    return std::abs(y - b.Y) <= kBlockRowTolerance && std::abs(x - b.X) <= reach;
  });
}

std::uint16_t LineTrackLabelAt(const LayoutState& layout, int x, int y) {
  return FirstHit(layout.LineTracks, kLineTrackLabelBox, x, y, kAtPosition);
}

std::uint16_t TrainBoxAt(const LayoutState& layout, int x, int y) {
  return FirstHit(layout.StationTracks, kTrainBoxBox, x, y, kAtPosition);
}

std::uint16_t ListedTrainAt(const LayoutState& layout, int x, int y) {
  for (std::uint16_t n = 1; n <= layout.LineTracks.Count(); ++n) {
    const LineTrack& line = layout.LineTracks[n];
    // A line track with Y = 0 is skipped with its whole list.
    if (line.Y == 0) continue;
    // Rows count from 1, and a row holding 0 has no train, so it cannot be hit. The result is the
    // train's index from the row, not the line track's.
    for (std::size_t row = 1; row <= ListedRowCount(line); ++row)
      if (line.Trains[row] != 0 && ListedTrainBox(line, row).Contains(x, y)) return line.Trains[row];
  }
  return 0;
}

std::uint16_t AuxPostAt(const LayoutState& layout, int x, int y) {
  return FirstHit(layout.AuxPosts, kAuxPostBox, x, y, kAtPosition);
}

std::uint16_t ActiveRequestBoxAt(const LayoutState& layout, int x, int y) {
  return FirstWhere(layout.RequestBoxes, [&](const RequestBox& r) {
    // A box without an offer does not take the click, which leaves it to whatever the caller tries
    // next.
    return (r.Flags & kRequestOffered) != 0 && kRequestBox.Contains(x - r.X, y - r.Y);
  });
}

bool InStationArea(StationArea area, int labelX, int labelY, int x, int y) {
  return kStationAreas[static_cast<int>(area)].Contains(x - labelX, y - labelY);
}

}  // namespace verno

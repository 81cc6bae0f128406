/*
 * Draws track sections and point indicators, and keeps the state that goes with their colours.
 * RedrawTrackSection is the centre: it walks the section's shape, stores the colour as the
 * section's State, and then updates the section flags and the holds and holder counts of a
 * crossing on it. AdvancePoints ends point movements, and RefreshOccupancyIndication brings
 * section colours into line with the occupancy texts. UpdatePointLocks reads the old State, so
 * when a route is set it must run before the section is redrawn in the route's colour.
 */
#include "panel/TrackDrawing.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "core/Cp1250.h"
#include "core/TextFields.h"
#include "data/LayoutState.h"
#include "data/Occupancy.h"
#include "panel/DiagramMarks.h"
#include "panel/ElementMenu.h"
#include "panel/MessageAreas.h"
#include "panel/NumberBoxes.h"
#include "panel/Panel.h"
#include "panel/PendingDrawing.h"
#include "panel/RecordFields.h"
#include "panel/StationAreas.h"
#include "routes/CrossingApproach.h"
#include "routes/RouteModel.h"
#include "screen/Draw.h"
#include "screen/Sound.h"
#include "world/World.h"

namespace verno {
namespace {

// The mark lasts until the next scan in AdvancePoints, which replaces it with kNever.
constexpr std::int32_t kMovementEnded = 2147483646;  // MoveTime of a point whose movement just ended
// A failing point is reported this many tenths before its movement would end.
constexpr std::int32_t kFailureReportedBefore = 340;
// The position and target bits: what a movement's end rewrites.
constexpr std::uint8_t kPointLowBits = kPointPositionBits | kPointTargetBits;

// Walks the pixels of a section's shape in drawing order. The sink receives
// Pixel(x, y, lit) (lit: the section colour, else black) and Clear(x1, y1, x2, y2) (black box).
template <class Sink>
class ShapeWalk {
 public:
  // L and R are the extra lengths of the left and right arms of a numbered shape; Straight takes
  // its length from the shape text instead.
  ShapeWalk(Sink& sink, int x, int y, int left, int right) : s_(sink), X(x), Y(y), L(left), R(right) {}

  // A length of 0 or less draws nothing, and so does an unknown direction. 'D' and 'U' move three
  // rows per column, so length 4 covers 4 columns and 12 rows.
  void Straight(char direction, int n) {
    switch (direction) {
      case 'R':
        H(X, Y, n);
        break;
      case 'S':
        for (int i = 0; i < n; ++i) K(X, Y + i);
        break;
      case 'D':
        Dd(X, Y, n);
        break;
      case 'U':
        Du(X, Y, n);
        break;
      default:
        break;
    }
  }

  // A table of the numbered shapes, one case each.
  void Numbered(int code) {  // NOLINT(readability-function-size)
    // The B pixels blacken spots beside the lit lines, which keeps the branches of a point visibly
    // apart. A code without a case draws nothing.
    switch (code) {
      // Points and branch points.
      case 1:
        // At X 10, Y 20 with L 2 and R 3 this lights x 8 to 16 in row 20 without a gap and
        // blackens the pixel at 11, 19.
        H(X, Y, 4), H(X - L, Y, L), H(X + 4, Y, R), B(X + 1, Y - 1);
        break;
      case 2:
        Du(X + 1, Y, R + 2), K(X, Y), H(X - L, Y, L), B(X + 2, Y);
        break;
      case 3:
        H(X, Y, 4), H(X - L, Y, L), H(X + 4, Y, R), B(X + 1, Y + 1);
        break;
      case 4:
        Dd(X + 1, Y, R + 2), K(X, Y), H(X - L, Y, L), B(X + 2, Y);
        break;
      case 5:
        H(X - 3, Y, 4), H(X - 3 - L, Y, L), H(X + 1, Y, R), B(X - 1, Y - 1);
        break;
      case 6:
        // The start is worked out backwards from the anchor, so the diagonal ends at column X - 1,
        // row Y, for whatever L is. With L 0 it has two columns: X - 2 over rows Y - 5 to Y - 3,
        // and X - 1 over rows Y - 2 to Y.
        Dd(X - L - 2, Y - 3 * L - 5, L + 2), K(X, Y), H(X + 1, Y, R), B(X - 2, Y);
        break;
      case 7:
        H(X - 3, Y, 4), H(X - 3 - L, Y, L), H(X + 1, Y, R), B(X - 1, Y + 1);
        break;
      case 8:
        Du(X - L - 2, Y + 3 * L + 5, L + 2), K(X, Y), H(X + 1, Y, R), B(X - 2, Y);
        break;
      case 9:
        // The first diagonal ends at column X + 1, row Y - 5, and the second begins at X + 2, Y -
        // 5. That second pixel is where DrawPointEnds places the indicator for this shape, so the
        // two must change together.
        Du(X - L, Y + 3 * L, L + 2), Du(X + 2, Y - 5, R + 2), B(X + 3, Y - 5);
        break;
      case 10:
        Du(X - L, Y + 3 * L, L + 2), H(X + 2, Y - 5, 3), H(X + 5, Y - 5, R), B(X + 2, Y - 6);
        break;
      case 11:
        Dd(X - L, Y - 3 * L, L + 2), Dd(X + 2, Y + 5, R + 2), B(X + 3, Y + 5);
        break;
      case 12:
        Dd(X - L, Y - 3 * L, L + 2), H(X + 2, Y + 5, 3), H(X + 5, Y + 5, R), B(X + 2, Y + 6);
        break;
      case 13:
        Dd(X - L - 3, Y - 3 * L - 10, L + 2), Dd(X - 1, Y - 5, R + 2), B(X - 3, Y - 5);
        break;
      case 14:
        Dd(X - 1, Y - 5, R + 2), H(X - 4, Y - 5, 3), H(X - L - 4, Y - 5, L), B(X - 2, Y - 6);
        break;
      case 15:
        Du(X - L - 3, Y + 3 * L + 10, L + 2), Du(X - 1, Y + 5, R + 2), B(X - 3, Y + 5);
        break;
      case 16:
        Du(X - 1, Y + 5, R + 2), H(X - 4, Y + 5, 3), H(X - L - 4, Y + 5, L), B(X - 2, Y + 6);
        break;
      // Crossing points.
      case 17:
        H(X, Y, 6), H(X - L, Y, L), H(X + 6, Y, R), B(X + 2, Y - 1), B(X + 3, Y + 1);
        break;
      case 18:
        H(X, Y, 3), H(X - L, Y, L), Dd(X + 3, Y, R + 2), B(X + 4, Y), B(X + 2, Y - 1);
        break;
      case 19:
        H(X + 3, Y, 3), H(X + 6, Y, R), Dd(X - L + 1, Y - 3 * L - 5, L + 2);
        B(X + 1, Y), B(X + 3, Y + 1), B(X + 3, Y - 1);
        break;
      case 20:
        Dd(X - L + 1, Y - 3 * L - 5, L + 2), Dd(X + 3, Y, R + 2);
        B(X + 1, Y), B(X + 4, Y), B(X + 3, Y - 1);
        break;
      case 21:
        H(X, Y, 6), H(X - L, Y, L), H(X + 6, Y, R), B(X + 2, Y + 1), B(X + 3, Y - 1);
        break;
      case 22:
        H(X, Y, 3), H(X - L, Y, L), Du(X + 3, Y, R + 2), B(X + 4, Y), B(X + 2, Y + 1);
        break;
      case 23:
        H(X + 3, Y, 3), H(X + 6, Y, R), Du(X - L + 1, Y + 3 * L + 5, L + 2);
        B(X + 1, Y), B(X + 3, Y - 1), B(X + 3, Y + 1);
        break;
      case 24:
        Du(X - L + 1, Y + 3 * L + 5, L + 2), Du(X + 3, Y, R + 2);
        B(X + 1, Y), B(X + 4, Y), B(X + 3, Y + 1);
        break;
      // Bends, stubs and corner marks.
      case 25:
        Du(X - L, Y + 3 * L, L + 2), K(X + 2, Y - 5), H(X + 3, Y - 5, R);
        break;
      case 26:
        Dd(X - 1, Y - 5, R + 2), K(X - 2, Y - 5), H(X - L - 2, Y - 5, L);
        break;
      case 27:
        Dd(X - L, Y - 3 * L, L + 2), K(X + 2, Y + 5), H(X + 3, Y + 5, R);
        break;
      case 28:
        Du(X - 1, Y + 5, R + 2), K(X - 2, Y + 5), H(X - L - 2, Y + 5, L);
        break;
      case 29:
        Du(X, Y, 2);
        break;
      case 30:
        Dd(X, Y, 2);
        break;
      case 31:
        V(X, Y, Y - 3);
        break;
      case 32:
        V(X, Y, Y + 3);
        break;
      case 33:
        // The 4 by 4 square is blackened first, then column i receives i + 1 lit pixels: 1 at X
        // and 4 at X + 3. Cases 35, 37 and 39 are mirror images of this triangle.
        s_.Clear(X, Y - 3, X + 3, Y);
        for (int i = 0; i <= 3; ++i) V(X + i, Y, Y - i);
        break;
      case 35:
        s_.Clear(X, Y, X + 3, Y + 3);
        for (int i = 0; i <= 3; ++i) V(X + i, Y, Y + i);
        break;
      case 37:
        s_.Clear(X - 3, Y - 3, X, Y);
        for (int i = 0; i <= 3; ++i) V(X - i, Y, Y - i);
        break;
      case 39:
        s_.Clear(X - 3, Y, X, Y + 3);
        for (int i = 0; i <= 3; ++i) V(X - i, Y, Y + i);
        break;
      case 34:
      case 36:
        H(X, Y, 4);
        break;
      case 38:
      case 40:
        H(X - 3, Y, 4);
        break;
      default:
        break;
    }
  }

 private:
  void K(int x, int y) { s_.Pixel(x, y, true); }
  void B(int x, int y) { s_.Pixel(x, y, false); }
  void H(int x, int y, int n) {
    for (int i = 0; i < n; ++i) K(x + i, y);
  }
  // Steep diagonal going down to the right: column i lights rows y + 3i to y + 3i + 2, so
  // consecutive columns join without a gap. Du is the same going up.
  void Dd(int x, int y, int n) {
    for (int i = 0; i < n; ++i) K(x + i, y + 3 * i), K(x + i, y + 3 * i + 1), K(x + i, y + 3 * i + 2);
  }
  void Du(int x, int y, int n) {
    for (int i = 0; i < n; ++i) K(x + i, y - 3 * i), K(x + i, y - 3 * i - 1), K(x + i, y - 3 * i - 2);
  }
  // Both end rows are included and may come in either order.
  void V(int x, int y1, int y2) {
    for (int y = std::min(y1, y2); y <= std::max(y1, y2); ++y) K(x, y);
  }

  Sink& s_;
  const int X, Y, L, R;
};

// Drawing and measuring go through this one walk, so an extent always agrees with the pixels that
// are drawn.
template <class Sink>
void WalkSection(const TrackSection& section, Sink& sink) {
  ShapeWalk<Sink> walk(sink, section.X, section.Y, section.DrawLength1, section.DrawLength2);
  const SectionShape shape = ShapeOf(section);
  if (shape.kind == SectionShape::Kind::Straight) {
    walk.Straight(shape.direction, shape.length);
  } else {
    walk.Numbered(shape.code);
  }
}

struct DrawSink {
  World& world;
  int colour;
  void Pixel(int x, int y, bool lit) { PutPixel(world, x, y, lit ? colour : Colour::Background); }
  void Clear(int x1, int y1, int x2, int y2) { FilledBox(world, x1, y1, x2, y2, Colour::Background); }
};

// Collects the leftmost and rightmost lit columns. Black pixels and cleared boxes do not count,
// since they are no part of the visible track. Shape 1 at X 10 with L 2 and R 3 gives 8 to 16.
struct ExtentSink {
  SectionExtent extent;
  void Pixel(int x, int /*y*/, bool lit) {
    if (!lit) return;
    if (extent.empty) {
      extent = {false, x, x};
    } else {
      extent.left = std::min(extent.left, x);
      extent.right = std::max(extent.right, x);
    }
  }
  void Clear(int /*x1*/, int /*y1*/, int /*x2*/, int /*y2*/) {}
};

// The index is written only on success; on failure the caller's variable keeps its value.
bool IsTrackSection(const World& world, ElementCode code, std::uint16_t* index = nullptr) {
  const auto [kind, i] = SplitCode(code);
  if (kind != kTrackSectionKind || !world.layout.TrackSections.Has(i)) return false;
  if (index) *index = i;
  return true;
}

bool IsBlockSection(const World& world, ElementCode code, std::uint16_t* index = nullptr) {
  const auto [kind, i] = SplitCode(code);
  if (kind != kBlockSectionKind || !world.layout.BlockSections.Has(i)) return false;
  if (index) *index = i;
  return true;
}

// Colour a crossing shows when its hold is kept.
int CrossingHeldColour(const LevelCrossing& c) {
  return (c.Flags & kCrossingClosedByHand) ? Colour::ClosedByHand : Colour::CrossingHeld;
}

// Draws the indicator at both ends of a point. Each end lies on a track section, and the section's
// shape decides where the four indicator pixels go. Missing records are skipped, so a point with
// one usable end is still drawn there.
void DrawPointEnds(World& world, std::uint16_t n, bool flash) {
  LayoutState& layout = world.layout;
  if (!layout.Points.Has(n)) return;
  const Point& point = layout.Points[n];
  for (const std::int32_t link : {point.EndA, point.EndB}) {
    if (link == 0) continue;
    // Widened before taking the magnitude, because the lowest 32-bit value has no positive
    // counterpart.
    const std::uint32_t e = static_cast<std::uint32_t>(std::abs(static_cast<std::int64_t>(link)));
    if (!layout.PointEnds.Has(e)) continue;
    const PointEnd& end = layout.PointEnds[e];
    if (!layout.TrackSections.Has(end.Section)) continue;
    const TrackSection& section = layout.TrackSections[end.Section];
    const int code = ShapeCode(section);

    // The position as this end shows it: a negative link and shapes 9..16 each swap '+' and '-'.
    int f = point.Position & kPointPositionBits;
    const auto swap = [&f] {
      // Subtracting from the sum of both values exchanges them; a moving point is left alone. On
      // shape 9 with a negative link, the two swaps cancel and the stored position is shown.
      if (f == kPointPlus || f == kPointMinus) f = kPointPlus + kPointMinus - f;
    };
    if (link < 0) swap();
    if (code >= 9 && code <= 16) swap();

    // Offset from the section's anchor to the pixel where the shape branches. Shapes 9 to 16
    // branch 2 columns and 5 rows away from it.
    int dx = 0, dy = 0;
    if (code >= 1 && code <= 4) {
      dx = 1;
    } else if (code >= 5 && code <= 8) {
      dx = -1;
    } else if (code == 9 || code == 10) {
      dx = 2, dy = -5;
    } else if (code == 11 || code == 12) {
      dx = 2, dy = 5;
    } else if (code == 13 || code == 14) {
      dx = -2, dy = -5;
    } else if (code == 15 || code == 16) {
      dx = -2, dy = 5;
    } else if (code >= 17 && code <= 24) {
      // A crossing point has two branching places side by side, and the end type tells which one
      // belongs to this end.
      dx = (end.EndType == 2 || end.EndType == 3) ? 2 : 3;
    }
    const int x = section.X + dx, y = section.Y + dy;
    // Signs that mirror the indicator: c gives the column direction and v the row direction of the
    // branch.
    const int c = (end.EndType == 2 || end.EndType == 3) ? -1 : 1;
    const int v = (end.EndType == 3 || end.EndType == 4) ? 1 : -1;

    // The highlight block of 4 columns by 6 rows: black becomes grey, everything else black.
    const auto invert = [&] {
      // With c 1 and v -1 the block covers columns x - 1 to x + 2 and rows y + 1 up to y - 4.
      for (const int bx : {x - c, x, x + c, x + 2 * c}) {
        for (int j = 0; j < 6; ++j) {
          const int by = y - v + j * v;
          const bool black = PixelColourIndex(world, bx, by) == Colour::Background;
          PutPixel(world, bx, by, black ? Colour::Idle : Colour::Background);
        }
      }
    };
    const bool started = world.clock.SimTime > kRunStartTime;
    // A settled point is inverted before its pixels are drawn, a moving one after. The inversion
    // at the end of a movement thus takes back the one made at its start, and the pixels of the
    // new position stay on top. A pixel that was neither black nor grey does not regain its
    // colour: it turns black, then grey.
    if (flash && f != kPointMoving && started && !world.panel.RestoringState) invert();
    PutPixel(world, x, y, Colour::Idle);
    // The arm that the point does not lead to is black. While it moves, neither test matches and
    // both arms are grey.
    PutPixel(world, x + c, y, f == kPointMinus ? Colour::Background : Colour::Idle);
    PutPixel(world, x, y + v, f == kPointPlus ? Colour::Background : Colour::Idle);
    PutPixel(world, x + 2 * c, y, Colour::Idle);
    if (flash && f == kPointMoving && started) invert();
  }
}

// The station of a point: the letter its name starts with.
char PointStation(const Point& point) {
  return point.Name.At(1);
}

void ReportPointFailure(World& world, Platform& platform, Point& point) {
  // Setting this bit also stops AdvancePoints from reporting the same failure on its next pass.
  point.Position |= kPointFailed;
  PlaySound(world, platform, Sound::PointFailure);
  const char letter = PointStation(point);
  std::string station;
  if (world.layout.Stations.Has(StationIndex(letter)))
    station = world.layout.Stations[StationIndex(letter)].ShortName.Str();
  std::string text = "ST.";
  text += station;
  text += ", PORUCHA PŘESTAVOVÁNÍ VÝH."_cz;
  text += point.Name.View();
  WriteMessage(world, text);
  DrawPointFailureMark(world, letter, true);
}

// The failing point has completed after all: its mark goes and it fails no more.
void EndPointFailure(World& world, Point& point) {
  point.Position &= static_cast<std::uint8_t>(~kPointFailed);
  DrawPointFailureMark(world, PointStation(point), false);
  // Points are numbered from 1, so 0 matches none of them.
  world.panel.FailingPoint = 0;
}

}  // namespace

// Character 1 decides the kind. "R12" is a straight piece to the right with length 12, while "17"
// is numbered shape 17.
SectionShape ShapeOf(const TrackSection& section) {
  SectionShape shape;
  const char first = section.Shape.At(1);
  if (first == 'D' || first == 'R' || first == 'S' || first == 'U') {
    shape.kind = SectionShape::Kind::Straight;
    shape.direction = first;
    shape.length = ParseNumber(section.Shape.Copy(2, 2));
  } else {
    shape.kind = SectionShape::Kind::Numbered;
    shape.code = ParseNumber(section.Shape.View());
  }
  return shape;
}

// Gives 0 for a straight section, which matches none of the numbered shapes that callers test for.
int ShapeCode(const TrackSection& section) {
  const SectionShape shape = ShapeOf(section);
  return shape.kind == SectionShape::Kind::Numbered ? shape.code : 0;
}

SectionExtent TrackSectionExtent(const TrackSection& section) {
  ExtentSink sink;
  WalkSection(section, sink);
  return sink.extent;
}

void RedrawTrackSection(World& world, std::uint16_t n, int colour) {
  LayoutState& layout = world.layout;
  const PanelState& panel = world.panel;
  if (!layout.TrackSections.Has(n)) return;

  const bool routeSet = colour == Colour::TrainRouteToOccupied || colour == Colour::TrainRoute ||
                        colour == Colour::ShuntingRoute;
  // Both crossing steps run before State is overwritten, and also before the early return below. A
  // freed section may lie on a crossing that a stacked command still needs, whereas a newly set
  // route ends the hold.
  if (colour == Colour::FreeTrack && !panel.StartUp) HoldCrossingForStack(world, n);
  if (routeSet) ReleaseCrossingHold(world, n);

  TrackSection& section = layout.TrackSections[n];
  // White twice (two shunting routes): the first release only forgets one of them.
  if ((section.Flags & (kSectionWhiteTwice | kSectionWhiteOnce)) ==
          (kSectionWhiteTwice | kSectionWhiteOnce) &&
      colour == Colour::FreeTrack) {
    // State and pixels stay as they are, so the section remains white for the second route. The
    // next release finds this flag gone and frees the section in the normal way.
    section.Flags &= static_cast<std::uint16_t>(~kSectionWhiteTwice);
    return;
  }

  // Kept for the crossing count below, which has to know whether the section was occupied until
  // now.
  const std::uint8_t previous = section.State;
  DrawSink sink{world, colour};
  WalkSection(section, sink);
  section.State = static_cast<std::uint8_t>(colour);
  DrawChain(world, section.SegmentChain, colour);

  // The flags remember which colours the section has had since it was last free. A full redraw
  // repaints stored states, so recording its colours would count them a second time.
  if (!panel.FullRedrawInProgress) {
    std::uint16_t& flags = section.Flags;
    switch (colour) {
      case Colour::TrainRouteToOccupied:
      case Colour::TrainRoute:
        flags |= kSectionGreenSeen;
        break;
      case Colour::FreeTrack:
        flags &= kSectionKeptWhenFree;
        break;
      case Colour::Closed:
        flags |= kSectionYellowSeen;
        break;
      case Colour::ShuntingRoute:
        // Repainting a restored white section must not look like a second shunting route; its
        // flags are left as they are.
        if (!panel.RestoringState)
          flags |= (flags & kSectionWhiteOnce) ? kSectionWhiteTwice : kSectionWhiteOnce;
        break;
      case Colour::LocalPost:
        flags |= kSectionWhiteOnce;
        break;
      default:
        break;
    }
  }

  const std::uint16_t c = CrossingOfSection(world, n);
  if (c != 0 && !panel.RestoringState && panel.CrossingCountOn && !panel.FullRedrawInProgress) {
    std::uint16_t& holders = CrossingHolders(layout.LevelCrossings[c]);
    // A crossing loses a holder in two cases: its release section turns from occupied to the
    // second train-route colour, or a section goes free while ReleaseKeepsCrossings is off.
    const bool released = (colour == Colour::TrainRouteToOccupied && previous == Colour::Occupied &&
                           IsCrossingReleaseSection(world, c, n)) ||
                          (colour == Colour::FreeTrack && !panel.ReleaseKeepsCrossings);
    // The signed comparison stops the count at 0, so it cannot wrap round to 65535.
    if (released && static_cast<std::int16_t>(holders) > 0) --holders;
  }
}

void ReleaseCrossingHold(World& world, std::uint16_t section) {
  const std::uint16_t c = CrossingOfSection(world, section);
  if (c == 0) return;
  LevelCrossing& crossing = world.layout.LevelCrossings[c];
  crossing.Flags &= static_cast<std::uint16_t>(~kCrossingHeld);
  RedrawLevelCrossing(world, c, CrossingIdleColour(crossing));
}

// Decides from the waiting commands of the station whether closed crossings are to be kept closed.
// It reads each command's elements in order, remembers what lies behind the last signal passed,
// and judges every crossing section it then meets. Section n only selects the station, so
// crossings elsewhere in those commands are held or released as well.
void HoldCrossingForStack(World& world, std::uint16_t n) {
  LayoutState& layout = world.layout;
  if (world.panel.RestoringState || world.panel.FullRedrawInProgress) return;
  if (CrossingOfSection(world, n) == 0) return;

  const TrackSection& section = layout.TrackSections[n];
  char letter = section.Code.At(1);
  if (!layout.Stations.Has(StationIndex(letter))) return;
  {
    const Station& s = layout.Stations[StationIndex(letter)];
    // For a station with a linked one, Number serves as a dividing column: with Number 300, a
    // section at X 300 or further right belongs to the linked station.
    if (s.LinkedStation != ' ' && section.X >= s.Number) letter = s.LinkedStation;
  }
  // Tested again because the letter may have changed just above.
  if (!layout.Stations.Has(StationIndex(letter))) return;
  const CommandStack& stack = layout.Stations[StationIndex(letter)].Stack;

  const std::size_t entries = stack.Mode == 'K' ? 2 : 1;
  // States of the first and second element behind the last signal. They are declared outside the
  // loops, so they carry over into later segments and entries until another signal replaces them.
  int a = Colour::FreeTrack, b = Colour::FreeTrack;
  ElementCode behind = 0;  // E: the rear neighbour of the last signal seen
  bool urgent = false;
  for (std::size_t e = 1; e <= entries; ++e) {
    const CommandEntry& entry = stack.Entries[e];
    for (std::size_t g = 1; g <= kCommandSegments; ++g) {
      const std::string_view segment = entry.Segments[g].View();
      if (segment.size() <= 3 || segment[0] >= '@') continue;
      for (std::size_t k = 1; k <= CodeCount(segment); ++k) {
        const ElementCode code = CodeAt(segment, k);
        const auto [kind, index] = SplitCode(code);
        const bool mainSignal = kind == kMainSignalKind && layout.MainSignals.Has(index);
        const bool shuntSignal = kind == kShuntSignalKind && layout.ShuntSignals.Has(index);
        if (mainSignal || shuntSignal) {
          b = Colour::FreeTrack;
          // The same slot is used again on the block section below, so the search goes on in one
          // direction away from the signal. If the neighbour is neither a block nor a track
          // section, a keeps its former value.
          const std::size_t slot = NeighbourSlot(layout, index, kind, kPairSecond);
          behind = mainSignal ? layout.MainSignals[index].Neighbours[slot]
                              : layout.ShuntSignals[index].Neighbours[slot];
          std::uint16_t i = 0;
          if (IsBlockSection(world, behind, &i)) {
            a = layout.BlockSections[i].State;
            std::uint16_t next = 0;
            if (IsBlockSection(world, layout.BlockSections[i].Neighbours[slot], &next))
              b = layout.BlockSections[next].State;
          } else if (IsTrackSection(world, behind, &i)) {
            a = layout.TrackSections[i].State;
            // A command other than a train route, with its first segment starting from an occupied
            // section, counts as approaching whatever the time.
            if (g == 1 && entry.RouteClass > kTrainRoute && a == Colour::Occupied) urgent = true;
          }
          continue;
        }
        if (kind != kTrackSectionKind) continue;
        const std::uint16_t c = CrossingOfSection(world, index);
        if (c == 0) continue;
        LevelCrossing& crossing = layout.LevelCrossings[c];
        if ((crossing.Flags & kCrossingClosed) && (a != Colour::FreeTrack || b != Colour::FreeTrack)) {
          // This starting value satisfies the time test below by itself: with ClosingTime 30, 40
          // is at least 31. The time matters only with an unoccupied track section behind the
          // signal; an approach time of 100 then needs a ClosingTime of at least 90.
          std::int32_t t = crossing.ClosingTime + 1;
          std::uint16_t i = 0;
          if (IsTrackSection(world, behind, &i) && layout.TrackSections[i].State != Colour::Occupied)
            t = CrossingApproachSeconds(world, behind);
          const bool blockAheadOccupied =
              IsBlockSection(world, behind) && a != Colour::Occupied && b == Colour::Occupied;
          const bool approaching =
              a == Colour::Occupied || blockAheadOccupied || crossing.ClosingTime + 10 >= t || urgent;
          // The crossing is not held for a command whose points are locked elsewhere. In that case
          // its present flag and colour stay.
          if (approaching && PointsFreeForRoute(world, segment)) {
            crossing.Flags |= kCrossingHeld;
            RedrawLevelCrossing(world, c, CrossingHeldColour(crossing));
          }
        } else {
          crossing.Flags &= static_cast<std::uint16_t>(~kCrossingHeld);
          RedrawLevelCrossing(world, c, CrossingIdleColour(crossing));
        }
      }
    }
  }
}

// False as soon as a point on the segment has an end locked by more than one hold. Both ends of
// each point are tested, even when the other end lies outside the segment. Sections without a
// point and occupied sections are passed over.
bool PointsFreeForRoute(const World& world, std::string_view segment) {
  const LayoutState& layout = world.layout;
  for (std::size_t k = 1; k <= CodeCount(segment); ++k) {
    std::uint16_t s = 0;
    if (!IsTrackSection(world, CodeAt(segment, k), &s)) continue;
    const TrackSection& section = layout.TrackSections[s];
    if (section.EndLinkA == 0 || section.State == Colour::Occupied) continue;
    for (const std::int32_t link : {section.EndLinkA, section.EndLinkB}) {
      const std::int64_t p = std::abs(static_cast<std::int64_t>(link));
      if (p == 0 || !layout.Points.Has(static_cast<std::size_t>(p))) continue;
      const Point& point = layout.Points[static_cast<std::size_t>(p)];
      for (const std::int32_t end : {point.EndA, point.EndB}) {
        const std::int64_t e = std::abs(static_cast<std::int64_t>(end));
        if (e == 0 || !layout.PointEnds.Has(static_cast<std::size_t>(e))) continue;
        const std::uint8_t lock = layout.PointEnds[static_cast<std::size_t>(e)].Lock;
        // One hold is accepted. A higher count is accepted only with kLockHeldTwice, which
        // UpdatePointLocks sets when an end is counted again while still on its list.
        if (lock > 1 && !(lock & kLockHeldTwice)) return false;
      }
    }
  }
  return true;
}

void RedrawPointIndicator(World& world, std::uint16_t point) {
  DrawPointEnds(world, point, false);
}

void RedrawPointIndicatorFlash(World& world, std::uint16_t point) {
  DrawPointEnds(world, point, true);
}

void AdvancePoints(World& world, Platform& platform) {
  LayoutArray<Point>& all = world.layout.Points;
  // All points were at rest when last looked at, and none has been written since: nothing moves.
  if (!all.MayHaveChanged()) return;
  const std::span<Point> points = all.Records();
  bool atRest = true;
  for (std::size_t i = 0; i < points.size(); ++i) {
    Point& point = points[i];
    // The mark from the previous scan has served its purpose, so the point now has no movement
    // time.
    if (point.MoveTime == kMovementEnded) point.MoveTime = kNever;
    // No target bits means the point is not moving.
    if ((point.Position & kPointTargetBits) == 0) continue;
    atRest = false;
    const auto n = static_cast<std::uint16_t>(i + 1);
    const bool failing = n == world.panel.FailingPoint;
    // With MoveTime 10000 the failure is reported from time 9661 on, and the movement ends at
    // 10001. The failed bit keeps it to one report.
    if (failing && !(point.Position & kPointFailed) &&
        std::int64_t{point.MoveTime} - kFailureReportedBefore < world.clock.SimTime)
      ReportPointFailure(world, platform, point);
    if (point.MoveTime >= world.clock.SimTime) continue;
    const auto kept = static_cast<std::uint8_t>(point.Position & ~(kPointLowBits | kPointMoveMark));
    // The target moves down into the position bits and the target bits become 0, which puts the
    // point at rest. Other bits, including the failed bit, are kept for EndPointFailure to deal
    // with.
    point.Position =
        static_cast<std::uint8_t>(kept | (point.Position & kPointTargetBits) >> kPointTargetShift);
    point.MoveTime = kMovementEnded;
    if (failing) EndPointFailure(world, point);
    // Has to follow the new Position, since the drawing reads it from the record.
    RedrawPointIndicatorFlash(world, n);
    RedrawPointMenu(world, n);
  }
  // A pass that ends a movement does not count as being at rest, so at least one more scan follows
  // and turns kMovementEnded into kNever.
  if (atRest) all.Looked();
}

// Belongs before the counting of a new route: ends left on the list from an earlier one would be
// flagged as held twice.
void ForgetCountedPointEnds(World& world) {
  world.panel.CountedPointEnds.clear();
}

// Adds or removes one hold on both ends of the points on section s. The Lock byte carries a count
// together with the kLockHeldTwice flag. FreeTrack removes a hold, and any other colour adds one.
void UpdatePointLocks(World& world, std::uint16_t s, int colour) {
  LayoutState& layout = world.layout;
  if (!layout.TrackSections.Has(s)) return;
  const TrackSection& section = layout.TrackSections[s];
  const bool release = colour == Colour::FreeTrack;
  if (!release && section.State != Colour::FreeTrack) return;  // already in a route: not counted again
  std::vector<std::uint16_t>& counted = world.panel.CountedPointEnds;
  for (const std::int32_t link : {section.EndLinkA, section.EndLinkB}) {
    if (link == 0) break;
    const std::int64_t p = std::abs(static_cast<std::int64_t>(link));
    if (!layout.Points.Has(static_cast<std::size_t>(p))) continue;
    const Point& point = layout.Points[static_cast<std::size_t>(p)];
    for (const std::int32_t end : {point.EndA, point.EndB}) {
      const std::int64_t e = std::abs(static_cast<std::int64_t>(end));
      if (e == 0 || !layout.PointEnds.Has(static_cast<std::size_t>(e))) continue;
      std::uint8_t& lock = layout.PointEnds[static_cast<std::size_t>(e)].Lock;
      if (release) {
        if (lock != 0) --lock;
        // Only the flag is left once the count reaches 0, so the whole byte is cleared. An end
        // counted twice goes from flag plus 2 to flag plus 1 on the first release and to 0 on the
        // second.
        if (lock == kLockHeldTwice) lock = 0;
      } else {
        ++lock;
        const auto index = static_cast<std::uint16_t>(e);
        if (std::find(counted.begin(), counted.end(), index) != counted.end()) {
          // Two sections of one route can share a point, which counts its ends twice. The flag
          // tells this apart from holds by different routes.
          lock |= kLockHeldTwice;
        } else {
          counted.push_back(index);
        }
      }
    }
  }
}

void RefreshOccupancyIndication(World& world) {
  LayoutState& layout = world.layout;
  const TopologyIndex& index = layout.index;
  // The lists hold checked indices into these arrays, which keep their records for the run.
  CheckIndexFits(layout);
  const std::span<const TrackSection> sections = layout.TrackSections.Records();
  const std::span<StationTrack> stationTracks = layout.StationTracks.Records();
  const std::span<const BoundaryTrack> boundaryTracks = layout.BoundaryTracks.Records();
  // Record numbers start at 1 and the spans at 0. The result is a reference, so a change made
  // through it reaches the layout record.
  const auto at = [](auto records, std::uint16_t n) -> decltype(auto) { return records[n - 1]; };

  // Sections left in the second train-route colour in front of a station track go back to free.
  for (const TrackAndSection& f : index.stationTrackFronts) {
    const TrackSection& front = at(sections, f.section);
    // Sections that still carry one of the two green flags are left in their colour.
    if (front.State == Colour::TrainRouteToOccupied &&
        (front.Flags & (kSectionGreenSeen | kSectionGreenKept)) == 0) {
      RedrawTrackSection(world, f.section, Colour::FreeTrack);
      DrawStationTrackName(world, f.track);
    }
  }
  // A track with whole occupancy entries shows its section red. Most tracks hold nothing: the
  // occupancy text is tested first.
  const auto occupied = [&](std::uint16_t s, const PString<100>& occupants) {
    // A text whose length is not a multiple of kEntryLength holds an incomplete entry and does not
    // turn the section red.
    if (occupants.Empty() || occupants.Length() % kEntryLength != 0) return;
    const TrackSection& section = at(sections, s);
    // A section that is already red is not drawn again, and one marked for shunting keeps its
    // white.
    if (section.State != Colour::Occupied && (section.Flags & (kSectionWhiteTwice | kSectionWhiteOnce)) == 0)
      RedrawTrackSection(world, s, Colour::Occupied);
  };
  for (const TrackAndSection& beside : index.stationTrackSections) {
    StationTrack& track = at(stationTracks, beside.track);
    occupied(beside.section, track.Occupants);
    if (track.ExpectedTrain == 0) continue;
    // Read after the occupancy step, which may just have turned the section red. The expected
    // train is kept while the section is occupied or has a train route, and forgotten in any other
    // state.
    const std::uint8_t state = at(sections, beside.section).State;
    if (state != Colour::Occupied && state != Colour::TrainRoute) track.ExpectedTrain = 0;
  }
  for (const TrackAndSection& beside : index.boundaryTrackSections)
    occupied(beside.section, at(boundaryTracks, beside.track).Occupants);
}

}  // namespace verno

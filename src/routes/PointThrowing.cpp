/*
 * Turns a section's signed point links into point movements and reports whether a route over it
 * can go ahead. CheckSectionPoints decodes each link into a point and its needed position,
 * compares that with the point's position bits and, if asked, hands a wrongly lying point to
 * ThrowPoint. Both consult the locks on the point's ends first, so a locked point keeps its
 * position.
 */
#include "routes/PointThrowing.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "panel/TrackDrawing.h"
#include "world/World.h"

namespace verno {
namespace {

constexpr std::int32_t kTwoEndedThrow = 58;  // tenths a point with two point ends takes
constexpr std::int32_t kOneEndedThrow = 29;

std::size_t Magnitude(std::int32_t link) {
  // Widened before abs, since the lowest 32-bit value has no positive counterpart.
  return static_cast<std::size_t>(std::abs(static_cast<std::int64_t>(link)));
}

bool PointLocked(const World& world, const Point& point) {
  const std::array<std::int32_t, 2> ends = {point.EndA, point.EndB};
  return std::ranges::any_of(ends, [&](std::int32_t end) {
    const std::size_t e = Magnitude(end);
    return e != 0 && world.layout.PointEnds.Has(e) && world.layout.PointEnds[e].Lock != 0;
  });
}

// A section's signed point link: the point and the position it needs.
struct NeededPoint {
  std::uint16_t point = 0;
  std::uint8_t position = kPointPlus;
};
// The sign carries the position: link -12 needs point 12 in minus, link 12 needs it in plus.
NeededPoint Needed(std::int32_t link) {
  return {static_cast<std::uint16_t>(Magnitude(link)), link > 0 ? kPointPlus : kPointMinus};
}

}  // namespace

void ThrowPoint(World& world, std::uint16_t n, char position) {
  if (!world.layout.Points.Has(n)) return;
  Point& point = world.layout.Points[n];
  const std::uint8_t wanted = position == '+' ? kPointPlus : kPointMinus;
  const std::uint8_t now = point.Position & kPointPositionBits;
  if (now == wanted || PointLocked(world, point)) return;
  const std::uint8_t target = wanted == kPointPlus ? kPointTargetPlus : kPointTargetMinus;
  point.Position = static_cast<std::uint8_t>((point.Position & ~(kPointTargetBits | kPointPositionBits)) |
                                             target | kPointMoving);
  // At SimTime 1000 a two-ended point gets 1058, a one-ended one 1029.
  point.MoveTime = world.clock.SimTime + (point.EndB != 0 ? kTwoEndedThrow : kOneEndedThrow);
  if (now != kPointMoving) RedrawPointIndicatorFlash(world, n);
}

PointsNeeded CheckSectionPoints(World& world, std::uint16_t s, bool throwPoints) {
  const TrackSection& section = world.layout.TrackSections[s];
  if (section.EndLinkA == 0) return PointsNeeded::InPlace;  // no points (EndLinkB may name a crossing)
  PointsNeeded result = PointsNeeded::InPlace;
  for (const std::int32_t link : {section.EndLinkA, section.EndLinkB}) {
    const NeededPoint needed = Needed(link);
    if (needed.point == 0 || !world.layout.Points.Has(needed.point)) continue;
    // Without throwing, one moving or wrong point settles the answer; with it, the second point is
    // started in the same call.
    if (result != PointsNeeded::InPlace && !throwPoints) break;
    const Point& point = world.layout.Points[needed.point];
    const std::uint8_t position = point.Position & kPointPositionBits;
    // Not thrown again, as ThrowPoint would restart its time.
    if (position == kPointMoving) {
      result = PointsNeeded::Moving;
    } else if (position != needed.position) {
      // Overrides an earlier Moving, though the first point may already have been thrown.
      if (PointLocked(world, point)) return PointsNeeded::Locked;
      result = PointsNeeded::Moving;
      if (throwPoints) ThrowPoint(world, needed.point, needed.position == kPointPlus ? '+' : '-');
    }
  }
  return result;
}

}  // namespace verno

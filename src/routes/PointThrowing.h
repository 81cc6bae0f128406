#pragma once
// Throwing points for a route: the movement of one point, and what the points of a track
// section say about a route over it.

#include <cstdint>

namespace verno {

struct World;

// Starts moving point n to '+' or '-': nothing when it already lies there or one of its point
// ends is locked. The movement takes 5.8 s for a point with two point ends, else 2.9 s.
void ThrowPoint(World& world, std::uint16_t n, char position);

// What the points a track section needs say: all lie right, one still moves (or is being thrown
// now), or one lies wrong and is locked by another route.
enum class PointsNeeded : std::uint8_t { InPlace, Moving, Locked };
// The first point of section s, then the second when the first lies right or throw is set.
// With throw set a point lying wrong and not locked is thrown.
PointsNeeded CheckSectionPoints(World& world, std::uint16_t s, bool throwPoints);

}  // namespace verno

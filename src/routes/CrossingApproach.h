#pragma once
// How soon a train reaches the level crossings of a set route, and what follows from it: whether a
// crossing must close now, whether its closing is still timely, which section lets a crossing count
// one holder less. These only read the layout, the trains' routes and the clocks; the crossing
// control (routes/LevelCrossings.h) and the section redraw of the panel ask them.
//
// Times are tenths of a second (SimTime units) unless the name says seconds.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/ElementCode.h"

namespace verno {

struct World;
struct LayoutState;

// The time taken as "no train approaching": far away.
inline constexpr std::int32_t kNoTrainApproaching = 1000;
// A crossing closes now when the train is nearer than its closing time and this margin.
inline constexpr std::int32_t kClosingMargin = 60;
// Speed of the movement over a shunting route (H and P tables), m/s.
inline constexpr std::int32_t kShuntingApproachSpeed = 11;

// The crossing that track section n belongs to (EndLinkA 0, EndLinkB a crossing), 0 when none.
std::uint16_t CrossingOfSection(const World& world, std::uint16_t n);

// The letter of crossing n ("A" + n - 1) and back; 0 for a letter or number out of range.
char CrossingLetter(std::uint16_t n);
std::uint16_t CrossingOfLetter(const World& world, char letter);

// The time a train still needs to reach the signal whose rear element is `behind`: a train on the
// block section behind (or on the one before it, when the first is short), the head of a moving
// route on the track section behind, or a train coming through a set route that ends there.
struct TrainApproach {
  bool approaching = false;
  std::int32_t tenths = kNoTrainApproaching;
};
TrainApproach ApproachToSignal(const World& world, ElementCode behind);

// Seconds a train needs from element `from` (the element behind a route's start signal) to the
// signal; kNoTrainApproaching / 10 when no train approaches.
std::int32_t CrossingApproachSeconds(const World& world, ElementCode from);

// The time the train of route `slot` of `table` needs to reach crossing `crossing`: the run over
// the route's sections before the crossing at the route speed, plus the time to the start signal
// (none once the train has passed it). Not approaching when the crossing is not on the route.
TrainApproach CrossingApproach(const World& world, char table, std::size_t slot, std::uint16_t crossing);

// The closing decision: a train approaches and is nearer than the closing time and the margin.
bool CrossingMustCloseNow(const World& world, char table, std::size_t slot, std::uint16_t crossing);

// The timing test of the clearing check: the crossing may still wait, because the route's train
// is farther away than its closing time and the margin (or no train approaches at all). When it
// fails, the crossing must be closed or closing before the route's signal may clear.
bool CrossingClosesInTime(const World& world, char table, std::size_t slot, std::uint16_t crossing);

// Tenths the movement over `line`'s codes from..to (1-based, inclusive) takes at `speed` m/s.
std::int32_t TravelTenths(const World& world, std::string_view line, std::size_t from, std::size_t to,
                          std::int32_t speed);
// The approach speed of a route: its lowest section speed for the V table, shunting speed else.
std::int32_t RouteApproachSpeed(const World& world, char table, std::size_t slot);

// True when section `section` of crossing `crossing` lies in a set train route: a train leaving
// it there (the route stays set for an automatic signal) lets the crossing count one holder less.
bool IsCrossingReleaseSection(const World& world, std::uint16_t crossing, std::uint16_t section);

}  // namespace verno

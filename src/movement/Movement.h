#pragma once
// The advance of trains and shunting units along their set routes, once they have departed
// (SlotUse 2): the head enters the route's elements one by one and draws them occupied, the
// tail follows and frees them, the arrival on the end element (a station track, a boundary
// track or the first block section of a line) hands the train on, and the route line is freed
// when the tail reaches the end. One step per table and simulation step: train routes (V),
// shunting routes from main signals (H) and from shunting signals (P).
//
// A route line holds codes 1..n: code 1 is where the movement stood, code n the end element,
// L = n - 1. A slot keeps the head's next code (SlotUse), the tail's next code (SlotTail), the
// time the head entered its element (SlotStartTime), the time of the last tail step
// (SlotStepTime; 255 holds the tail), the speed and how much of the route lies under the train
// (SlotCovered, tens of metres).

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/ElementCode.h"

namespace verno {

struct World;
class Platform;

void AdvanceTrainRoutes(World& world, Platform& platform);
void AdvanceShuntRoutesH(World& world, Platform& platform);
void AdvanceShuntRoutesP(World& world, Platform& platform);

// The 1-based index of code in the route line when it stands at a code boundary, else 0.
std::size_t CodeIndexInRoute(ElementCode code, std::string_view line);

// The speed of a train route after its start signal, lowered towards the speed of the route
// set from the next main signal x when x belongs to the same station (or both to the station
// group) and the route is short.
std::uint8_t NextSignalSpeed(const World& world, std::string_view line, int speed, int trainSpeed,
                             std::uint16_t x, std::uint16_t s);

// The wrong-track check of a train that has entered the first block section of line track b.
void CheckLineTrack(World& world, Platform& platform, std::uint16_t train, std::uint16_t b);

}  // namespace verno

#pragma once
// Signals clearing and closing for their routes, and the aspects they show.

#include <cstdint>

#include "core/ElementCode.h"

namespace verno {

struct World;

// A main signal clears for its train route (V table) or returns to stop.
void ClearTrainSignal(World& world, std::uint16_t signal);
void CloseTrainSignal(World& world, std::uint16_t signal);

// A signal clears for its shunting route or returns to stop: a main signal (kind 1) with an H
// route, a shunting signal (kind 2) with a P route.
void ClearShuntSignal(World& world, ElementCode signal);
void CloseShuntSignal(World& world, ElementCode signal);

// Recomputes the aspects of the main signals whose next signal is this one.
void RefreshDependants(World& world, std::uint16_t signal);

}  // namespace verno

#pragma once
// The dispatcher's signal commands: put to stop ("STŮJ"), cancel the route with a delay
// ("RC"), clear again ("DN") and automatic mode ("AS"). Each takes the code of the selected
// signal (1xxx main, 2xxx shunting) and closes the element menu after it.

#include <cstdint>
#include <string_view>

#include "core/ElementCode.h"

namespace verno {

struct World;

void PutToStop(World& world, ElementCode signal);
void CancelRoute(World& world, ElementCode signal);
void Reclear(World& world, ElementCode signal);
void ToggleAutomatic(World& world, ElementCode signal);

// The signal a name gives: the name as the panel shows it (the record's name without its
// station letter, "L1", "Se3"), or with the station letter first ("AL1"). 0 when no signal, or
// more than one without the letter, has that name.
ElementCode SignalByName(const World& world, std::string_view name);

// The delays of "RC" by release class, in tenths: a free approach, an occupied approach of a
// shunting route, of a train route.
inline constexpr std::int32_t kReleaseDelays[] = {45, 600, 1800};

}  // namespace verno

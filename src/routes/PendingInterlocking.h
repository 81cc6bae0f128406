#pragma once
// What setting and releasing routes asks of a part that is not built yet: the crossings' lead
// time of the next signal. It answers as if nothing stood in the way until the part that owns it
// replaces it with the real operation of the same name.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/ElementCode.h"

namespace verno {

struct World;

// --- level crossings ---
// Whether a train route that ends before another main signal showing proceed reaches it no
// sooner than that signal's crossings allow; true while no crossing needs time.
bool ReachesNextSignalInTime(const World& world, std::string_view line);

}  // namespace verno

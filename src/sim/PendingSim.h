#pragma once
// What the scoring and the delay reports ask of parts of the train simulation not built yet.
// Each has the name and arguments of the real operation, which replaces it.

#include <string_view>

namespace verno {

struct World;

// Whether the train of this number (or continuing under it) is in the area. For now the trains
// of the train table are looked at; the train entry adds the offers queued at the request boxes.
bool TrainInArea(const World& world, std::string_view number);

}  // namespace verno

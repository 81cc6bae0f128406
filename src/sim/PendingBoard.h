#pragma once
// The information board of the info panel is not drawn yet: new trains hand their board
// entry to PutBoardEntry, which keeps nothing until the info panel takes it over.

#include <string_view>

namespace verno {

struct World;

void PutBoardEntry(World& world, std::string_view entry);

}  // namespace verno

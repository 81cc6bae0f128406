#pragma once
// The dispatcher's journal of the run.

#include <string_view>

namespace verno {

struct World;

// Adds one line (Windows-1250) to the journal; with stamped, the simulated time comes first.
void JournalWrite(World& world, std::string_view text, bool stamped);

}  // namespace verno

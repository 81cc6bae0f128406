/*
 * Accepts a board entry and drops it without storing anything.
 */
#include "sim/PendingBoard.h"

namespace verno {

void PutBoardEntry(World&, std::string_view) {}

}  // namespace verno

#include "panel/PendingDrawing.h"

namespace verno {

void DrawInfoPanel(World& /*world*/) {}
void PutBoardEntry(World& /*world*/, std::string_view /*entry*/) {}

void ForgetCloseUp(World& /*world*/) {}
void RedrawCloseUpOf(World& /*world*/, std::uint16_t /*signal*/) {}

void RedrawPointMenu(World& /*world*/, std::uint16_t /*point*/) {}

}  // namespace verno

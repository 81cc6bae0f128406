#include "panel/PendingDrawing.h"

namespace verno {

bool LineReady(const World& /*world*/, std::uint16_t /*box*/) {
  return false;
}

void DrawInfoPanel(World& /*world*/) {}
void PutBoardEntry(World& /*world*/, std::string_view /*entry*/) {}

void ForgetCloseUp(World& /*world*/) {}
void RedrawCloseUpOf(World& /*world*/, std::uint16_t /*signal*/) {}
void ShowSignalCloseUp(World& /*world*/, std::uint16_t /*signal*/) {}
void ShowShuntCloseUp(World& /*world*/, std::uint16_t /*signal*/) {}
void ShowCrossingCloseUp(World& /*world*/, std::uint16_t /*crossing*/) {}

}  // namespace verno

#include "panel/PendingDrawing.h"

namespace verno {

void DrawLineTrackArrow(World& /*world*/, std::uint16_t /*n*/) {}
void DrawLineTrackTrains(World& /*world*/, std::uint16_t /*n*/, bool /*clear*/) {}
void DrawLineTrackFirstTrain(World& /*world*/, std::uint16_t /*n*/, int /*colour*/) {}
void DrawStationTrackName(World& /*world*/, std::uint16_t /*n*/) {}
void DrawNumberBox(World& /*world*/, std::uint16_t /*n*/, int /*foreground*/, int /*background*/) {}

bool LineReady(const World& /*world*/, std::uint16_t /*box*/) {
  return false;
}

void DrawInfoPanel(World& /*world*/) {}
void PutBoardEntry(World& /*world*/, std::string_view /*entry*/) {}

void ForgetCloseUp(World& /*world*/) {}
void RedrawCloseUpOf(World& /*world*/, std::uint16_t /*signal*/) {}

void RedrawPointMenu(World& /*world*/, std::uint16_t /*point*/) {}

}  // namespace verno

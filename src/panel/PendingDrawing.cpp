#include "panel/PendingDrawing.h"

namespace verno {

void DrawLineTrackArrow(World& /*world*/, std::uint16_t /*n*/) {}
void DrawLineTrackTrains(World& /*world*/, std::uint16_t /*n*/, bool /*clear*/) {}
void DrawLineTrackFirstTrain(World& /*world*/, std::uint16_t /*n*/, int /*colour*/) {}
void DrawStationTrackName(World& /*world*/, std::uint16_t /*n*/) {}
void DrawNumberBox(World& /*world*/, std::uint16_t /*n*/, int /*foreground*/, int /*background*/) {}

void DrawStationLabel(World& /*world*/, char /*letter*/) {}
void DrawRequestBoxes(World& /*world*/, Platform& /*platform*/) {}
void ClearMessageLog(World& /*world*/) {}
void WriteMessage(World& /*world*/, std::string_view /*text*/) {}
void DrawScore(World& /*world*/) {}
void DrawFrequencyMarks(World& /*world*/) {}
void DrawSpeedBars(World& /*world*/) {}
void DrawCornerMarks(World& /*world*/) {}

void DrawInfoPanel(World& /*world*/) {}
void PutBoardEntry(World& /*world*/, std::string_view /*entry*/) {}

void ForgetCloseUp(World& /*world*/) {}

void RedrawPointMenu(World& /*world*/, std::uint16_t /*point*/) {}

}  // namespace verno

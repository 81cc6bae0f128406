#include "panel/PendingDrawing.h"

namespace verno {

void DrawLineTrackArrow(World&, std::uint16_t) {}
void DrawLineTrackTrains(World&, std::uint16_t, bool) {}
void DrawLineTrackFirstTrain(World&, std::uint16_t, int) {}
void DrawStationTrackName(World&, std::uint16_t) {}
void DrawNumberBox(World&, std::uint16_t, int, int) {}

void DrawStationLabel(World&, char) {}
void DrawRequestBoxes(World&, Platform&) {}
void ClearMessageLog(World&) {}
void WriteMessage(World&, std::string_view) {}
void DrawScore(World&) {}
void DrawFrequencyMarks(World&) {}
void DrawSpeedBars(World&) {}
void DrawCornerMarks(World&) {}

void DrawInfoPanel(World&) {}
void PutBoardEntry(World&, std::string_view) {}

void ForgetCloseUp(World&) {}

void RedrawPointMenu(World&, std::uint16_t) {}

}  // namespace verno

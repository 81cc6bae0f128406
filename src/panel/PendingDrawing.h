#pragma once
// Drawing steps of the full redraw and of the element redraws that belong to panel areas not
// built yet: number boxes and line-track fields, the text and status areas, the info panel,
// the close-up view and the element box. Each is called in its place and draws nothing for now;
// the area that owns it replaces it with the real operation of the same name.

#include <cstdint>
#include <string_view>

namespace verno {

struct World;
class Platform;

// --- number boxes and line-track fields ---
void DrawLineTrackArrow(World& world, std::uint16_t n);                   // direction arrow and block box
void DrawLineTrackTrains(World& world, std::uint16_t n, bool clear);      // train numbers listed at the line
void DrawLineTrackFirstTrain(World& world, std::uint16_t n, int colour);  // first listed train in a colour
void DrawStationTrackName(World& world, std::uint16_t n);                 // station track's name in its box
void DrawNumberBox(World& world, std::uint16_t n, int foreground, int background);  // train number box

// --- text and status areas ---
void DrawStationLabel(World& world, char letter);         // station's command-stack label
void DrawRequestBoxes(World& world, Platform& platform);  // request boxes of the neighbouring areas
void ClearMessageLog(World& world);                       // message log cleared to black
void WriteMessage(World& world, std::string_view text);   // a line into the message log
void DrawScore(World& world);                             // points, percentage, minutes of duty
void DrawFrequencyMarks(World& world);                    // the extra-train frequency marks
void DrawSpeedBars(World& world);                         // the simulation speed bars
void DrawCornerMarks(World& world);                       // corner brackets and the corner button

// --- info panel ---
void DrawInfoPanel(World& world);                          // tabbed info panel at the top right
void PutBoardEntry(World& world, std::string_view entry);  // a train's 22-character entry on the board

// --- close-up view ---
void ForgetCloseUp(World& world);  // the close-up view shows no signal and no crossing

// --- element box ---
void RedrawPointMenu(World& world,
                     std::uint16_t point);  // the point menu, when point is the selected element

}  // namespace verno

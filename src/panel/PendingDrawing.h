#pragma once
// Drawing steps of the full redraw and of the element redraws that belong to panel areas not
// built yet: the info panel and the close-up view. Each is called in its place and does nothing for now;
// the area that owns it replaces it with the real operation of the same name.

#include <cstdint>
#include <string_view>

namespace verno {

struct World;
class Platform;

// --- info panel ---
void DrawInfoPanel(World& world);                               // tabbed info panel at the top right
void PutBoardEntry(World& world, std::string_view entry);       // a train's 22-character entry on the board
void PurgeBoardEntries(World& world, std::string_view number);  // the board's entries of that train
// A notice into the event log (its callers play any sound). Recorded in the test trace as
// "AddEventLine " + text.
void AddEventLine(World& world, std::string_view text);

// --- close-up view ---
void ForgetCloseUp(World& world);  // the close-up view shows no signal and no crossing
void RedrawCloseUpOf(World& world, std::uint16_t signal);  // main signal's new aspect, when it is shown
// The close-up of the element whose box opens.
void ShowSignalCloseUp(World& world, std::uint16_t signal);
void ShowShuntCloseUp(World& world, std::uint16_t signal);
void ShowCrossingCloseUp(World& world, std::uint16_t crossing);

}  // namespace verno

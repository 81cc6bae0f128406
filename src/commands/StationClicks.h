#pragma once
// Clicks on the stations' areas: the stack label (its stack window), the wider label area (the
// station menu, or the destination of a waiting locomotive), the mode field, and the rows and
// buttons of an open stack window.

#include "commands/CommandsState.h"

namespace verno {

struct World;
class Platform;

// Tests every station in letter order; true when one of its areas took the click.
bool StationAreaClick(World& world, Platform& platform, const MouseClick& click);

// A left click in the open stack window: a row toggles its entry's mark, "VŠE" marks every
// entry, "ANO" removes the marked ones and closes the window. False when the click lay right of
// the window.
bool StackWindowClick(World& world, Platform& platform, int x, int y);

// Closes the open stack window.
void CloseStationStackWindow(World& world, Platform& platform);

// The stack mode a click on the mode field switches to: between "Z" and "P", with Alt to "K"
// (and from "K" back to "Z").
char NextStackMode(char mode, bool towardsK);

}  // namespace verno

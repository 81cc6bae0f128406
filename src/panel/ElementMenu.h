#pragma once
// The element box at the top left of the panel: the title of the element whose menu is open and
// below it the ten labels of its menu row, the highlighted one on a brown box. What the labels
// do is the commands' business (commands/ElementMenu.h); this draws them.

#include <cstdint>
#include <string>

#include "panel/MenuLabels.h"

namespace verno {

struct World;
class Platform;

// The kinds of element a box is opened for: the thousands of its code.
inline constexpr std::uint32_t kBoxMainSignal = 1, kBoxShuntSignal = 2, kBoxPoint = 3, kBoxStation = 4,
                               kBoxLineTrack = 5, kBoxTrainBox = 6, kBoxListedTrain = 7, kBoxCrossing = 8,
                               kBoxTrainCommands = 9, kBoxPost = 10;
inline constexpr std::uint32_t kBoxKindFactor = 1000;

// The menu row of a kind of element; None for a kind that has no box.
MenuRow BoxMenuRow(std::uint32_t kind);
// The label of the speed row that stands for a speed percentage: 100 % is label 1, 20 % label 5.
std::uint8_t SpeedLabel(std::uint8_t percent);

// The box's title for an element code (cut to twelve characters); empty for an element that is
// not there.
std::string ElementBoxTitle(const World& world, std::uint32_t code);
// The info-box text of a line track's box: its closure, or the trains listed at it.
std::string LineTrackInfoText(const World& world, std::uint16_t n, const std::string& title);

// Opens the box for the element code: the train window closes, the pointer goes to the box, the
// menu is drawn with its first label highlighted (the speed row: the train's speed) and the
// title written; the close-up of a signal or crossing opens, a line track's state goes into the
// info box. The row's state labels must already be in world.panel.MenuLabels.
void OpenElementBox(World& world, Platform& platform, std::uint32_t code);
// Clears the box and forgets the selected element and the open menu's class; the pointer is left
// where it is. Does nothing while no box is open.
void CloseElementMenu(World& world);
// Clears the box (also when none is open) and puts the pointer back where the mouse was when the
// box opened, which becomes the mouse's position again.
void CloseElementBox(World& world, Platform& platform);

// The ten labels of a row with the highlighted one (1..10) on its own box. The point row writes
// only the labels of the positions the point is not in; the speed row writes its white label in
// white.
void DrawElementMenu(World& world, MenuRow row, std::uint8_t highlighted);
// After a point's movement: the point menu is redrawn when that point's box is open.
void RedrawPointMenu(World& world, std::uint16_t point);

}  // namespace verno

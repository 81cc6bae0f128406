#pragma once
// State of the panel drawing: the flags that change how elements are redrawn, the time-of-day
// colour's inputs and results, and what the route operations ask the section redraw to count.

#include <cstdint>
#include <vector>

#include "core/SimTime.h"
#include "data/CommandStack.h"
#include "panel/MenuLabels.h"

namespace verno {

// The sky condition of the time-of-day colour; the numbers enter its formula.
inline constexpr std::uint16_t kSkyClear = 1;
inline constexpr std::uint16_t kSkyOvercast = 2;

struct FramePixel {
  std::int16_t x = 0, y = 0;
};

struct PanelState {
  // Set from step 3 to step 9 of the full redraw; section redraws keep their flag words and
  // leave the level-crossing bookkeeping alone meanwhile.
  bool FullRedrawInProgress = false;
  // Set until the simulation starts: a section turning free does not re-decide crossing holds.
  bool StartUp = true;
  // Set by the saved-state restore while it runs (and by the full redraw around the request boxes).
  bool RestoringState = false;

  // Level-crossing holder counting by the section redraw. CrossingCountOn is normally on; the
  // release of a shunting route sets it to its slot's crossing flag. ReleaseKeepsCrossings is set
  // by a train-route release that keeps its crossings' holders.
  bool CrossingCountOn = true;
  bool ReleaseKeepsCrossings = false;

  // Point ends counted by the current route operation (UpdatePointLocks); emptied when one starts.
  std::vector<std::uint16_t> CountedPointEnds;

  // The point chosen to fail (0 = none): its movement is reported as a failure before it ends.
  std::uint16_t FailingPoint = 0;

  // Time-of-day colour: SkyCondition kSkyClear or kSkyOvercast (drawn when the clock is set);
  // DaylightPhase 0..4 (0..2 dark, 3 and 4 light) as the last UpdateSkyColour found it.
  std::uint16_t SkyCondition = kSkyClear;
  std::uint8_t DaylightPhase = 0;

  bool HaltMarksOn = true;                  // halt marks of the block sections, toggled by a key
  std::int32_t ViaPointsHideTime = kNever;  // SimTime at which shown via points are hidden

  // The text areas: lines written into the message log since it was cleared (0..3), and the
  // SimTime at which each transient area clears itself. The train window has two: one for
  // train information, one for the departures list, whichever filled it last.
  std::uint16_t MessageLines = 0;
  std::int32_t InfoBoxHideTime = kNever;
  std::int32_t TrainWindowHideTime = kNever;
  std::int32_t DeparturesHideTime = kNever;
  std::int32_t CloseUpHideTime = kNever;

  // Selection class of the element whose menu is open (0 = none); the prompt line's background
  // follows it. The element menu sets it.
  std::uint8_t OpenMenuClass = 0;
  // The element box: the code of the element whose box is open (its kind in the thousands, a
  // station 4000 + its letter; 0 = closed), the menu row it shows, the label the speed row writes
  // white, and the label table with the open row's state labels written in.
  std::uint32_t SelectedElement = 0;
  MenuRow OpenMenuRow = MenuRow::None;
  std::uint8_t WhiteLabel = 0;
  MenuLabelTable MenuLabels = InitialMenuLabels();
  // Where the mouse was when the box opened and moved the pointer onto it: closing puts it back.
  int BoxPointerX = 0, BoxPointerY = 0;
  // The pixels of the frame drawn about the element whose box is open, to be taken back when it
  // closes.
  std::vector<FramePixel> ElementFrame;
  // Letter of the station whose stack window is open for editing, 0 = none; its stack is not
  // worked meanwhile.
  char StackWindowStation = 0;
  // Entries of the open stack window marked by the dispatcher (0 = not marked, 1 = marked).
  SlotArray<std::uint8_t, kCommandStackSize> StackMarks{};
};

}  // namespace verno

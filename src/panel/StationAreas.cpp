/*
 * Paints the station areas and the neighbours' request boxes from the layout records and the
 * simulation clock. Callers name a station by its letter, which ControlledStation turns into a
 * record or null. The station drawing leaves the layout records as they are, while
 * DrawRequestBoxes also moves an offer on through its flags and RequestTime, so it must be called
 * again and again as the clock runs. The rows of the stack window take their marks from
 * panel.StackMarks, which opening the window clears.
 */
#include "panel/StationAreas.h"

#include <array>
#include <cstdint>
#include <string>

#include "core/Cp1250.h"
#include "panel/MessageAreas.h"
#include "panel/Panel.h"
#include "panel/RecordFields.h"
#include "screen/Draw.h"
#include "screen/Sound.h"
#include "screen/Text.h"
#include "timetable/TimetableLine.h"
#include "world/World.h"

namespace verno {
namespace {

// --- station label, relative to the station's position ---
constexpr int kLabelLeft = -16, kLabelRight = 66, kLabelTop = 3, kLabelBottom = 12;
constexpr std::size_t kLabelCharacters = 9;
constexpr int kCountX = 60;
constexpr int kStarY = -7;
constexpr int kFailureMarkX = -22;  // left of the label's box, so redrawing the label keeps it

struct ModeTag {
  char mode;
  std::string_view tag;
  int colour;
};
// A mode letter that is not in this table gets no tag on the label.
constexpr std::array<ModeTag, 3> kModeTags = {{
    {'K', "K ", Colour::MessageText},
    {'P', "PV", Colour::InfoText},
    {'Z', "VZ", Colour::Label},
}};

// --- stack window ---
constexpr int kStackLeft = 67, kStackTop = 0, kStackRight = 238, kStackBottom = 82;
constexpr int kStackFrameLeft = 69, kStackFrameTop = 4, kStackFrameRight = 236, kStackFrameBottom = 78;
// Stretches of the frame's top and bottom edges that are painted over to make room for the title
// and the two buttons.
constexpr int kTitleGapLeft = 134, kTitleGapRight = 170;
constexpr int kButtonGapLeft = 122, kButtonGapRight = 182;
constexpr int kStackPointerX = 120, kStackPointerY = 20;
constexpr int kTitleX = 144, kTitleY = 1;
constexpr int kAllButtonX = 129, kYesButtonX = 159, kButtonsY = 73;
// Row 1 fills y 13 to 23 and row 2 fills y 24 to 34, so neighbouring rows touch without
// overlapping.
constexpr int kRowLeft = 72, kRowRight = 233, kRowHeight = 11, kRowTop = 2,
              kRowBottom = 12;  // row i from 11 i

// --- delayed-release bars ---
constexpr std::array<std::int32_t, 3> kReleaseFullScale = {50, 600, 1800};  // tenths, slots 1..3
// The bars start at X - 10, X + 12 and X + 34; each is 15 pixels long, which leaves 7 black pixels
// between them.
constexpr int kBarSpacing = 22, kBarLeft = -10, kBarY = 15, kBarLength = 15;

// --- request boxes, relative to the box's position ---
constexpr int kAcceptX = 36, kRefuseX = 50, kQuestionX = 42;
// A pixel that the "?" of spec8 lights (row 2, column 4): read before the mark is drawn, it
// tells whether the mark turns visible.
constexpr int kQuestionProbeX = kQuestionX + 4, kQuestionProbeY = 2;
constexpr int kBoxRight = 55, kBoxBottom = 8;
constexpr std::int32_t kOfferWaits = 1150;      // tenths an offer waits for the answer
constexpr std::int32_t kOfferComesAgain = 400;  // tenths after an unanswered offer
constexpr int kOfferColourShift = 3;            // small marks and crew changes show a shade further

// Null for a letter without a station and for a station whose Number is negative, which marks it
// as not controlled. Callers must test the result before using it.
const Station* ControlledStation(const World& world, char letter) {
  const std::uint16_t n = StationIndex(letter);
  if (!world.layout.Stations.Has(n)) return nullptr;
  const Station& station = world.layout.Stations[n];
  return station.Number < 0 ? nullptr : &station;
}

}  // namespace

// Later tests override earlier ones: a command in progress beats the attention byte, and the
// attention byte beats the route kind. With attention 2 and a command in progress, the label is
// therefore grey and not brown.
int StationLabelColour(const Station& station) {
  const std::uint8_t routeClass = station.Stack.Entries[1].RouteClass;
  int colour = (routeClass & kRouteKindBits) == kTrainRoute ? Colour::TrainRoute : Colour::MessageText;
  const std::uint8_t attention = StationAttention(station);
  if (attention == kAttentionYellow || attention == kAttentionYellowAgain) colour = Colour::HighlightText;
  if (attention == kAttentionBrown) colour = Colour::Mark;
  if (routeClass & kCommandInProgress) colour = Colour::Label;
  return colour;
}

void DrawStationLabel(World& world, char letter) {
  const Station* station = ControlledStation(world, letter);
  // Coordinates 0, 0 stand for a station without a place on the panel.
  if (station == nullptr || (station->X == 0 && station->Y == 0)) return;
  const int x = station->X, y = station->Y;
  FilledBox(world, x + kLabelLeft, y + kLabelTop, x + kLabelRight, y + kLabelBottom, Colour::Background);
  TextOutSpec8(world, x, y + kLabelTop, StationLabelColour(*station),
               station->Stack.Entries[1].Label.View().substr(0, kLabelCharacters));
  // The tag goes at the left edge of the box, 16 pixels before the label text.
  for (const ModeTag& m : kModeTags) {
    if (m.mode == station->Stack.Mode) TextOutSpec8(world, x + kLabelLeft, y + kLabelTop, m.colour, m.tag);
  }
  if (station->Stack.Count != 0)
    TextOutSpec8(world, x + kCountX, y + kLabelTop, Colour::InfoText, std::to_string(station->Stack.Count));
  // The star sits above the box cleared at the start, so it has to be painted black to go away.
  TextOutSpec8(world, x + kLabelLeft, y + kStarY,
               (station->StationFlags & kStationStarShown) ? Colour::InfoText : Colour::Background, "*");
}

void DrawPointFailureMark(World& world, char letter, bool on) {
  const Station* station = ControlledStation(world, letter);
  if (station == nullptr || (station->X == 0 && station->Y == 0)) return;
  TextOutSpec8(world, station->X + kFailureMarkX, station->Y + kLabelTop,
               on ? Colour::Occupied : Colour::Background, "|");
}

void DrawCommandStacks(World& world) {
  for (std::uint16_t i = 1; i <= world.layout.StationCount(); ++i) DrawStationLabel(world, StationLetter(i));
}

// The train window is closed before anything is painted, so whatever that closing draws cannot
// land on the stack window. An uncontrolled station still gets its title, but DrawStackRows leaves
// its rows out.
void OpenStackWindow(World& world, Platform& platform, char letter) {
  CloseTrainWindow(world);
  FilledBox(world, kStackLeft, kStackTop, kStackRight, kStackBottom, Colour::Label);
  Frame(world, kStackFrameLeft, kStackFrameTop, kStackFrameRight, kStackFrameBottom, Colour::Background);
  // Drawn in the window's own colour over the frame just made; before the frame these lines would
  // have no effect.
  DrawLine(world, kTitleGapLeft, kStackFrameTop, kTitleGapRight, kStackFrameTop, Colour::Label);
  DrawLine(world, kButtonGapLeft, kStackFrameBottom, kButtonGapRight, kStackFrameBottom, Colour::Label);
  MovePointer(world, platform, kStackPointerX, kStackPointerY);
  const std::uint16_t n = StationIndex(letter);
  if (world.layout.Stations.Has(n))
    TextOutSpec8(world, kTitleX, kTitleY, Colour::Background, world.layout.Stations[n].ShortName.View());
  TextOutSpec8(world, kAllButtonX, kButtonsY, Colour::Background, "VŠE"_cz);
  TextOutSpec8(world, kYesButtonX, kButtonsY, Colour::Background, "ANO");
  // Must come before the rows are drawn, because DrawStackRows chooses each row's background by
  // its mark.
  world.panel.StackMarks = {};
  DrawStackRows(world, letter);
}

// Leaves the area black and puts the pointer at the position kept in the shell, away from the
// place OpenStackWindow chose.
void CloseStackWindow(World& world, Platform& platform) {
  FilledBox(world, kStackLeft, kStackTop, kStackRight, kStackBottom, Colour::Background);
  MovePointer(world, platform, world.shell.MouseX, world.shell.MouseY);
}

std::string_view StackRowPrefix(std::uint8_t routeClass) {
  switch (routeClass & kRouteKindBits) {
    case kTrainRoute:
      return "VC ";
    case kShuntFromMainSignal:
    case kShuntFromShuntSignal:
      return "PC ";
    default:
      return "";
  }
}

// Each row is filled before its text is written, so a shorter label leaves nothing of the former
// one. Rows and stack entries both count from 1.
void DrawStackRows(World& world, char letter) {
  const Station* station = ControlledStation(world, letter);
  if (station == nullptr) return;
  for (std::size_t i = 1; i <= kCommandStackSize; ++i) {
    const int top = kRowHeight * static_cast<int>(i);
    FilledBox(world, kRowLeft, top + kRowTop, kRowRight, top + kRowBottom,
              world.panel.StackMarks[i] != 0 ? Colour::Mark : Colour::Label);
    const CommandEntry& entry = station->Stack.Entries[i];
    TextOut(world, kRowLeft, top + kRowTop, Colour::Background,
            std::string(StackRowPrefix(entry.RouteClass)) + entry.Label.Str(), "Terminal", false);
  }
}

void DrawReleaseBars(World& world, char letter) {
  const Station* station = ControlledStation(world, letter);
  if (station == nullptr) return;
  const std::int32_t now = world.clock.SimTime;
  for (std::size_t i = 1; i <= kReleaseFullScale.size(); ++i) {
    const std::int32_t due = station->ReleaseDue[i];
    // An unused slot is skipped without erasing; a bar goes when its due time has come.
    if (due == kNever) continue;
    const int x0 = station->X + kBarSpacing * static_cast<int>(i - 1) + kBarLeft;
    const int y = station->Y + kBarY;
    if (due <= now) {
      DrawLine(world, x0, y, x0 + kBarLength, y, Colour::Background);
      continue;
    }
    // The red part grows from the left with the time still to wait; at most the whole bar.
    const std::int64_t left = std::int64_t{due - now} * kBarLength / kReleaseFullScale[i - 1] + 1;
    // Slot 2 with 300 of its 600 tenths left gives 300 * 15 / 600 + 1 = 8 red pixels and 7 in the
    // other colour. The added 1 keeps one red pixel until the release is due, and the limit cuts
    // the 16 of a full wait to 15.
    const int l = static_cast<int>(std::min<std::int64_t>(left, kBarLength));
    if (l < kBarLength) DrawLine(world, x0 + l, y, x0 + kBarLength - 1, y, Colour::MessageText);
    DrawLine(world, x0, y, x0 + l - 1, y, Colour::Occupied);
  }
}

// The base colour comes from the marker, and the shade step is added afterwards, so the two
// combine: marker 'A' with 'o' in the crew-change column gives Occupied + 3.
int OfferColour(std::string_view request) {
  const char marker = Column(request, kSpecialMarkColumn);
  int colour = Colour::InfoText;
  if (marker >= 'A' && marker <= 'Z') colour = Colour::Occupied;
  if (marker == '!') colour = Colour::HighlightText;
  if ((marker >= 'a' && marker <= 'z') || Column(request, kCrewChangeColumn) == 'o')
    colour += kOfferColourShift;
  return colour;
}

// Shows the head of the box's queue, entry 1; five blanks in place of the number mean that nothing
// is queued. The index b is not checked here, so it must be a valid box.
void DrawOffer(World& world, std::uint16_t b) {
  const RequestBox& box = world.layout.RequestBoxes[b];
  const std::string_view request = box.Requests[1].View();
  if (request.substr(0, kNumberWidth) == kFiveBlanks.View()) return;
  TextOutSpec8(world, box.X, box.Y, OfferColour(request), Columns(request, kNumberColumn, kNumberWidth));
  TextOutSpec8(world, box.X + kAcceptX, box.Y, Colour::TrainRoute, "A");
  TextOutSpec8(world, box.X + kRefuseX, box.Y, Colour::Occupied, "N");
}

// The area takes in the number, the question mark and both answer letters, which begin at 0, 42,
// 36 and 50 pixels from the box's X.
void ClearRequestBox(World& world, std::uint16_t b) {
  const RequestBox& box = world.layout.RequestBoxes[b];
  FilledBox(world, box.X, box.Y, box.X + kBoxRight, box.Y + kBoxBottom, Colour::Background);
}

void EraseLineHeldMark(World& world, std::uint16_t b) {
  const RequestBox& box = world.layout.RequestBoxes[b];
  TextOutSpec8(world, box.X, box.Y, Colour::Background, "||");
}

// One pass per box: blink, expire, then clear what was accepted or refused. The order lets an
// offer that expires be cleared in the same call.
void DrawRequestBoxes(World& world, Platform& platform) {
  LayoutState& layout = world.layout;
  const ClockState& clock = world.clock;
  bool blinkSound = false;
  for (std::uint16_t b = 1; b <= layout.RequestBoxCount(); ++b) {
    RequestBox& box = layout.RequestBoxes[b];
    const int x = box.X, y = box.Y;
    // The offer step shows a new offer; a shown one is drawn again when a state is restored.
    if (world.panel.RestoringState && (box.Flags & kRequestOffered)) DrawOffer(world, b);
    if ((box.Flags & kRequestOffered) && !(box.Flags & kRequestAccepted)) {
      if (clock.SecondPulse) {
        const bool visible = clock.SimSecond % 2 == 1;
        // A black probe pixel means the mark was off until now, so the sound belongs to its
        // appearance and not to a repaint of a visible mark.
        if (visible &&
            PixelColourIndex(world, x + kQuestionProbeX, y + kQuestionProbeY) == Colour::Background)
          blinkSound = true;
        TextOutSpec8(world, x + kQuestionX, y, visible ? Colour::InfoText : Colour::Background, "?");
      }
      // An offer made at 10000 expires at 11151, and its RequestTime becomes 11551. The
      // subtraction is done in 64 bits so that it cannot overflow.
      if (std::int64_t{clock.SimTime} - box.RequestTime > kOfferWaits) {
        box.Flags |= kRequestRefused;
        box.RequestTime = clock.SimTime + kOfferComesAgain;
      }
    }
    // While kRequestAcceptedEarly is set, this step leaves the drawing and the accepted flag
    // alone.
    if ((box.Flags & kRequestAccepted) && !(box.Flags & kRequestAcceptedEarly)) {
      ClearRequestBox(world, b);
      box.Flags &= static_cast<std::uint16_t>(~kRequestAccepted);
    }
    // Dropping all three flags returns the box to the state without an offer.
    if (box.Flags & kRequestRefused) {
      ClearRequestBox(world, b);
      box.Flags &= static_cast<std::uint16_t>(~(kRequestOffered | kRequestAccepted | kRequestRefused));
    }
  }
  // Played after the loop, so several marks appearing together make one sound.
  if (blinkSound) PlaySound(world, platform, Sound::RequestBlinks);
}

}  // namespace verno

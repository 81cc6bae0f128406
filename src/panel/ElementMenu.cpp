/*
 * Opens, redraws and closes the box for one panel element: a title, two columns of menu labels and
 * a thin frame round the element in the diagram. An element is named by a code, its kind times
 * kBoxKindFactor plus its index, and OpenElementBox keeps that code in SelectedElement, where the
 * later redraws find it. Opening also saves the mouse position and records the frame's pixels, and
 * closing uses both to put things back. SelectedElement must therefore be set before the menu is
 * drawn, and cleared only after the saved position has been used.
 */
#include "panel/ElementMenu.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "core/Cp1250.h"
#include "core/ElementCode.h"
#include "core/ScreenSize.h"
#include "panel/DiagramMarks.h"
#include "panel/MessageAreas.h"
#include "panel/NumberBoxes.h"
#include "panel/Panel.h"
#include "panel/PendingDrawing.h"
#include "panel/RecordFields.h"
#include "screen/Draw.h"
#include "screen/Palette.h"
#include "screen/Text.h"
#include "world/World.h"

namespace verno {
namespace {

// The box, its frame and the line under the title.
constexpr int kBoxLeft = 74, kBoxTop = -1, kBoxRight = 181, kBoxBottom = 77;
// The frame and the title line lie inside the box, so clearing the box also removes them.
constexpr int kFrameLeft = 76, kFrameTop = 2, kFrameRight = 178, kFrameBottom = 75;
constexpr int kTitleLineLeft = 78, kTitleLineRight = 176, kTitleLineY = 15;
// Where the pointer goes while the box is open: over its first label.
constexpr int kPointerX = 121, kPointerY = 20;

// The title, centred on x = 129: spec8 characters are 6 pixels wide, Terminal ones 5.
constexpr std::size_t kTitleLength = 12;
constexpr int kTitleCentreX = 129;
constexpr int kSpec8HalfWidth = 3, kSpec8TitleY = 5;
constexpr int kTerminalWidth = 5, kTerminalTitleY = 4;
constexpr std::string_view kTerminalFont = "Terminal";

// The labels: two columns of five, 50 pixels apart, rows 11 pixels apart.
constexpr int kLabelBoxLeft = 78, kLabelBoxRight = 127, kLabelBoxTop = 7, kLabelBoxBottom = 17;
// Rows count from 1, so the label tops above are given one row too high: the first label's box
// starts at 7 + 11 = 18 and its text at 8 + 11 = 19.
constexpr int kColumnWidth = 50, kRowHeight = 11;
constexpr int kLabelTextX = 83, kLabelTextY = 8;

// A crossing's title: its name's distance with a decimal comma before the last three digits.
constexpr std::size_t kCrossingNameLength = 8;
constexpr std::size_t kDecimalsAfterComma = 3;

// The listed trains a line track's info names.
constexpr std::size_t kListedRows = 7;
constexpr int kMinutesPerHour = 60, kMinutesPerDay = 24 * 60;

std::string ShortNameOf(const World& world, char letter) {
  // A letter without a station gives an empty string, so a title loses that part instead of
  // failing.
  const std::uint16_t n = StationIndex(letter);
  return world.layout.Stations.Has(n) ? world.layout.Stations[n].ShortName.Str() : std::string();
}

std::string WithoutBlanks(std::string_view text) {
  std::string out(text);
  std::erase(out, ' ');
  return out;
}

// "<station> <name characters 2-6>", the title of signals and station tracks.
template <class Record>
std::string StationAndName(const World& world, const Record& r) {
  // The first character of the name is the station's letter, which is replaced by the station's
  // short name.
  return ShortNameOf(world, r.Name.At(1)) + " " + std::string(r.Name.Copy(2, 5));
}

// The first line track of a twin pair: the one with the lower index.
std::uint16_t FirstOfTwins(const World& world, std::uint16_t n) {
  const std::uint8_t twin = world.layout.LineTracks[n].Twin;
  // With twins 3 and 5 both indexes give 3, so either track of the pair shows the same title and
  // the same list of trains. A twin that does not exist is ignored.
  return twin != 0 && twin < n && world.layout.LineTracks.Has(twin) ? twin : n;
}

std::string LineTrackTitle(const World& world, std::uint16_t n) {
  const LineTrack& line = world.layout.LineTracks[FirstOfTwins(world, n)];
  std::string title =
      ShortNameOf(world, line.TrackCode.At(1)) + "-" + ShortNameOf(world, line.TrackCode.At(3));
  // The middle character of the track code is the track and the outer two are the stations'
  // letters. A blank or zero character means there is no track to name, and the title ends after
  // the second station.
  if (const char track = line.TrackCode.At(2); track != ' ' && track != '\0')
    title += std::string(" ") + track;
  return title;
}

std::string CrossingTitle(std::uint16_t n, const LevelCrossing& c) {
  std::string distance = WithoutBlanks(c.Name.Copy(2, kCrossingNameLength));
  // A distance of 12345 becomes 12,345 and one of 500 becomes ,500; fewer than three characters
  // stay without a comma. The blanks must go first, or they would count among the decimals.
  if (distance.size() >= kDecimalsAfterComma) distance.insert(distance.size() - kDecimalsAfterComma, ",");
  return std::string(1, StationLetter(n)) + " " + distance;
}

// The title by kind, or empty when the element is not there.
std::string FullTitle(const World& world, std::uint32_t kind, std::uint16_t n) {
  const LayoutState& g = world.layout;
  switch (kind) {
    case kBoxMainSignal:
      return g.MainSignals.Has(n) ? StationAndName(world, g.MainSignals[n]) : "";
    case kBoxShuntSignal:
      return g.ShuntSignals.Has(n) ? StationAndName(world, g.ShuntSignals[n]) : "";
    case kBoxPoint:
      return g.Points.Has(n) ? "V" + std::string(g.Points[n].Name.Copy(2, kTitleLength)) : "";
    case kBoxStation:
      // For a station the index part of the code holds the station's letter, not its index, here
      // and wherever the station kind is handled.
      return ShortNameOf(world, static_cast<char>(n));
    case kBoxLineTrack:
      return g.LineTracks.Has(n) ? LineTrackTitle(world, n) : "";
    case kBoxTrainBox:
    case kBoxTrainCommands:
      // Both kinds of train box are indexed by station track, so they share this title.
      return g.StationTracks.Has(n) ? StationAndName(world, g.StationTracks[n]) + "K" : "";
    case kBoxListedTrain:
      return world.trains.TrainTable.Has(n) ? WithoutBlanks(world.trains.TrainTable[n].Line.Copy(1, 5)) : "";
    case kBoxCrossing:
      return g.LevelCrossings.Has(n) ? CrossingTitle(n, g.LevelCrossings[n]) : "";
    case kBoxPost:
      return g.AuxPosts.Has(n) ? "PSt " + std::string(g.AuxPosts[n].Name.Copy(2, 5)) : "";
    default:
      return "";
  }
}

void WriteTitle(World& world, std::uint32_t kind, const std::string& title) {
  const int length = static_cast<int>(title.size());
  if (kind == kBoxPoint) {
    // Multiplying before halving keeps the odd pixels: 5 characters give 25 / 2 = 12 and a start
    // at 117, where halving the width first would give 119.
    TextOut(world, kTitleCentreX - kTerminalWidth * length / 2, kTerminalTitleY, Colour::Background, title,
            kTerminalFont, false);
  } else {
    TextOutSpec8(world, kTitleCentreX - kSpec8HalfWidth * length, kSpec8TitleY, Colour::Background, title);
  }
}

// What else opening the box shows: the close-ups, a line track's state in the info box.
void ShowBesideBox(World& world, std::uint32_t kind, std::uint16_t n, const std::string& title) {
  // The kinds exclude one another, so at most one of these displays is opened. Line tracks use the
  // first twin here too, so the info text matches the title.
  if (kind == kBoxMainSignal) ShowSignalCloseUp(world, n);
  if (kind == kBoxShuntSignal) ShowShuntCloseUp(world, n);
  if (kind == kBoxCrossing) ShowCrossingCloseUp(world, n);
  if (kind == kBoxLineTrack && world.layout.LineTracks.Has(n))
    ShowInfo(world, LineTrackInfoText(world, FirstOfTwins(world, n), title), InfoStyle::OneLine);
}

// Whether the point row writes label i for a point in this position.
bool PointLabelShown(std::uint8_t position, std::size_t i) {
  // The other bits of the position are masked off before comparing. A point that is in neither end
  // position gets both labels, and labels beyond the second are not written for points.
  const std::uint8_t at = position & kPointPositionBits;
  if (i == 1) return at != kPointPlus;
  if (i == 2) return at != kPointMinus;
  return false;
}

std::string ClockAfter(const World& world, int minutes) {
  // The second remainder keeps the result within the day when minutes is negative. From 23:50, 15
  // minutes give 1445, then 5, written 0.05; from 0:10, -20 minutes give -10, then 1430, written
  // 23.50.
  const int m = ((world.clock.SimHour * kMinutesPerHour + world.clock.SimMinute + minutes) % kMinutesPerDay +
                 kMinutesPerDay) %
                kMinutesPerDay;
  const int mm = m % kMinutesPerHour;
  return std::to_string(m / kMinutesPerHour) + (mm < 10 ? ".0" : ".") + std::to_string(mm);
}

// --- the frame about the element whose box is open ---

// What each kind of element covers on the panel, about its position: a signal's head, a point
// end's place, a station's name and stack label, a line track's arrow, a number box, a crossing's
// bars (12 pixels a track), a post's hut.
constexpr int kMainSignalHead = 3, kMainSignalHalfHeight = 3, kShuntSignalHalfHeight = 2;
// These rectangles are offsets from the element's own position, which About adds.
constexpr PanelRect kPointEndPlace{-4, -4, 4, 4};
constexpr PanelRect kStationLabels{-16, -10, 66, 12};
constexpr PanelRect kLineTrackArrow{-1, -3, 4, 1};
constexpr PanelRect kTrainBox{0, kBoxTextDy, kBoxWidth, kBoxBottomDy};
// These sizes repeat those that RedrawLevelCrossing draws with and have to change together with
// them.
constexpr int kCrossingWidth = 2, kCrossingTrackHeight = 12, kCrossingBarLength = 10;
// This matches the strokes of DrawAuxPost, from the foot at Y to the end of the slanted stroke at
// Y - 17.
constexpr PanelRect kPostHut{-3, -17, 3, 0};
// The frame runs this far outside what the element covers.
constexpr int kFrameMargin = 2;

PanelRect About(int x, int y, const PanelRect& r) {
  return {x + r.left, y + r.top, x + r.right, y + r.bottom};
}
PanelRect Span(int x1, int y1, int x2, int y2) {
  // The corners are put in order because a signal's head can lie to the left of its mast, and the
  // frame loops need left and top to be the smaller values.
  return {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
}

void PointEndPlaces(const World& world, const Point& point, std::vector<PanelRect>& out) {
  const LayoutState& g = world.layout;
  // Both ends are taken, so one point can yield two places and be framed twice. The links carry a
  // sign that does not belong to the index, hence the absolute value.
  for (const std::int32_t link : {point.EndA, point.EndB}) {
    const auto e = static_cast<std::uint16_t>(std::abs(link));
    if (!g.PointEnds.Has(e) || !g.TrackSections.Has(g.PointEnds[e].Section)) continue;
    const TrackSection& s = g.TrackSections[g.PointEnds[e].Section];
    out.push_back(About(s.X, s.Y, kPointEndPlace));
  }
}

// The listed train's number in the list of the line track that shows it.
void ListedTrainPlace(const World& world, std::uint16_t train, std::vector<PanelRect>& out) {
  const LayoutArray<LineTrack>& lines = world.layout.LineTracks;
  for (std::uint16_t n = 1; n <= lines.Count(); ++n) {
    // A line track without a place on the panel has no visible list. The search ends at the first
    // row holding the train, and a train found in no list gets no frame.
    if (lines[n].Y == 0) continue;
    for (std::size_t row = 1; row <= ListedRowCount(lines[n]); ++row)
      if (lines[n].Trains[row] == train) return out.push_back(ListedTrainBox(lines[n], row));
  }
}

std::vector<PanelRect> ElementPlaces(const World& world, std::uint32_t kind, std::uint16_t n) {
  const LayoutState& g = world.layout;
  // A missing element or an unknown kind leaves this empty, and the box then opens without a frame
  // in the diagram.
  std::vector<PanelRect> out;
  if (kind == kBoxMainSignal && g.MainSignals.Has(n)) {
    const MainSignal& m = g.MainSignals[n];
    const int head = m.X + kMainSignalHead * MainSignalDirection(m);
    out.push_back(Span(m.X, m.Y - kMainSignalHalfHeight, head, m.Y + kMainSignalHalfHeight));
  } else if (kind == kBoxShuntSignal && g.ShuntSignals.Has(n)) {
    const ShuntSignal& s = g.ShuntSignals[n];
    out.push_back(
        Span(s.X, s.Y - kShuntSignalHalfHeight, s.X + ShuntSignalDirection(s), s.Y + kShuntSignalHalfHeight));
  } else if (kind == kBoxPoint && g.Points.Has(n)) {
    PointEndPlaces(world, g.Points[n], out);
  } else if (kind == kBoxStation && g.Stations.Has(StationIndex(static_cast<char>(n)))) {
    const Station& s = g.Stations[StationIndex(static_cast<char>(n))];
    out.push_back(About(s.X, s.Y, kStationLabels));
  } else if (kind == kBoxLineTrack && g.LineTracks.Has(n)) {
    out.push_back(About(g.LineTracks[n].X, g.LineTracks[n].Y, kLineTrackArrow));
  } else if ((kind == kBoxTrainBox || kind == kBoxTrainCommands) && g.StationTracks.Has(n)) {
    out.push_back(About(g.StationTracks[n].X, g.StationTracks[n].Y, kTrainBox));
  } else if (kind == kBoxListedTrain) {
    ListedTrainPlace(world, n, out);
  } else if (kind == kBoxCrossing && g.LevelCrossings.Has(n)) {
    const LevelCrossing& c = g.LevelCrossings[n];
    // For Y = 100 and two tracks this is 100 + 12 * 1 + 10 = 122, the end of the lowest bars.
    const int bottom = c.Y + kCrossingTrackHeight * CrossedTracksMinusOne(c) + kCrossingBarLength;
    out.push_back({c.X, c.Y, c.X + kCrossingWidth, bottom});
  } else if (kind == kBoxPost && g.AuxPosts.Has(n)) {
    out.push_back(About(g.AuxPosts[n].X, g.AuxPosts[n].Y, kPostHut));
  }
  return out;
}

// The frame's pixel at (x, y), drawn only where the panel shows nothing, so that no part of the
// diagram is covered.
void FramePixelAt(World& world, int x, int y) {
  // This test must come before the pixel is read; an element near the screen's edge loses the part
  // of its frame that would fall outside.
  if (x < 0 || y < 0 || x >= kScreenWidth || y >= kScreenHeight) return;
  // A pixel already set by the frame is no longer background, so where the frames of a point's two
  // ends cross, it is recorded once.
  if (PixelColourIndex(world, x, y) != Colour::Background) return;
  PutPixel(world, x, y, Colour::OpenMenuFrame);
  // Just the pixels really drawn are remembered, which lets TakeBackElementFrame restore the
  // background without redrawing the diagram.
  world.panel.ElementFrame.push_back({static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)});
}

void DrawElementFrame(World& world, std::uint32_t kind, std::uint16_t n) {
  for (const PanelRect& r : ElementPlaces(world, kind, n)) {
    // A main signal at (100, 50) with direction 1 covers 100 to 103 and 47 to 53, so its frame
    // runs from 98 to 105 and from 45 to 55.
    const PanelRect f{r.left - kFrameMargin, r.top - kFrameMargin, r.right + kFrameMargin,
                      r.bottom + kFrameMargin};
    for (int x = f.left; x <= f.right; ++x) FramePixelAt(world, x, f.top), FramePixelAt(world, x, f.bottom);
    // The corners belong to the horizontal sides, so the vertical ones start a pixel lower and end
    // a pixel higher.
    for (int y = f.top + 1; y < f.bottom; ++y)
      FramePixelAt(world, f.left, y), FramePixelAt(world, f.right, y);
  }
}

// The frame's pixels that still show it are erased; those drawn over since are left as they are.
void TakeBackElementFrame(World& world) {
  for (const FramePixel& p : world.panel.ElementFrame)
    if (PixelColourIndex(world, p.x, p.y) == Colour::OpenMenuFrame)
      PutPixel(world, p.x, p.y, Colour::Background);
  // Emptying the list makes a second call do nothing, which matters because both opening and
  // closing call this.
  world.panel.ElementFrame.clear();
}

// The box cleared and forgotten; the mouse's position is where it was when the box opened.
void ClearElementBox(World& world) {
  PanelState& panel = world.panel;
  // The saved position is valid only while an element is selected, so this has to run before
  // SelectedElement is cleared below. It sets the stored mouse coordinates; moving the pointer
  // itself is left to CloseElementBox.
  if (panel.SelectedElement != 0) {
    world.shell.MouseX = panel.BoxPointerX;
    world.shell.MouseY = panel.BoxPointerY;
  }
  TakeBackElementFrame(world);
  CloseTrainWindow(world);
  FilledBox(world, kBoxLeft, kBoxTop, kBoxRight, kBoxBottom, Colour::Background);
  panel.SelectedElement = 0;
  panel.OpenMenuRow = MenuRow::None;
  panel.OpenMenuClass = 0;
}

}  // namespace

MenuRow BoxMenuRow(std::uint32_t kind) {
  // The element kind is the index, so the order of these entries must follow the numbering of the
  // box kinds. Kind 0 and numbers past the end give no menu.
  constexpr MenuRow kRows[] = {MenuRow::None,          MenuRow::Signals,    MenuRow::Signals,
                               MenuRow::Points,        MenuRow::Stations,   MenuRow::Tracks,
                               MenuRow::Trains,        MenuRow::TrainSpeed, MenuRow::Crossings,
                               MenuRow::TrainCommands, MenuRow::Posts};
  return kind < std::size(kRows) ? kRows[kind] : MenuRow::None;
}

std::uint8_t SpeedLabel(std::uint8_t percent) {
  constexpr int kPercentPerLabel = 20, kLabelOfNoSpeed = 6;
  // 100 percent gives 6 - 5 = label 1 and 60 percent gives label 3. Division rounds down, so 99
  // percent falls to label 2, and the clamp keeps 0 percent on label 5 and anything above 100 on
  // label 1.
  return static_cast<std::uint8_t>(std::clamp(kLabelOfNoSpeed - percent / kPercentPerLabel, 1, 5));
}

std::string ElementBoxTitle(const World& world, std::uint32_t code) {
  std::string title =
      FullTitle(world, code / kBoxKindFactor, static_cast<std::uint16_t>(code % kBoxKindFactor));
  // Longer titles are cut so that the centred text stays within the box.
  if (title.size() > kTitleLength) title.resize(kTitleLength);
  return title;
}

std::string LineTrackInfoText(const World& world, std::uint16_t n, const std::string& title) {
  const LineTrack& line = world.layout.LineTracks[n];
  if (line.LineFlags & kLineClosed) {
    if (line.LineFlags & kLineEndNoticeGiven) return title + std::string(": VÝLUKA "_cz);
    // Adding a minute less one tenth makes the division below round up: with 601 tenths left, (601
    // + 599) / 600 gives 2 minutes, so the time shown is not too early.
    const std::int32_t left = line.LineTime - world.clock.SimTime + kTenthsPerMinute - 1;
    return title + std::string(": VÝLUKA DO "_cz) + ClockAfter(world, left / kTenthsPerMinute);
  }
  std::string text = title + ":";
  // The direction flag decides from which end the list is read: rows 1 to 7 when it is set, 7 to 1
  // when it is clear. Empty rows and unknown trains are skipped without leaving a gap.
  const bool inOrder = (line.LineFlags & kLineDirection) != 0;
  for (std::size_t k = 1; k <= kListedRows; ++k) {
    const std::uint16_t t = line.Trains[inOrder ? k : kListedRows + 1 - k];
    if (t == 0 || !world.trains.TrainTable.Has(t)) continue;
    text += WithoutBlanks(world.trains.TrainTable[t].Line.Copy(1, 5)) + " ";
  }
  return text;
}

void OpenElementBox(World& world, Platform& platform, std::uint32_t code) {
  PanelState& panel = world.panel;
  const std::uint32_t kind = code / kBoxKindFactor;
  const auto n = static_cast<std::uint16_t>(code % kBoxKindFactor);
  CloseTrainWindow(world);
  // The position is saved only when no element was selected. Going straight from one element to
  // another keeps the first position, so closing does not return the pointer to the place inside
  // the box.
  if (panel.SelectedElement == 0) {
    panel.BoxPointerX = world.shell.MouseX;
    panel.BoxPointerY = world.shell.MouseY;
  }
  MovePointer(world, platform, kPointerX, kPointerY);
  FilledBox(world, kBoxLeft, kBoxTop, kBoxRight, kBoxBottom, Colour::Label);
  Frame(world, kFrameLeft, kFrameTop, kFrameRight, kFrameBottom, Colour::Background);
  DrawLine(world, kTitleLineLeft, kTitleLineY, kTitleLineRight, kTitleLineY, Colour::MenuTitleLine);
  // The old frame goes first: its pixels are not background, so the new frame would leave gaps
  // wherever the two meet.
  TakeBackElementFrame(world);
  DrawElementFrame(world, kind, n);
  // DrawElementMenu reads the element back from here, and for a point it writes no labels unless
  // the code matches, so this must precede the call below.
  panel.SelectedElement = code;
  panel.OpenMenuRow = BoxMenuRow(kind);
  // This is a reference, so the choice made here is the highlight that later redraws use.
  std::uint8_t& highlighted = world.commands.HighlightedLabel;
  highlighted = 1;
  if (kind == kBoxListedTrain && world.trains.TrainTable.Has(n)) {
    // The box opens with the label of the train's present speed highlighted. WhiteLabel keeps that
    // label apart, so it stays marked if the highlight moves on.
    highlighted = SpeedLabel(world.trains.TrainTable[n].SpeedPercent);
    panel.WhiteLabel = highlighted;
  }
  const std::string title = ElementBoxTitle(world, code);
  ShowBesideBox(world, kind, n, title);
  // A station with a negative number gets the box and title but no labels; its menu row is still
  // recorded as open.
  const bool uncontrolled = kind == kBoxStation &&
                            world.layout.Stations.Has(StationIndex(static_cast<char>(n))) &&
                            world.layout.Stations[StationIndex(static_cast<char>(n))].Number < 0;
  if (!uncontrolled) DrawElementMenu(world, panel.OpenMenuRow, highlighted);
  WriteTitle(world, kind, title);
}

void CloseElementMenu(World& world) {
  // A menu can be open without a selected element, so both fields are tested. With neither set
  // nothing is drawn, and in no case does this function move the pointer.
  if (world.panel.SelectedElement != 0 || world.panel.OpenMenuClass != 0) ClearElementBox(world);
}

void CloseElementBox(World& world, Platform& platform) {
  ClearElementBox(world);
  // Clearing has just put the saved position into these fields, so the pointer returns to where it
  // was before the box opened.
  MovePointer(world, platform, world.shell.MouseX, world.shell.MouseY);
}

void DrawElementMenu(World& world, MenuRow row, std::uint8_t highlighted) {
  const PanelState& panel = world.panel;
  // Every label's box is filled before any text is written, which wipes the old labels and the old
  // highlight. Label 7 falls in the second column, row 2, so its box starts at 78 + 50 = 128 and 7
  // + 22 = 29.
  for (std::size_t i = 1; i <= kMenuLabels; ++i) {
    const int c = i > kLabelsPerColumn ? 1 : 0;
    const int k = static_cast<int>(i) - static_cast<int>(kLabelsPerColumn) * c;
    const int dx = kColumnWidth * c, dy = kRowHeight * k;
    FilledBox(world, kLabelBoxLeft + dx, kLabelBoxTop + dy, kLabelBoxRight + dx, kLabelBoxBottom + dy,
              i == highlighted ? Colour::MenuHighlight : Colour::Label);
  }
  // With no row the boxes stay empty, already cleared by the loop above.
  if (row == MenuRow::None) return;
  const MenuLabelRow& labels = RowOf(panel.MenuLabels, row);
  const std::uint32_t kind = panel.SelectedElement / kBoxKindFactor;
  const auto n = static_cast<std::uint16_t>(panel.SelectedElement % kBoxKindFactor);
  const bool point = row == MenuRow::Points;
  // Which labels a point shows depends on its position, so this row needs a selected point that
  // exists.
  if (point && (kind != kBoxPoint || !world.layout.Points.Has(n))) return;
  for (std::size_t i = 1; i <= kMenuLabels; ++i) {
    // A skipped label leaves its place blank; the others keep their positions, so a label's number
    // means the same in either position of the point.
    if (point && !PointLabelShown(world.layout.Points[n].Position, i)) continue;
    const int c = i > kLabelsPerColumn ? 1 : 0;
    const int k = static_cast<int>(i) - static_cast<int>(kLabelsPerColumn) * c;
    // The white colour belongs to the speed row; a WhiteLabel left from an earlier train box has
    // no effect on other rows.
    const bool white = row == MenuRow::TrainSpeed && i == panel.WhiteLabel;
    TextOutSpec8(world, kLabelTextX + kColumnWidth * c, kLabelTextY + kRowHeight * k,
                 white ? Colour::MenuWhiteLabel : Colour::Background, labels[i].View());
  }
}

void RedrawPointMenu(World& world, std::uint16_t point) {
  // The whole code is compared, so a point that moves while another element's box is open changes
  // nothing here. The highlight is passed on as it stands and survives the redraw.
  if (world.panel.SelectedElement == kBoxPoint * kBoxKindFactor + point)
    DrawElementMenu(world, world.panel.OpenMenuRow, world.commands.HighlightedLabel);
}

}  // namespace verno

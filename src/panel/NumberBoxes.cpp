/*
 * Writes train numbers onto the panel in two places: the box of a station track and the train list
 * of a line track. For a box, the occupants choose a text, the given background settles the
 * colours, and the colours used go back into the track, so a later redraw can pass them in again.
 * For a list, one geometry calculation serves drawing, erasing and click rectangles, which keeps
 * them aligned. Drawing a line track also copies its state to its twin, so changes belong on the
 * track whose number is then passed in.
 */
#include "panel/NumberBoxes.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "data/LayoutState.h"
#include "data/Occupancy.h"
#include "panel/DiagramMarks.h"
#include "panel/RecordFields.h"
#include "panel/TrackDrawing.h"
#include "screen/Draw.h"
#include "screen/Text.h"
#include "timetable/TimetableLine.h"
#include "world/World.h"

namespace verno {
namespace {

// Font characters that mark a track's name before or after it.
constexpr char kNamePrefixMark = '\x84';
constexpr char kNameSuffixMark = '\x83';
constexpr std::size_t kNameChars = 6;

// Texts of the box when no number is shown.
constexpr std::string_view kNoTrainNumber = "=====";
constexpr std::string_view kMovementNoDirection = "-----";
constexpr std::string_view kMovementLeft = "--<--";
constexpr std::string_view kMovementRight = "-->--";
constexpr char kMovementDash = '-';
constexpr int kDirectionMarkDx = 12;  // the direction character and the bar behind it
constexpr std::size_t kDirectionMarkChar = 3;
constexpr std::string_view kDirectionBar = "|";
// Text of s glyphs starts at X + 31 - 6 * s: five glyphs start at X+1, three at X+13, and both end
// at X+30.
constexpr int kRightAlignDx = kBoxWidth + 1;
constexpr int kBaseLineGap = 2;  // between the base line and the text of the box

// The line-track arrow around (X, Y) and the block box beside it.
constexpr int kArrowLeft = -1, kArrowRight = 4, kArrowTop = -3, kArrowBottom = 1;
constexpr int kArrowShaftDy = -1;
constexpr int kArrowTickTop = -2, kArrowTickBottom = 0;
constexpr int kBlockBoxDx = 8, kBlockBoxWidth = 3, kBlockBoxTop = -2, kBlockBoxBottom = 1;

// The train list of a line track.
constexpr int kRowHeight = 8;
constexpr int kRowTextDy = -4;
constexpr int kRowClearTop = -3, kRowClearBottom = 3;
constexpr int kListRaise = 17;
constexpr int kDownwardListGap = 2;
constexpr int kTagColumnWidth = 10;
constexpr int kNumberColumnWidth = static_cast<int>(kNumberWidth) * kGlyphWidth;
constexpr char kUnnumberedTrack = '0';
constexpr std::size_t kTrackNumberChar = 2;
constexpr std::size_t kTagChars = 2;
constexpr std::size_t kListRowsMax = decltype(LineTrack::Trains)::Size();

// The five number columns of the train's line; none for an index outside the table.
std::optional<std::string> TrainNumber(const World& world, std::uint16_t train) {
  // Train 0 means no train. Both tests come before the table is indexed, so an empty slot or a
  // number outside the table gives nullopt.
  if (train == 0 || !world.trains.TrainTable.Has(train)) return std::nullopt;
  return Columns(world.trains.TrainTable[train].Line.View(), kNumberColumn, kNumberWidth);
}

void DrawBoxBaseLine(World& world, const StationTrack& track, int colour) {
  const int y = track.Y + kBoxBaseLineDy;
  DrawLine(world, track.X, y, track.X + kBoxWidth, y, colour);
}

// A movement on the track shows its indicator when the occupants hold either mark; a later
// row wins over an earlier one.
struct MovementIndicator {
  std::string_view mark1, mark2, text;
};
// With both "L_" and "L1" among the occupants, the loop in BoxTextOf ends on "--<--". Each text
// here starts with '-', which is how DrawNumberBox recognises a movement, so a new row must keep
// that dash.
constexpr MovementIndicator kMovementIndicators[] = {
    {"L_", "P_", kMovementNoDirection},
    {"L1", "L<", kMovementLeft},
    {"P1", "P>", kMovementRight},
};

struct BoxText {
  std::string text;
  bool trainPresent = false;
};

// What the box shows by the occupants: the train's number, "=====" for a train place without
// a train, or a movement's indicator.
BoxText BoxTextOf(const World& world, const StationTrack& track) {
  // This default is also returned for an empty track, so the text alone does not tell the two
  // apart; DrawNumberBox looks at the occupants again for that.
  BoxText box{std::string(kNoTrainNumber)};
  if (track.Occupants.Contains(kTrainPlaceText)) {
    if (auto number = TrainNumber(world, track.TrainIndex)) {
      box.text = std::move(*number);
      box.trainPresent = true;
    }
  }
  // An indicator replaces a number already found, but trainPresent stays set, so the box is still
  // cleared and filled as for a train.
  for (const MovementIndicator& m : kMovementIndicators)
    if (track.Occupants.Contains(m.mark1) || track.Occupants.Contains(m.mark2)) box.text = m.text;
  return box;
}

// A given background decides the foreground; an occupied background is drawn in the box
// colour, with a white number only where the foreground was white.
void ForegroundFromBackground(int& foreground, int& background) {
  // Colour::Background stands for "no background given" and leaves the caller's foreground alone.
  if (background == Colour::Background) return;
  // Replaced before the switch so that an occupied background takes the NumberBoxBackground case
  // below.
  if (background == Colour::Occupied) background = Colour::NumberBoxBackground;
  switch (background) {
    case Colour::UnlitMark:
      foreground = Colour::Occupied;
      break;
    case Colour::FreeTrack:
    case Colour::Closed:
    case Colour::ShuntingRoute:
      foreground = Colour::MessageLogBackground;
      break;
    case Colour::Navy:
      foreground = Colour::OrangeRed;
      break;
    case Colour::NumberBoxBackground:
      foreground = foreground == Colour::MessageText ? Colour::MessageText : Colour::Background;
      break;
    default:
      break;
  }
}

// An empty track: its base line in the foreground, red with repair wagons; a grey line gets
// the name.
void DrawEmptyBox(World& world, std::uint16_t n, int foreground) {
  // DrawNumberBox comes here when there is neither a train place nor a movement. The foreground is
  // stored here, the background by the caller.
  StationTrack& track = world.layout.StationTracks[n];
  // Must come before the test for a grey line: with repair wagons the line turns red and the name
  // is not drawn.
  if (track.Occupants.Contains(kRepairWagonsMark)) foreground = Colour::Occupied;
  ClearNumberBox(world, n);
  DrawBoxBaseLine(world, track, foreground);
  if (foreground == Colour::FreeTrack) {
    DrawStationTrackName(world, n);
    // Drawing changes state here: showing the name also drops the kTrackNoSupervision flag of the
    // track.
    track.PlatformFlags &= static_cast<std::uint16_t>(~kTrackNoSupervision);
  }
  track.BoxForeground = static_cast<std::uint8_t>(foreground);
}

// The list of line track n, as its option word places it.
struct ListGeometry {
  int x = 0;
  int y0 = 0;
  int step = 1;  // +1 rows go down, -1 up
  bool secondColumn = false;
  // Rows count from 1, so y0 is the middle of a row 0 that is not drawn. With y0 = 98 and step 1,
  // row 1 has its middle at 106 and its text at 102.
  int RowMiddle(int row) const { return y0 + kRowHeight * row * step; }
  int RowText(int row) const { return RowMiddle(row) + kRowTextDy; }
};

ListGeometry ListGeometryOf(const LineTrack& line) {
  ListGeometry g;
  const bool upwards = (line.DrawFlags & kLineListUpwards) != 0;
  g.step = upwards ? -1 : 1;
  const bool raised =
      line.TrackCode.At(kTrackNumberChar) == kUnnumberedTrack || (line.DrawFlags & kLineListRaised) != 0;
  // For Y = 100 a plain downward list gets y0 = 98, a raised one 81; an upward list that is not
  // raised gets 100, which puts its first row at 92.
  g.y0 = line.Y - (raised ? kListRaise : 0) - (upwards ? 0 : kDownwardListGap);
  g.x = line.X + line.ListOffsetX;
  g.secondColumn = (line.DrawFlags & kLineSecondColumn) != 0;
  return g;
}

// Rows of the list: one per block section of the line, one fewer with a second column, or the
// track's own count; never more than the list holds.
std::size_t ListRowCount(const LineTrack& line, const ListGeometry& g) {
  // The block numbers may run either way: from 12 to 9 the span is 3, giving four rows, or three
  // with a second column. A single block with a second column gives no rows.
  const int span = std::abs(line.LastBlock - line.FirstBlock);
  std::size_t rows = static_cast<std::size_t>(g.secondColumn ? span : span + 1);
  if (line.ListRows != 0) rows = line.ListRows;
  // The limit also keeps the row loop in DrawTrains inside the slots of Trains.
  return std::min(rows, kListRowsMax);
}

std::string_view RowTags(const LineTrack& line, std::size_t row) {
  // Tags are packed two characters to a row and found by position alone: row 1 has characters 1-2,
  // row 3 has 5-6. The row must be at least 1.
  return line.Tags.Copy(kTagChars * (row - 1) + 1, kTagChars);
}

LineTrack* TwinOf(World& world, const LineTrack& line) {
  // The pointer leads into the layout's own table, so writing through it changes the twin itself.
  return line.Twin != 0 && world.layout.LineTracks.Has(line.Twin) ? &world.layout.LineTracks[line.Twin]
                                                                  : nullptr;
}

int ArrowColour(std::uint8_t lineFlags) {
  // The order is the priority: a closed line that is also occupied shows as closed.
  if (lineFlags & kLineClosed) return Colour::Closed;
  if (lineFlags & kLineOccupied) return Colour::Occupied;
  if (lineFlags & kLineFree) return Colour::FreeTrack;
  return Colour::FixedDirection;
}

void DrawArrow(World& world, const LineTrack& line) {
  // Leaving here also skips the recolouring of the block sections at the end.
  if (line.X == 0 && line.Y == 0) return;
  const int x = line.X, y = line.Y;
  FilledBox(world, x + kArrowLeft, y + kArrowTop, x + kArrowRight, y + kArrowBottom, Colour::Background);
  const int colour = ArrowColour(line.LineFlags);
  DrawLine(world, x + kArrowLeft, y + kArrowShaftDy, x + kArrowRight, y + kArrowShaftDy, colour);
  // Each flag turns the arrow round, so it points left when exactly one of them is set and right
  // when both or neither are.
  const bool pointsLeft =
      ((line.DrawFlags & kLineArrowReversed) != 0) != ((line.LineFlags & kLineDirection) != 0);
  // The head narrows towards its tip: pointing left, the long bar is at x+1, the short tick at x
  // and the shaft ends at x-1; pointing right they are at x+2, x+3 and x+4.
  const int bar = pointsLeft ? 1 : 2;
  const int tick = pointsLeft ? 0 : 3;
  DrawLine(world, x + tick, y + kArrowTickTop, x + tick, y + kArrowTickBottom, colour);
  DrawLine(world, x + bar, y + kArrowTop, x + bar, y + kArrowBottom, colour);

  if (line.DrawFlags & (kLineArrowLeft | kLineArrowRight)) {
    // The right-hand side wins if both arrow flags are set. The box spans x+8 to x+11, or x-8 to
    // x-5.
    const int v = (line.DrawFlags & kLineArrowRight) ? kBlockBoxDx : -kBlockBoxDx;
    const int fill = (line.BlockFlags & kLineBlockBoxRed) ? Colour::Occupied : Colour::Background;
    FilledBox(world, x + v, y + kBlockBoxTop, x + v + kBlockBoxWidth, y + kBlockBoxBottom, fill);
  }
  // With the other two arrow colours the block sections are left as they are.
  if (colour == Colour::Closed || colour == Colour::FreeTrack) {
    // FirstBlock may be the larger number, so the ends are put in order before the loop counts up.
    const auto [first, last] = std::minmax(line.FirstBlock, line.LastBlock);
    for (int b = first; b <= last; ++b) RedrawBlockSection(world, static_cast<std::uint16_t>(b), colour);
  }
}

void DrawTrains(World& world, const LineTrack& line, bool clear) {
  if (line.Y == 0) return;
  const ListGeometry g = ListGeometryOf(line);
  const int tagWidth = g.secondColumn ? kTagColumnWidth : 0;
  const std::size_t rows = ListRowCount(line, g);
  for (std::size_t row = 1; row <= rows; ++row) {
    // The flag is left by DrawFirstTrain, so the highlight survives a redraw of the whole list.
    const bool highlighted = row == 1 && (line.LineFlags & kLineFirstRowHighlighted) != 0;
    const int numberColour = highlighted ? Colour::Occupied : Colour::InfoText;
    const int tagColour = highlighted ? Colour::HighlightText : Colour::Occupied;
    const int r = static_cast<int>(row);
    // Without clear, the pixels of a number that has left a row stay on the screen. The strip
    // covers 3 pixels either side of the row's middle, and rows are 8 apart, so erasing one does
    // not touch its neighbours.
    if (clear) {
      FilledBox(world, g.x, g.RowMiddle(r) + kRowClearTop, g.x + kNumberColumnWidth + tagWidth,
                g.RowMiddle(r) + kRowClearBottom, Colour::Background);
    }
    if (const auto number = TrainNumber(world, line.Trains[row]))
      TextOutSpec8(world, g.x, g.RowText(r), numberColour, *number);
    // Tags are written by row even where the slot has no train.
    if (g.secondColumn)
      TextOutSpec8(world, g.x + kNumberColumnWidth, g.RowText(r), tagColour, RowTags(line, row));
  }
}

void DrawFirstTrain(World& world, LineTrack& line, int colour) {
  const std::uint16_t train = line.Trains[1];
  if (train == 0 || !world.trains.TrainTable.Has(train)) return;
  // This return, like the one above, leaves kLineFirstRowHighlighted as it was.
  if (world.trains.TrainTable[train].TrainFlags & kTrainNotFirstOnLine) return;
  const ListGeometry g = ListGeometryOf(line);
  // The dereference relies on the check above, which is the same one TrainNumber makes.
  TextOutSpec8(world, g.x, g.RowText(1), colour, *TrainNumber(world, train));
  if (g.secondColumn) {
    const int tagColour = colour == Colour::Occupied ? Colour::HighlightText : Colour::Occupied;
    TextOutSpec8(world, g.x + kNumberColumnWidth, g.RowText(1), tagColour, RowTags(line, 1));
  }
  // The colour of this call is remembered in the flag, where DrawTrains reads it back. Any colour
  // but Colour::Occupied ends the highlight.
  if (colour == Colour::Occupied) {
    line.LineFlags |= kLineFirstRowHighlighted;
  } else {
    line.LineFlags &= static_cast<std::uint8_t>(~kLineFirstRowHighlighted);
  }
}

}  // namespace

std::uint16_t SectionOfStationTrack(const LayoutState& layout, const StationTrack& track) {
  // A neighbour of another kind, or an index outside the table, becomes 0, so callers may index
  // TrackSections with any result that is not 0.
  const auto [kind, index] = SplitCode(track.Neighbours[2]);
  return kind == kTrackSectionKind && layout.TrackSections.Has(index) ? index : 0;
}

void ClearNumberBox(World& world, std::uint16_t n) {
  if (!world.layout.StationTracks.Has(n)) return;
  const StationTrack& track = world.layout.StationTracks[n];
  FilledBox(world, track.X, track.Y + kBoxTextDy, track.X + kBoxWidth, track.Y + kBoxBottomDy,
            Colour::Background);
}

void DrawStationTrackName(World& world, std::uint16_t n) {
  if (!world.layout.StationTracks.Has(n)) return;
  const StationTrack& track = world.layout.StationTracks[n];
  std::string name(track.Name.Copy(2, kNameChars));
  // The prefix mark takes one of the six places, so a six-character name loses its last character;
  // the suffix mark is left out when there is no room.
  if (track.PlatformFlags & kTrackNamePrefixed) name = (kNamePrefixMark + name).substr(0, kNameChars);
  if ((track.PlatformFlags & kTrackNameSuffixed) && name.size() < kNameChars) name += kNameSuffixMark;

  const int width = kGlyphWidth * static_cast<int>(name.size());
  // Three characters are 18 wide, so d is 6: the base line runs from X to X+4, the name from X+6,
  // and the second piece from X+24 to X+30.
  const int d = (kBoxWidth - width) / 2;
  ClearNumberBox(world, n);
  constexpr std::uint16_t kStopsAtPlatform = kTrackHasPlatform | kTrackTrainsStop;
  const int colour =
      (track.PlatformFlags & kStopsAtPlatform) == kStopsAtPlatform ? Colour::Mark : Colour::Label;
  TextOutSpec8(world, track.X + d, track.Y + kBoxTextDy, colour, name);

  const int y = track.Y + kBoxBaseLineDy;
  // With five characters d is 0 and the left piece would run backwards, so it is left out.
  if (d > kBaseLineGap) DrawLine(world, track.X, y, track.X + d - kBaseLineGap, y, Colour::Label);
  DrawLine(world, track.X + d + width, y, track.X + kBoxWidth, y, Colour::Label);
}

void DrawNumberBox(World& world, std::uint16_t n, int foreground, int background) {
  if (!world.layout.StationTracks.Has(n)) return;
  StationTrack& track = world.layout.StationTracks[n];
  auto [text, trainPresent] = BoxTextOf(world, track);
  const bool movement = text.front() == kMovementDash;
  // While the movement's StateTime is still ahead, the caller's background is overridden.
  // ForegroundFromBackground then turns it into the box colour, with a dark foreground unless the
  // given one was Colour::MessageText.
  if (movement && track.StateTime != kNever && track.StateTime > world.clock.SimTime)
    background = Colour::Occupied;

  if (!track.Occupants.Contains(kTrainPlaceText) && !movement) {
    DrawEmptyBox(world, n, foreground);
    track.BoxBackground = static_cast<std::uint8_t>(background);
    return;
  }

  // Blanks are not counted, so a number padded on the left is aligned by its digits: "  123" gives
  // 3 and starts at X+13.
  const auto shown =
      static_cast<int>(std::count_if(text.begin(), text.end(), [](char c) { return c != ' '; }));
  // For a text of blanks find_first_not_of gives npos, and the minimum turns that into erasing the
  // whole text.
  text.erase(0, std::min(text.find_first_not_of(' '), text.size()));
  // Must test the foreground the caller gave, because the next call may replace it.
  if (trainPresent || foreground == Colour::Occupied) ClearNumberBox(world, n);
  ForegroundFromBackground(foreground, background);

  const int x = track.X, y = track.Y + kBoxTextDy;
  const bool darkOrRed = foreground == Colour::Background || foreground == Colour::Occupied;
  // Without a train and in any other foreground no text is written; only the base line below and
  // the stored colours change.
  if (trainPresent || darkOrRed) {
    FilledBox(world, x, y, x + kBoxWidth, track.Y + kBoxBottomDy, background);
    TextOutSpec8(world, x + kRightAlignDx - kGlyphWidth * shown, y, foreground, text);
  }
  if (movement && darkOrRed) {
    DrawBoxBaseLine(world, track, foreground);
    const std::string_view mark = std::string_view(text).substr(kDirectionMarkChar - 1, 1);
    // The bar in the background colour breaks the base line behind '<' or '>'. For "-----" the
    // mark is itself a dash and the line stays whole.
    if (mark.front() != kMovementDash)
      TextOutSpec8(world, x + kDirectionMarkDx, y, background, kDirectionBar);
    TextOutSpec8(world, x + kDirectionMarkDx, y, foreground, mark);
  }
  if (shown > 0 && background == Colour::Background) {
    const int baseY = track.Y + kBoxBaseLineDy;
    // The line stops short of the text: three glyphs start at X+13 and the line ends at X+10. A
    // box with a filled background gets no such line.
    DrawLine(world, x, baseY, x + kBoxWidth - kBaseLineGap - kGlyphWidth * shown, baseY, foreground);
  }
  // The derived colours are stored, not the given ones. Passing them in again derives the same
  // pair, which RedrawPanel relies on.
  track.BoxForeground = static_cast<std::uint8_t>(foreground);
  track.BoxBackground = static_cast<std::uint8_t>(background);
}

void RedrawNameOnSection(World& world, std::uint16_t s) {
  LayoutState& layout = world.layout;
  if (!layout.TrackSections.Has(s)) return;
  const SectionShape shape = ShapeOf(layout.TrackSections[s]);
  // The box is 30 pixels wide and level, so a shorter or sloping section keeps what is drawn
  // there.
  if (shape.kind != SectionShape::Kind::Straight || shape.direction != 'R' || shape.length < kBoxWidth)
    return;
  // The link runs only from station track to section, so all tracks are searched, and each one
  // beside s is redrawn.
  for (std::uint16_t n = 1; n <= layout.StationTrackCount(); ++n) {
    if (SectionOfStationTrack(layout, layout.StationTracks[n]) != s) continue;
    ClearNumberBox(world, n);
    DrawStationTrackName(world, n);
  }
}

void DrawLineTrackArrow(World& world, std::uint16_t n) {
  if (!world.layout.LineTracks.Has(n)) return;
  const LineTrack& line = world.layout.LineTracks[n];
  DrawArrow(world, line);
  if (LineTrack* twin = TwinOf(world, line)) {
    // The flags include direction and highlight. Position and DrawFlags stay the twin's own, so
    // its arrow may point the other way on the screen.
    twin->LineFlags = line.LineFlags;
    twin->LineTime = line.LineTime;
    DrawArrow(world, *twin);
  }
}

void DrawLineTrackTrains(World& world, std::uint16_t n, bool clear) {
  if (!world.layout.LineTracks.Has(n)) return;
  const LineTrack& line = world.layout.LineTracks[n];
  DrawTrains(world, line, clear);
  if (LineTrack* twin = TwinOf(world, line)) {
    // Copied before the twin is drawn, so both show the same list. What the twin held before is
    // overwritten.
    twin->Trains = line.Trains;
    twin->Spare1 = line.Spare1;
    twin->Tags = line.Tags;
    DrawTrains(world, *twin, clear);
  }
}

void AppendLineTrain(World& world, std::uint16_t n, std::uint16_t k, std::string_view tag, bool clear) {
  // The index is not checked here, so n must be a valid line track.
  LineTrack& l = world.layout.LineTracks[n];
  std::uint8_t& count = ListedTrains(l);
  // A full list drops the train and its tag without notice, but is still redrawn.
  if (count < l.Trains.items.size()) {
    l.Trains[count + 1u] = k;
    ++count;
    // Rows find their tags by position, so a tag shorter than two characters would shift the tags
    // of later rows.
    l.Tags.Append(tag.substr(0, kTagChars));
  }
  DrawLineTrackTrains(world, n, clear);
}

void RemoveLineTrain(World& world, std::uint16_t n, std::size_t row) {
  LineTrack& l = world.layout.LineTracks[n];
  const std::size_t rows = l.Trains.items.size();
  // Row must lie between 1 and the number of slots. The trains below move up one slot and the last
  // slot becomes 0.
  for (std::size_t r = row; r < rows; ++r) l.Trains[r] = l.Trains[r + 1];
  l.Trains[rows] = 0;
  std::uint8_t& count = ListedTrains(l);
  if (count > 0) --count;
  // Deletes only a complete tag. Removing row 2 from "051220" takes characters 3-4 and leaves
  // "0520", in step with the trains.
  if (l.Tags.Length() >= kTagChars * row) l.Tags.Delete(kTagChars * (row - 1) + 1, kTagChars);
  // Erasing is needed here, or the row that has become empty would keep its old number.
  DrawLineTrackTrains(world, n, true);
}

void DrawLineTrackFirstTrain(World& world, std::uint16_t n, int colour) {
  if (!world.layout.LineTracks.Has(n)) return;
  LineTrack& line = world.layout.LineTracks[n];
  DrawFirstTrain(world, line, colour);
  // The list is not copied here: the twin draws its own first train, as the last
  // DrawLineTrackTrains left it.
  if (LineTrack* twin = TwinOf(world, line)) DrawFirstTrain(world, *twin, colour);
}

std::size_t ListedRowCount(const LineTrack& line) {
  return ListRowCount(line, ListGeometryOf(line));
}

PanelRect ListedTrainBox(const LineTrack& line, std::size_t row) {
  const ListGeometry g = ListGeometryOf(line);
  const int r = static_cast<int>(row);
  // The right edge is inclusive, so 1 is subtracted to keep the tag column out of the rectangle.
  // Its height is that of the erased strip, so rectangles of neighbouring rows do not overlap.
  return {g.x, g.RowMiddle(r) + kRowClearTop, g.x + kNumberColumnWidth - 1, g.RowMiddle(r) + kRowClearBottom};
}

}  // namespace verno

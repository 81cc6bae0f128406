/*
 * Draws the text and status areas round the diagram straight onto the screen and keeps in
 * world.panel how many log lines are used and when each temporary area is due to go. Showing an
 * area sets a deadline in simulated time. The Expire functions compare it with the clock, wipe the
 * area and park the deadline at kNever. The departures list and the train information share one
 * window but have separate deadlines, and closing the window parks both. The score and indicator
 * functions keep no state and repaint from the current world values.
 */
#include "panel/MessageAreas.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "core/Cp1250.h"
#include "core/Minutes.h"
#include "panel/DiagramMarks.h"
#include "panel/Panel.h"
#include "panel/PendingDrawing.h"
#include "panel/TrackDrawing.h"
#include "screen/Draw.h"
#include "screen/Text.h"
#include "timetable/Timetable.h"
#include "timetable/TimetableLine.h"
#include "world/World.h"

namespace verno {
namespace {

// Pixel corners, both inside the area: WriteMessage probes the pixel at x2, y1 as part of the log.
struct Area {
  int x1, y1, x2, y2;
};
void Fill(World& world, const Area& a, int colour) {
  FilledBox(world, a.x1, a.y1, a.x2, a.y2, colour);
}

// --- message log ---
constexpr Area kMessageLog{400, 566, 799, 599};
constexpr std::uint16_t kMessageLogLines = 3;
constexpr int kMessageLineHeight = 10;
constexpr int kMessageX = 410;
constexpr int kMessageTopY = 558;  // the line n is written at kMessageTopY + 10 n
// What a scroll keeps: the log below its first line moves one line up. The copy stays inside
// the log, so nothing is drawn over the diagram above it.
constexpr Area kScrolledPart{400, 576, 799, 598};
// Rows 589 to 596 are wiped after a scroll. Row 588, where the third line starts, needs no wipe
// because the copy has just put row 598 there.
constexpr Area kLastLine{400, 589, 796, 596};

// --- prompt line ---
constexpr Area kPromptLine{0, 589, 399, 599};
constexpr int kPromptTextX = 10, kPromptTextY = 590;
constexpr std::uint8_t kFirstGreyPromptClass = 2;  // menu classes from here show a grey prompt line

// --- info box ---
constexpr Area kInfoBox{0, 566, 399, 587};
constexpr int kInfoTextX = 5, kInfoLine1Y = 567, kInfoLine2Y = 577;
constexpr std::size_t kSplitFromLength = 56;  // style 1 splits texts of this length or more
constexpr std::size_t kSplitSearchFrom = 48;  // ... at the first separator from this position
constexpr std::size_t kFirstLineLength = 60;  // style 2
constexpr std::int32_t kInfoShownFor = 600;

// --- train window ---
constexpr Area kTrainWindow{186, 0, 318, 76};
constexpr Area kTrainWindowFrame{188, 2, 316, 74};
constexpr int kDepartureX = 192, kDepartureTopY = 4, kDepartureRowHeight = 10, kDepartureDelayX = 290;
// Seven rows ten pixels apart from y = 4 put the last one at y = 64, still inside the frame, which
// ends at 74. More rows would need a taller window.
constexpr int kDepartureRows = 7;
constexpr std::uint32_t kDepartureRecordsRead = 250;
constexpr int kDepartureHorizon = 719;    // minutes ahead that are listed
constexpr int kDepartureDelayShown = 60;  // minutes ahead within which delays are shown
constexpr int kDepartureLookBack = 60;    // a record further in the past ends the list
constexpr std::int32_t kDeparturesShownFor = 600;

// --- close-up view ---
constexpr Area kCloseUp{320, 0, 395, 80};

// --- score and run indicators ---
constexpr Area kScoreArea{0, 30, 61, 60};
constexpr int kPointsY = 29, kPercentY = 38, kMinutesY = 47;
constexpr int kSpeedBarRows[] = {17, 18, 19};
constexpr int kSpeedSteps = 3;
constexpr int kFrequencyRows[] = {20, 21, 22};
constexpr int kFrequencySteps = 8;

void WriteInfoLine(World& world, int y, std::string_view text) {
  TextOutSpec8(world, kInfoTextX, y, Colour::InfoText, text);
}

// hhmm of the simulated clock.
std::string ClockMinutes(const World& world) {
  // Takes the characters at 0-1 and 3-4, so "14:35" becomes "1435", the form in which record times
  // are compared. A text shorter than five characters counts as midnight.
  const std::string_view t = world.clock.SimTimeText.View();
  return t.size() >= 5 ? std::string(t.substr(0, 2)) + std::string(t.substr(3, 2)) : "0000";
}

// Both sides are cut from the same number columns at the same width, so padding compares equal. A
// number trimmed by the caller might not match.
bool TrainInTable(const World& world, std::string_view number) {
  return std::ranges::any_of(world.trains.TrainTable, [&](const TrainRecord& r) {
    return Columns(r.Line.View(), kNumberColumn, kNumberWidth) == number;
  });
}

// The list line of a timetable record: category, number, departure as h.mm.
std::string DepartureLine(std::string_view record) {
  std::string hours = Columns(record, kTimeColumn, 2);
  // A leading zero becomes a blank instead of being removed, which keeps the columns aligned: 0735
  // is shown as " 7.35".
  if (hours[0] == '0') hours[0] = ' ';
  return Columns(record, kCategoryColumn, 3) + " " + Columns(record, kNumberColumn, kNumberWidth) + " " +
         hours + "." + Columns(record, kTimeColumn + 2, 2);
}

// "+d" right-aligned in three characters.
std::string DelayText(int delay) {
  // Appended piece by piece: inserting at the front is what GCC 12 at -O3 takes for an
  // overlapping copy (-Wrestrict).
  const std::string digits = std::to_string(delay);
  // One blank goes before a single digit: 5 gives " +5" and 12 gives "+12". A delay of three
  // digits is not cut and takes four characters.
  std::string text(digits.size() < 2 ? 2 - digits.size() : 0, ' ');
  text += '+';
  text += digits;
  return text;
}

}  // namespace

void WriteMessage(World& world, std::string_view text) {
  PanelState& panel = world.panel;
  if (panel.MessageLines == 0 ||
      PixelColourIndex(world, kMessageLog.x2, kMessageLog.y1) != Colour::MessageLogBackground) {
    Fill(world, kMessageLog, Colour::MessageLogBackground);
  }
  // With three lines present the picture itself is scrolled, since the texts are not stored
  // anywhere. Rows 576-598 move to 566-588 before the last line is wiped; wiping first would lose
  // the third message.
  if (panel.MessageLines == kMessageLogLines) {
    CopyRect(world, kScrolledPart.x1, kScrolledPart.y1, kScrolledPart.x2, kScrolledPart.y2, 0,
             -kMessageLineHeight);
    Fill(world, kLastLine, Colour::MessageLogBackground);
  }
  // The count stops at three, so later messages land on the bottom line at y = 588. The first
  // three go to 568, 578 and 588. Repainting the background above does not change the count.
  panel.MessageLines = std::min<std::uint16_t>(panel.MessageLines + 1, kMessageLogLines);
  TextOutSpec8(world, kMessageX, kMessageTopY + kMessageLineHeight * panel.MessageLines, Colour::MessageText,
               text);
}

void ClearMessageLog(World& world) {
  Fill(world, kMessageLog, Colour::Background);
  // The zero count makes the next WriteMessage paint the background again and start at the top
  // line.
  world.panel.MessageLines = 0;
}

void ShowPrompt(World& world, bool on) {
  if (!on) {
    Fill(world, kPromptLine, Colour::Background);
    return;
  }
  Fill(world, kPromptLine,
       world.panel.OpenMenuClass < kFirstGreyPromptClass ? Colour::ClockText : Colour::Label);
  std::string text = world.routes.composing.CommandLabel.Str();
  // With no command being composed, the coloured bar stays without text.
  if (text.empty()) return;
  if (const std::size_t tilde = text.find('~'); tilde != std::string::npos) text.erase(tilde, 1);
  TextOutSpec8(world, kPromptTextX, kPromptTextY, Colour::Background, text);
}

InfoLines SplitInfoText(std::string_view text, InfoStyle style) {
  std::size_t cut = text.size();  // characters on the first line
  if (style == InfoStyle::SplitAtComma && text.size() >= kSplitFromLength) {
    // Position 48 is counted from one, hence index 47 here. The separator stays at the end of the
    // first line: in a 70-character text with a comma at index 52, 53 characters go first and 17
    // follow. Without a separator from there on, the text stays on one line, whatever its length.
    const std::size_t p = text.find_first_of(",/", kSplitSearchFrom - 1);
    if (p != std::string_view::npos) cut = p + 1;
  } else if (style == InfoStyle::SplitAtSixty && text.size() > kFirstLineLength) {
    cut = kFirstLineLength;
    // Only commas count here, not slashes, and the last one within the first 60 characters wins
    // even if it stands early, which leaves a short first line. With no comma the cut is hard at
    // 60. The second line has no length limit.
    const std::size_t comma = text.substr(0, kFirstLineLength).rfind(',');
    if (comma != std::string_view::npos) cut = comma + 1;
  }
  return {std::string(text.substr(0, cut)), std::string(text.substr(cut))};
}

void ShowInfo(World& world, std::string_view text, InfoStyle style) {
  Fill(world, kInfoBox, style == InfoStyle::SplitAtSixty ? Colour::InfoBackground2 : Colour::InfoBackground);
  const InfoLines lines = SplitInfoText(text, style);
  WriteInfoLine(world, kInfoLine1Y, lines.first);
  if (!lines.second.empty()) WriteInfoLine(world, kInfoLine2Y, lines.second);
  // Each new text restarts the full period, so an earlier text's deadline cannot remove it early.
  world.panel.InfoBoxHideTime = world.clock.SimTime + kInfoShownFor;
}

void ClearInfoBox(World& world) {
  Fill(world, kInfoBox, Colour::Background);
  world.panel.InfoBoxHideTime = kNever;
}

// Sets no deadline. The caller decides which of the two hide times applies, as ShowDepartures does
// at its end.
void OpenTrainWindow(World& world) {
  Fill(world, kTrainWindow, Colour::InfoBackground);
  Frame(world, kTrainWindowFrame.x1, kTrainWindowFrame.y1, kTrainWindowFrame.x2, kTrainWindowFrame.y2,
        Colour::Label);
}

void CloseTrainWindow(World& world) {
  Fill(world, kTrainWindow, Colour::Background);
  world.panel.TrainWindowHideTime = kNever;
  world.panel.DeparturesHideTime = kNever;
}

// Walks the timetable from the record at the current time and writes up to seven trains that start
// at the station with this letter, run on that day and leave within 719 minutes. An empty
// timetable leaves just the framed window.
void ShowDepartures(World& world, char letter) {
  OpenTrainWindow(world);
  const std::uint32_t size = world.timetable.TimetableSize;
  const std::string now = ClockMinutes(world);
  std::uint32_t n = FindRecordAtTime(world, world.clock.SimTimeText.View());
  int day = world.settings.DayOfWeek;
  int row = 0;
  // Once round the file at most: a short timetable does not list its trains twice.
  const std::uint32_t records = std::min(kDepartureRecordsRead, size);
  for (std::uint32_t read = 0; read < records && row < kDepartureRows; ++read) {
    // Past the last record the walk goes on at the first one, which belongs to the next day, so
    // the weekday checked below moves on too, from 7 back to 1.
    if (n >= size) {
      n = 0;
      day = day >= 7 ? 1 : day + 1;
    }
    const std::string record = ReadTimetableRecord(world, n++);
    const int ahead = MinutesBetween(now, Columns(record, kTimeColumn, 4));
    // A record more than 60 minutes back ends the walk, while one up to 60 minutes back is merely
    // skipped by the test below.
    if (ahead < -kDepartureLookBack) break;
    const std::string number = Columns(record, kNumberColumn, kNumberWidth);
    const char dayCode = Column(record, kDayCodeColumn);
    // A record with day code 'P' that fails the day check still counts as running when its number
    // is in the train table.
    const bool runs =
        RunsOnDay(day, dayCode, DayCheck::OnDemandSkipped) || (dayCode == 'P' && TrainInTable(world, number));
    if (ahead < 0 || ahead > kDepartureHorizon || Column(record, kStartStationColumn) != letter || !runs)
      continue;
    // The row advances only here, after all the tests, so skipped records leave no gaps in the
    // list.
    const int y = kDepartureTopY + kDepartureRowHeight * row++;
    TextOutSpec8(world, kDepartureX, y, Colour::InfoText, DepartureLine(record));
    // A negative index means the train has no timed entry. It is then treated as having no delay,
    // and the index must not be used.
    const int timed = FindTimedTrain(world, number);
    const int delay = timed >= 0 ? world.timetable.TimedTrains[static_cast<std::size_t>(timed)].Delay : 0;
    if (delay != 0 && ahead <= kDepartureDelayShown)
      TextOutSpec8(world, kDepartureDelayX, y, Colour::InfoText, DelayText(delay));
  }
  // The window may have held train information with its own deadline. Parking that one stops it
  // from closing the list before the list's time is up.
  world.panel.TrainWindowHideTime = kNever;
  world.panel.DeparturesHideTime = world.clock.SimTime + kDeparturesShownFor;
}

std::string ScorePercentText(std::int32_t obtained, std::int32_t possible) {
  // The product is formed in 64 bits because points above 214748 times 10000 would overflow 32
  // bits. The division truncates: 2 of 3 points give 6666, shown as "66,66%". Zero possible points
  // give 0 instead of a division by zero.
  const std::int64_t hundredths = possible == 0 ? 0 : std::int64_t{obtained} * 10000 / possible;
  const std::string number = std::to_string(hundredths);
  // Appended piece by piece (GCC 12 at -O3 takes front inserts for overlapping copies).
  std::string digits(number.size() < 3 ? 3 - number.size() : 0, '0');
  // Padding to three digits guarantees one before the comma: 5 hundredths become "005" and then
  // "0,05%", and 0 becomes "0,00%".
  digits += number;
  std::string text = digits.substr(0, digits.size() - 2);
  text += ',';
  text += digits.substr(digits.size() - 2);
  text += '%';
  return text;
}

void DrawScore(World& world) {
  const TrainState& trains = world.trains;
  // Without the wipe, digits of a longer old number would remain beside a shorter new one. The
  // area ends at row 60, just above the corner button.
  Fill(world, kScoreArea, Colour::Background);
  TextOutSpec8(world, 0, kPointsY, Colour::ClockText, std::to_string(trains.ScoreObtained));
  TextOutSpec8(world, 0, kPercentY, Colour::Label,
               ScorePercentText(trains.ScoreObtained, trains.ScorePossible));
  TextOutSpec8(world, 0, kMinutesY, Colour::InfoText, std::to_string(world.clock.RunMinutes));
}

void DrawSpeedBars(World& world) {
  // Each step is redrawn, lit or unlit, so a lowered speed also puts out its bars. The bars span x
  // 9-23, 25-39 and 41-55; speed 2 lights the first two.
  for (int i = 1; i <= kSpeedSteps; ++i) {
    const int colour = world.settings.Speed >= i ? Colour::Mark : Colour::UnlitMark;
    for (const int y : kSpeedBarRows) DrawLine(world, 16 * i - 7, y, 16 * i + 7, y, colour);
  }
}

void DrawFrequencyMarks(World& world) {
  for (int i = 1; i <= kFrequencySteps; ++i) {
    const int colour = world.settings.ExtraTrainFrequency >= i ? Colour::ClockText : Colour::UnlitMark;
    // The same hyphen written on three successive rows makes one thick mark. The eight marks start
    // at x = 9, 15 and so on up to 51.
    for (const int y : kFrequencyRows) TextOutSpec8(world, 6 * i + 3, y, colour, "-");
  }
}

void DrawCornerMarks(World& world) {
  DrawLine(world, 0, 25, 5, 25, Colour::Label);
  DrawLine(world, 58, 25, 62, 25, Colour::Label);
  DrawLine(world, 60, 23, 60, 27, Colour::Label);
  TextOutSpec8(world, 0, 15, Colour::Label, "{");
  TextOutSpec8(world, 58, 14, Colour::Label, "}");
  // The corner button.
  FilledBox(world, 0, 61, 12, 73, Colour::Label);
  DrawLine(world, 12, 61, 12, 73, Colour::UnlitMark);
  DrawLine(world, 0, 73, 12, 73, Colour::UnlitMark);
  DrawLine(world, 3, 71, 9, 71, Colour::Background);
}

void FinishPointMovements(World& world, Platform& platform) {
  constexpr std::int32_t kDueWithin = 500;  // tenths: 50 simulated seconds
  // The clock is moved ahead just for this call, so AdvancePoints sees movements due within the
  // next 500 tenths as already due. Both changes must stay paired: leaving between them would keep
  // the simulated time, and with it the area deadlines, 50 seconds ahead.
  world.clock.SimTime += kDueWithin;
  AdvancePoints(world, platform);
  world.clock.SimTime -= kDueWithin;
}

void ShowPause(World& world, Platform& platform) {
  if (world.shell.Paused) {
    FinishPointMovements(world, platform);
    WriteMessage(world, "PAUZA, F10=POKRAČOVÁNÍ, ENTER=KONEC"_cz);
  } else {
    // The pause text went in as an ordinary log line, so resuming empties the whole log, including
    // messages from before the pause.
    ClearMessageLog(world);
    RedrawPanel(world, platform);
  }
}

void ExpireInfoBox(World& world) {
  if (world.clock.SimTime >= world.panel.InfoBoxHideTime) ClearInfoBox(world);
}

void ExpireTrainWindow(World& world) {
  if (world.clock.SimTime >= world.panel.TrainWindowHideTime) CloseTrainWindow(world);
}

void ExpireCloseUp(World& world) {
  if (world.clock.SimTime < world.panel.CloseUpHideTime) return;
  Fill(world, kCloseUp, Colour::Background);
  world.panel.CloseUpHideTime = kNever;
  // Besides the pixels and the deadline, the panel's record of the close-up has to go too.
  ForgetCloseUp(world);
}

void ExpireCommandLine(World& world) {
  // A command still being composed holds the line beyond its deadline. The deadline stays in the
  // past meanwhile, so the first check after the label is empty clears the prompt and the via
  // points together.
  if (world.clock.SimTime < world.panel.ViaPointsHideTime || !world.routes.composing.CommandLabel.Empty())
    return;
  ShowPrompt(world, false);
  ShowViaPoints(world, false);
  world.panel.ViaPointsHideTime = kNever;
}

void ExpireDeparturesList(World& world) {
  if (world.clock.SimTime >= world.panel.DeparturesHideTime) CloseTrainWindow(world);
}

}  // namespace verno

/*
 * Checks the drawing of the panel's message and status areas, from the message log to the pause,
 * by comparing sets of pixels. A typical test builds a small world from layout lines, sets clock,
 * settings or records by hand, calls a drawing function, and compares the pixels of one colour
 * with what TextPixels, Rectangle or Line give for the expected place. Expected text comes from
 * the panel's own text routine, so place, colour and wording are tested, not the shape of the
 * letters. Times are in tenths of a second: a deadline of 1000 + 600 lies one minute ahead.
 */
#include "panel/MessageAreas.h"

#include <gtest/gtest.h>

#include <string>

#include "PanelFixture.h"
#include "core/Cp1250.h"
#include "panel/RecordFields.h"
#include "panel/StationAreas.h"
#include "screen/Draw.h"
#include "screen/Text.h"
#include "timetable/Timetable.h"
#include "timetable/TimetableRecords.h"
#include "world/World.h"

namespace verno {
namespace {

using testing::operator+;
using testing::Line;
using testing::Pixel;
using testing::PixelSet;
using testing::PixelsOf;
using testing::RecordingPlatform;
using testing::WorldWith;

// Station "A" at (200, 200) and "B" at (400, 200), controlled; one request box at (500, 300).
constexpr std::string_view kArea =
    " 9001,200,200,LHO,1,0,A01\n"
    " 9002,400,200,BOR,2,0,A02\n"
    " D001,500,300,1,1,L\n";

// The pixels of a text in a colour, drawn alone (on a ground of another colour, so that black
// text shows too).
PixelSet TextPixels(std::string_view text, int x, int y, int colour, std::string_view font = "spec8") {
  auto world = WorldWith("");
  FilledBox(*world, 0, 0, kScreenWidth - 1, kScreenHeight - 1, Colour::Magenta);
  TextOut(*world, x, y, colour, text, font, false);
  // Only pixels of the asked colour are kept, so the magenta ground drops out. Magenta itself must
  // not be asked for, since the ground would then come back as text.
  return PixelsOf(*world, colour);
}

// Both corners belong to the rectangle: (0, 566) to (399, 587) is 400 by 22 pixels.
PixelSet Rectangle(int x1, int y1, int x2, int y2) {
  PixelSet pixels;
  for (int y = y1; y <= y2; ++y) pixels = pixels + Line(x1, y, x2, y);
  return pixels;
}

// The first set is taken by value, so the caller's set stays whole. Pixels of b that are not in a
// make no difference.
PixelSet Minus(PixelSet a, const PixelSet& b) {
  for (const Pixel& p : b) a.erase(p);
  return a;
}

// The edges count as inside. Tests use this to look at one area while the rest of the panel holds
// other pixels of the same colour.
PixelSet Within(const PixelSet& pixels, int x1, int y1, int x2, int y2) {
  PixelSet inside;
  for (const auto& [x, y] : pixels)
    if (x >= x1 && x <= x2 && y >= y1 && y <= y2) inside.insert({x, y});
  return inside;
}

// ---- Message log -----------------------------------------------------------------------------

const PixelSet kLog = Rectangle(400, 566, 799, 599);

TEST(MessageLog, TheFourthMessageScrollsTheFirstOff) {
  auto world = WorldWith("");
  for (const char* text : {"PRVNI", "DRUHA", "TRETI", "CTVRTA"}) WriteMessage(*world, text);
  // The count stays at three when the log scrolls; it is the number of lines shown, not of
  // messages written.
  EXPECT_EQ(world->panel.MessageLines, 3);

  // The same as the last three written into a fresh log, and nothing outside the log.
  auto fresh = WorldWith("");
  for (const char* text : {"DRUHA", "TRETI", "CTVRTA"}) WriteMessage(*fresh, text);
  // Comparing the whole index planes also catches remains of the scrolled-off message, which a
  // look at the text colour alone could miss within the background.
  EXPECT_EQ(world->screen.surface.IndexPlane(), fresh->screen.surface.IndexPlane());
  EXPECT_EQ(PixelsOf(*world), kLog);
  EXPECT_EQ(PixelsOf(*world, Colour::MessageText), TextPixels("DRUHA", 410, 568, Colour::MessageText) +
                                                       TextPixels("TRETI", 410, 578, Colour::MessageText) +
                                                       TextPixels("CTVRTA", 410, 588, Colour::MessageText));
}

TEST(MessageLog, SomethingOverTheTopRightPixelStartsAFreshLog) {
  auto world = WorldWith("");
  WriteMessage(*world, "PRVNI");
  // This pixel is the corner of the log. With another colour there the next message must not trust
  // the old contents, so it fills the area before writing.
  PutPixel(*world, 799, 566, Colour::Occupied);
  WriteMessage(*world, "DRUHA");
  // The area is filled again; the line count goes on, so the text is on the second line.
  const PixelSet text = TextPixels("DRUHA", 410, 578, Colour::MessageText);
  // One line was counted before the fill, so the new text goes to 568 + 10 = 578. The exact match
  // also shows that the first message is gone.
  EXPECT_EQ(PixelsOf(*world, Colour::MessageText), text);
  EXPECT_EQ(PixelsOf(*world, Colour::MessageLogBackground), Minus(kLog, text));
}

TEST(MessageLog, ClearingBlanksTheAreaAndTheNextLineIsTheFirst) {
  auto world = WorldWith("");
  WriteMessage(*world, "PRVNI");
  WriteMessage(*world, "DRUHA");
  ClearMessageLog(*world);
  EXPECT_TRUE(PixelsOf(*world).empty());
  WriteMessage(*world, "TRETI");
  // The text is back at y 568: clearing restarts the line count, unlike the refill after an
  // overwritten corner.
  EXPECT_EQ(PixelsOf(*world, Colour::MessageText), TextPixels("TRETI", 410, 568, Colour::MessageText));
}

// ---- Prompt line ---------------------------------------------------------------------------------

TEST(PromptLine, BackgroundByMenuClassAndTheLabelWithoutItsFirstTilde) {
  auto world = WorldWith("");
  // Two tildes are needed here to show that just the first is dropped and the second is printed as
  // it stands.
  world->routes.composing.CommandLabel = "VL.CESTA ~L1 ~S2 ";
  ShowPrompt(*world, true);
  const PixelSet text = TextPixels("VL.CESTA L1 ~S2 ", 10, 590, Colour::Background);
  // The text is drawn in the background colour on a coloured bar, so the bar's colour is expected
  // everywhere but under the letters.
  EXPECT_EQ(PixelsOf(*world, Colour::ClockText), Minus(Rectangle(0, 589, 399, 599), text));
  world->panel.OpenMenuClass = 2;
  ShowPrompt(*world, true);
  EXPECT_EQ(PixelsOf(*world, Colour::Label), Minus(Rectangle(0, 589, 399, 599), text));
  // The label is still set, so the blank line comes from the argument and not from an empty label.
  ShowPrompt(*world, false);
  EXPECT_TRUE(PixelsOf(*world).empty());
}

// ---- Info box ------------------------------------------------------------------------------------

TEST(InfoBox, SplitRulesOfTheThreeStyles) {
  const std::string fiftyFive = std::string(40, 'A') + ",BBBBBBBB,CCCCC";         // commas at 41 and 50
  const std::string sixty = std::string(49, 'A') + ",BBBBBBBBBB";                 // comma at 50
  // The comma stands at 50, two places after the slash. The expected cut at 48 shows that the
  // first separator from position 48 on wins, not the last one.
  const std::string slash = std::string(47, 'A') + "/B,CCCCCCCC";                 // "/" at 48
  const std::string seventy = std::string(30, 'A') + "," + std::string(39, 'B');  // comma at 31
  const std::string noSeparator(70, 'A');
  struct Case {
    std::string text;
    InfoStyle style;
    std::size_t firstLength;  // characters on line 1
  };
  // A firstLength equal to the length of the text means an empty second line. The 70 characters
  // without a separator tell the styles apart: whole for SplitAtComma and OneLine, cut hard at 60
  // for SplitAtSixty.
  const Case cases[] = {
      {fiftyFive, InfoStyle::SplitAtComma, 55},  // under 56 characters: one line, commas or not
      {sixty, InfoStyle::SplitAtComma, 50},      // line 1 ends with the comma
      {slash, InfoStyle::SplitAtComma, 48},      // a "/" from position 48 splits too
      {std::string(40, 'A') + "," + std::string(19, 'B'), InfoStyle::SplitAtComma, 60},  // comma before 48
      {noSeparator, InfoStyle::SplitAtComma, 70},
      {sixty, InfoStyle::SplitAtSixty, 60},    // not longer than 60: one line
      {seventy, InfoStyle::SplitAtSixty, 31},  // cut after the last comma of the first 60
      {noSeparator, InfoStyle::SplitAtSixty, 60},
      {noSeparator, InfoStyle::OneLine, 70},
  };
  for (const Case& c : cases) {
    const InfoLines lines = SplitInfoText(c.text, c.style);
    EXPECT_EQ(lines.first, c.text.substr(0, c.firstLength)) << c.text;
    EXPECT_EQ(lines.second, c.text.substr(c.firstLength)) << c.text;
  }
}

TEST(InfoBox, AStyleOneTextOf55StaysOnOneLineAndOneOf60SplitsAtItsComma) {
  const std::string fiftyFive = std::string(40, 'A') + ",BBBBBBBB,CCCCC";
  auto world = WorldWith("");
  ShowInfo(*world, fiftyFive, InfoStyle::SplitAtComma);
  EXPECT_EQ(PixelsOf(*world, Colour::InfoText), TextPixels(fiftyFive, 5, 567, Colour::InfoText));

  const std::string sixty = std::string(49, 'A') + ",BBBBBBBBBB";
  // The box still shows the first text. As the next check allows no pixel of it, a new text has to
  // repaint the box and not just write over it.
  ShowInfo(*world, sixty, InfoStyle::SplitAtComma);
  EXPECT_EQ(PixelsOf(*world, Colour::InfoText), TextPixels(sixty.substr(0, 50), 5, 567, Colour::InfoText) +
                                                    TextPixels("BBBBBBBBBB", 5, 577, Colour::InfoText));
  const PixelSet text = PixelsOf(*world, Colour::InfoText);
  EXPECT_EQ(PixelsOf(*world, Colour::InfoBackground), Minus(Rectangle(0, 566, 399, 587), text));
}

TEST(InfoBox, StyleTwoOnGreyAndTheDeadline) {
  auto world = WorldWith("");
  world->clock.SimTime = 1000;
  ShowInfo(*world, "TEXT", InfoStyle::SplitAtSixty);
  EXPECT_FALSE(PixelsOf(*world, Colour::InfoBackground2).empty());
  EXPECT_TRUE(PixelsOf(*world, Colour::InfoBackground).empty());
  // The box stays for 600 tenths: 1000 + 600 = 1600.
  EXPECT_EQ(world->panel.InfoBoxHideTime, 1600);
}

// ---- Departures ----------------------------------------------------------------------------------

using testing::Rec;

// Category, direction and route are fixed, so that a record differs only in what decides its
// listing: number, time, station and day. A blank day puts no limit on the Monday used here, while
// '6' and 'P' do.
Rec Departure(std::string_view number, std::string_view time, char station, char day = ' ') {
  return Rec().Number(number).Time(time).Category("Os ").Start(station).Day(day).Direction('A').Route(
      "B0002");
}

// A world with a loaded timetable on a Monday at 08:00. The records are given in order of time,
// and the scan tests depend on which of them comes first.
struct DeparturesWorld {
  std::unique_ptr<World> world = WorldWith(kArea);
  RecordingPlatform platform;

  explicit DeparturesWorld(std::initializer_list<Rec> records) {
    world->settings.DayOfWeek = 1;  // Monday
    world->clock.StartTimeText = "0800";
    world->clock.SimTimeText = "08:00:00";
    // The time of day and the running count are set apart from each other. The list goes by
    // SimTimeText, which the 23:30 test changes alone, and the hiding deadline goes by SimTime:
    // 5000 + 600 = 5600.
    world->clock.SimTime = 5000;
    const Result loaded = LoadTimetableBytes(*world, platform, "GVD_Q7.DAT", testing::File(records));
    // A fatal assertion cannot be used in a constructor, so a failed load is reported here and the
    // test still runs on.
    EXPECT_TRUE(loaded) << loaded.Message();
    // With the delays at zero, a delay in the list can come only from SetDelay.
    for (TimedTrain& t : world->timetable.TimedTrains) t.Delay = 0;
  }
  // The number must belong to a loaded record, because the index found is used directly.
  void SetDelay(std::string_view number, std::uint8_t minutes) {
    world->timetable.TimedTrains[static_cast<std::size_t>(FindTimedTrain(*world, number))].Delay = minutes;
  }
  // Row n, counted from 0, stands at y 4 + 10 n, so the seventh is at 64. The strings carry the
  // exact columns: 0805 is written as " 8.05", with a blank for the leading zero.
  PixelSet Rows(std::initializer_list<std::string_view> rows) const {
    PixelSet pixels;
    int y = 4;
    for (const std::string_view row : rows) {
      pixels = pixels + TextPixels(row, 192, y, Colour::InfoText);
      y += 10;
    }
    return pixels;
  }
};

TEST(Departures, TheStationsTrainsRunningTodayWithinTwelveHours) {
  DeparturesWorld d({
      Departure("1001", "0750", 'A'),       // gone: not listed, the list goes on
      Departure("1002", "0805", 'A'),       // listed, with its delay
      Departure("1003", "0810", 'B'),       // another station
      Departure("1004", "0820", 'A', '6'),  // Saturdays only
      Departure("1005", "0830", 'A', 'P'),  // on demand, not in the train table
      Departure("1006", "1015", 'A'),       // listed; too far ahead to show a delay
  });
  d.SetDelay("1002", 5);
  // This delay must not appear: 10:15 is more than two hours after 08:00, and the expected rows
  // hold only the +5 of the first train.
  d.SetDelay("1006", 12);
  ShowDepartures(*d.world, 'A');
  EXPECT_EQ(PixelsOf(*d.world, Colour::InfoText),
            d.Rows({"Os   1002  8.05", "Os   1006 10.15"}) + TextPixels(" +5", 290, 4, Colour::InfoText));
  EXPECT_EQ(d.world->panel.DeparturesHideTime, 5600);
  // The list and the train information have separate deadlines, and showing the list must not
  // start the other one.
  EXPECT_EQ(d.world->panel.TrainWindowHideTime, kNever);
  EXPECT_FALSE(PixelsOf(*d.world, Colour::InfoBackground).empty());
}

TEST(Departures, AnOnDemandTrainInTheTrainTableIsListed) {
  DeparturesWorld d({Departure("1005", "0830", 'A', 'P')});
  d.world->trains.TrainTable.Allocate(1);
  // The table entry holds the same text as the timetable record. It is the one thing that differs
  // from the test above, where the same on-demand train is left out.
  d.world->trains.TrainTable[1].Line = Departure("1005", "0830", 'A', 'P').text;
  ShowDepartures(*d.world, 'A');
  EXPECT_EQ(PixelsOf(*d.world, Colour::InfoText), d.Rows({"Os   1005  8.30"}));
}

TEST(Departures, AtMostSevenRowsAndARecordLongGoneEndsTheList) {
  DeparturesWorld d({
      Departure("2001", "0801", 'A'),
      Departure("2002", "0802", 'A'),
      Departure("2003", "0803", 'A'),
      Departure("2004", "0804", 'A'),
      Departure("2005", "0805", 'A'),
      Departure("2006", "0806", 'A'),
      Departure("2007", "0807", 'A'),
      Departure("2008", "0808", 'A'),
  });
  // Eight trains qualify, from 8.01 to 8.08, and the last finds no row.
  ShowDepartures(*d.world, 'A');
  EXPECT_EQ(PixelsOf(*d.world, Colour::InfoText),
            d.Rows({"Os   2001  8.01", "Os   2002  8.02", "Os   2003  8.03", "Os   2004  8.04",
                    "Os   2005  8.05", "Os   2006  8.06", "Os   2007  8.07"}));

  // No record from 08:00 on: the scan starts at the first, which lies more than an hour back.
  DeparturesWorld late({Departure("3001", "0630", 'A'), Departure("3002", "0700", 'A')});
  // At 08:00 the 06:30 record is 90 minutes back, which ends the list before 07:00 is looked at.
  // The 07:50 train of the first test, only ten minutes back, was just passed over.
  ShowDepartures(*late.world, 'A');
  EXPECT_TRUE(PixelsOf(*late.world, Colour::InfoText).empty());
}

TEST(Departures, AfterTheLastRecordTheScanGoesOnWithTheNextDay) {
  // Record 0 runs on Tuesdays only; read after the wrap on a Monday evening, it is tomorrow's.
  DeparturesWorld d({Departure("4001", "0010", 'A', '2'), Departure("4002", "2340", 'A')});
  // From 23:30 the 23:40 train is ten minutes ahead and the 0:10 one forty, both within twelve
  // hours. The wrap also moves the day from 1 to 2, which is what lets the day code '2' match.
  d.world->clock.SimTimeText = "23:30:00";
  ShowDepartures(*d.world, 'A');
  EXPECT_EQ(PixelsOf(*d.world, Colour::InfoText), d.Rows({"Os   4002 23.40", "Os   4001  0.10"}));
}

// ---- Score ---------------------------------------------------------------------------------------

TEST(Score, PercentageText) {
  struct Case {
    std::int32_t obtained, possible;
    const char* text;
  };
  // Hundredths of a percent are cut off, not rounded: 2 of 3 gives 6666 and so 66,66%. With
  // nothing possible the result is zero whatever was obtained. For the last case 300000 * 10000 is
  // 3,000,000,000, more than a signed 32-bit number holds.
  const Case cases[] = {
      {9876, 10000, "98,76%"},
      {5, 10000, "0,05%"},
      {100, 10000, "1,00%"},
      {0, 0, "0,00%"},
      {55, 0, "0,00%"},
      {10000, 10000, "100,00%"},
      {2, 3, "66,66%"},
      {1, 3, "33,33%"},
      {300000, 300000, "100,00%"},  // no overflow of the product
  };
  for (const Case& c : cases) EXPECT_EQ(ScorePercentText(c.obtained, c.possible), c.text) << c.obtained;
}

TEST(Score, PointsPercentageAndMinutesInTheirColours) {
  auto world = WorldWith("");
  FilledBox(*world, 0, 30, 61, 60, Colour::Occupied);  // an old score is cleared
  world->trains.ScoreObtained = 120;
  // Points without any possible ones also take the drawing through the division by zero case,
  // which must give 0,00%.
  world->trains.ScorePossible = 0;
  world->clock.RunMinutes = 7;
  DrawScore(*world);
  EXPECT_EQ(PixelsOf(*world, Colour::ClockText), TextPixels("120", 0, 29, Colour::ClockText));
  EXPECT_EQ(PixelsOf(*world, Colour::Label), TextPixels("0,00%", 0, 38, Colour::Label));
  EXPECT_EQ(PixelsOf(*world, Colour::InfoText), TextPixels("7", 0, 47, Colour::InfoText));
  EXPECT_TRUE(PixelsOf(*world, Colour::Occupied).empty());
}

// ---- Run indicators ------------------------------------------------------------------------------

TEST(RunIndicators, SpeedBarsAndFrequencyMarksLitUpToTheSetting) {
  auto world = WorldWith("");
  world->settings.Speed = 2;
  // The frequency is set although only the bars are drawn: it must not change how many of them are
  // lit.
  world->settings.ExtraTrainFrequency = 5;
  DrawSpeedBars(*world);
  // The bars are 15 pixels wide and start 16 apart, at x 9, 25 and 41. Speed 2 lights the first
  // two and leaves the third unlit.
  EXPECT_EQ(PixelsOf(*world, Colour::Mark), Rectangle(9, 17, 23, 19) + Rectangle(25, 17, 39, 19));
  EXPECT_EQ(PixelsOf(*world, Colour::UnlitMark), Rectangle(41, 17, 55, 19));
  auto marks = WorldWith("");
  marks->settings.ExtraTrainFrequency = 5;
  DrawFrequencyMarks(*marks);
  PixelSet lit, unlit;
  // A mark is a "-" drawn three times, one pixel lower each time, at x 6 i + 3, so from 9 to 51.
  // The colours passed to TextPixels only help to find the places, since a pixel set holds no
  // colour.
  for (int i = 1; i <= 8; ++i)
    for (const int y : {20, 21, 22})
      (i <= 5 ? lit : unlit) = (i <= 5 ? lit : unlit) + TextPixels("-", 6 * i + 3, y, i <= 5 ? 2 : 7);
  EXPECT_EQ(PixelsOf(*marks, Colour::ClockText), lit);
  EXPECT_EQ(PixelsOf(*marks, Colour::UnlitMark), unlit);
}

TEST(RunIndicators, CornerButton) {
  auto world = WorldWith("");
  DrawCornerMarks(*world);
  // Black is the colour of the empty panel too, so the look is limited to the button. Inside it
  // only the dash may be black, which means that the rest is filled.
  EXPECT_EQ(Within(PixelsOf(*world, Colour::Background), 0, 61, 12, 73), Line(3, 71, 9, 71));
  EXPECT_EQ(Within(PixelsOf(*world, Colour::UnlitMark), 0, 61, 12, 73),
            Line(12, 61, 12, 73) + Line(0, 73, 12, 73));
}

// ---- Station label -------------------------------------------------------------------------------

TEST(StationLabel, ColourByClassAttentionAndProgress) {
  struct Case {
    std::uint8_t routeClass, attention;
    int colour;
  };
  // The rules rank in this order: a command in progress gives grey whatever else is set, then
  // attention decides, and only then the kind of route. The last case has all three and stays
  // grey.
  const Case cases[] = {
      {kTrainRoute, 0, Colour::TrainRoute},
      {kShuntFromMainSignal, 0, Colour::MessageText},
      {kShuntFromShuntSignal, 0, Colour::MessageText},
      {0, 0, Colour::MessageText},
      {kTrainRoute | kCommandHeld, 0, Colour::TrainRoute},  // only the low four bits name the kind
      {kTrainRoute, kAttentionYellow, Colour::HighlightText},
      {kShuntFromMainSignal, kAttentionYellowAgain, Colour::HighlightText},
      {kTrainRoute, kAttentionBrown, Colour::Mark},
      {kTrainRoute | kCommandInProgress, 0, Colour::Label},
      {kShuntFromMainSignal | kCommandInProgress, kAttentionYellow, Colour::Label},
  };
  for (const Case& c : cases) {
    auto world = WorldWith(kArea);
    Station& a = world->layout.Stations[1];
    a.Stack.Entries[1].RouteClass = c.routeClass;
    a.Stack.Entries[1].Label = "L1 S2 123456789";
    StationAttention(a) = c.attention;
    EXPECT_EQ(StationLabelColour(a), c.colour) << int(c.routeClass) << " " << int(c.attention);
    DrawStationLabel(*world, 'A');
    // The first nine characters of the label in the colour (the mode tag "VZ" is grey too).
    const PixelSet label = TextPixels("L1 S2 123", 200, 203, c.colour);
    // The look starts at x 200, to the right of the mode tag at 184. The label has 15 characters,
    // so "L1 S2 123" also shows the cut.
    EXPECT_EQ(Within(PixelsOf(*world, c.colour), 200, 203, 266, 212), label) << int(c.routeClass);
  }
}

TEST(StationLabel, AnEmptyStackShowsItsModeTagAndNoCount) {
  auto world = WorldWith(kArea);
  FilledBox(*world, 150, 190, 280, 215, Colour::Occupied);
  DrawStationLabel(*world, 'A');
  // The label area is cleared; an empty label, "VZ" in grey and a black star.
  EXPECT_EQ(Within(PixelsOf(*world), 184, 203, 266, 212), TextPixels("VZ", 184, 203, Colour::Label));
  // The count would be drawn in this colour, so no such pixel means that a count of zero is left
  // out and not written as "0".
  EXPECT_TRUE(Within(PixelsOf(*world, Colour::InfoText), 150, 190, 280, 215).empty());

  struct Case {
    char mode;
    const char* tag;
    int colour;
  };
  for (const Case& c : {Case{'K', "K ", Colour::MessageText}, Case{'P', "PV", Colour::InfoText}}) {
    auto other = WorldWith(kArea);
    Station& a = other->layout.Stations[1];
    a.Stack.Mode = c.mode;
    a.Stack.Count = 2;
    a.StationFlags |= kStationStarShown;
    DrawStationLabel(*other, 'A');
    // The whole panel is compared, so the tag, the count at x 260 and the star ten pixels above
    // the tag are all that may be drawn.
    EXPECT_EQ(PixelsOf(*other), TextPixels(c.tag, 184, 203, c.colour) +
                                    TextPixels("2", 260, 203, Colour::InfoText) +
                                    TextPixels("*", 184, 193, Colour::InfoText));
  }
}

TEST(StationLabel, NothingForAStationThatIsNotControlled) {
  auto world = WorldWith(kArea);
  // A Number of -1 marks the station as not controlled, although it is still in the layout and can
  // be found by its letter.
  world->layout.Stations[1].Number = -1;
  DrawStationLabel(*world, 'A');
  DrawStackRows(*world, 'A');
  // Without a release due the bars would draw nothing in any case, and the check would prove
  // nothing.
  world->layout.Stations[1].ReleaseDue[1] = 5000;
  DrawReleaseBars(*world, 'A');
  EXPECT_TRUE(PixelsOf(*world).empty());
  DrawStationLabel(*world, 'Q');  // no such station
  EXPECT_TRUE(PixelsOf(*world).empty());
}

// ---- Stack window --------------------------------------------------------------------------------

TEST(StackWindow, RowsWithPrefixesAndMarks) {
  auto world = WorldWith(kArea);
  RecordingPlatform platform;
  Station& a = world->layout.Stations[1];
  a.Stack.Entries[1] = {"L1 3K", {}, kTrainRoute};
  a.Stack.Entries[2] = {"S2 5K", {}, kShuntFromShuntSignal};
  world->panel.StackMarks[2] = 1;
  OpenStackWindow(*world, platform, 'A');
  EXPECT_EQ(world->panel.StackMarks[2], 0);  // opening forgets the marks
  EXPECT_EQ(Within(PixelsOf(*world, Colour::Background), 72, 13, 233, 23),
            TextPixels("VC L1 3K", 72, 13, Colour::Background, "Terminal"));
  EXPECT_EQ(Within(PixelsOf(*world, Colour::Background), 72, 24, 233, 34),
            TextPixels("PC S2 5K", 72, 24, Colour::Background, "Terminal"));
  // The mark has to be set after the window is open, since opening resets the marks. It colours
  // its own row only.
  world->panel.StackMarks[1] = 1;
  DrawStackRows(*world, 'A');
  EXPECT_FALSE(Within(PixelsOf(*world, Colour::Mark), 72, 13, 233, 23).empty());
  EXPECT_TRUE(Within(PixelsOf(*world, Colour::Mark), 72, 24, 233, 34).empty());
  CloseStackWindow(*world, platform);
  EXPECT_TRUE(Within(PixelsOf(*world), 67, 0, 238, 82).empty());
}

TEST(StackWindow, RowPrefixByRouteKind) {
  EXPECT_EQ(StackRowPrefix(kTrainRoute | kCommandInProgress), "VC ");
  EXPECT_EQ(StackRowPrefix(kShuntFromMainSignal), "PC ");
  EXPECT_EQ(StackRowPrefix(kShuntFromShuntSignal), "PC ");
  // The braces around the constant turn it into an int like the other two; a list of mixed types
  // could not be deduced in the loop.
  for (const std::uint8_t kind : {0, 4, int{kLocalAreaCommand}}) EXPECT_EQ(StackRowPrefix(kind), "");
}

// ---- Delayed-release bars ------------------------------------------------------------------------

TEST(ReleaseBars, RedForTheTimeToWaitWhiteForTheRestBlackWhenDue) {
  struct Case {
    std::size_t slot;
    std::int32_t dueIn;  // tenths from now
    // The counts fit 15 * dueIn / full scale, rounded down, plus one. Slot 3 with 120 of 1800
    // gives 1 + 1 = 2, and slot 1 with 25 of 50 gives 7 + 1 = 8. A release still waiting thus
    // shows at least one red pixel.
    int red;             // red pixels from the left; -1: the bar is erased
  };
  // Slot i lies at x 190 + 22 (i - 1), y 215; full scales 50, 600 and 1800 tenths.
  const Case cases[] = {
      {1, 49, 15}, {1, 25, 8},   {1, 1, 1},   {1, 0, -1}, {1, -5, -1},
      {2, 300, 8}, {2, 599, 15}, {3, 120, 2}, {3, 1, 1},  {3, 1799, 15},
  };
  for (const Case& c : cases) {
    auto world = WorldWith(kArea);
    world->clock.SimTime = 10000;
    world->layout.Stations[1].ReleaseDue[c.slot] = 10000 + c.dueIn;
    // The row is filled in the bar's own red, so a bar that is not fully repainted or erased
    // leaves red where white or black is expected.
    FilledBox(*world, 150, 215, 280, 215, Colour::Occupied);
    DrawReleaseBars(*world, 'A');
    const int x0 = 190 + 22 * static_cast<int>(c.slot - 1);
    // Erasing is checked over 16 pixels, one more than the 15 of the bar.
    const PixelSet row = Within(PixelsOf(*world), x0, 215, x0 + 15, 215);
    if (c.red < 0) {
      EXPECT_TRUE(row.empty()) << c.slot << " " << c.dueIn;
      continue;
    }
    EXPECT_EQ(Within(PixelsOf(*world, Colour::Occupied), x0, 215, x0 + 14, 215),
              Line(x0, 215, x0 + c.red - 1, 215))
        << c.slot << " " << c.dueIn;
    const PixelSet white = Within(PixelsOf(*world, Colour::MessageText), x0, 215, x0 + 15, 215);
    // A full bar has no white part. The empty set stands for it, because the Line would end before
    // its start.
    EXPECT_EQ(white, c.red >= 15 ? PixelSet{} : Line(x0 + c.red, 215, x0 + 14, 215))
        << c.slot << " " << c.dueIn;
  }
}

TEST(ReleaseBars, ASlotWithNoReleaseIsLeftAlone) {
  auto world = WorldWith(kArea);
  FilledBox(*world, 150, 215, 280, 215, Colour::Occupied);
  const PixelSet before = PixelsOf(*world);
  // A slot at its initial value is not a release long past: the row stays as it was, while a due
  // time that has been reached erases it.
  DrawReleaseBars(*world, 'A');
  EXPECT_EQ(PixelsOf(*world), before);
}

// ---- Request boxes -------------------------------------------------------------------------------

TEST(RequestBoxes, OfferColourFromTheMarker) {
  // The marker columns count from 1, so column 22 is index 21. The text is long enough for the
  // last one, column 38.
  const std::string plain(40, ' ');
  auto with = [&](std::size_t column, char c) {
    std::string s = plain;
    s[column - 1] = c;
    return s;
  };
  EXPECT_EQ(OfferColour(plain), Colour::InfoText);
  EXPECT_EQ(OfferColour(with(22, 'B')), Colour::Occupied);
  EXPECT_EQ(OfferColour(with(22, '!')), Colour::HighlightText);
  EXPECT_EQ(OfferColour(with(22, 'b')), Colour::InfoText + 3);
  EXPECT_EQ(OfferColour(with(38, 'o')), Colour::InfoText + 3);
}

TEST(RequestBoxes, TheDrawingAloneShowsNoNewOfferTheOfferStepDoes) {
  auto world = WorldWith(kArea);
  RecordingPlatform platform;
  world->layout.RequestBoxes[1].Requests[1] = "12345";
  world->layout.RequestBoxes[1].RequestTime = 0;
  // The box has a number and its time has come, but kRequestOffered is not set. Drawing does not
  // set it; it shows only what is already offered.
  DrawRequestBoxes(*world, platform);
  EXPECT_TRUE(PixelsOf(*world).empty());
}

TEST(RequestBoxes, ARestoredOfferIsShownAndRefusedOneCleared) {
  auto world = WorldWith(kArea);
  RecordingPlatform platform;
  RequestBox& box = world->layout.RequestBoxes[1];
  box.Requests[1] = "12345";
  box.Flags |= kRequestOffered;
  box.RequestTime = world->clock.SimTime;
  // While a state is restored, the number is drawn at once with its A and N. The same offer
  // outside a restore starts with just the blinking question mark, as the next test shows.
  world->panel.RestoringState = true;
  DrawRequestBoxes(*world, platform);
  EXPECT_EQ(PixelsOf(*world), TextPixels("12345", 500, 300, Colour::InfoText) +
                                  TextPixels("A", 536, 300, Colour::TrainRoute) +
                                  TextPixels("N", 550, 300, Colour::Occupied));
  // Unanswered for more than 115 seconds: refused, cleared, offered again 40 seconds later.
  world->panel.RestoringState = false;
  // The limit is 1150 tenths, and 1151 is the first value beyond it.
  world->clock.SimTime += 1151;
  DrawRequestBoxes(*world, platform);
  EXPECT_TRUE(PixelsOf(*world).empty());
  EXPECT_EQ(box.Flags & (kRequestOffered | kRequestRefused), 0);
  // Both flags are gone and the new time is 400 tenths ahead, so the box is ready to be offered
  // afresh.
  EXPECT_EQ(box.RequestTime, world->clock.SimTime + 400);
}

TEST(RequestBoxes, TheQuestionMarkBlinksOnSecondPulsesWithOneSoundForAllBoxes) {
  auto world = WorldWith(std::string(kArea) + " D002,500,400,1,1,\n");
  RecordingPlatform platform;
  for (RequestBox& box : world->layout.RequestBoxes) {
    box.Requests[1] = "12345";
    box.Flags |= kRequestOffered;
    box.RequestTime = world->clock.SimTime;
  }
  // The mark stands 42 pixels right of the box position. Two boxes are needed to show that the
  // sound is counted once for all and not once for each.
  const PixelSet marks =
      TextPixels("?", 542, 300, Colour::InfoText) + TextPixels("?", 542, 400, Colour::InfoText);
  world->clock.SimSecond = 7;
  DrawRequestBoxes(*world, platform);  // no second pulse: nothing
  EXPECT_TRUE(PixelsOf(*world).empty());
  world->clock.SecondPulse = true;
  DrawRequestBoxes(*world, platform);
  EXPECT_EQ(PixelsOf(*world), marks);
  EXPECT_EQ(platform.waves.size(), 1u);
  DrawRequestBoxes(*world, platform);  // already visible: no second sound
  EXPECT_EQ(platform.waves.size(), 1u);
  // The pulse is still set. The mark shows in the odd second 7 and is erased in the even second 8.
  world->clock.SimSecond = 8;
  DrawRequestBoxes(*world, platform);
  EXPECT_TRUE(PixelsOf(*world).empty());
}

TEST(RequestBoxes, AnAcceptedBoxIsClearedUnlessAcceptedEarly) {
  auto world = WorldWith(kArea);
  RecordingPlatform platform;
  RequestBox& box = world->layout.RequestBoxes[1];
  // The filled box stands for whatever the request box showed before, so that clearing can be
  // seen.
  FilledBox(*world, 500, 300, 555, 308, Colour::Occupied);
  box.Flags |= kRequestAccepted | kRequestAcceptedEarly;
  DrawRequestBoxes(*world, platform);
  EXPECT_FALSE(PixelsOf(*world).empty());
  box.Flags &= static_cast<std::uint16_t>(~kRequestAcceptedEarly);
  DrawRequestBoxes(*world, platform);
  EXPECT_TRUE(PixelsOf(*world).empty());
  // Clearing the box also ends the acceptance, so the next drawing does not clear it again.
  EXPECT_EQ(box.Flags & kRequestAccepted, 0);
}

// ---- Expiry --------------------------------------------------------------------------------------

TEST(Expiry, EachAreaClearsAtItsDeadline) {
  auto world = WorldWith("");
  world->clock.SimTime = 1000;
  ShowInfo(*world, "INFO", InfoStyle::OneLine);
  ShowDepartures(*world, 'A');  // an empty timetable: the window with nothing listed
  // No close-up is drawn here: a filled area and a deadline set by hand take its place.
  FilledBox(*world, 320, 0, 395, 80, Colour::Sky);
  world->panel.CloseUpHideTime = 1300;
  const auto region = [&](int x1, int y1, int x2, int y2) {
    return Within(PixelsOf(*world), x1, y1, x2, y2);
  };
  // All five steps run at each time, so a step that clears a neighbour's area or acts on its
  // deadline is noticed.
  const auto expireAll = [&] {
    ExpireInfoBox(*world);
    ExpireTrainWindow(*world);
    ExpireCloseUp(*world);
    ExpireCommandLine(*world);
    ExpireDeparturesList(*world);
  };
  world->clock.SimTime = 1299;
  expireAll();
  EXPECT_FALSE(region(0, 566, 399, 587).empty());
  EXPECT_FALSE(region(186, 0, 318, 76).empty());
  EXPECT_FALSE(region(320, 0, 395, 80).empty());
  // The deadline itself already counts as expired, while at 1299 the area still stood.
  world->clock.SimTime = 1300;
  expireAll();
  EXPECT_TRUE(region(320, 0, 395, 80).empty());
  EXPECT_EQ(world->panel.CloseUpHideTime, kNever);
  world->clock.SimTime = 1599;
  expireAll();
  EXPECT_FALSE(region(0, 566, 399, 587).empty());
  EXPECT_FALSE(region(186, 0, 318, 76).empty());
  world->clock.SimTime = 1600;
  expireAll();
  EXPECT_TRUE(PixelsOf(*world).empty());
  // The deadline returns to kNever, so later passes leave alone what is drawn there next.
  EXPECT_EQ(world->panel.InfoBoxHideTime, kNever);
  EXPECT_EQ(world->panel.DeparturesHideTime, kNever);
}

TEST(Expiry, TheCommandLineClearsOnlyWhenNoCommandIsComposed) {
  auto world = WorldWith("");
  world->routes.composing.CommandLabel = "P.CESTA LHO ";
  ShowPrompt(*world, true);
  world->panel.ViaPointsHideTime = 500;
  world->clock.SimTime = 800;
  ExpireCommandLine(*world);
  EXPECT_FALSE(PixelsOf(*world).empty());  // a new command is being composed
  // The deadline of 500 must have survived the first call, which cleared nothing. Otherwise this
  // second call would have no reason to clear the line.
  world->routes.composing.CommandLabel = "";
  ExpireCommandLine(*world);
  EXPECT_TRUE(PixelsOf(*world).empty());
  EXPECT_EQ(world->panel.ViaPointsHideTime, kNever);
}

TEST(Expiry, TrainInformationUsesTheTrainWindowDeadline) {
  auto world = WorldWith("");
  OpenTrainWindow(*world);
  world->panel.TrainWindowHideTime = 900;
  world->clock.SimTime = 899;
  // The departures step comes first and must leave the train information alone, although its
  // window is opened by the same panel.
  ExpireDeparturesList(*world);
  ExpireTrainWindow(*world);
  EXPECT_FALSE(PixelsOf(*world).empty());
  world->clock.SimTime = 900;
  ExpireTrainWindow(*world);
  EXPECT_TRUE(PixelsOf(*world).empty());
  EXPECT_EQ(world->panel.TrainWindowHideTime, kNever);
}

// ---- Pause ---------------------------------------------------------------------------------------

TEST(Pause, ThePauseMessageAndTheRedrawAfterIt) {
  auto world = WorldWith(kArea);
  RecordingPlatform platform;
  world->shell.Paused = true;
  ShowPause(*world, platform);
  EXPECT_EQ(PixelsOf(*world, Colour::MessageText),
            TextPixels("PAUZA, F10=POKRAČOVÁNÍ, ENTER=KONEC"_cz, 410, 568, Colour::MessageText));
  world->shell.Paused = false;
  // The one function serves both ways and goes by the Paused flag: set, it writes the message;
  // unset, it clears the log and its line count.
  ShowPause(*world, platform);
  EXPECT_TRUE(Within(PixelsOf(*world), 400, 566, 799, 599).empty());
  EXPECT_EQ(world->panel.MessageLines, 0);
}

TEST(Pause, PointMovementsDueWithinFiftySecondsEndFirst) {
  auto world = testing::WorldWithFixture("points.dat");
  RecordingPlatform platform;
  // Fifty seconds are 500 tenths, so the limit is 2500. A movement due at 2499 is completed and
  // one due at exactly 2500 is left moving.
  world->clock.SimTime = 2000;
  Point& soon = world->layout.Points[1];
  soon.Position = kPointMoving | kPointTargetMinus;
  soon.MoveTime = 2499;
  Point& late = world->layout.Points[2];
  late.Position = kPointMoving | kPointTargetMinus;
  late.MoveTime = 2500;
  world->shell.Paused = true;
  ShowPause(*world, platform);
  EXPECT_EQ(soon.Position & kPointPositionBits, kPointMinus);
  EXPECT_EQ(late.Position & kPointPositionBits, kPointMoving);
  // The movement is ended ahead of its time; the clock is not moved on to reach it.
  EXPECT_EQ(world->clock.SimTime, 2000);
}

}  // namespace
}  // namespace verno

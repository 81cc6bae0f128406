/*
 * Checks how timetable bytes become the index in world->timetable, and how the look-ups read that
 * index and the records afterwards. Most fixture tests build records with Rec or Timed, join them
 * with File and hand them to Load, which runs LoadTimetableBytes on the fixture's world. The loads
 * of one test share that world, so repeated loads also show what a load replaces and what it
 * keeps. Record numbers count from 0, columns from 1. The start time and the weekday decide the
 * cursors and which trains run, so a test that needs another start time sets it before loading.
 */
#include "timetable/Timetable.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>

#include "TimetableRecords.h"
#include "core/ByteImage.h"
#include "core/Cp1250.h"
#include "core/Minutes.h"
#include "platform/headless/HeadlessPlatform.h"
#include "timetable/TimetableFaults.h"
#include "world/World.h"

namespace verno {
namespace {

using testing::File;
using testing::Rec;

// Stations A..E: A and E are entry points ("S" and "L" sides), B..D stations of the line.
class TimetableTest : public ::testing::Test {
 protected:
  // Stations count from 1: A is 1, B is 2 and E is 5. The first letter of Platforms at A and E is
  // the entry side and has to agree with column 23 of a train that starts there.
  void SetUp() override {
    LayoutState& g = world->layout;
    testing::FiveStations(g);
    g.Stations[1].Platforms = "S001";
    g.Stations[2].Platforms = "A01@02";
    g.Stations[5].Platforms = "L009";
    world->clock.StartTimeText = "1000";
    world->settings.DayOfWeek = 3;
  }

  // The bytes come from memory; the name is the one a fault message has to quote.
  Result Load(const std::string& bytes) { return LoadTimetableBytes(*world, platform, "GVD_Q7.DAT", bytes); }

  const TimetableState& index() const { return world->timetable; }

  std::unique_ptr<World> world = std::make_unique<World>();
  HeadlessPlatform platform{HeadlessOptions{}};
};

// A timed train that fits the fixture: it enters at A in direction S, the side A has. The route is
// read in groups of five characters, a station letter, the running minutes and the stop minutes: B
// 00 02 from column 44, then C 05 00 from column 49.
Rec Timed(std::string_view number, std::string_view time) {
  return Rec().Number(number).Time(time).Category("Os  ").Start('A').Direction('S').Route("B0002C0500");
}

TEST(RunsOnDayTest, TrafficDayCodes) {
  struct Case {
    char code;
    const char* days;  // the days 1..7 it runs on when trains on demand are skipped
  };
  // For code C the text 135 holds '3' but not '4', so day 3 is expected to run and day 4 not. P
  // and X have no days at all, so find gives npos for each of the seven.
  const Case cases[] = {{' ', "1234567"}, {'3', "3"},   {'8', "12345"}, {'9', "67"}, {'A', "123456"},
                        {'B', "123457"},  {'C', "135"}, {'D', "246"},   {'P', ""},   {'X', ""}};
  for (const Case& c : cases) {
    for (int day = 1; day <= 7; ++day) {
      const bool expected =
          std::string_view(c.days).find(static_cast<char>('0' + day)) != std::string_view::npos;
      EXPECT_EQ(RunsOnDay(day, c.code, DayCheck::OnDemandSkipped), expected)
          << "code '" << c.code << "' day " << day;
    }
  }
  // Letting trains on demand run opens the days for P, but does not lift the weekday limit of code
  // 8.
  EXPECT_FALSE(RunsOnDay(6, '8', DayCheck::OnDemandRuns)) << "code 8 on a Saturday";
  EXPECT_TRUE(RunsOnDay(7, 'B', DayCheck::OnDemandRuns)) << "code B on a Sunday";
  EXPECT_TRUE(RunsOnDay(4, 'P', DayCheck::OnDemandRuns));
}

TEST(ExtraTrainIntervalTest, ShrinksWithTheFrequencyAndZeroCountsAsOne) {
  // From frequency 1 on each step multiplies the interval by 0.82, rounded to a whole number:
  // 14000 * 0.82 = 11480, then 9413.6, which gives 9414.
  const double expected[] = {14000, 14000, 11480, 9414, 7719, 6330, 5190, 4256, 3490};
  for (int f = 0; f <= 8; ++f) EXPECT_EQ(ExtraTrainIntervalFor(f), expected[f]) << "frequency " << f;
}

TEST(TimedTrainTest, ImageIs13Bytes) {
  EXPECT_EQ(ImageSize<TimedTrain>(), 13u);
}

// Records 0 to 3 have a time and a start station and form the timed block. Record 4 has a time but
// no start station, so it ends that block without being counted as untimed; only the two records
// with 9999 are. Record 7 has a word for a number, so it adds to the size of the file but not to
// the trains.
TEST_F(TimetableTest, IndexCountsTheBlocksOfTheFile) {
  const std::string bytes = File({
      Timed("1001", "0900"),                                                        // 0
      Timed("71002", "0955"),                                                       // 1
      Timed("1003", "1000"),                                                        // 2
      Timed("1005", "1010"),                                                        // 3
      Rec().Number("1007").Time("1100").Direction('S').Route("C0000"),              // 4: starts in the area
      Rec().Number("72001").Time("9999").Start('E').Direction('L').Route("D0000"),  // 5
      Rec().Number("52001").Time("9999").Start('A').Direction('S').Route("B0000"),  // 6
      Rec().Number("POSUN").Route("C0000"),                                         // 7: not a train record
  });
  ASSERT_TRUE(Load(bytes));
  EXPECT_TRUE(index().TimetableLoaded);
  EXPECT_EQ(index().TimetableSize, 8);
  EXPECT_EQ(index().TrainRecordCount, 7);
  EXPECT_EQ(index().TimedTrainCount, 4);
  EXPECT_EQ(index().UntimedTrainCount, 2);
  EXPECT_EQ(index().FirstTrainRecord, 0);
  EXPECT_EQ(index().FirstUntimedRecord, 4);
  EXPECT_EQ(index().UntimedCursor, 4);
  // Both 71002 and 72001 begin with 7; the later one, record 5, counts.
  EXPECT_EQ(index().LastSevenRecord, 5);
  EXPECT_EQ(index().DelayCursor, 2) << "the first timed record at or after the start time";
  // Minus the interval that frequencies 0 and 1 give.
  EXPECT_EQ(index().ExtraTrainClock, -14000);
  ASSERT_EQ(index().TimedTrains.size(), 4u);
  EXPECT_TRUE(platform.messages().empty());

  EXPECT_EQ(ReadTimetableRecord(*world, 7).substr(0, 5), "POSUN");
  // Eight records end at number 7; reading past the end gives an empty text, not a fault.
  EXPECT_EQ(ReadTimetableRecord(*world, 8), "");
  EXPECT_EQ(FindRecordAtTime(*world, "09:58:30"), 2);
  EXPECT_EQ(FindRecordAtTime(*world, "08:00:00"), 0);
  EXPECT_EQ(FindRecordAtTime(*world, "11:00:00"), 4) << "the scan runs on to the first record without a time";
  // Record 4 at 1100 is the last one looked at. Noon is later than that, so nothing is found and
  // the answer is 0, the same as for a hit on the first record.
  EXPECT_EQ(FindRecordAtTime(*world, "12:00:00"), 0);
  // At 10:05 record 2 (1000) has passed, and the next one is record 3 (1010).
  world->clock.SimTimeText = "10:05:00";
  TimetableMinuteStep(*world);
  EXPECT_EQ(world->shell.TimetableCursor, 3);
}

TEST_F(TimetableTest, WithoutUntimedRecordsTheTimedBlockIsTheWholeFile) {
  ASSERT_TRUE(Load(File({Timed("1001", "0900"), Timed("1003", "1000")})));
  EXPECT_EQ(index().TimedTrainCount, 2);
  // With no such record this is the number of records, one past the last, so it can still serve as
  // the end of the timed block.
  EXPECT_EQ(index().FirstUntimedRecord, 2);
  EXPECT_EQ(index().UntimedTrainCount, 0);
}

TEST_F(TimetableTest, EntrySideMismatchIsShownAndLoadingGoesOn) {
  // Train 123 starts at A, whose side is S, but has direction L. The message names it without the
  // blanks in front, and the train stays in the index.
  ASSERT_TRUE(
      Load(File({Timed("1001", "0900"), Timed("  123", "0905").Direction('L'), Timed("1003", "1000")})));
  ASSERT_EQ(platform.messages().size(), 1u);
  EXPECT_EQ(platform.messages()[0].text, "Chyba definice vstup. směru\n\ru vlaku 123");
  EXPECT_EQ(index().TimedTrainCount, 3);
}

TEST_F(TimetableTest, TimedTrainsAreSortedByDueTimeKeepingFileOrder) {
  // Numbers of 70000 and above never get a random delay, so the due times are the file's.
  world->clock.StartTimeText = "0955";
  // Sorted, the times are 0900, 0950 and three times 1000, so the last digits of the numbers read
  // 5, 1, 2, 3, 4. An unstable sort could mix up the last three.
  ASSERT_TRUE(Load(File({Timed("70001", "0950"), Timed("70002", "1000"), Timed("70003", "1000"),
                         Timed("70004", "1000"), Timed("70005", "0900")})));
  std::string order;
  for (const TimedTrain& e : index().TimedTrains) order += std::to_string(e.Number % 10);
  EXPECT_EQ(order, "51234")
      << "0900 sorts first (it was not ordered in the file), equal times keep file order";
  EXPECT_EQ(index().TimedTrains[0].RecordNo, 4);
  EXPECT_EQ(index().TimedTrains[2].Time, "1000");
  // The clock stands at 0955, so a train due before 0954 has passed: 0900 and 0950 are skipped,
  // and entry 2 at 1000 is the first that fits.
  EXPECT_EQ(index().NextTimedTrain, 2)
      << "the first due no earlier than a minute ago and at most 25 minutes late";
}

TEST_F(TimetableTest, RandomDelaysSpareTheExemptNumbersAndOnDemandTrains) {
  // Only 12345 and 23457 may be delayed: 10500, 70000 and 39123 are exempt by number, 23456
  // because it runs on demand. The delay of 23457 is left unchecked; it is there for its traffic
  // day.
  const std::string bytes =
      File({Timed("12345", "1000"), Timed("10500", "1000"), Timed("70000", "1000"), Timed("39123", "1000"),
            Timed("23456", "1000").Day('P'), Timed("23457", "1000").Day('8')});
  std::set<int> delays;
  int onDemandRuns = 0;
  const int runs = 700;
  world->settings.ExtraTrainFrequency = 0;
  for (int run = 0; run < runs; ++run) {
    // WallNow counts days, and a day has 86,400,000 milliseconds, so each load sees a clock one
    // millisecond later. Nothing else the test sets changes between the loads.
    world->clock.wall.WallNow = (46000 * 86'400'000.0 + run) / 86'400'000.0;
    ASSERT_TRUE(Load(bytes));
    for (const TimedTrain& e : index().TimedTrains) {
      if (e.Number == 12345) {
        if (e.Delay > 0) delays.insert(e.Delay);
        // The index holds the time with the delay already added: a delay of 7 turns 1000 into
        // 1007.
        EXPECT_EQ(e.Time, AddMinutes("1000", e.Delay));
      } else if (e.Number != 23457) {
        EXPECT_EQ(e.Delay, 0) << "train " << e.Number;
      }
      if (e.Number == 23456) onDemandRuns += e.RunsToday;
      if (e.Number == 23457) {
        EXPECT_EQ(e.RunsToday, 1) << "code 8 on a Wednesday";
      }
    }
  }
  // The set is ordered, so its first and last values are the smallest and largest delay. Zero
  // means no delay and was not inserted, or the lower bound of 4 would fail.
  EXPECT_GE(*delays.begin(), 4);
  EXPECT_LE(*delays.rbegin(), 20);
  EXPECT_GT(delays.size(), 8u) << "delays spread over 4..20";
  // With frequency 0 an on-demand train runs in 2 cases of 14.
  EXPECT_NEAR(onDemandRuns / static_cast<double>(runs), 2.0 / 14, 0.05);
}

TEST_F(TimetableTest, OnDemandTrainsRunOftenerWithAHigherFrequency) {
  const std::string bytes = File({Timed("23456", "1000").Day('P')});
  world->settings.ExtraTrainFrequency = 8;
  int runsToday = 0;
  for (int run = 0; run < 500; ++run) {
    world->clock.wall.WallNow = (46000 * 86'400'000.0 + run) / 86'400'000.0;
    ASSERT_TRUE(Load(bytes));
    runsToday += index().TimedTrains[0].RunsToday;
  }
  // About 357 of the 500 loads should let the train run. Together with 2 of 14 at frequency 0 this
  // fits a chance of (frequency + 2) / 14; the tolerance allows for the random draws.
  EXPECT_NEAR(runsToday / 500.0, 10.0 / 14, 0.06);
}

TEST_F(TimetableTest, LookUpsByNumber) {
  // Train 1002 appears twice, as the next train in record 0 and under its own number in record 3,
  // and 1003 has one record for Saturdays and one for other days. The look-ups differ in which of
  // these they take.
  ASSERT_TRUE(Load(File({
      Timed("1001", "0900").Turn('C').End('D').Next("1002").Mark('b'),                // 0
      Timed("1003", "1000").Day('6'),                                                 // 1
      Timed("1005", "1010").End('C'),                                                 // 2
      Rec().Number("1002").Time("0930").Direction('L').Route("C0002D0000").End('D'),  // 3
      Rec().Number("1003").Time("1100").Direction('S').Route("C0000").End('E'),       // 4
  })));
  // The result is a position in TimedTrains, not a record number; the two agree here because the
  // file is already in order of time.
  EXPECT_EQ(FindTimedTrain(*world, " 1005"), 2);
  EXPECT_EQ(FindTimedTrain(*world, "1005"), 2);
  EXPECT_EQ(FindTimedTrain(*world, "4711"), -1);

  EXPECT_EQ(FindTrainRecord(*world, " 1002"), 3) << "the last record naming the number";
  EXPECT_EQ(FindTrainRecord(*world, "1003"), 4) << "record 1 runs on Saturdays only";
  EXPECT_EQ(FindTrainRecord(*world, "4711"), -1);
  // Five blanks are what an unused number column holds, so without this rule a blank number would
  // match such records.
  EXPECT_EQ(FindTrainRecord(*world, "     "), -1);
  // The line is columns 1 to 143, without the unread character in front. Column 22 held the mark
  // 'b' in the file.
  const std::string line = FindTrainLine(*world, "1001");
  ASSERT_EQ(line.size(), 143u);
  EXPECT_EQ(line.substr(0, 5), " 1001");
  EXPECT_EQ(line[21], ' ') << "column 22 is blanked";
  EXPECT_EQ(FindTrainLine(*world, "4711"), "");

  // Record 0 turns at C and ends at D. Train 1005 has no turn station, so its text begins with B,
  // the first letter of its route.
  EXPECT_EQ(TrainRouteText(*world, "1001"), "Ccc-Ddd") << "from the turn station";
  EXPECT_EQ(TrainRouteText(*world, "1005"), "Bbb-Ccc") << "from the first route station";
  EXPECT_EQ(TrainRouteText(*world, "1002"), "Ccc-Ddd") << "the first record naming it";
  EXPECT_EQ(TrainRouteText(*world, "4711"), "");
}

TEST_F(TimetableTest, EnteredTrainsKeepTheLastFiftyNumbers) {
  // Each number takes five characters, so a text of 255 has room for 51. Dropping whole numbers
  // from the front keeps the length a multiple of five; of 70001 to 70060 the newest fifty begin
  // with 70011.
  for (int i = 1; i <= 60; ++i) RegisterEnteredTrain(*world, std::to_string(70000 + i));
  const PString<255>& entered = index().EnteredTrains;
  EXPECT_LE(entered.Length(), 255u);
  EXPECT_EQ(entered.Length() % 5, 0u);
  EXPECT_TRUE(entered.View().ends_with("70060"));
  EXPECT_FALSE(entered.Contains("70009"));
  EXPECT_TRUE(entered.Contains("70011"));
  // A short number is filled with blanks on the left to five characters, or the numbers after it
  // would no longer start at multiples of five.
  RegisterEnteredTrain(*world, "42");
  EXPECT_TRUE(entered.View().ends_with("   42"));

  ASSERT_TRUE(Load(File({Timed("1001", "0900")})));
  EXPECT_TRUE(index().EnteredTrains.Contains("   42")) << "kept between runs";
}

TEST_F(TimetableTest, ReadsTheAreaFolderWhateverTheCaseOfTheName) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "verno-timetable-file";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  world->paths.areaDir = dir;
  // No timetable is a valid state: the load succeeds, but TimetableLoaded stays false and the size
  // is 0.
  ASSERT_TRUE(LoadTimetable(*world, platform)) << "a missing file leaves the run without timetable";
  EXPECT_FALSE(index().TimetableLoaded);
  EXPECT_EQ(index().TimetableSize, 0);

  std::ofstream(dir / "gvd_q7.dat", std::ios::binary) << File({Timed("1001", "0900"), Timed("1003", "1000")});
  ASSERT_TRUE(LoadTimetable(*world, platform));
  EXPECT_TRUE(index().TimetableLoaded);
  EXPECT_EQ(index().TimedTrainCount, 2);

  // Opening the stream empties the old file first. Minute 90 is no time of day, so this load fails
  // and has to quote the lower-case name found in the folder.
  std::ofstream(dir / "gvd_q7.dat", std::ios::binary) << File({Timed("1001", "0990")});
  const Result bad = LoadTimetable(*world, platform);
  EXPECT_FALSE(bad);
  EXPECT_NE(bad.Message().find("gvd_q7.dat"), std::string::npos) << "the file as it is named";
  std::filesystem::remove_all(dir);
}

TEST_F(TimetableTest, LoadFromRecordOnlyOpensTheFile) {
  // The records can be read afterwards, but no index is built from them.
  world->shell.LoadFromRecord = true;
  ASSERT_TRUE(Load(File({Timed("1001", "0900")})));
  EXPECT_FALSE(index().TimetableLoaded);
  EXPECT_EQ(index().TimedTrainCount, 0);
  EXPECT_EQ(ReadTimetableRecord(*world, 0).substr(0, 5), " 1001");
}

TEST_F(TimetableTest, BadRecordsStopTheLoadNamingFileAndRecord) {
  const std::string good = Timed("1001", "0900").Bytes();
  std::string manyTimed;
  // 1002 trains are one more than the index holds: records 0 to 1000 fill it, and record 1001 is
  // the one reported.
  for (int i = 0; i < 1002; ++i) manyTimed += Timed(std::to_string(10000 + i), "1000").Bytes();
  struct Case {
    const char* what;
    std::string bytes;
    TimetableFaultKind kind;
    std::uint32_t record;
    const char* says;
  };
  // Most cases put a sound record first, so the fault has to be reported at record 1 and not at
  // the start of the file. The LF case keeps the length of 147 bytes, so only the line end can
  // give it away. A route fault is named by its column: the second group starts at 44 + 5 = 49.
  const Case cases[] = {
      {"record one character short", good + good.substr(1), TimetableFaultKind::Framing, 1, "145 znaků"},
      {"LF without CR", good + good.substr(0, 145) + "\n\n" + good, TimetableFaultKind::Framing, 1, "CR LF"},
      {"file cut inside a record", good + good.substr(0, 100), TimetableFaultKind::Framing, 1, "CR LF"},
      {"hour 24", good + Timed("1002", "2400").Bytes(), TimetableFaultKind::BadTime, 1, "\"2400\""},
      {"letter in a time", good + Timed("1002", "1a00").Bytes(), TimetableFaultKind::BadTime, 1, "hhmm"},
      {"lower-case start station", good + Timed("1002", "1000").Start('a').Bytes(),
       TimetableFaultKind::BadLetter, 1, "sloupci 16"},
      {"end station beyond Z", good + Timed("1002", "1000").End('[').Bytes(), TimetableFaultKind::BadLetter,
       1, "sloupci 18"},
      {"route letter", good + Timed("1002", "1000").Route("B0002#0500").Bytes(),
       TimetableFaultKind::BadLetter, 1, "sloupci 49"},
      {"start station the topology lacks", good + Timed("1002", "1000").Start('Q').Bytes(),
       TimetableFaultKind::UnknownStation, 1, "stanice Q"},
      {"running time not a number", good + Timed("1002", "1000").Route("B0x02").Bytes(),
       TimetableFaultKind::BadRouteNumber, 1, "\"0x\""},
      {"running time above 255", good + Timed("1002", "1000").Route("B0002CZ900").Bytes(),
       TimetableFaultKind::BadRouteNumber, 1, "\"Z9\""},
      {"timed train after the untimed block",
       good + Rec().Number("5").Time("9999").Start('A').Direction('S').Route("B0000").Bytes() +
           Timed("1002", "1000").Bytes(),
       TimetableFaultKind::TimedAfterUntimed, 2, "bez času"},
      {"a record that is no train among the timed ones",
       Rec().Number("POSUN").Bytes() + good + Timed("1003", "1000").Bytes(),
       TimetableFaultKind::NotTimedTrain, 0, "není vlak"},
      {"more timed trains than the index holds", manyTimed, TimetableFaultKind::TooManyTimed, 1001, "1001"},
  };
  for (const Case& c : cases) {
    // With true as the last argument the search has to give exactly one fault, the same one the
    // load then reports.
    const std::vector<TimetableFault> faults = FindTimetableFaults(world->layout, c.bytes, true);
    ASSERT_EQ(faults.size(), 1u) << c.what;
    EXPECT_EQ(faults[0].kind, c.kind) << c.what;
    EXPECT_EQ(faults[0].record, c.record) << c.what;

    const Result result = Load(c.bytes);
    EXPECT_FALSE(result) << c.what;
    const std::string message = Cp1250ToUtf8(result.Message());
    EXPECT_NE(message.find("GVD_Q7.DAT"), std::string::npos) << message;
    // The blank after the number matters: without it "záznam 1" would also be found in "záznam
    // 1001".
    EXPECT_NE(message.find("záznam " + std::to_string(c.record) + " "), std::string::npos) << message;
    EXPECT_NE(message.find(c.says), std::string::npos) << c.what << ": " << message;
    // A failed load leaves nothing half done: no index, no counts, and not even record 0 can be
    // read, although in most cases that record is sound.
    EXPECT_FALSE(index().TimetableLoaded) << c.what;
    EXPECT_EQ(index().TimedTrainCount, 0) << c.what;
    EXPECT_TRUE(index().TimedTrains.empty()) << c.what;
    EXPECT_EQ(ReadTimetableRecord(*world, 0), "") << c.what;
  }
}

TEST_F(TimetableTest, ListingFindsEveryFault) {
  // Hour 25 in record 0 and the lower-case end station in record 1 are two faults in different
  // records; the first must not end the search when every fault is asked for.
  const std::string bytes =
      File({Timed("1001", "2500"), Timed("1002", "1000").End('a'), Timed("1003", "1000")});
  EXPECT_EQ(FindTimetableFaults(world->layout, bytes).size(), 2u);
  EXPECT_TRUE(FindTimetableFaults(world->layout, File({Timed("1001", "0900")})).empty());
}

}  // namespace
}  // namespace verno

// The bundled area's working timetable and locomotive schedule, loaded as a run loads them.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "core/Files.h"
#include "core/Minutes.h"
#include "core/TextFields.h"
#include "data/Topology.h"
#include "platform/headless/HeadlessPlatform.h"
#include "sim/Trains.h"
#include "timetable/Timetable.h"
#include "timetable/TimetableCheck.h"
#include "timetable/TimetableLine.h"
#include "world/World.h"

namespace verno {
namespace {

// The path is built from a macro set by the build, so the tests do not depend on the directory
// they are started in.
const std::filesystem::path kArea = std::filesystem::path(VERNO_SOURCE_DIR) / "area" / "Q7";

class BundledTimetable : public ::testing::Test {
 protected:
  // LoadTopology receives only the world, so the area directory must be stored there first. The
  // start time 0800 is the basis of the cursor checks and of the arrival expected for untimed Mn
  // trains. A fatal failure here keeps the test body from running.
  void SetUp() override {
    world->paths.areaDir = kArea;
    ASSERT_TRUE(LoadTopology(*world));
    world->clock.StartTimeText = "0800";
    ComputeExtraTrainInterval(*world);
    const Result loaded = LoadTimetable(*world, platform);
    ASSERT_TRUE(loaded) << loaded.Message();
  }

  // Returns copies of the records of every day, in file index order from 0; tests that care about
  // the day filter them themselves.
  std::vector<std::string> Records() const {
    std::vector<std::string> r;
    for (std::uint32_t n = 0; n < world->timetable.TimetableSize; ++n)
      r.push_back(ReadTimetableRecord(*world, n));
    return r;
  }

  std::unique_ptr<World> world = std::make_unique<World>();
  HeadlessPlatform platform{HeadlessOptions{}};
};

TEST_F(BundledTimetable, LoadsWithTheIndexOfAWholeDay) {
  const TimetableState& t = world->timetable;
  EXPECT_TRUE(platform.messages().empty()) << "every train enters on its entry point's side";
  EXPECT_EQ(t.TimetableSize, 248);
  EXPECT_EQ(t.TrainRecordCount, 248);
  EXPECT_EQ(t.TimedTrainCount, 165);
  EXPECT_EQ(t.UntimedTrainCount, 20);
  // Timed records fill 0 to 164 and untimed ones 165 to 184, so 165 + 20 - 1 gives the last index.
  // Both counts together leave 63 of the 248 records outside.
  EXPECT_EQ(t.FirstTrainRecord, 0);
  EXPECT_EQ(t.FirstUntimedRecord, 165);
  EXPECT_EQ(t.UntimedCursor, 165);
  EXPECT_EQ(t.LastSevenRecord, 184);
  EXPECT_EQ(t.ExtraTrainClock, -9414);
  EXPECT_EQ(Columns(ReadTimetableRecord(*world, t.DelayCursor), kTimeColumn, 4), "0810");
  // Times are four digits with leading zeros, so comparing them as text gives the order of the
  // clock.
  EXPECT_GE(t.TimedTrains[t.NextTimedTrain].Time.View(), "0759");
  EXPECT_TRUE(CheckTimetableFiles(world->layout, kArea)) << "areatool check area/Q7";
}

TEST_F(BundledTimetable, UsesEveryCategoryDayCodeAndMark) {
  std::set<std::string> categories, days, marks;
  for (const std::string& r : Records()) {
    std::string category = Columns(r, kCategoryColumn, 4);
    // The 'z' must go before the 'M' is cut off, since cutting moves it out of the fourth place:
    // "MOsz" becomes "MOs " and then "Os". Mn is a category of its own and keeps its M.
    if (category[3] == 'z') category[3] = ' ';
    if (category[0] == 'M' && category[1] != 'n') category.erase(0, 1);
    categories.insert(std::string(Trim(category)));
    days.insert(std::string(1, Column(r, kDayCodeColumn)));
    const char mark = Column(r, kSpecialMarkColumn);
    // Letters are reduced to one entry for capitals and one for small letters; other marks are
    // kept as they are.
    if (mark != ' ')
      marks.insert(std::string(1, mark >= 'A' && mark <= 'Z'   ? 'A'
                                  : mark >= 'a' && mark <= 'z' ? 'a'
                                                               : mark));
    if (Column(r, kCrewChangeColumn) == 'o') marks.insert("crew");
    if (Column(r, kNumberColumn) == '7') marks.insert("light engine");
  }
  for (std::string_view code :
       {"SC", "EN", "EC", "IC", "Ex", "R", "Sp", "Os", "Sv", "Nex", "Rn", "Vn", "Pn", "Mn", "Pv", "Lv"})
    EXPECT_TRUE(categories.count(std::string(code))) << code;
  // Unlike the category check, these comparisons also fail on a code that is not in the list.
  EXPECT_EQ(days, (std::set<std::string>{" ", "8", "9", "A", "B", "C", "D", "P"}));
  EXPECT_EQ(marks, (std::set<std::string>{"!", "1", "A", "a", "crew", "light engine"}));
}

TEST_F(BundledTimetable, TrainsThatTurnFindTheTrainTheyBecome) {
  int continuations = 0;
  for (int day = 1; day <= 7; ++day) {
    // FindTrainLine takes no day, so the day being tested is put into the settings before the
    // lookups.
    world->settings.DayOfWeek = static_cast<std::uint8_t>(day);
    for (const std::string& r : Records()) {
      const std::string next = Columns(r, kNextNumberColumn, kNumberWidth);
      // POSUN stands in the next number columns without being a train number, so there is nothing
      // to look up.
      if (Trim(next).empty() || next == "POSUN" ||
          !RunsOnDay(day, Column(r, kDayCodeColumn), DayCheck::OnDemandRuns))
        continue;
      const std::string found = FindTrainLine(*world, next);
      ASSERT_FALSE(found.empty()) << "train" << r.substr(0, 5) << " continues as " << next << " on day "
                                  << day;
      EXPECT_EQ(Columns(found, kNumberColumn, kNumberWidth), next);
      EXPECT_EQ(Column(found, kStartStationColumn), ' ') << next << " starts in the area";
      EXPECT_EQ(Column(found, kRouteColumn), Column(r, kTurnStationColumn))
          << next << " starts at the turn station";
      ++continuations;
    }
  }
  // Guards against a loop that skips every record and so passes without checking anything.
  EXPECT_GT(continuations, 7 * 45);
}

TEST_F(BundledTimetable, EveryTrainCanBeCreatedAndReachesItsEndStation) {
  world->trains.TrainTable.Allocate(1);
  for (const std::string& r : Records()) {
    // The table has a single slot, so it must be emptied before each record; otherwise CreateTrain
    // would return 0 from the second one on.
    ClearTrain(*world, 1);
    const std::uint16_t k = CreateTrain(*world, r);
    ASSERT_EQ(k, 1);
    const char end = Column(r, kEndStationColumn);
    const std::string arrival = ScheduledTime(*world, k, end, ScheduledAt::Arrival);
    if (Column(r, kTimeColumn) == '9') {
      // an untimed shunting train is due whenever it comes, other extra trains have no times
      EXPECT_EQ(arrival, Columns(r, kCategoryColumn, 2) == "Mn" ? "0800" : "****") << r.substr(0, 5);
    } else {
      EXPECT_EQ(arrival.size(), 4u) << r.substr(0, 5);
      EXPECT_LE(MinutesBetween(Columns(r, kTimeColumn, 4), arrival), 60)
          << r.substr(0, 5) << " arrives " << arrival;
    }
    // Numbers are right-aligned, and a blank sorts before a digit, so " 1234" compares as less
    // than "30000" just as the values do.
    if (Column(r, kNumberColumn) != '7' && Columns(r, kNumberColumn, kNumberWidth) < "30000") {
      EXPECT_LT(TrainClass(r), 8) << r.substr(0, 5) << " scores as a passenger train";
    }
  }
}

TEST_F(BundledTimetable, TheLocomotiveScheduleBringsLocomotivesBeforeTheirTrainsLeave) {
  // A missing file gives no lines at all, which the count at the end then catches.
  const std::string text = ReadWholeFile(kArea / "HDKVQ7.TXT").value_or("");
  int entries = 0;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    // Steps over the line break. After a last line without one this lies past the end of the text
    // and ends the loop.
    at = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() <= 3 || line[0] != '/') continue;
    std::string_view rest = std::string_view(line).substr(1);
    // Each NextField call takes one field off the front of rest, so time, number and days must be
    // read in this order.
    const std::string time(NextField(rest)), number = PadLeft(NextField(rest), kNumberWidth);
    // The added blank gives an entry without a days field the day code ' ' to read.
    const char days = std::string(NextField(rest)).append(" ")[0];
    // Finds the first day on which the entry applies; day 7 is taken untested when 1 to 6 do not
    // fit.
    int day = 1;
    while (day < 7 && !RunsOnDay(day, days, DayCheck::OnDemandSkipped)) ++day;
    world->settings.DayOfWeek = static_cast<std::uint8_t>(day);
    const std::int32_t record = FindTrainRecord(*world, number);
    // A negative index must stop the test here, because the cast below would turn it into a huge
    // record number.
    ASSERT_GE(record, 0) << line;
    const std::string train = ReadTimetableRecord(*world, static_cast<std::uint32_t>(record));
    EXPECT_EQ(Column(train, kStartStationColumn), ' ') << number << " starts in the area";
    // The lead runs from the locomotive's time to the train's: 0810 and 0830 would give 20, inside
    // the limits of 15 and 30.
    const int lead = MinutesBetween(time, Columns(train, kTimeColumn, 4));
    EXPECT_GE(lead, 15) << line;
    EXPECT_LE(lead, 30) << line;
    ++entries;
  }
  EXPECT_EQ(entries, 13);
}

}  // namespace
}  // namespace verno

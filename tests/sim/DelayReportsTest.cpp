/*
 * Runs the delay report step over small timetables and checks which late trains it announces and
 * when. A test loads its records, sets delays on the resulting index entries, places DelayCursor
 * and then steps at chosen clock times. Notices are read back from the step trace, which is
 * emptied on each reading, so every check sees only what came since the last one. Loading has to
 * come before setting delays, since the entries are looked up by number.
 */
#include "sim/DelayReports.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SimFixture.h"
#include "core/Cp1250.h"
#include "core/SimTime.h"

namespace verno {
namespace {

using testing::File;
using testing::Rec;

Rec Timed(const char* number, const char* time) {
  return Rec().Number(number).Time(time).Category("Os  ").Start('A').Direction('S').Route("A0001B1000");
}

class DelayReportsTest : public testing::SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    world->shell.trace.enabled = true;
    // Puts the clock beyond the opening moments of a run, in which the step gives no notice.
    world->clock.SimTime = kRunStartTime + 1000;
  }

  // The index entry of the train: this run's delay and whether it runs today.
  void Give(const char* number, int delay, bool runs = true) {
    const int i = FindTimedTrain(*world, number);
    // A negative index means the number is not in the timetable. The assertion leaves only this
    // helper, so the test itself goes on.
    ASSERT_GE(i, 0) << number;
    world->timetable.TimedTrains[static_cast<std::size_t>(i)].Delay = static_cast<std::uint8_t>(delay);
    world->timetable.TimedTrains[static_cast<std::size_t>(i)].RunsToday = runs ? 1 : 0;
  }

  // The notices given since the last call, UTF-8.
  std::vector<std::string> Notices() {
    std::vector<std::string> notices;
    constexpr std::string_view kNotice = "AddEventLine ";
    for (const std::string& step : world->shell.trace.steps)
      if (step.starts_with(kNotice)) notices.push_back(Cp1250ToUtf8(step.substr(kNotice.size())));
    world->shell.trace.steps.clear();
    return notices;
  }

  // The step once a second, each at the clock of hhmm given.
  void StepAt(const char* hhmm, int seconds = 1) {
    SetClock(hhmm);
    // Each call deals with at most one record, so passing several records at one clock time takes
    // as many steps.
    for (int i = 0; i < seconds; ++i) DelayReportStep(*world, platform);
  }
};

using Notes = std::vector<std::string>;

TEST(DelayNotice, NamesTheNumberWithoutBlanksAndTheMinutes) {
  EXPECT_EQ(Cp1250ToUtf8(DelayNoticeText("  123", 7)), "ZPOŽDĚNÍ: VL.123 +7 MIN.");
  EXPECT_EQ(Cp1250ToUtf8(DelayNoticeText("54321", 12)), "ZPOŽDĚNÍ: VL.54321 +12 MIN.");
}

TEST_F(DelayReportsTest, ALateTimedTrainIsAnnouncedTenMinutesAheadOnce) {
  LoadTimetable(File({Timed("1234", "1030"), Timed("1236", "1200")}));
  Give("1234", 7);
  Give("1236", 0);
  world->timetable.DelayCursor = 0;
  StepAt("1019", 5);
  EXPECT_EQ(Notices(), Notes{}) << "at 10:19 the notice time has not come";
  EXPECT_EQ(world->timetable.DelayCursor, 0) << "the cursor waits at the record";
  // The notice time is the scheduled 10:30 less ten minutes; the delay of 7 does not move it.
  StepAt("1020");
  EXPECT_EQ(Notices(), Notes{"ZPOŽDĚNÍ: VL.1234 +7 MIN."});
  StepAt("1021", 5);
  EXPECT_EQ(Notices(), Notes{}) << "no second notice";
}

TEST_F(DelayReportsTest, NoNoticeForATrainInTheAreaOnTimeOrNotRunningToday) {
  LoadTimetable(
      File({Timed("1234", "1030"), Timed("1236", "1030"), Timed("1238", "1030"), Timed("1240", "1030")}));
  Give("1234", 5);
  Give("1236", 0);
  Give("1238", 5, false);
  Give("1240", 5);
  world->layout.StationTracks[1].TrainIndex = Create(Timed("1234", "1030"));  // it stands on A1
  world->timetable.DelayCursor = 0;
  // Four steps for four records. The notice for 1240, the last one, shows that the cursor got past
  // the three silent trains.
  StepAt("1025", 4);
  EXPECT_EQ(Notices(), Notes{"ZPOŽDĚNÍ: VL.1240 +5 MIN."});
}

TEST_F(DelayReportsTest, ARecordLongPastAndTheFirstSecondsOfARunGiveNoNotice) {
  LoadTimetable(File({Timed("1234", "0900"), Timed("1236", "1030")}));
  Give("1234", 5);
  Give("1236", 5);
  world->timetable.DelayCursor = 0;
  StepAt("1020");
  EXPECT_EQ(Notices(), Notes{}) << "its notice time lies 70 minutes back";
  EXPECT_EQ(world->timetable.DelayCursor, 1);
  // At 10:20 the 10:30 record is due, so only the early SimTime keeps it silent. The cursor still
  // moves on.
  world->clock.SimTime = kRunStartTime + 100;
  StepAt("1020");
  EXPECT_EQ(Notices(), Notes{}) << "15 simulated seconds into the run";
  EXPECT_EQ(world->timetable.DelayCursor, 0) << "after the last timed record the cursor starts again";
}

TEST_F(DelayReportsTest, AFreshStartAnnouncesTheTrainsExpectedWithinFiftyMinutes) {
  LoadTimetable(
      File({Timed("1238", "0955"), Timed("1234", "1045"), Timed("1236", "1045"), Timed("1240", "1055")}));
  Give("1234", 3);  // expected 10:48
  Give("1236", 6);  // expected 10:51: at 10:35, by the regular step
  Give("1238", 8);  // due before the start
  Give("1240", 1);  // due 55 minutes on
  SetClock("1000");
  // The fifty minutes apply to schedule plus delay: from 10:00, 10:45 + 3 is within them and 10:45
  // + 6 is not.
  InitialDelayReports(*world, platform);
  EXPECT_EQ(Notices(), Notes{"ZPOŽDĚNÍ: VL.1234 +3 MIN."});

  // Entry 2 is 1236, behind 09:55 and the first 10:45 record. Its notice time is 10:35, so the
  // cursor waits there at 10:34.
  world->timetable.DelayCursor = 2;
  StepAt("1034");
  EXPECT_EQ(Notices(), Notes{});
  StepAt("1035");
  EXPECT_EQ(Notices(), Notes{"ZPOŽDĚNÍ: VL.1236 +6 MIN."});
}

}  // namespace
}  // namespace verno

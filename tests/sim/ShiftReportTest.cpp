/*
 * Checks the text of the end-of-shift report and the file it is written to. The fixture fills a
 * World by hand, with no simulation run; the tests compare the whole text built from it, or empty
 * parts of it first and look for the fallback lines. The file test takes the built text as its
 * reference, so the wording is pinned down in one place.
 */
#include "sim/ShiftReport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/Files.h"
#include "sim/Scoring.h"
#include "world/World.h"

namespace verno {
namespace {

using enum PenaltyCase;

PenaltyEntry Entry(const char* train, PenaltyCase reason, std::int32_t change) {
  PenaltyEntry e;
  e.Train = train;
  e.Reason = reason;
  e.ScoreChange = change;
  return e;
}

// A shift from 22:30 on New Year's Eve to a quarter past midnight: five score entries and twelve
// trains, whose delays grew by the minutes of kGains (one ran early).
class ShiftReportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ShiftRecord& s = world.trains.shift;
    s.StartYear = 2026;
    s.StartMonth = 12;
    s.StartDay = 31;
    s.StartTime = "2230";
    // One midnight passed carries the end from 31 December 2026 to 1 January 2027, so day, month
    // and year all have to roll over.
    world.clock.MidnightsPassed = 1;
    world.clock.SimTimeText = "00:15:20";
    world.trains.ScoreObtained = 27;
    world.trains.ScorePossible = 35;
    // The two DelayIncrease entries, -9 and -6, become one report line, 2x and -15. The last two
    // entries print in the opposite order, so the reasons do not follow the order of recording.
    s.Penalties = {Entry("581", DelayIncrease, -9), Entry("5401", NoPlatform, -6),
                   Entry("583", DelayIncrease, -6), Entry("", ClosureGranted, 50),
                   Entry("5403", EmergencyShortening, -20)};
    // Train 5401 + 2 * i gains kGains[i] minutes: index 2 is 5405 with 11. The gains 1, 0 and -3
    // fall outside the ten listed, and the tie at 5 stays in booking order, 5407 before 5423.
    const int kGains[] = {3, 0, 11, 5, 1, 8, 2, 9, 4, 10, 6, 5, -3};
    for (int i = 0; i < static_cast<int>(std::size(kGains)); ++i) {
      TrainBooking b;
      b.Train = std::to_string(5401 + 2 * i);
      // The first train has no entry time, which prints as dashes but does not keep it out of the
      // ranking.
      if (i > 0) b.EnteredAt = "22:40:00";
      b.LeftAt = "23:10:00";
      b.DelayIn = 4;
      b.DelayOut = 4 + kGains[i];
      s.Bookings.push_back(b);
    }
  }
  World world;
};

TEST_F(ShiftReportTest, GivesTheShiftTheScoreThePenaltiesByReasonAndTheTenTrainsThatGainedMostDelay) {
  EXPECT_EQ(ShiftReportText(world),
            "SMĚNA VÝPRAVČÍHO, VERNO-7\n"
            "Oblast: Q7\n"
            "Začátek: 2026-12-31 22:30\n"
            "Konec: 2027-01-01 00:15:20\n"
            "Body: 27 z 35 (77,14%)\n"
            "Odbavené vlaky: 13\n"
            "\n"
            "Srážky a přídavky podle příčin:\n"
            "  nárůst zpoždění v oblasti: 2x, -15 b.\n"
            "  zastavení na koleji bez nástupiště: 1x, -6 b.\n"
            "  nouzové zkrácení vlaku: 1x, -20 b.\n"
            "  povolená výluka traťové koleje: 1x, +50 b.\n"
            "\n"
            "Vlaky s největším nárůstem zpoždění v oblasti:\n"
            "  VL.5405: vjezd 22:40:00 (+4 min.), odjezd 23:10:00 (+15 min.), nárůst 11 min.\n"
            "  VL.5419: vjezd 22:40:00 (+4 min.), odjezd 23:10:00 (+14 min.), nárůst 10 min.\n"
            "  VL.5415: vjezd 22:40:00 (+4 min.), odjezd 23:10:00 (+13 min.), nárůst 9 min.\n"
            "  VL.5411: vjezd 22:40:00 (+4 min.), odjezd 23:10:00 (+12 min.), nárůst 8 min.\n"
            "  VL.5421: vjezd 22:40:00 (+4 min.), odjezd 23:10:00 (+10 min.), nárůst 6 min.\n"
            "  VL.5407: vjezd 22:40:00 (+4 min.), odjezd 23:10:00 (+9 min.), nárůst 5 min.\n"
            "  VL.5423: vjezd 22:40:00 (+4 min.), odjezd 23:10:00 (+9 min.), nárůst 5 min.\n"
            "  VL.5417: vjezd 22:40:00 (+4 min.), odjezd 23:10:00 (+8 min.), nárůst 4 min.\n"
            "  VL.5401: vjezd --:--:-- (+4 min.), odjezd 23:10:00 (+7 min.), nárůst 3 min.\n"
            "  VL.5413: vjezd 22:40:00 (+4 min.), odjezd 23:10:00 (+6 min.), nárůst 2 min.\n");
}

TEST_F(ShiftReportTest, AnEmptyShiftSaysSo) {
  world.trains.shift.Penalties.clear();
  world.trains.shift.Bookings.clear();
  // With 0 points possible the share has to come out as 0,00 and not as a division by zero.
  world.trains.ScoreObtained = 0;
  world.trains.ScorePossible = 0;
  const std::string text = ShiftReportText(world);
  EXPECT_NE(text.find("Body: 0 z 0 (0,00%)\nOdbavené vlaky: 0\n"), std::string::npos) << text;
  EXPECT_NE(text.find("podle příčin:\n  žádné\n\n"), std::string::npos) << text;
  EXPECT_TRUE(text.ends_with("v oblasti:\n  žádné\n")) << text;
}

TEST_F(ShiftReportTest, IsWrittenToTheWorkFolderUnderTheSimulatedStart) {
  EXPECT_EQ(ShiftReportFileName(world.trains.shift), "smena-2026-12-31-2230.txt");
  world.paths.workDir =
      std::filesystem::temp_directory_path() / ("verno-shift-" + std::to_string(::getpid()));
  std::filesystem::create_directories(world.paths.workDir);
  ASSERT_TRUE(WriteShiftReport(world));
  EXPECT_EQ(ReadWholeFile(world.paths.workDir / "smena-2026-12-31-2230.txt"), ShiftReportText(world));
  // Removed before the last call, which has to fail because the writer does not create a missing
  // folder.
  std::filesystem::remove_all(world.paths.workDir);
  EXPECT_FALSE(WriteShiftReport(world)) << "a work folder that is gone";
}

}  // namespace
}  // namespace verno

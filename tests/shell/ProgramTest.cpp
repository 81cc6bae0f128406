/*
 * Runs the complete program through RunProgram on a headless world and platform, then checks what
 * the run left behind. Each test first prepares the run: a simulated time limit, a script, a
 * display or a timed window event. RunProgram returns only when the run has ended, so the checks
 * follow it. They read its return value, the clock and settings in the world, the messages and
 * title on the platform, and the trace of calls that the fixture searches with Count, IndexOf and
 * Only.
 */
#include "shell/Program.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "ShellFixture.h"
#include "core/Cp1250.h"
#include "shell/ExitStatus.h"

namespace verno {
namespace {

using testing::HeadlessRun;

TEST(Program, AHeadlessRunGoesThroughTheRunSequenceToItsLimit) {
  HeadlessRun run;
  // Simulated time counts in tenths of a second from kRunStartTime, so five times kTenthsPerMinute
  // ends this 08:00 run at 08:05:00.
  run.world->shell.limit.simTime = kRunStartTime + 5 * kTenthsPerMinute;
  EXPECT_EQ(RunProgram(*run.world, *run.platform), 0);

  const ClockState& s = run.world->clock;
  EXPECT_EQ(s.SimTimeText, "08:05:00");
  EXPECT_EQ(s.StartTimeText, "0805");
  EXPECT_EQ(s.RunMinutes, 5);
  EXPECT_EQ(run.world->settings.DayOfWeek, 1) << "today's day of week: Monday";
  EXPECT_EQ(run.platform->title(), "VERNO-7  08:05:00");
  EXPECT_TRUE(run.platform->TerminationRequested());
  EXPECT_EQ(run.Count("OpenJournal"), 1);
  // Only reduces the trace to the names given and keeps the order and repeats. RedrawPanel is
  // therefore named once in the filter but expected twice, before DrawMapTabs and after
  // SkipLocoSchedule.
  EXPECT_EQ(run.Only({"CheckDataFiles",
                      "OpenJournal",
                      "ResetRouteTables",
                      "ReadSettingsFile",
                      "LoadTopology",
                      "ComputeExtraTrainInterval",
                      "OpenStartPanel",
                      "ConfirmStartPanel",
                      "DrawMapTabs",
                      "LoadLocoSchedule",
                      "LoadTimetable",
                      "SkipLocoSchedule",
                      "RedrawPanel",
                      "LoadSituation",
                      "AddStartExtras",
                      "InitialDelayReports",
                      "ClearPendingCommand",
                      "ResetCommandInput",
                      "ShowLevelCrossingStates",
                      "ClearPendingMessage",
                      "WriteShiftReport",
                      "CloseJournal",
                      "FreeTopology",
                      "FreeRouteTables"}),
            (std::vector<std::string>{"CheckDataFiles",      "OpenJournal",
                                      "ResetRouteTables",    "ReadSettingsFile",
                                      "LoadTopology",        "ComputeExtraTrainInterval",
                                      "OpenStartPanel",      "ConfirmStartPanel",
                                      "RedrawPanel",         "DrawMapTabs",
                                      "LoadLocoSchedule",    "LoadTimetable",
                                      "SkipLocoSchedule",    "RedrawPanel",
                                      "LoadSituation",       "AddStartExtras",
                                      "InitialDelayReports", "ClearPendingCommand",
                                      "ResetCommandInput",   "ShowLevelCrossingStates",
                                      "ClearPendingMessage", "WriteShiftReport",
                                      "CloseJournal",        "FreeTopology",
                                      "FreeRouteTables"}));
  // A save every simulated minute, on the first second pulse after the minute: the run starts
  // 0.3 s into a wall-clock second (after the data check's pauses), so the fifth minute's save
  // would come after the limit.
  EXPECT_EQ(run.Count("SaveState automatic"), 4);
  EXPECT_EQ(run.Count("SaveState at end"), 0);
  // The shift report is named by the simulated start: the run begins on 5 January at 08:00.
  const std::string report = "smena-2026-01-05-0800.txt";
  EXPECT_TRUE(std::filesystem::exists(run.world->paths.workDir / report)) << report;
}

// The minutes are dropped and an odd hour goes down to the even one before it: 23:37 gives a start
// at 22:00.
TEST(Program, AFreshStartBeginsOnTheEvenHourTakenFromTheWallClock) {
  HeadlessRun run("2026-01-11 23:37:12");
  // kRunStartTime is the same whatever the start hour: one minute after it is 22:01:00 here and
  // 08:01:00 in a run that begins at 08:00.
  run.world->shell.limit.simTime = kRunStartTime + kTenthsPerMinute;
  EXPECT_EQ(RunProgram(*run.world, *run.platform), 0);
  EXPECT_EQ(run.world->shell.StartHour, 22);
  EXPECT_EQ(run.world->clock.SimTimeText, "22:01:00");
  EXPECT_EQ(run.world->settings.DayOfWeek, 7) << "11 January 2026 is a Sunday";
}

TEST(Program, ScriptStartEventsComeBeforeThePanelIsConfirmedAndTimedOnesOnTheClock) {
  const auto shot = std::filesystem::temp_directory_path() / "verno-program-test.png";
  // A picture left by an earlier run would satisfy the exists check below, so it goes first.
  std::filesystem::remove(shot);
  HeadlessRun run("2026-01-05 08:00:00",
                  "start key F1\n"
                  "start panel set SpinEdit2 3\n"
                  "08:00:30 mouse right 10 20 shift\n"
                  "08:00:30 key F2 alt\n"
                  "08:00:45 screenshot " +
                      shot.string() + "\n");
  // The limit of one minute lies after the last timed event at 08:00:45, so the whole script is
  // played.
  run.world->shell.limit.simTime = kRunStartTime + kTenthsPerMinute;
  EXPECT_EQ(RunProgram(*run.world, *run.platform), 0);

  const auto confirm = run.IndexOf("ConfirmStartPanel");
  // F1 without a modifier is traced as 112 and 0, F2 with alt as 113 and 8. Start events carry no
  // simulated time that the test relies on, so the search text stops at the @.
  EXPECT_LT(run.IndexOf("OnKeyDown 112 0 @"), confirm);
  EXPECT_LT(run.IndexOf("PanelScriptEvent set SpinEdit2 3"), confirm);
  EXPECT_GT(run.IndexOf("OnMouseDown 2 1 10 20 @08:00:30"), confirm);
  EXPECT_LT(run.IndexOf("OnMouseDown 2 1 10 20 @08:00:30"), run.IndexOf("OnKeyDown 113 8 @08:00:30"))
      << "events in file order";
  // IndexOf gives the trace's size for an entry it does not find. Being below the size shows that
  // the key event arrived, and the check before it then shows the same for the mouse event.
  EXPECT_LT(run.IndexOf("OnKeyDown 113 8 @08:00:30"), static_cast<std::ptrdiff_t>(run.trace().size()));
  EXPECT_EQ(run.world->shell.MouseX, 10) << "a click comes where the pointer moved";
  EXPECT_EQ(run.world->shell.MouseY, 20);
  EXPECT_TRUE(std::filesystem::exists(shot));
  std::filesystem::remove(shot);
}

// A signal command of the script reaches the signal named with or without its station letter; a
// name the area does not have (or has at several stations) ends the program as a bad script.
TEST(Program, ScriptSignalCommandsFindTheirSignalOrEndTheRun) {
  // The first two commands find their signal, the third is ambiguous and ends the run, and the
  // fourth is never reached.
  HeadlessRun run("2026-01-05 08:00:00",
                  "08:00:10 signal RC AL3\n"
                  "08:00:20 signal STŮJ CSe1\n"
                  "08:00:30 signal DN L3\n"
                  "08:00:40 signal AS AL1\n");
  run.world->shell.limit.simTime = kRunStartTime + kTenthsPerMinute;
  EXPECT_EQ(RunProgram(*run.world, *run.platform), kExitWrongArguments);
  EXPECT_LT(run.IndexOf("SignalCommand RC 1001 @08:00:10"), static_cast<std::ptrdiff_t>(run.trace().size()));
  EXPECT_LT(run.IndexOf("SignalCommand STŮJ 2001 @08:00:20"),
            static_cast<std::ptrdiff_t>(run.trace().size()));
  // An index equal to the trace's size means not found: the ambiguous command reached no signal.
  EXPECT_EQ(run.IndexOf("SignalCommand DN"), static_cast<std::ptrdiff_t>(run.trace().size()))
      << "L3 is at several stations";
  // Of the four script lines only the one for 08:00:40 is left over; the bad line itself counts as
  // taken.
  EXPECT_EQ(run.platform->LeftOverScript().count, 1u) << "the run ended at the bad line";
  EXPECT_LT(run.world->clock.SimTime, kRunStartTime + kTenthsPerMinute);
}

TEST(Program, ASecondActivationNeverStartsASecondLoop) {
  HeadlessRun run;
  run.world->shell.limit.simTime = kRunStartTime + kTenthsPerMinute;
  // The time is on the platform's own millisecond clock, so the second activation arrives five
  // seconds later, while RunProgram is already at work.
  run.platform->ActivateAt(run.platform->nowMilliseconds() + 5000);
  EXPECT_EQ(RunProgram(*run.world, *run.platform), 0);
  EXPECT_EQ(run.Count("OpenJournal"), 1);
  EXPECT_EQ(run.Count("CloseTextWindows"), 1);
  EXPECT_TRUE(run.platform->TerminationRequested());
  EXPECT_EQ(run.world->clock.SimTimeText, "08:01:00") << "the running loop went on to its end";
}

TEST(Program, ClosingTheWindowDuringTheDataCheckStartsNoRun) {
  HeadlessRun run;
  // Three seconds fall within the data check, whose pauses take some ten seconds. No time limit is
  // set, so the close alone ends the program, and it still returns 0.
  run.platform->CloseAt(run.platform->nowMilliseconds() + 3'000);
  EXPECT_EQ(RunProgram(*run.world, *run.platform), 0);
  EXPECT_TRUE(run.world->shell.ProgramEnded);
  EXPECT_EQ(run.Count("CheckDataFiles"), 1);
  EXPECT_EQ(run.Count("OpenJournal"), 0);
}

TEST(Program, ClosingTheWindowEndsTheProgram) {
  HeadlessRun run;
  // The data check screen takes some ten seconds of its pauses; the run starts after it.
  run.platform->CloseAt(run.platform->nowMilliseconds() + 15'000);
  EXPECT_EQ(RunProgram(*run.world, *run.platform), 0);
  EXPECT_TRUE(run.world->shell.ProgramEnded);
  EXPECT_EQ(run.Count("OpenJournal"), 1);
  EXPECT_EQ(run.Count("CloseJournal"), 1);
  // The close comes at 15 s and the data check takes about ten of them, which leaves some five
  // seconds of run. That is below the 100 tenths allowed here.
  EXPECT_LT(run.world->clock.SimTime, kRunStartTime + 100);
}

// A failed start check gives one message and the return value 1, and the journal is never opened.
TEST(Program, StartChecksShowTheirMessagesAndStartNoRun) {
  struct Case {
    DisplayInfo display;
    bool mouse;
    const char* text;
    const char* caption;
    // Whether the platform is also asked to terminate: the display checks do so, the missing mouse
    // does not.
    bool terminates;
  };
  // Each row breaks a start condition: no mouse on a display that fits, a display too small in
  // both directions, one a single line too low, and one with only 8 bits of colour.
  const Case cases[] = {
      {{1024, 768, 32}, false, "Chyba instalace myši, program nelze spustit.", "Verno-7", false},
      {{640, 480, 32},
       true,
       "Chyba v nastavení obrazovky - nízký počet barev",
       "Test grafiky 800 x 600",
       true},
      {{800, 599, 32},
       true,
       "Chyba v nastavení obrazovky - nízký počet barev",
       "Test grafiky 800 x 600",
       true},
      {{1024, 768, 8}, true, "Chyba v nastavení obrazovky", "Test grafiky 800 x 600", true},
  };
  for (const Case& c : cases) {
    HeadlessRun run("2026-01-05 08:00:00", "", c.display, c.mouse);
    EXPECT_EQ(RunProgram(*run.world, *run.platform), 1) << c.text;
    // An ASSERT, because the next lines read messages()[0], which must exist.
    ASSERT_EQ(run.platform->messages().size(), 1u) << c.text;
    EXPECT_EQ(run.platform->messages()[0].text, c.text);
    EXPECT_EQ(run.platform->messages()[0].caption, c.caption);
    EXPECT_EQ(run.Count("OpenJournal"), 0) << c.text;
    EXPECT_EQ(run.platform->TerminationRequested(), c.terminates) << c.text;
  }
}

// The lower bound of the display check: 800 x 600 with 16 bits passes, while the test above has
// 800 x 599 refused.
TEST(Program, TheSmallestDisplayThatFitsStartsARun) {
  HeadlessRun run("2026-01-05 08:00:00", "", DisplayInfo{800, 600, 16});
  // Ten tenths make one simulated second, enough to show that the run started.
  run.world->shell.limit.simTime = kRunStartTime + 10;
  EXPECT_EQ(RunProgram(*run.world, *run.platform), 0);
  EXPECT_TRUE(run.platform->messages().empty());
  EXPECT_EQ(run.world->shell.ColourDepth, 16);
}

}  // namespace
}  // namespace verno

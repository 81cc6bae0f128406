/*
 * Drives the main loop on a headless platform whose clock moves only when the loop waits, so runs
 * are exact and repeatable. Steps and pumps leave their names in a trace, and most tests compare
 * that trace, its counts or the final clock with what is expected. RunTick is tested alone for its
 * order and RunPassLoop for pace, pausing and ending. PrepareRun comes before either of them, and
 * RunPassLoop needs a limit or a closing time set beforehand, or it would not return.
 */
#include "shell/MainLoop.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "ShellFixture.h"
#include "screen/Draw.h"
#include "screen/Palette.h"
#include "shell/Clock.h"
#include "shell/TickSteps.h"

namespace verno {
namespace {

using testing::HeadlessRun;

// The order of a tick's steps, with the pumps between them.
const std::vector<std::string> kTickStart = {
    "RunTick",
    "PumpOnce",
    "AdvanceSimClock",
    "PumpOnce",
    "HoverStep",
    "PumpOnce",
    "AdvancePoints",
    "PumpOnce",
    "RunBlockSections",
    "PumpOnce",
    "BlinkCloseUpLamps",
    "PumpOnce",
    "BlinkCrossingLamps",
    "PumpOnce",
    "RefreshCloseUp",
    "PumpOnce",
    "WorkStacks",
    "PumpOnce",
    "ApproachStep",
    "PumpOnce",
    "RearmStep",
    "PumpOnce",
    "StartRoutes",
    "PumpOnce",
    "AdvanceTrainRoutes",
    "PumpOnce",
    "BlockAheadStep",
    "PumpOnce",
    "AdvanceShuntRoutesH",
    "PumpOnce",
    "AdvanceShuntRoutesP",
    "PumpOnce",
    "ExpireInfoBox",
    "PumpOnce",
    "ExpireTrainWindow",
    "PumpOnce",
    "ExpireCloseUp",
    "PumpOnce",
    "ExpireCommandLine",
    "PumpOnce",
    "ExpireDeparturesList",
    "PumpOnce",
    "CouplingStep",
    "PumpOnce",
    "SeedRandom",
    "PumpOnce",
    "TrainEntryStep",
    "HandlePendingClick",
    "PumpOnce",
    "OfferStep",
};
// These steps follow each other without a pump, so no key or click can arrive between them.
const std::vector<std::string> kSecondBlock = {
    "OverdueDepartureStep", "EmergencyReversalStep", "StandingStep",     "ClosureStep",
    "DelayReportStep",      "ResetFreeTrackLengths", "LineClosureTimer", "RouteCrossingRequests",
    "ClearingChecks",       "CrossingStateStep",     "RefreshAspects",   "BoundaryVanishStep",
    "PostTimeoutStep",      "PostWorkStep",          "LocoScheduleStep", "ReminderStep",
};

// Written out by hand, independently of the tick table. The pumps do not depend on the pulse: with
// or without the second's steps a tick has 29 of them. The automatic save stands inside the block
// of the second, after the reminders and before the board is purged.
std::vector<std::string> ExpectedTick(bool secondPulse, bool autosave) {
  std::vector<std::string> v = kTickStart;
  if (secondPulse) v.push_back("DrawRequestBoxes");
  for (const char* s :
       {"PumpOnce", "CountdownStep", "PumpOnce", "BlinkLevelCrossings", "PumpOnce", "PumpOnce"}) {
    v.push_back(s);
  }
  if (secondPulse) {
    v.insert(v.end(), kSecondBlock.begin(), kSecondBlock.end());
    if (autosave) v.push_back("SaveState automatic");
    v.push_back("PurgeBoardEntries");
  }
  v.push_back("PumpOnce");
  v.push_back("RefreshOccupancyIndication");
  return v;
}

// The trace the tick table gives: the first pump, then each due step's name and its pumps.
std::vector<std::string> TableTick(bool secondPulse, bool autosave) {
  std::vector<std::string> v = {"RunTick", "PumpOnce"};
  // The pumps are added even for a step that is not due; only its name is left out. The number of
  // pump points per tick is therefore constant, which the script tests below rely on.
  for (const TickStep& step : TickSteps()) {
    const bool due = step.when == TickWhen::EveryTick ||
                     (step.when == TickWhen::SecondPulse && secondPulse) ||
                     (step.when == TickWhen::AutosaveDue && autosave);
    if (due) v.emplace_back(step.name);
    v.insert(v.end(), static_cast<std::size_t>(step.pumps), "PumpOnce");
  }
  return v;
}

TEST(RunTick, StepsRunInTheirFixedOrder) {
  struct Case {
    bool secondPulse;
    std::int32_t simTime;  // the last autosave was at 650
  };
  // The save is due 600 tenths after the last one: 1249 is one short and 1250 just reaches it. At
  // 1300 it is overdue, but without the second pulse it still waits.
  for (const Case& c : {Case{false, 1300}, Case{true, 1249}, Case{true, 1250}}) {
    HeadlessRun run;
    run.PrepareRun();
    World& w = *run.world;
    w.clock.SimTime = c.simTime;
    // With nothing to catch up, AdvanceSimClock does not turn the second over, so no side effect
    // of a new second enters the trace.
    w.clock.LastClockUpdate = c.simTime;  // no simulated second is due
    w.clock.SecondPulse = c.secondPulse;
    RunTick(w, *run.platform);
    const bool autosave = c.secondPulse && c.simTime >= 1250;
    // The trace is held against the table and the table against the list written by hand. The
    // first shows that RunTick follows the table, the second that nobody has reordered the table
    // itself.
    EXPECT_EQ(run.trace(), TableTick(c.secondPulse, autosave)) << c.secondPulse << " " << c.simTime;
    EXPECT_EQ(TableTick(c.secondPulse, autosave), ExpectedTick(c.secondPulse, autosave))
        << "the table keeps the fixed order";
    EXPECT_EQ(w.clock.LastAutosaveTime, autosave ? c.simTime : kRunStartTime);
    EXPECT_FALSE(w.clock.SecondPulse) << "the pulse counts for one tick";
  }
}

// A pump is left out only when it could do nothing: a timed script event still arrives at the
// pump right after the clock step that makes it due, and every pump point stays in the trace.
TEST(RunTick, AScriptEventArrivesAtThePumpAfterTheStepThatMadeItDue) {
  HeadlessRun run("2026-01-05 08:00:00", "08:00:01 key F1\n");
  run.PrepareRun();
  World& w = *run.world;
  // Two simulated seconds leave room for the event at 08:00:01 and end the loop soon after it.
  w.shell.limit.simTime = kRunStartTime + 2 * kTenthsPerSecond;
  RunPassLoop(w, *run.platform);
  const std::ptrdiff_t key = run.IndexOf("OnKeyDown 112 0 @08:00:01");
  // IndexOf gives the size of the trace when the entry is not found, so this has to hold before
  // the entries in front of the key are read.
  ASSERT_LT(key, static_cast<std::ptrdiff_t>(run.trace().size()));
  EXPECT_EQ(run.trace()[static_cast<std::size_t>(key - 1)], "PumpOnce");
  EXPECT_EQ(run.trace()[static_cast<std::size_t>(key - 2)], "AdvanceSimClock");
  const std::vector<std::string> tick = TableTick(false, false);
  const auto pumpsPerTick = std::count(tick.begin(), tick.end(), "PumpOnce");
  // Pump points that were skipped still count in the trace; the pumps really made are counted by
  // the platform, as the next test uses.
  EXPECT_EQ(run.Count("PumpOnce"), run.Count("RunTick") * pumpsPerTick);
}

// While the next script event is not due, the pumps of a tick after its first one are left out:
// about one pump is made per pass, not one per pump point.
TEST(RunTick, PumpsBeforeAScriptEventIsDueAreLeftOut) {
  HeadlessRun run("2026-01-05 08:00:00", "08:00:05 key F1\n");
  run.PrepareRun();
  World& w = *run.world;
  w.shell.limit.simTime = kRunStartTime + 2 * kTenthsPerSecond;
  // PrepareRun has made pumps of its own, so only the difference counts.
  const int before = run.platform->pumps();
  RunPassLoop(w, *run.platform);
  const auto ticks = run.Count("RunTick");
  // With too few ticks the bound below would prove little.
  ASSERT_GT(ticks, 100);
  // Without skipping there would be 29 pumps for each tick; two leave room for the one the pass
  // makes outside the tick.
  EXPECT_LE(run.platform->pumps() - before, 2 * ticks);
  EXPECT_EQ(run.IndexOf("OnKeyDown 112 0 @08:00:05"), static_cast<std::ptrdiff_t>(run.trace().size()))
      << "not due yet";
}

// Between pumps the platform's clock stands, so a pump that found nothing to deliver is followed
// by ones that do nothing, until a step draws, moves the pointer or the clock moves on.
TEST(Pump, LeftOutOnlyWhileNothingItDependsOnHasChanged) {
  HeadlessRun run;
  run.PrepareRun();
  World& w = *run.world;
  HeadlessPlatform& p = *run.platform;
  // The first pump takes up whatever the preparation left behind; only then can the outlook be
  // that nothing will come by itself.
  PumpOnce(w, p);
  ASSERT_EQ(p.Outlook(), PumpOutlook::NothingUntilCalled);

  p.MovePointer(33, 44);
  PumpOnce(w, p);
  EXPECT_EQ(w.shell.MouseX, 33) << "the move is reported at the next pump";

  // Two steps of a hundredth from a whole second give 20 ms. The clock is the second thing that
  // must end the skipping.
  p.WaitForNextHundredth();
  p.WaitForNextHundredth();
  PumpOnce(w, p);
  EXPECT_EQ(w.clock.wall.WallMillisecond, 20) << "the clock is read after it moved";

  const int repaints = p.repaints();
  // A pump over an unchanged surface must not repaint, which makes the single repaint after the
  // box attributable to the drawing.
  PumpMessages(w, p);
  EXPECT_EQ(p.repaints(), repaints);
  FilledBox(w, 0, 0, 1, 1, Colour::Occupied);
  PumpOnce(w, p);
  EXPECT_EQ(p.repaints(), repaints + 1) << "a changed surface is offered";
}

TEST(PassLoop, ClockStandsWhileThePanelIsOpenOrTheRunIsPaused) {
  for (bool paused : {true, false}) {
    HeadlessRun run;
    run.PrepareRun();
    World& w = *run.world;
    w.shell.Paused = paused;
    w.shell.PanelOpen = !paused;
    const std::int64_t start = run.platform->nowMilliseconds();
    // SimTime stands still here, so a limit by simulated time would never be reached; closing the
    // window after five seconds ends the loop, and at one pass a hundredth that makes about 500
    // passes.
    run.platform->CloseAt(start + 5000);
    RunPassLoop(w, *run.platform);
    EXPECT_EQ(w.clock.SimTime, kRunStartTime);
    EXPECT_EQ(w.clock.SimTimeText, "08:00:00");
    EXPECT_EQ(run.Count("RunTick"), 0);
    // Passes go on, one each hundredth: the loop waits instead of spinning.
    EXPECT_NEAR(run.Count("PumpMessages"), 500, 2);
    EXPECT_TRUE(w.shell.ProgramEnded);
  }
}

TEST(PassLoop, SpeedGivesThatManySimulatedSecondsPerSecond) {
  for (int speed : {1, 2, 3}) {
    HeadlessRun run;
    run.PrepareRun();
    World& w = *run.world;
    w.settings.Speed = static_cast<std::uint8_t>(speed);
    w.shell.limit.simTime = kRunStartTime + 300;  // 30 simulated seconds
    const std::int64_t start = run.platform->nowMilliseconds();
    RunPassLoop(w, *run.platform);
    EXPECT_EQ(w.clock.SimTimeText, "08:00:30") << "speed " << speed;
    // At speed 3 the 30 simulated seconds take 10 s. The tolerance is one tenth, the grain in
    // which SimTime grows.
    EXPECT_NEAR(static_cast<double>(run.platform->nowMilliseconds() - start), 30000.0 / speed, 100.0)
        << "speed " << speed;
    // About one tick per hundredth of the wall clock.
    EXPECT_NEAR(run.Count("RunTick"), 3000 / speed, 2) << "speed " << speed;
  }
}

TEST(PassLoop, MidnightInASimulatedRun) {
  HeadlessRun run;
  run.PrepareRun();
  World& w = *run.world;
  // The numbers and the text are set together because the clock keeps both and advances each from
  // its own state.
  w.clock.SimHour = 23, w.clock.SimMinute = 59, w.clock.SimSecond = 50;
  w.clock.SimTimeText = "23:59:50";
  w.settings.DayOfWeek = 7;
  // 200 tenths are 20 seconds: ten to midnight and ten beyond it.
  w.shell.limit.simTime = kRunStartTime + 200;
  RunPassLoop(w, *run.platform);
  EXPECT_EQ(w.clock.SimTimeText, "00:00:10");
  EXPECT_EQ(w.clock.SimHour, 0);
  EXPECT_EQ(w.settings.DayOfWeek, 1);
  EXPECT_EQ(w.clock.RunMinutes, 1);
}

TEST(PassLoop, UntilEndsWhenTheClockShowsTheTime) {
  struct Case {
    std::int32_t until;
    const char* end;
  };
  // The second case asks for the time at which the run starts; it must end at once and not go
  // round a whole day.
  for (const Case& c : {Case{8 * 3600 + 150, "08:02:30"}, Case{8 * 3600, "08:00:00"}}) {
    HeadlessRun run;
    run.PrepareRun();
    World& w = *run.world;
    w.shell.limit.clockSecond = c.until;
    RunPassLoop(w, *run.platform);
    EXPECT_EQ(w.clock.SimTimeText, c.end);
    EXPECT_TRUE(w.shell.ProgramEnded);
  }
}

TEST(PassLoop, FocusWatchRestoresAMinimisedPanel) {
  HeadlessRun run;
  run.PrepareRun();
  World& w = *run.world;
  SetScreenMode(w, *run.platform, ScreenMode::Minimised);
  // Being minimised is not enough for WatchFocus to bring the panel back; this flag asks for it
  // and is cleared once done.
  w.shell.RestorePending = true;
  EXPECT_TRUE(run.platform->minimised());
  EXPECT_TRUE(w.shell.TaskbarShown);

  run.platform->SetFocus(false);
  WatchFocus(w, *run.platform);
  EXPECT_TRUE(run.platform->minimised()) << "it stays minimised without the focus";
  run.platform->SetFocus(true);
  WatchFocus(w, *run.platform);
  EXPECT_FALSE(run.platform->minimised());
  EXPECT_FALSE(w.shell.RestorePending);
  EXPECT_FALSE(w.shell.TaskbarShown);
  // The panel is drawn again exactly once, at the restore and not at each look at the focus.
  EXPECT_EQ(run.Count("RedrawPanel"), 1);

  run.platform->SetFocus(false);
  WatchFocus(w, *run.platform);
  EXPECT_TRUE(w.shell.TaskbarShown) << "the taskbar shows while the panel has no focus";
}

TEST(WaitTenths, CountsTenthDigitChanges) {
  // Ten changes bring the tenth digit back to where it began, so the changes must be counted and
  // not the digits compared; 0 returns without waiting. The start lies on a whole second, which
  // makes each tenth a full 100 ms.
  for (int n : {0, 1, 10}) {
    HeadlessRun run;
    const std::int64_t start = run.platform->nowMilliseconds();
    WaitTenths(*run.world, *run.platform, n);
    EXPECT_EQ(run.platform->nowMilliseconds() - start, 100 * n) << n;
  }
}

}  // namespace
}  // namespace verno

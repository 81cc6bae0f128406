/*
 * Checks the three clocks of the program one by one. PassAt writes a wall-clock second and
 * millisecond into the world and AdvancePassClock turns them into the tick flag, the pulses and
 * SimTime. AdvanceSimClock then turns the growth of SimTime into the displayed time, the day, the
 * minute count and the minute's side effects. The last part feeds plain millisecond readings to
 * SetWallClock and compares each field with the calendar functions. The clocks remember their last
 * reading, so the order of passes within a test matters and loops over cases reset the world or
 * take a new one.
 */
#include "shell/Clock.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "../timetable/TimetableRecords.h"
#include "platform/headless/HeadlessPlatform.h"
#include "screen/Palette.h"
#include "shell/MainLoop.h"
#include "sim/Trains.h"
#include "world/World.h"

namespace verno {
namespace {

// One pass of the pass clock at a wall-clock second and millisecond.
void PassAt(World& w, int second, int millisecond) {
  // Only second and millisecond are written; the minute and the rest of the wall clock stay as
  // they were, so a pass at second 0 after one at second 59 stands for a minute wrap.
  w.clock.wall.WallSecond = static_cast<std::uint8_t>(second);
  w.clock.wall.WallMillisecond = static_cast<std::uint16_t>(millisecond);
  AdvancePassClock(w);
}

class PassClock : public ::testing::Test {
 protected:
  void SetUp() override { ResetClocks(*world); }
  std::unique_ptr<World> world = std::make_unique<World>();
};

TEST_F(PassClock, TickDueOncePerNewHundredth) {
  // After the reset hundredth 0 counts as already seen, so the first pass is not due. A jump from
  // 20 to 990 gives one due tick, not 97, and going back to 0 is due as well: the hundredth is
  // compared for being different, not for being greater.
  const std::pair<int, bool> passes[] = {{0, false}, {5, false},  {10, true},  {19, false},
                                         {20, true}, {20, false}, {990, true}, {0, true}};
  for (const auto& [ms, due] : passes) {
    PassAt(*world, 0, ms);
    EXPECT_EQ(world->clock.TickDue, due) << ms;
  }
}

TEST_F(PassClock, SimTimeAdvancesBySpeedForEveryNewTenth) {
  world->settings.Speed = 3;
  // A hundred passes touch tenths 0 to 9, but tenth 0 is not new after the reset. Nine changes at
  // speed 3 add 27; the pass at second 1 brings the tenth change and makes it 30.
  for (int ms = 0; ms < 1000; ms += 10) PassAt(*world, 0, ms);
  EXPECT_EQ(world->clock.SimTime, kRunStartTime + 9 * 3);
  PassAt(*world, 1, 0);
  EXPECT_EQ(world->clock.SimTime, kRunStartTime + 10 * 3);
}

TEST_F(PassClock, SecondPulseInTheFirstTenthOfEverySecond) {
  std::vector<int> pulses;  // tenths (counted across the passes) at which the pulse was on
  int tenth = 0;
  for (int second = 0; second < 3; ++second) {
    // Steps of 50 ms make two passes in each tenth, which shows that the pulse is a level held
    // through the whole tenth: both 1000 and 1050 see it.
    for (int ms = 0; ms < 1000; ms += 50, ++tenth) {
      PassAt(*world, second, ms);
      if (world->clock.SecondPulse) pulses.push_back(second * 1000 + ms);
    }
  }
  // None at the start (no non-zero tenth seen yet), then during tenth 0 of seconds 1 and 2.
  EXPECT_EQ(pulses, (std::vector<int>{1000, 1050, 2000, 2050}));
}

TEST_F(PassClock, BlinkAndFastPulsesAtLeastTheirIntervalApart) {
  int blinks = 0, fasts = 0;
  bool phase = world->clock.BlinkPhase;
  int phaseChanges = 0;
  // Starting at second 1 puts the first stamp, second * 100 + hundredth, at 100, far enough from
  // the reset state for both pulses to fire at once.
  for (int second = 1; second <= 10; ++second) {
    for (int ms = 0; ms < 1000; ms += 10) {
      PassAt(*world, second, ms);
      blinks += world->clock.BlinkPulse;
      fasts += world->clock.FastPulse;
      phaseChanges += world->clock.BlinkPhase != phase;
      phase = world->clock.BlinkPhase;
    }
  }
  // The stamps are 100, 154, 208 and so on up to 1072, which is 19 pulses; for the interval of 27
  // the last one is 1099, which makes 38.
  EXPECT_EQ(blinks, 1000 / 54 + 1);  // from stamp 100 to 1099: the first at once, then every 54
  EXPECT_EQ(fasts, 1000 / 27 + 1);
  // The phase turns over once per blink pulse, so code that draws by the phase and code that acts
  // on the pulse stay in step.
  EXPECT_EQ(phaseChanges, blinks);
}

TEST_F(PassClock, MinuteWrapFiresBothPulses) {
  // The stamp runs up to 5999 and falls back to 0 at the minute. A plain difference to the last
  // pulse would be negative there and hold both pulses back for most of a minute, so a smaller
  // stamp has to fire them.
  PassAt(*world, 59, 500);
  PassAt(*world, 59, 990);
  PassAt(*world, 0, 0);
  EXPECT_TRUE(world->clock.BlinkPulse);
  EXPECT_TRUE(world->clock.FastPulse);
}

TEST_F(PassClock, NothingAdvancesWhilePausedOrThePanelIsOpen) {
  // Each round sets just one of the two flags, so either must be enough to hold the clock.
  for (bool paused : {true, false}) {
    ResetClocks(*world);
    world->shell.Paused = paused;
    world->shell.PanelOpen = !paused;
    PassAt(*world, 0, 10);
    // The flag is raised by hand because a held pass has to clear it, not merely leave it alone;
    // otherwise the loop would go on running ticks.
    world->clock.TickDue = true;  // whatever the last pass left
    for (int ms = 20; ms < 1000; ms += 10) {
      PassAt(*world, 0, ms);
      EXPECT_FALSE(world->clock.TickDue);
    }
    EXPECT_EQ(world->clock.SimTime, kRunStartTime);
  }
}

class SimClock : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetClocks(*world);
    world->paths.assetDir = dir;
    std::filesystem::create_directories(dir / "sounds");
    std::ofstream(dir / "sounds" / "zv2.wav") << "RIFF";
  }
  void TearDown() override { std::filesystem::remove_all(dir); }

  void StartAt(int h, int m, int s) {
    ShellState& sh = world->shell;
    sh.StartHour = static_cast<std::uint8_t>(h);
    sh.StartMinute = static_cast<std::uint8_t>(m);
    // SetStartTime takes the hour and minute from the shell state. The second is put in
    // afterwards, both as a number and as text, since the clock keeps the two separately; text
    // positions count from 1, so 7 and 8 are the digits after the second colon.
    SetStartTime(*world);
    world->clock.SimSecond = static_cast<std::uint8_t>(s);
    world->clock.SimTimeText.Set(7, static_cast<char>('0' + s / 10));
    world->clock.SimTimeText.Set(8, static_cast<char>('0' + s % 10));
  }

  // Advances SimTime by tenths, running the clock step after each as the ticks do.
  void Advance(int tenths) {
    for (int i = 0; i < tenths; ++i) {
      world->clock.SimTime += 1;
      AdvanceSimClock(*world, platform);
    }
  }

  // The test's name is part of the folder, so tests run side by side in separate processes do not
  // delete each other's files.
  std::filesystem::path dir =
      std::filesystem::temp_directory_path() /
      (std::string("verno-simclock-") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
  std::unique_ptr<World> world = std::make_unique<World>();
  HeadlessPlatform platform{HeadlessOptions{}};
};

TEST_F(SimClock, OneSecondPerTenTenths) {
  StartAt(8, 0, 0);
  Advance(9);
  EXPECT_EQ(world->clock.SimTimeText, "08:00:00");
  Advance(1);
  EXPECT_EQ(world->clock.SimTimeText, "08:00:01");
  EXPECT_EQ(platform.title(), "VERNO-7  08:00:01");
  Advance(590);
  EXPECT_EQ(world->clock.SimTimeText, "08:01:00");
  EXPECT_EQ(world->clock.StartTimeText, "0801") << "the start-time text follows the clock";
  EXPECT_EQ(world->clock.RunMinutes, 1);
}

TEST_F(SimClock, MidnightSetsHourZeroAndAdvancesTheDay) {
  // The days run from 1 to 7, so 7 must go to 1 and not to 8 or 0, while 6 still goes to 7.
  const std::pair<int, int> days[] = {{7, 1}, {1, 2}, {6, 7}};
  for (const auto& [before, after] : days) {
    ResetClocks(*world);
    StartAt(23, 59, 58);
    world->settings.DayOfWeek = static_cast<std::uint8_t>(before);
    Advance(10);
    EXPECT_EQ(world->settings.DayOfWeek, before);
    Advance(10);
    EXPECT_EQ(world->clock.SimTimeText, "00:00:00");
    EXPECT_EQ(world->clock.SimHour, 0);
    EXPECT_EQ(world->settings.DayOfWeek, after);
    EXPECT_EQ(world->clock.MidnightsPassed, 1);
  }
}

TEST_F(SimClock, EveryMinutePlaysSoundTwoWhenSoundIsOn) {
  StartAt(8, 0, 0);
  world->settings.SoundOn = 1;
  // 1200 tenths are two full minutes, hence two sounds.
  Advance(1200);
  ASSERT_EQ(platform.sounds().size(), 2u);
  EXPECT_EQ(platform.sounds()[0].filename(), "zv2.wav");
  world->settings.SoundOn = 0;
  Advance(600);
  EXPECT_EQ(platform.sounds().size(), 2u);
}

TEST_F(SimClock, TheNewMinuteRefreshesTheDelayOfATrainStandingBeyondItsDeparture) {
  LayoutState& g = world->layout;
  g.Stations.Allocate(1);
  g.StationTracks.Allocate(1);
  // The tables are addressed from 1, so Allocate(1) gives a usable entry 1.
  g.StationTracks[1].Name = "A1";
  g.StationTracks[1].PlatformFlags = kTrackTrainsStop;
  g.TrackSections.Allocate(1);
  g.TrackSections[1].State = Colour::Occupied;
  g.index.stationTrackSections = {{1, 1}};
  // The slot count has to be set before AllocateTrainTable, and the table must exist before
  // CreateTrain puts the train in it.
  g.TrainSlotCount = 1;
  AllocateTrainTable(*world);
  // Due away from A at 07:58.
  const std::uint16_t k =
      CreateTrain(*world, testing::Rec().Number("5401").Time("0755").Category("Os  ").Route("A0003").text);
  ASSERT_EQ(k, 1);
  g.StationTracks[1].TrainIndex = k;

  StartAt(8, 0, 58);
  // At 08:00:59 the train is already late, yet the delay is untouched because it is worked out
  // only when the minute changes. At 08:01 it becomes 08:01 minus 07:58, which is 3.
  Advance(10);
  EXPECT_EQ(world->trains.TrainTable[k].DelayMinutes, kNoDelay) << "within the minute";
  Advance(10);
  EXPECT_EQ(world->clock.SimTimeText, "08:01:00");
  EXPECT_EQ(world->trains.TrainTable[k].DelayMinutes, 3);
}

TEST_F(SimClock, RunMinutesSkipZeroWhenTheyWrap) {
  StartAt(8, 0, 59);
  // One more than 65535 would wrap to 0 in sixteen bits; the count goes to 1 instead, so a run
  // that has lasted a minute never shows 0 again.
  world->clock.RunMinutes = 65535;
  Advance(10);
  EXPECT_EQ(world->clock.RunMinutes, 1);
}

TEST_F(SimClock, KeepsPaceWithSimTimeAtEverySpeed) {
  for (int speed : {1, 2, 3}) {
    ResetClocks(*world);
    StartAt(8, 0, 0);
    // Ten ticks per tenth, SimTime growing by the speed every tenth, for 60 tenths.
    for (int tenth = 0; tenth < 60; ++tenth) {
      // At speed 3 SimTime passes a full second at 12, with 2 tenths over. These must be carried:
      // 180 tenths then give 18 seconds, whereas dropping the rest would need four steps for each
      // second and give only 15. The nine further calls at an unchanged SimTime must add nothing.
      world->clock.SimTime += speed;
      for (int tick = 0; tick < 10; ++tick) AdvanceSimClock(*world, platform);
    }
    EXPECT_EQ(ClockSecond(world->clock), 8 * 3600 + 6 * speed) << "speed " << speed;
  }
}

// ---- Wall clock ------------------------------------------------------------------------------------

// The wall clock of one reading must be what the calendar makes of it, to the bit of WallNow
// (the random generator is seeded from it), whether the reading came after one of the same day
// or not.
void ExpectAsTheCalendarHasIt(const WallClock& w, std::int64_t reading) {
  const LocalDateTime t = LocalDateTimeOf(reading);
  const auto at = [&] { return ::testing::Message() << "at reading " << reading; };
  EXPECT_EQ(w.WallYear, t.year) << at();
  EXPECT_EQ(w.WallMonth, t.month) << at();
  EXPECT_EQ(w.WallDay, t.day) << at();
  EXPECT_EQ(w.WallDayOfWeek, t.dayOfWeek) << at();
  EXPECT_EQ(w.WallHour, t.hour) << at();
  EXPECT_EQ(w.WallMinute, t.minute) << at();
  EXPECT_EQ(w.WallSecond, t.second) << at();
  EXPECT_EQ(w.WallMillisecond, t.millisecond) << at();
  const double now = DayCountOf(t);
  // The bytes are compared because equal-looking doubles are not enough: a difference in the last
  // bit would seed another random sequence.
  EXPECT_EQ(std::memcmp(&w.WallNow, &now, sizeof now), 0) << at() << ": " << w.WallNow << " " << now;
}

// Readings a few seconds either side of a change of day, in the steps the loop reads them.
TEST(WallClock, ReadingsInStepGiveWhatTheCalendarGivesAcrossTheEndOfADayMonthAndYear) {
  struct Case {
    const char* name;
    const char* from;
    int step;  // milliseconds between readings
  };
  // Steps of 7 and 13 ms do not hit midnight: both give 3003 ms as the first reading past it, so
  // the new day begins at 00:00:00.003. The step of 10 lands on it exactly.
  const Case cases[] = {
      {"midnight", "2026-01-05 23:59:57", 10},
      {"Sunday to Monday", "2026-01-11 23:59:57", 7},
      {"end of January", "2026-01-31 23:59:57", 10},
      {"end of February in a leap year, to the 29th", "2028-02-28 23:59:57", 10},
      {"29 February to 1 March", "2028-02-29 23:59:57", 13},
      {"end of the year", "2026-12-31 23:59:57", 10},
      {"before 1970 the readings are negative", "1969-12-31 23:59:57", 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // One clock serves all readings of a case, so each reading builds on the state the previous
    // one left.
    WallClock w;
    const std::int64_t from = MillisecondsOf(*ParseLocalDateTime(c.from));
    // The readings run three seconds either side of midnight. In the 1969 case they go from -3000
    // to 2990, where a division rounding towards zero would put both sides into the same day.
    for (std::int64_t r = from; r < from + 6000; r += c.step) {
      SetWallClock(w, r);
      ExpectAsTheCalendarHasIt(w, r);
    }
  }
}

TEST(WallClock, TheSameReadingAgainAndJumpsBothWays) {
  WallClock w;
  const std::int64_t noon = MillisecondsOf(*ParseLocalDateTime("2026-03-31 12:00:00"));
  constexpr std::int64_t kDay = 86'400'000;
  // Again, back into the day before, forward by weeks and back into the same day.
  for (const std::int64_t r :
       {noon, noon, noon - 12 * 3'600'000 - 1, noon + 40 * kDay + 5, noon + 40 * kDay,
        noon + 40 * kDay + kDay - 12 * 3'600'000 - 1, noon + 41 * kDay - 12 * 3'600'000}) {
    // The second jump back ends at 23:59:59.999 on 30 March; the last two readings are one
    // millisecond apart but on different days, 10 and 11 May, so a remembered day must be checked
    // at both of its ends.
    SetWallClock(w, r);
    ExpectAsTheCalendarHasIt(w, r);
  }
}

TEST(WallClock, ReadFromThePlatformAtEveryPump) {
  HeadlessOptions o;
  o.start = *ParseLocalDateTime("2026-01-11 23:59:59");
  HeadlessPlatform platform(o);
  auto world = std::make_unique<World>();
  for (int i = 0; i < 150; ++i) {
    ReadWallClock(*world, platform);
    ExpectAsTheCalendarHasIt(world->clock.wall, platform.nowMilliseconds());
    // The platform's clock moves only here, so the check above sees the very reading the world
    // took. 150 rounds cover 1.49 s and cross from Sunday to Monday, day 1.
    platform.WaitForNextHundredth();
  }
  EXPECT_EQ(world->clock.wall.WallDayOfWeek, 1);
}

}  // namespace
}  // namespace verno

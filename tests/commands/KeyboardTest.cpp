/*
 * Sends single keys straight to the key handler and checks what they change in the settings, the
 * clock, the panel or a train's timetable line, and which request comes back for the shell. The
 * train keys read the pointer position kept in the world, so their tests first stand a train on a
 * track and rest the mouse on its number box. Tables of cases start from a fresh world each time,
 * which means that the train has to be placed again after every reset.
 */
#include "commands/Keyboard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "../timetable/TimetableRecords.h"
#include "CommandsFixture.h"
#include "panel/Panel.h"
#include "platform/Input.h"
#include "sim/TrainCommands.h"
#include "sim/Trains.h"
#include "timetable/TimetableLine.h"

namespace verno {
namespace {

// Speed runs round 1 to 3 in both directions. Frequency wraps only upwards, from 8 to 0; downwards
// it stops at 0.
TEST(KeyCyclesTest, SpeedAndFrequencySteps) {
  struct Case {
    std::uint8_t (*step)(std::uint8_t);
    std::uint8_t from, to;
    const char* what;
  };
  const Case cases[] = {
      {SpeedUp, 1, 2, "Up at 1"},     {SpeedUp, 2, 3, "Up at 2"},      {SpeedUp, 3, 1, "Up at 3"},
      {SpeedDown, 3, 2, "Down at 3"}, {SpeedDown, 1, 3, "Down at 1"},  {FrequencyUp, 0, 1, "+ at 0"},
      {FrequencyUp, 8, 0, "+ at 8"},  {FrequencyDown, 0, 0, "- at 0"}, {FrequencyDown, 8, 7, "- at 8"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.step(c.from), c.to) << c.what;
}

class KeyboardTest : public testing::BundledArea {
 protected:
  // The request is only returned, not carried out, so a test that needs the pause sets
  // shell.Paused itself.
  ShellRequest Key(std::uint16_t key, std::uint8_t modifiers = 0) {
    return OnKeyDown(*world, platform, key, modifiers);
  }

  // Train 1 stands on the first station track, long enough to be turned; the mouse rests on
  // its number box.
  std::uint16_t StandUnderMouse() {
    LayoutState& g = world->layout;
    constexpr std::uint16_t kTrack = 1;
    StationTrack& t = g.StationTracks[kTrack];
    const std::uint16_t section = SplitCode(t.Neighbours[2]).index;
    // The section has to look occupied, with no flags set, for the train to count as standing
    // there.
    g.TrackSections[section].State = Colour::Occupied;
    g.TrackSections[section].Flags = 0;
    AllocateTrainTable(*world);
    const testing::Rec rec =
        testing::Rec().Number("12345").Time("1000").Category("Os").Speed("22").Direction('S').Length("12");
    world->trains.TrainTable[1].Line = testing::LineOf(rec, testing::Packed({{'A', 0, 0}, {'B', 10, 6}}));
    t.TrainIndex = 1;
    t.Occupants = "@";
    world->clock.SimTime = 20000;
    // Exactly the settle time has passed since the arrival, the shortest stand these tests rely on
    // for turning. The clock must be set first, because the arrival is reckoned from it.
    t.ArrivedAt = world->clock.SimTime - kSettleTime;
    world->shell.MouseX = t.X + 2;
    world->shell.MouseY = t.Y + 2;
    return kTrack;
  }
  // 'S' as the record was built, 'L' once the train has been turned.
  char Direction() { return Column(world->trains.TrainTable[1].Line, kDirectionColumn); }
};

TEST_F(KeyboardTest, SpeedAndFrequencyKeys) {
  struct Case {
    std::uint16_t key;
    std::uint8_t speed, frequency;
    std::uint8_t speedAfter, frequencyAfter;
    const char* what;
  };
  const Case cases[] = {
      {vk::kUp, 3, 4, 1, 4, "Up at speed 3"},          {vk::kDown, 1, 4, 3, 4, "Down at speed 1"},
      {vk::kSubtract, 2, 0, 2, 0, "- at frequency 0"}, {vk::kAdd, 2, 8, 2, 0, "+ at frequency 8"},
      {vk::kAdd, 2, 3, 2, 4, "+ at frequency 3"},
  };
  for (const Case& c : cases) {
    Fresh();
    world->settings.Speed = c.speed;
    world->settings.ExtraTrainFrequency = c.frequency;
    EXPECT_EQ(Key(c.key), ShellRequest::None) << c.what;
    EXPECT_EQ(world->settings.Speed, c.speedAfter) << c.what;
    EXPECT_EQ(world->settings.ExtraTrainFrequency, c.frequencyAfter) << c.what;
  }
}

// Reaching speed 2 at an odd time moves the clock on by one tenth, here from 651 to 652.
TEST_F(KeyboardTest, SpeedTwoKeepsTheSimulationTimeEven) {
  world->settings.Speed = 1;
  world->clock.SimTime = 651;
  Key(vk::kUp);
  EXPECT_EQ(world->clock.SimTime, 652);
  Key(vk::kUp);
  EXPECT_EQ(world->clock.SimTime, 652) << "speed 3 leaves it";
}

// The interval is derived from the frequency, so the key has to renew both: frequency 0 becomes 1
// and the interval 14000.
TEST_F(KeyboardTest, TheFrequencyKeyRecomputesTheExtraTrainInterval) {
  world->settings.ExtraTrainFrequency = 0;
  Key(vk::kAdd);
  EXPECT_DOUBLE_EQ(world->timetable.ExtraTrainInterval, 14000.0);
}

// The modifiers are compared as a whole; an extra Shift or Ctrl beside Alt makes it another key,
// which leaves the direction at 'S'.
TEST_F(KeyboardTest, AKeyActsOnlyWithExactlyItsModifiers) {
  struct Case {
    std::uint8_t modifiers;
    bool reversed;
    const char* what;
  };
  const Case cases[] = {
      {kAltHeld, true, "Alt+F5"},
      {kAltHeld | kShiftHeld, false, "Alt+Shift+F5"},
      {kAltHeld | kCtrlHeld, false, "Ctrl+Alt+F5"},
      {kCtrlHeld | kShiftHeld, false, "Ctrl+Shift+F5"},
  };
  for (const Case& c : cases) {
    Fresh();
    StandUnderMouse();
    // Function key codes are consecutive, so F1 + 4 is F5.
    Key(vk::kF1 + 4, c.modifiers);
    EXPECT_EQ(Direction(), c.reversed ? 'L' : 'S') << c.what;
  }
}

TEST_F(KeyboardTest, TrainKeysActOnTheTrainUnderTheMouse) {
  StandUnderMouse();
  world->shell.MouseX = 0;
  world->shell.MouseY = 0;
  Key(vk::kF1 + 4, kAltHeld);
  EXPECT_EQ(Direction(), 'S') << "no train under the mouse";
  // Puts the pointer back on the box and writes the train's record anew.
  StandUnderMouse();
  Key(vk::kF1 + 4, kCtrlHeld);
  EXPECT_EQ(Column(world->trains.TrainTable[1].Line, kWaiverColumn), '!') << "Ctrl+F5 waives the check";
}

TEST_F(KeyboardTest, AKeyActsWhereTheProgramPutThePointer) {
  // The platform here moves no pointer of its own and reports no move: the program's own
  // position is what the key reads.
  const std::uint16_t track = StandUnderMouse();
  const StationTrack& t = world->layout.StationTracks[track];
  // Away from the box first, so that the turn below can only come from the second move.
  MovePointer(*world, platform, 0, 0);
  Key(vk::kF1 + 4, kAltHeld);
  EXPECT_EQ(Direction(), 'S');
  MovePointer(*world, platform, t.X + 2, t.Y + 2);
  Key(vk::kF1 + 4, kAltHeld);
  EXPECT_EQ(Direction(), 'L');
}

// Up and Alt+F5 would both change something here if they got through: the speed is 1 and a train
// that can be turned is under the mouse.
TEST_F(KeyboardTest, WhileTheSettingsPanelIsShownOnlyF11AndTheShellsKeysAct) {
  StandUnderMouse();
  world->shell.PanelOpen = true;
  world->settings.Speed = 1;
  Key(vk::kUp);
  Key(vk::kF1 + 4, kAltHeld);
  EXPECT_EQ(world->settings.Speed, 1);
  EXPECT_EQ(Direction(), 'S');
  EXPECT_EQ(Key(vk::kF1 + 9), ShellRequest::None) << "F10";
  EXPECT_EQ(Key(vk::kF1 + 3, kAltHeld), ShellRequest::EndProgram) << "Alt+F4";
  EXPECT_EQ(Key(vk::kF1 + 9, kShiftHeld), ShellRequest::EndWithoutSaving) << "Shift+F10";
}

// Enter needs both the paused state and no modifier; each is taken away once.
TEST_F(KeyboardTest, EnterEndsTheProgramOnlyFromThePauseScreen) {
  EXPECT_EQ(Key(vk::kReturn), ShellRequest::None);
  EXPECT_EQ(Key(vk::kF1 + 9), ShellRequest::TogglePause);
  world->shell.Paused = true;
  EXPECT_EQ(Key(vk::kReturn), ShellRequest::EndFromPause);
  EXPECT_EQ(Key(vk::kReturn, kShiftHeld), ShellRequest::None);
}

TEST_F(KeyboardTest, F4TogglesTheHaltMarks) {
  // Read instead of assumed, so the test holds whatever the marks' default is.
  const bool on = world->panel.HaltMarksOn;
  Key(vk::kF1 + 3);
  EXPECT_EQ(world->panel.HaltMarksOn, !on);
  Key(vk::kF1 + 3);
  EXPECT_EQ(world->panel.HaltMarksOn, on);
}

}  // namespace
}  // namespace verno

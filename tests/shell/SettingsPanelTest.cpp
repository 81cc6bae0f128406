/*
 * Checks the settings panel in its two modes, at the start of a run and during it: which controls
 * take input, when a value reaches the settings and what the buttons do to the run. PanelBench
 * opens the panel with PanelAction and feeds it script events through PanelInput, and the results
 * are read from the world's shell state and run settings. A spin edit changes its setting at once,
 * while check boxes and combo boxes wait until the panel is applied. The panel must be open before
 * it takes input, and run mode is reached by confirming the start panel first. Other tests toggle
 * the pause directly, run the whole program twice over one work folder, or count pixels of the
 * drawn panel.
 */
#include "shell/SettingsPanel.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>

#include "ShellFixture.h"
#include "core/Cp1250.h"
#include "core/Files.h"
#include "data/Journal.h"
#include "data/SlotFiles.h"
#include "platform/ScenarioScript.h"
#include "screen/Draw.h"
#include "screen/Fonts.h"
#include "shell/PanelSketch.h"

namespace verno {
namespace {

using testing::HeadlessRun;
using C = Control;

// The panel on a World whose run is about to start, driven the way a script drives it.
struct PanelBench {
  PanelBench() {
    run.PrepareRun();
    run.world->shell.RunInProgress = false;
    // Replaces whatever panel the world held after PrepareRun, so each bench begins with newly
    // made controls.
    run.world->shell.Panel1 = MakePanel1();
  }

  World& world() { return *run.world; }
  ShellState& shell() { return run.world->shell; }
  RunSettings& settings() { return run.world->settings; }
  // Gives the control itself, not a copy: later reads see its current state, and a write goes past
  // the checks that PanelInput makes.
  PanelControl& operator[](Control c) { return PanelItem(world(), c); }

  void OpenStart() {
    shell().FreshStart = true;
    // Applying the panel sets PanelDone to 1, so it has to start from 0 for a test to see that
    // happen.
    settings().PanelDone = 0;
    PanelAction(world(), *run.platform, PanelMode::OpenStart);
  }
  // Leaves PanelDone as it is: after a confirmed start panel it is still 1.
  void OpenRun() {
    shell().FreshStart = false;
    PanelAction(world(), *run.platform, PanelMode::OpenRun);
  }
  // Captions are written in UTF-8 here and the panel's texts are in code page 1250, hence the
  // conversion. The press goes through PanelInput, so a greyed button ignores it.
  void Press(std::string_view caption) {
    ScriptEvent e;
    e.kind = ScriptEvent::Kind::PanelButton;
    e.text = Utf8ToCp1250(caption);
    PanelInput(world(), *run.platform, e);
  }
  // Asks for a value as a script line would. The panel may wrap it, limit it or refuse it, so the
  // control can end up with another one.
  void Set(std::string_view control, int value) {
    ScriptEvent e;
    e.kind = ScriptEvent::Kind::PanelSet;
    e.text = std::string(control);
    e.value = value;
    PanelInput(world(), *run.platform, e);
  }

  // A saved state in a lettered slot, written at the given time.
  void Slot(char letter, std::time_t stamp) {
    const std::filesystem::path file = LetteredSlotPath(world(), letter);
    std::filesystem::create_directories(file.parent_path());
    // The content is no real state. These tests depend only on whether the file exists and on its
    // time.
    std::ofstream(file, std::ios::binary) << "state";
    const auto at = std::chrono::system_clock::from_time_t(stamp);
    // Set after the writing, which would otherwise leave the current time on the file.
    // last_write_time takes a file clock time, so the system clock's value is converted.
    std::filesystem::last_write_time(file, std::chrono::file_clock::from_sys(at));
  }

  // Owns the world and the platform; the references given out above are valid only as long as the
  // bench lives.
  HeadlessRun run;
};

// The expected slot time in the machine's own time zone, so the tests do not depend on where they
// run.
std::string Local(std::time_t stamp) {
  std::tm t{};
  localtime_r(&stamp, &t);
  return SlotTimeText(t);
}

constexpr std::time_t kStamp = 1767600187;  // 2026-01-05 08:03:07 UTC

TEST(SettingsPanel, SpinEditsWrapTheDayAndKeepTheirLimits) {
  struct Case {
    const char* control;
    // The setting before the panel opens, the value asked for, and the value that the control and
    // the setting must both have afterwards.
    int before, set, shown;
    std::uint8_t RunSettings::*field;  // null: the start hour
  };
  // The day goes round, so 0 becomes 7 and 8 becomes 1. The others stop at their limit: a speed of
  // 4 gives 3, a frequency of 9 gives 8 and an hour of 24 gives 22.
  const Case cases[] = {
      {"SpinEdit1", 1, 0, 7, &RunSettings::DayOfWeek},  // stepping down from Monday
      {"SpinEdit1", 7, 8, 1, &RunSettings::DayOfWeek},  // stepping up from Sunday
      {"SpinEdit1", 3, 4, 4, &RunSettings::DayOfWeek},
      {"SpinEdit2", 1, 4, 3, &RunSettings::Speed},  // 1..3
      {"SpinEdit2", 2, 3, 3, &RunSettings::Speed},
      {"SpinEdit3", 3, 0, 0, &RunSettings::ExtraTrainFrequency},
      {"SpinEdit3", 3, 9, 8, &RunSettings::ExtraTrainFrequency},
      {"SpinEdit4", 8, 14, 14, nullptr},
      {"SpinEdit4", 22, 24, 22, nullptr},  // the hour goes up to 22
  };
  for (const Case& c : cases) {
    PanelBench p;
    p.settings().DayOfWeek = 1;
    if (c.field)
      p.settings().*c.field = static_cast<std::uint8_t>(c.before);
    else
      p.shell().StartHour = static_cast<std::uint8_t>(c.before);
    // Opening copies the settings into the controls, so the value before the step has to be in
    // place by now.
    p.OpenStart();
    p.Set(c.control, c.set);
    const PanelControl* spin = p.shell().Panel1.Find(c.control);
    ASSERT_NE(spin, nullptr);
    EXPECT_EQ(spin->value, c.shown) << c.control << " " << c.before << " -> " << c.set;
    const int setting = c.field ? p.settings().*c.field : p.shell().StartHour;
    EXPECT_EQ(setting, c.shown) << c.control << " " << c.before << " -> " << c.set
                                << ": at once, before applying";
  }
}

TEST(SettingsPanel, StartAndRunModeEnableTheirControls) {
  struct Case {
    Control control;
    // Whether the control is enabled on the start panel and on the run panel.
    bool start, run;
  };
  const Case cases[] = {
      {C::SpinEdit1, true, false},  {C::SpinEdit2, true, true},   {C::SpinEdit3, true, true},
      {C::SpinEdit4, true, false},  {C::SpinEdit5, false, false}, {C::CheckBox1, true, true},
      {C::CheckBox2, true, true},   {C::CheckBox3, true, false},  {C::CheckBox4, true, true},
      {C::CheckBox7, true, true},   {C::CheckBox8, true, true},   {C::CheckBox9, true, false},
      {C::CheckBox10, true, false}, {C::ComboBox2, true, false},  {C::ComboBox3, true, false},
      {C::Button1, true, true},     {C::Button2, false, true},    {C::Button3, false, true},
      {C::Button4, true, true},     {C::Button5, false, true},
  };
  // One bench serves both modes, so opening in run mode must also switch off what the start mode
  // had enabled.
  PanelBench p;
  p.OpenStart();
  EXPECT_TRUE(p.shell().PanelOpen);
  EXPECT_TRUE(p.shell().Panel1.shown);
  for (const Case& c : cases) EXPECT_EQ(p[c.control].enabled, c.start) << "start: " << p[c.control].name;
  EXPECT_EQ(p[C::Label01].colour, kLabelBlack);
  EXPECT_EQ(p[C::Label18].colour, kLabelBlack);
  p.Press("Start / Pokračování");
  EXPECT_FALSE(p.shell().PanelOpen);

  p.OpenRun();
  for (const Case& c : cases) EXPECT_EQ(p[c.control].enabled, c.run) << "run: " << p[c.control].name;
  for (Control label : {C::Label01, C::Label04, C::Label05, C::Label06, C::Label10, C::Label12, C::Label13,
                        C::Label17, C::Label18}) {
    EXPECT_EQ(p[label].colour, kLabelGrey) << "start-only: " << p[label].name;
  }
  for (Control label : {C::Label02, C::Label03, C::Label08, C::Label09, C::Label11, C::Label15, C::Label16}) {
    EXPECT_EQ(p[label].colour, kLabelBlack) << p[label].name;
  }
  for (Control hidden : {C::ComboBox1, C::ComboBox4, C::ComboBox5, C::Label23, C::CheckBox5, C::CheckBox11,
                         C::Label19, C::Label20, C::Label21}) {
    EXPECT_FALSE(p[hidden].visible) << p[hidden].name;
  }

  // A disabled control takes nothing: the day stays.
  const std::uint8_t day = p.settings().DayOfWeek;
  // Picks a value that differs from the current day, so that a change wrongly accepted would show.
  p.Set("SpinEdit1", day == 3 ? 4 : 3);
  EXPECT_EQ(p.settings().DayOfWeek, day);
}

TEST(SettingsPanel, FillAndApplyCopyTheOptionsBothWays) {
  PanelBench p;
  // A reference into the world: the checks after the button press read what the panel wrote back.
  RunSettings& r = p.settings();
  r.Speed = 2;
  r.SoundOn = 1;
  r.PointFailures = 0;
  r.StationClosures = kClosuresByUser;
  r.LineClosures = kClosuresAutomatic;
  r.RouteCheckMode = kCheckPlatformFree;  // alone it shows as item 1
  r.VehicleFailures = 1;
  p.OpenStart();
  EXPECT_EQ(p[C::SpinEdit2].value, 2);
  EXPECT_EQ(p[C::CheckBox1].value, 1);
  EXPECT_EQ(p[C::CheckBox4].value, 0);
  // The value of a combo box is its item's index: closures by the user show as item 2, automatic
  // ones as item 1.
  EXPECT_EQ(p[C::ComboBox2].value, 2);
  EXPECT_EQ(p[C::ComboBox3].value, 1);
  EXPECT_EQ(p[C::ComboBox4].value, 1);

  p.Set("ComboBox2", 1);
  p.Set("CheckBox3", 1);
  p.Set("CheckBox10", 0);
  p[C::ComboBox4].value = 2;  // hidden: only the run's start sets it
  p.Press("Start / Pokračování");
  EXPECT_EQ(r.StationClosures, kClosuresAutomatic);
  EXPECT_EQ(r.RepairWagons, 1);
  EXPECT_EQ(r.LevelCrossingsOn, 0);
  // Item 1 stood for the platform flag alone; item 2, written above, brings both flags.
  EXPECT_EQ(r.RouteCheckMode, kCheckDirection | kCheckPlatformFree);
  EXPECT_EQ(r.VehicleFailures, 0) << "always 0 once applied";
  EXPECT_EQ(r.PanelDone, 1);
}

TEST(SettingsPanel, AFreshStartBeginsOnTheFullHourAndDayChosen) {
  PanelBench p;
  p.shell().StartHour = 8;
  p.shell().StartMinute = 37;  // the wall clock's minute
  p.OpenStart();
  // The minute shows 0 although StartMinute still holds 37. Confirming the panel then writes that
  // 0 to the shell state.
  EXPECT_EQ(p[C::SpinEdit5].value, 0);
  p.Set("SpinEdit5", 30);  // disabled
  p.Set("SpinEdit1", 4);
  p.Set("SpinEdit4", 14);
  p.Press("Start / Pokračování");
  EXPECT_EQ(p.settings().DayOfWeek, 4);
  EXPECT_EQ(p.shell().StartHour, 14);
  EXPECT_EQ(p.shell().StartMinute, 0);
  // Confirming also renews both clock texts, so they follow the chosen hour of 14 and not the 8
  // set before opening.
  EXPECT_EQ(p.run.world->clock.StartTimeText, "1400");
  EXPECT_EQ(p.run.world->clock.SimTimeText, "14:00:00");
  EXPECT_EQ(p.settings().PanelDone, 1);
}

// Storno closes the panel without applying it. What a spin edit has already written stays, and a
// changed check box is forgotten.
TEST(SettingsPanel, StornoKeepsASpeedChangedInRunModeButNothingElse) {
  PanelBench p;
  p.OpenStart();
  p.Press("Start / Pokračování");
  p.OpenRun();
  p.Set("SpinEdit2", 3);
  p.Set("CheckBox1", 1);
  p.Press("Storno");
  EXPECT_FALSE(p.shell().PanelOpen);
  EXPECT_FALSE(p.shell().Panel1.shown);
  EXPECT_EQ(p.settings().Speed, 3) << "spin edits act at once";
  EXPECT_EQ(p.settings().SoundOn, 0) << "check boxes wait for the panel to be applied";

  // Opening fills the controls from the settings again, which drops the 1 left in the check box by
  // the cancelled visit.
  p.OpenRun();
  EXPECT_EQ(p[C::CheckBox1].value, 0) << "the panel shows the settings again";
  p.Set("CheckBox1", 1);
  p.Press("Start / Pokračování");
  EXPECT_EQ(p.settings().SoundOn, 1);
  EXPECT_FALSE(p.shell().RunEnded);
}

TEST(SettingsPanel, PauseFromTheRunPanelAndClosingThePanelEndsIt) {
  PanelBench p;
  p.OpenStart();
  p.Press("Start / Pokračování");
  p.OpenRun();
  p.Press("Pauza");
  EXPECT_TRUE(p.shell().Paused);
  EXPECT_FALSE(p.shell().PanelOpen);

  // The panel can be opened while the run is paused. Its pause button is then disabled, so the
  // pause ends by closing the panel and not by a second press.
  p.OpenRun();
  EXPECT_FALSE(p[C::Button3].enabled) << "greyed while paused";
  p.Press("Pauza");
  EXPECT_TRUE(p.shell().Panel1.shown) << "a greyed button does nothing";
  EXPECT_TRUE(p.shell().Paused);
  p.Press("Storno");
  EXPECT_FALSE(p.shell().Paused) << "closing the panel ends the pause";
  EXPECT_FALSE(p.shell().PanelOpen);
}

TEST(SettingsPanel, ThePauseClosesTheJournalAndShowsItsMessageAndContinuingReopensAndRedraws) {
  HeadlessRun run;
  World& world = *run.world;
  // The pause draws a message, so the fonts are installed before it.
  InstallPanelFonts(world);
  OpenJournal(world);
  ASSERT_TRUE(world.journal.journal);
  JournalWrite(world, "PRED PAUZOU", false);
  FilledBox(world, 300, 300, 310, 310, Colour::Occupied);  // something the full redraw does not draw

  // The same call pauses and continues, depending on Paused: the first one closes the journal and
  // shows the message, the second reopens the journal and redraws.
  TogglePause(world, *run.platform);
  EXPECT_TRUE(world.shell.Paused);
  EXPECT_FALSE(world.journal.journal) << "flushed and closed";
  EXPECT_EQ(world.panel.MessageLines, 1);
  // This pixel lies in the message area: it has the message background while the pause message is
  // shown and the panel's background once that is gone.
  EXPECT_EQ(PixelColourIndex(world, 799, 566), Colour::MessageLogBackground);
  JournalWrite(world, "V PAUZE", false);  // dropped

  TogglePause(world, *run.platform);
  EXPECT_FALSE(world.shell.Paused);
  ASSERT_TRUE(world.journal.journal) << "open again for appending";
  JournalWrite(world, "PO PAUZE", false);
  EXPECT_EQ(world.panel.MessageLines, 0);
  EXPECT_EQ(PixelColourIndex(world, 799, 566), Colour::Background);
  EXPECT_EQ(PixelColourIndex(world, 305, 305), Colour::Background) << "the panel is drawn again";

  // Closed before the file is read, so that the last line is surely written out.
  CloseJournal(world);
  const std::string journal = ReadWholeFile(world.paths.workDir / "denik.txt").value_or("");
  // The first line survives only if the journal is reopened for appending; a reopening that
  // truncated the file would lose it.
  EXPECT_NE(journal.find("PRED PAUZOU"), std::string::npos);
  EXPECT_EQ(journal.find("V PAUZE"), std::string::npos);
  EXPECT_NE(journal.find("PO PAUZE"), std::string::npos);
}

// Both buttons apply the panel and end the run, and the end of the program sets ProgramEnded as
// well. On the start panel the new start button is disabled, so nothing changes and the panel
// stays open.
TEST(SettingsPanel, NewStartAndEndOfProgramEndTheRun) {
  struct Case {
    bool runMode;
    const char* caption;
    bool runEnded, programEnded;
  };
  const Case cases[] = {
      {true, "Nový start", true, false},
      {true, "Ukončení programu", true, true},
      {false, "Ukončení programu", true, true},
      {false, "Nový start", false, false},  // greyed on the start panel
  };
  for (const Case& c : cases) {
    PanelBench p;
    p.OpenStart();
    if (c.runMode) {
      p.Press("Start / Pokračování");
      p.OpenRun();
    }
    p.Set("SpinEdit2", 2);
    // A marker: check boxes reach the settings only when the panel is applied, so SignalsShown
    // being 1 below proves that the button applied it.
    p.Set("CheckBox2", 1);
    p.Press(c.caption);
    EXPECT_EQ(p.shell().RunEnded, c.runEnded) << c.caption;
    EXPECT_EQ(p.shell().ProgramEnded, c.programEnded) << c.caption;
    if (c.runEnded) {
      EXPECT_FALSE(p.shell().PanelOpen) << c.caption;
      EXPECT_EQ(p.settings().PanelDone, 1) << c.caption << ": the start panel's wait ends too";
      EXPECT_EQ(p.settings().SignalsShown, 1) << c.caption << ": the panel is applied";
    } else {
      EXPECT_TRUE(p.shell().PanelOpen) << c.caption;
    }
  }
}

TEST(SettingsPanel, InputThePanelCannotTakeIsIgnoredWithALine) {
  PanelBench p;
  ::testing::internal::CaptureStderr();
  p.Set("SpinEdit2", 3);  // the panel is closed
  EXPECT_EQ(p.settings().Speed, 1);
  p.OpenStart();
  p.Set("ComboBox4", 1);  // hidden
  // A check box takes 0 or 1 only. A value out of range is refused here, not limited as in a spin
  // edit.
  p.Set("CheckBox1", 2);
  p.Set("ComboBox2", 3);  // three items
  p.Press("Storno");      // greyed on the start panel
  const std::string err = ::testing::internal::GetCapturedStderr();
  // One line for each of the five refused inputs: the panel closed, a hidden control, two values
  // out of range and a disabled button.
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 5) << err;
  EXPECT_NE(err.find("panel set SpinEdit2 3: the settings panel is not shown; ignored"), std::string::npos)
      << err;
  EXPECT_NE(err.find("panel Storno: the button is not enabled now; ignored"), std::string::npos) << err;
  EXPECT_EQ(p[C::ComboBox4].value, 0);
  EXPECT_EQ(p[C::CheckBox1].value, 0);
  EXPECT_EQ(p[C::ComboBox2].value, 0);
  EXPECT_TRUE(p.shell().PanelOpen);
}

// Day and month are padded with a blank, the time with zeros.
TEST(SettingsPanel, SlotTimeTextBlanksLeadingZerosOfDayAndMonth) {
  struct Case {
    int day, month, year, hour, minute, second;
    const char* text;
  };
  const Case cases[] = {
      {5, 1, 2026, 8, 3, 7, " 5. 1.2026, 08:03:07"},
      {25, 12, 2026, 23, 59, 59, "25.12.2026, 23:59:59"},
      {10, 10, 2027, 0, 0, 0, "10.10.2027, 00:00:00"},
  };
  for (const Case& c : cases) {
    std::tm t{};
    t.tm_mday = c.day;
    // std::tm counts months from 0 and years from 1900, so January 2026 is stored as 0 and 126.
    t.tm_mon = c.month - 1;
    t.tm_year = c.year - 1900;
    t.tm_hour = c.hour;
    t.tm_min = c.minute;
    t.tm_sec = c.second;
    EXPECT_EQ(SlotTimeText(t), c.text);
  }
}

TEST(SettingsPanel, TheRecordListOffersTheNewestSlotAndEqualStampsKeepTheEarlierLetter) {
  PanelBench p;
  p.Slot('A', kStamp);
  p.Slot('C', kStamp);
  p.OpenStart();
  p.Set("CheckBox9", 1);
  // A reference to the control's own list, so the checks after the second scan see the new texts
  // through it.
  const auto& items = p[C::ComboBox1].items;
  // The newest slot comes first, then one item for each letter from A to Z: item 3 is slot C and
  // item 26 is slot Z.
  ASSERT_EQ(items.size(), 27u);
  EXPECT_EQ(Cp1250ToUtf8(items[0]), "Nejnovější (A)");
  EXPECT_EQ(Cp1250ToUtf8(items[1]), "A uložen " + Local(kStamp));
  EXPECT_EQ(items[2], "B neexistuje");
  EXPECT_EQ(Cp1250ToUtf8(items[3]), "C uložen " + Local(kStamp));
  EXPECT_EQ(items[26], "Z neexistuje");
  EXPECT_EQ(p[C::ComboBox1].value, 0);
  EXPECT_EQ(p.shell().NewestSlot, 'A');
  // The choice is stored as the letter's place in the alphabet, so A gives 1.
  EXPECT_EQ(p.settings().RecordChoice, 1);

  // A newer C wins the next scan.
  p.Slot('C', kStamp + 2);
  p.Set("CheckBox9", 0);
  // Checking the box is what scans the slots, so it had to be cleared first.
  p.Set("CheckBox9", 1);
  EXPECT_EQ(Cp1250ToUtf8(items[0]), "Nejnovější (C)");
  EXPECT_EQ(p.shell().NewestSlot, 'C');
}

TEST(SettingsPanel, ChoosingARecordHidesTheOptionsAndUncheckingBringsThemBack) {
  // These disappear altogether while a record is chosen; the controls in the second list stay
  // visible and are only disabled.
  const Control boxes[] = {C::CheckBox1, C::CheckBox2, C::CheckBox3, C::CheckBox4,
                           C::CheckBox7, C::CheckBox8, C::CheckBox10};
  const Control others[] = {C::SpinEdit1, C::SpinEdit2, C::SpinEdit3,
                            C::SpinEdit4, C::ComboBox2, C::ComboBox3};
  PanelBench p;
  // At least one saved state is needed: with none, the options stay as they are.
  p.Slot('B', kStamp);
  p.OpenStart();
  p.Set("CheckBox9", 1);
  for (Control c : boxes) {
    EXPECT_FALSE(p[c].visible) << p[c].name;
    EXPECT_FALSE(p[c].enabled) << p[c].name;
  }
  for (Control c : others) EXPECT_FALSE(p[c].enabled) << p[c].name;
  EXPECT_EQ(p[C::Label02].colour, kLabelGrey);
  EXPECT_EQ(p[C::Label16].colour, kLabelGrey);
  EXPECT_TRUE(p[C::ComboBox1].visible);
  EXPECT_TRUE(p[C::ComboBox1].enabled);
  EXPECT_FALSE(p[C::CheckBox5].visible);
  EXPECT_FALSE(p[C::Label23].visible);

  p.Set("CheckBox9", 0);
  for (Control c : boxes) {
    EXPECT_TRUE(p[c].visible) << p[c].name;
    EXPECT_TRUE(p[c].enabled) << p[c].name;
  }
  for (Control c : others) EXPECT_TRUE(p[c].enabled) << p[c].name;
  EXPECT_FALSE(p[C::SpinEdit5].enabled) << "a fresh start begins on the full hour";
  EXPECT_EQ(p[C::Label02].colour, kLabelBlack);
  EXPECT_FALSE(p[C::ComboBox1].visible);

  // Checked again and left so: the next opening shows every option again.
  p.Set("CheckBox9", 1);
  // Confirmed with the record box still checked, so the options are hidden at this moment and the
  // next opening has to restore them.
  p.Press("Start / Pokračování");
  p.OpenRun();
  for (Control c : boxes) EXPECT_TRUE(p[c].visible) << p[c].name;
  EXPECT_EQ(p[C::CheckBox9].value, 0);
  EXPECT_FALSE(p[C::ComboBox1].visible);
  EXPECT_EQ(p[C::Label02].colour, kLabelBlack);
}

TEST(SettingsPanel, WithoutSavedStatesTheRecordChoiceOffersNothingAndTheRunStartsFresh) {
  PanelBench p;
  p.OpenStart();
  p.Set("CheckBox9", 1);
  EXPECT_EQ(Cp1250ToUtf8(p[C::ComboBox1].items[0]), "Záznamy chybí");
  // With nothing to choose from, the box that asked for a record is disabled, while the ordinary
  // options stay open.
  EXPECT_FALSE(p[C::CheckBox9].enabled);
  EXPECT_TRUE(p[C::ComboBox1].visible);
  for (Control c : {C::CheckBox1, C::CheckBox8, C::SpinEdit1}) {
    EXPECT_TRUE(p[c].enabled) << p[c].name;
    EXPECT_TRUE(p[c].visible) << p[c].name;
  }
  EXPECT_EQ(p[C::Label01].colour, kLabelBlack);
  p.Set("SpinEdit1", 6);
  p.Press("Start / Pokračování");
  EXPECT_FALSE(p.shell().LoadFromRecord);
  // A blank slot and a choice of 0 together mean that no record was chosen.
  EXPECT_EQ(p.shell().RecordSlot, ' ');
  EXPECT_EQ(p.settings().RecordChoice, 0);
  EXPECT_EQ(p.settings().DayOfWeek, 6);
  // Confirming clears FreshStart even when the run does start fresh, so it cannot be read
  // afterwards to tell the two cases apart.
  EXPECT_FALSE(p.shell().FreshStart);
}

// The slot's file is looked up again on confirming. If it is gone, the slot and the choice are
// still recorded, but LoadFromRecord stays false.
TEST(SettingsPanel, ConfirmingTheRecordChoiceLoadsOnlyASlotThatStillExists) {
  struct Case {
    int item;
    bool removeC;  // the file of slot C goes before the panel is confirmed
    char slot;
    bool load;
  };
  const Case cases[] = {
      {0, false, 'C', true},   // "Nejnovější (C)"
      {1, false, 'A', true},   // slot A
      {2, false, 'B', false},  // slot B was never saved
      {0, true, 'C', false},   // the newest went meanwhile
      {3, true, 'C', false},
  };
  for (const Case& c : cases) {
    PanelBench p;
    p.Slot('A', kStamp);
    // A minute newer than A, so the first item stands for C.
    p.Slot('C', kStamp + 60);
    // Set beforehand so that the check below can see it cleared by the confirmation.
    p.settings().Reserved16 = kHiddenOptionBit;
    p.OpenStart();
    p.Set("CheckBox9", 1);
    p.Set("ComboBox1", c.item);
    // Removed after the list was filled, so the panel still offers C when it is confirmed.
    if (c.removeC) std::filesystem::remove(LetteredSlotPath(p.world(), 'C'));
    p.Press("Start / Pokračování");
    EXPECT_EQ(p.shell().RecordSlot, c.slot) << "item " << c.item;
    EXPECT_EQ(p.shell().LoadFromRecord, c.load) << "item " << c.item;
    // The letter's code less 64: 'A' is 65 and gives 1, 'C' is 67 and gives 3.
    EXPECT_EQ(p.settings().RecordChoice, c.slot - 64) << "item " << c.item;
    EXPECT_FALSE(p.shell().FreshStart);
    EXPECT_EQ(p.settings().Reserved16 & kHiddenOptionBit, 0);
    EXPECT_EQ(p.settings().PanelDone, 1);
  }
}

// A missing file reads as empty text, so a comparison fails with a message instead of the test
// stopping on an empty optional.
std::string ReadFile(const std::filesystem::path& file) {
  return ReadWholeFile(file).value_or("");
}

TEST(SettingsPanel, OptionsChosenOnTheStartPanelComeBackAtTheNextRun) {
  // The last script line ends the program from the start panel itself. The options must therefore
  // be saved without the panel ever being confirmed in the usual way.
  HeadlessRun first("2026-01-05 08:00:00",
                    "start panel set SpinEdit2 3\n"
                    "start panel set SpinEdit3 0\n"
                    "start panel set CheckBox1 1\n"
                    "start panel set CheckBox7 0\n"
                    "start panel set CheckBox3 1\n"
                    "start panel set CheckBox8 1\n"
                    "start panel Ukončení programu\n");
  EXPECT_EQ(RunProgram(*first.world, *first.platform), 0);
  EXPECT_EQ(first.Count("OpenJournal"), 1) << "the program ends after the run the panel started";
  EXPECT_EQ(first.Count("ConfirmStartPanel"), 0);
  // The whole text is compared, so the order of the entries and the CR LF line ends count as well.
  EXPECT_EQ(ReadFile(first.workDir / "NastQ7.txt"),
            "ry=3\r\nfr=0\r\nzv=1\r\ndi=0\r\npv=1\r\nvh=0\r\npr=1\r\npj=0\r\n");

  HeadlessRun second("2026-01-06 10:00:00");
  // The second run works in the first one's folder and so finds the settings file written there.
  second.world->paths.workDir = first.workDir;
  second.world->shell.limit.simTime = kRunStartTime + 10;
  EXPECT_EQ(RunProgram(*second.world, *second.platform), 0);
  const World& w = *second.world;
  // Reads the controls after the run, which still hold what the start panel showed. The name must
  // exist, since Find gives null for an unknown one.
  auto shown = [&](const char* name) { return w.shell.Panel1.Find(name)->value; };
  EXPECT_EQ(shown("SpinEdit2"), 3);
  EXPECT_EQ(shown("SpinEdit3"), 3) << "a frequency of 0 reads back as 3";
  EXPECT_EQ(shown("CheckBox1"), 1);
  EXPECT_EQ(shown("CheckBox7"), 0);
  EXPECT_EQ(shown("CheckBox3"), 0) << "repair wagons belong to one run";
  EXPECT_EQ(shown("CheckBox8"), 0) << "saving at the end belongs to one run";
  EXPECT_EQ(shown("SpinEdit1"), 2) << "today: a Tuesday";
  EXPECT_EQ(shown("SpinEdit4"), 10);
  EXPECT_EQ(w.settings.Speed, 3);
  EXPECT_EQ(w.settings.SoundOn, 1);
}

}  // namespace
}  // namespace verno

namespace verno {
namespace {

// Counts the pixels of one palette index in a box 100 wide and 12 high at the label's corner.
// Label positions are relative to the panel, so the panel's own position is added.
int LabelPixels(const World& world, const PanelControl& label, int index) {
  int n = 0;
  for (int y = PanelModel::kY + label.y; y < PanelModel::kY + label.y + 12; ++y) {
    for (int x = PanelModel::kX + label.x; x < PanelModel::kX + label.x + 100; ++x) {
      n += world.screen.surface.IndexAt(x, y) == index ? 1 : 0;
    }
  }
  return n;
}

TEST(PanelSketch, DrawsTheStartOnlyLabelsGreyInRunMode) {
  PanelBench p;
  // The sketch draws text, so the fonts have to be installed first.
  InstallPanelFonts(p.world());
  p.OpenStart();
  DrawPanelSketch(p.world());
  // Black text is drawn in the palette's background colour, grey text in its label colour.
  constexpr int kBlack = Colour::Background, kGrey = Colour::Label;
  // More than 20 pixels shows that text was drawn, without depending on the exact shape of the
  // letters.
  EXPECT_GT(LabelPixels(p.world(), p[C::Label01], kBlack), 20) << "black on the start panel";
  EXPECT_EQ(LabelPixels(p.world(), p[C::Label01], kGrey), 0);
  p.Press("Start / Pokračování");
  p.OpenRun();
  // The sketch shows the panel as it is at the call, so the change to grey needs a second drawing.
  // No black may remain from the first.
  DrawPanelSketch(p.world());
  EXPECT_EQ(LabelPixels(p.world(), p[C::Label01], kBlack), 0);
  EXPECT_GT(LabelPixels(p.world(), p[C::Label01], kGrey), 20) << "grey in run mode";
  EXPECT_GT(LabelPixels(p.world(), p[C::Label02], kBlack), 20) << "the speed stays black";
}

}  // namespace
}  // namespace verno

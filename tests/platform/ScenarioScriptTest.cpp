/*
 * Checks how scenario script text becomes ScriptEvent values and which error a faulty script
 * gives. Most tests hand ParseScenarioScript a string; the single-line cases go through One, which
 * insists on exactly one event, while the last test goes through LoadScenarioScript and a real
 * file. The result carries either events or an error text, and the failure cases expect the event
 * list to be empty once an error is set. Error texts are compared literally, so rewording a
 * message means changing the table here too.
 */
#include "platform/ScenarioScript.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "core/Cp1250.h"
#include "platform/Input.h"

namespace verno {
namespace {

using Kind = ScriptEvent::Kind;

// The checks are EXPECT rather than ASSERT because a fatal gtest assertion cannot be used in a
// function that returns a value. Execution therefore goes on after a failed parse, and the default
// event returned for an empty list keeps the caller from indexing into nothing.
ScriptEvent One(std::string_view line) {
  const ScenarioScript s = ParseScenarioScript(line);
  EXPECT_TRUE(s.ok()) << line << ": " << s.error;
  EXPECT_EQ(s.events.size(), 1u) << line;
  return s.events.empty() ? ScriptEvent{} : s.events[0];
}

TEST(ScenarioScript, GoodLines) {
  {
    // The time becomes seconds since midnight, here 28800 + 900 + 30 = 29730, and the modifier
    // words are combined into one bit mask.
    const ScriptEvent e = One("08:15:30 mouse left 12 599 shift ctrl");
    EXPECT_FALSE(e.atStart);
    EXPECT_EQ(e.second, 8 * 3600 + 15 * 60 + 30);
    EXPECT_EQ(e.kind, Kind::Mouse);
    EXPECT_EQ(e.button, kMouseLeft);
    EXPECT_EQ(e.modifiers, kShiftHeld | kCtrlHeld);
    EXPECT_EQ(e.x, 12);
    EXPECT_EQ(e.y, 599);
  }
  {
    const ScriptEvent e = One("start mouse middle 799 0");
    EXPECT_TRUE(e.atStart);
    EXPECT_EQ(e.button, kMouseMiddle);
    EXPECT_EQ(e.modifiers, 0);
    EXPECT_EQ(e.x, 799);
  }
  EXPECT_EQ(One("00:00:00 mouse right 0 0").button, kMouseRight);
  {
    // Leading tabs, runs of blanks and the carriage return of a Windows line ending must all act
    // as separators. The time is the last one a day can hold, one second short of 86400.
    const ScriptEvent e = One("\t23:59:59   move  400\t300  \r");
    EXPECT_EQ(e.kind, Kind::Move);
    EXPECT_EQ(e.second, 86399);
    EXPECT_EQ(e.x, 400);
    EXPECT_EQ(e.y, 300);
  }
  {
    // The modifiers come in another order than in the mouse line, yet the mask must be the same
    // whatever the order. F10 lies nine codes after F1.
    const ScriptEvent e = One("start key F10 ctrl alt shift");
    EXPECT_EQ(e.kind, Kind::Key);
    EXPECT_EQ(e.key, vk::kF1 + 9);
    EXPECT_EQ(e.modifiers, kShiftHeld | kAltHeld | kCtrlHeld);
  }
  {
    // A button label contains blanks and a slash, so the rest of the line is taken as one text. It
    // is compared with the _cz form of the label, whereas the signal commands below are compared
    // with the plain literal.
    const ScriptEvent e = One("09:00:00 panel Start / Pokračování");
    EXPECT_EQ(e.kind, Kind::PanelButton);
    EXPECT_EQ(e.text, std::string_view("Start / Pokračování"_cz));
  }
  {
    // The word "set" after "panel" turns the line from a button press into a value for a control:
    // the control's name goes to text and the number to value.
    const ScriptEvent e = One("start panel set SpinEdit2 3");
    EXPECT_EQ(e.kind, Kind::PanelSet);
    EXPECT_EQ(e.text, "SpinEdit2");
    EXPECT_EQ(e.value, 3);
  }
  EXPECT_EQ(One("start panel set CheckBox11 1").text, "CheckBox11");
  {
    // The file name also runs to the end of the line, so the blank inside it survives without
    // quotes.
    const ScriptEvent e = One("08:30:00 screenshot shots/a b.png");
    EXPECT_EQ(e.kind, Kind::Screenshot);
    EXPECT_EQ(e.file, std::filesystem::path("shots/a b.png"));
  }
}

// The label picks the command by its place in the menu row; the name is kept as written, for the
// shell to find among the signals of the area.
TEST(ScenarioScript, SignalCommands) {
  const std::pair<std::string_view, std::int32_t> labels[] = {{"STŮJ", 0}, {"RC", 1}, {"DN", 2}, {"AS", 3}};
  for (const auto& [label, place] : labels) {
    const ScriptEvent e = One("08:01:00 signal " + std::string(label) + " Se12");
    EXPECT_EQ(e.kind, Kind::Signal);
    EXPECT_EQ(e.text, label);
    EXPECT_EQ(e.value, place);
    // Ties the event's value to the shared label table: DN gives 2 and must also stand at index 2
    // there. Reordering the table without the parser, or the reverse, fails here.
    EXPECT_EQ(kSignalCommandLabels[static_cast<std::size_t>(place)], label);
    EXPECT_EQ(e.name, "Se12");
    EXPECT_EQ(e.second, 8 * 3600 + 60);
  }
}

TEST(ScenarioScript, KeyNames) {
  // The codes are written as numbers, not as vk constants, so a wrong constant cannot hide a wrong
  // mapping. Function keys run on from 0x70, which puts F12 at 0x70 + 11 = 0x7B, and the digits
  // have their character codes.
  const std::pair<std::string_view, std::uint16_t> keys[] = {
      {"F1", 0x70}, {"F9", 0x78},   {"F12", 0x7B}, {"Enter", 0x0D}, {"Esc", 0x1B}, {"Space", 0x20},
      {"Up", 0x26}, {"Down", 0x28}, {"0", 0x30},   {"9", 0x39},     {"KP+", 0x6B}, {"KP-", 0x6D},
  };
  for (const auto& [name, code] : keys) {
    EXPECT_EQ(KeyCodeOfName(name), code) << name;
  }
  // Names must match exactly: case counts, a leading zero as in F01 is refused, and a digit key is
  // a single character, so "10" is no key.
  for (std::string_view bad : {"F0", "F13", "F01", "f1", "enter", "A", "10", "KP*", ""}) {
    EXPECT_FALSE(KeyCodeOfName(bad)) << bad;
  }
}

TEST(ScenarioScript, CommentsAndBlankLinesAreSkippedButCounted) {
  const ScenarioScript s = ParseScenarioScript("# a scenario\n\n   \n  # indented comment\nstart key Esc\n");
  ASSERT_TRUE(s.ok()) << s.error;
  ASSERT_EQ(s.events.size(), 1u);
  // Lines count from 1, and the four skipped ones count too, so the number in an event or error
  // matches what an editor shows.
  EXPECT_EQ(s.events[0].line, 5);
}

TEST(ScenarioScript, BadLinesNameTheLineAndTheFault) {
  // Fields are checked from left to right and the first fault is reported: in "mouse left 1" the X
  // is accepted and the absent Y is quoted as an empty string. Modifiers depend on the event, as
  // alt is accepted for a key but not for a mouse click, and none may be repeated.
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"8:00:00 key F1", "script line 1: bad time \"8:00:00\" (hh:mm:ss, start or check)"},
      {"24:00:00 key F1", "script line 1: bad time \"24:00:00\" (hh:mm:ss, start or check)"},
      {"08:60:00 key F1", "script line 1: bad time \"08:60:00\" (hh:mm:ss, start or check)"},
      {"Start key F1", "script line 1: bad time \"Start\" (hh:mm:ss, start or check)"},
      {"08:00:00", "script line 1: no event after the time"},
      {"08:00:00 click left 1 1",
       "script line 1: unknown event \"click\" (mouse, move, key, panel, screenshot or signal)"},
      {"08:00:00 mouse up 1 1", "script line 1: unknown mouse button \"up\" (left, right or middle)"},
      {"08:00:00 mouse left 800 1", "script line 1: X must be 0..799, not \"800\""},
      {"08:00:00 mouse left -1 1", "script line 1: X must be 0..799, not \"-1\""},
      {"08:00:00 mouse left 1 600", "script line 1: Y must be 0..599, not \"600\""},
      {"08:00:00 mouse left 1", "script line 1: Y must be 0..599, not \"\""},
      {"08:00:00 mouse left 1 1 alt", "script line 1: unexpected \"alt\""},
      {"08:00:00 mouse left 1 1 ctrl ctrl", "script line 1: unexpected \"ctrl\""},
      {"08:00:00 move 1 1 shift", "script line 1: unexpected \"shift\""},
      {"08:00:00 key F13",
       "script line 1: unknown key \"F13\" (F1..F12, Enter, Esc, Space, Up, Down, 0..9, KP+, KP-)"},
      {"08:00:00 key",
       "script line 1: unknown key \"\" (F1..F12, Enter, Esc, Space, Up, Down, 0..9, KP+, KP-)"},
      {"08:00:00 key F1 meta", "script line 1: unexpected \"meta\""},
      {"08:00:00 panel Konec", "script line 1: unknown panel button \"Konec\""},
      {"08:00:00 panel", "script line 1: unknown panel button \"\""},
      {"start panel set", "script line 1: panel set needs a control and a value"},
      {"start panel set SpinEdit6 1",
       "script line 1: unknown panel control \"SpinEdit6\" (SpinEdit1..5, CheckBox1..11, ComboBox1..5)"},
      {"start panel set CheckBox01 1",
       "script line 1: unknown panel control \"CheckBox01\" (SpinEdit1..5, CheckBox1..11, ComboBox1..5)"},
      {"start panel set SpinEdit2", "script line 1: panel set value must be a whole number, not \"\""},
      {"start panel set SpinEdit2 x", "script line 1: panel set value must be a whole number, not \"x\""},
      {"start panel set SpinEdit2 1 2", "script line 1: unexpected \"2\""},
      {"08:00:00 screenshot   ", "script line 1: screenshot needs a file name"},
      {"08:01:00 signal STUJ S2", "script line 1: unknown signal command \"STUJ\" (STŮJ, RC, DN or AS)"},
      {"08:01:00 signal rc S2", "script line 1: unknown signal command \"rc\" (STŮJ, RC, DN or AS)"},
      {"08:01:00 signal", "script line 1: unknown signal command \"\" (STŮJ, RC, DN or AS)"},
      {"08:01:00 signal RC", "script line 1: signal RC needs the signal's name"},
      {"08:01:00 signal RC S2 S3", "script line 1: unexpected \"S3\""},
  };
  for (const auto& [line, message] : cases) {
    // Each case is a whole script without a closing newline, so the number is 1 throughout and an
    // unterminated last line must still be parsed.
    const ScenarioScript s = ParseScenarioScript(line);
    EXPECT_EQ(s.error, message) << line;
    EXPECT_TRUE(s.events.empty()) << line;
  }
}

TEST(ScenarioScript, FirstBadLineStopsTheParse) {
  const ScenarioScript s = ParseScenarioScript("start key F1\n# fine\n08:00:00 key F99\n08:00:01 bogus\n");
  EXPECT_EQ(s.error.substr(0, 15), "script line 3: ");
  EXPECT_TRUE(s.events.empty());
}

TEST(ScenarioScript, TimesThatGoBackwardsLieBeyondMidnight) {
  const ScenarioScript s = ParseScenarioScript(
      "23:59:00 key F1\n"
      "start key F2\n"  // "start" events do not take part in the day count
      "00:00:30 key F3\n"
      "00:00:30 key F4\n"
      "12:00:00 key F5\n"
      "11:00:00 key F6\n");
  ASSERT_TRUE(s.ok()) << s.error;
  std::vector<int> days;
  for (const ScriptEvent& e : s.events) {
    if (!e.atStart) days.push_back(e.day);
  }
  // The day rises only when a time is earlier than the timed event before it. The repeated
  // 00:00:30 therefore stays on day 1, and 11:00 after 12:00 moves to day 2.
  EXPECT_EQ(days, (std::vector<int>{0, 1, 1, 1, 2}));
}

TEST(ScenarioScript, LoadsFilesAndReportsUnreadableOnes) {
  const auto dir = std::filesystem::temp_directory_path() / "verno-script-test";
  std::filesystem::create_directories(dir);
  const auto file = dir / "s.txt";
  {
    // Binary mode keeps the bytes exactly as written. If the byte order mark were not skipped, the
    // first line would not begin with "#" and would be refused as a bad time.
    std::ofstream out(file, std::ios::binary);
    out << "\xEF\xBB\xBF# with a byte order mark\r\nstart key Enter\r\n";
  }
  const ScenarioScript good = LoadScenarioScript(file);
  ASSERT_TRUE(good.ok()) << good.error;
  ASSERT_EQ(good.events.size(), 1u);
  EXPECT_EQ(good.events[0].key, vk::kReturn);

  EXPECT_EQ(LoadScenarioScript(dir / "missing.txt").error,
            "script " + (dir / "missing.txt").string() + ": cannot be read");
  // A directory exists but is no readable script, so it must give an error too. This has to run
  // before the directory is removed, or it would only repeat the missing file case.
  EXPECT_FALSE(LoadScenarioScript(dir).ok());
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace verno

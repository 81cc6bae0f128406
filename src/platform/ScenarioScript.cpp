/*
 * Turns the text of a scenario script into a list of ScriptEvents or a single error message.
 * ParseScenarioScript cuts the text into lines and gives each one that is not blank or a comment
 * to a fresh LineParser, which takes words off the front of the line and fills in one event.
 * Errors travel upward as strings, an empty string meaning success, and the line number is put in
 * front at the end. The parsing works on views into the caller's text; what an event keeps is
 * copied into its own strings.
 */
#include "platform/ScenarioScript.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <system_error>

#include "core/Cp1250.h"
#include "core/Files.h"
#include "core/ScreenSize.h"
#include "core/TextFields.h"
#include "platform/Input.h"
#include "platform/LocalTime.h"

namespace verno {
namespace {

// The carriage return counts as a blank, so a file with CRLF line ends parses like one with LF.
constexpr std::string_view kBlanks = " \t\r";

// The result is a view into the same storage as s; a string of nothing but blanks gives an empty
// view.
std::string_view TrimBlanks(std::string_view s) {
  const auto first = s.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  const auto last = s.find_last_not_of(kBlanks);
  return s.substr(first, last - first + 1);
}

// Splits off the first blank-separated word of rest.
std::string_view TakeWord(std::string_view& rest) {
  // Trimming first means an empty word can only come from an empty rest, which the callers use as
  // the sign that the line is used up.
  rest = TrimBlanks(rest);
  const auto end = rest.find_first_of(kBlanks);
  const std::string_view word = rest.substr(0, end);
  rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end);
  return word;
}

// Accepts a family's prefix followed by a number from 1 to its count: "CheckBox11" passes,
// "CheckBox12" and "CheckBox" alone do not.
bool IsPanelControl(std::string_view name) {
  struct Family {
    std::string_view prefix;
    int count;
  };
  static constexpr Family kFamilies[] = {{"SpinEdit", 5}, {"CheckBox", 11}, {"ComboBox", 5}};
  for (const Family& f : kFamilies) {
    if (name.substr(0, f.prefix.size()) != f.prefix) continue;
    const std::string_view digits = name.substr(f.prefix.size());
    // A leading zero is refused because the name goes into the event as written: "SpinEdit05"
    // would otherwise be a second spelling of "SpinEdit5".
    if (!digits.empty() && digits[0] == '0') return false;
    const auto n = ParseWholeNumber(digits, f.count);
    return n && *n >= 1;
  }
  return false;
}

// Parses one line and is used once: rest_ shrinks as words are taken and event_ fills up along the
// way. After an error event_ may be half filled, so event() is meant to be read only when Parse
// returned an empty string.
class LineParser {
 public:
  LineParser(int number, std::string_view text) : rest_(text) { event_.line = number; }

  // Returns the error text without the "script line N: " prefix, empty when the line is good.
  std::string Parse() {
    const std::string_view time = TakeWord(rest_);
    if (time == "start") {
      event_.atStart = true;
    } else if (time == "check") {
      event_.atCheck = true;
    } else if (const auto second = ParseClockTime(time)) {
      // Only the second of the day is known here; the day follows from the lines before and is set
      // by ParseScenarioScript.
      event_.second = *second;
    } else {
      return "bad time " + Quoted(time) + " (hh:mm:ss, start or check)";
    }
    const std::string_view name = TakeWord(rest_);
    if (name.empty()) return "no event after the time";
    if (name == "mouse") return Mouse();
    if (name == "move") return Move();
    if (name == "key") return Key();
    if (name == "panel") return Panel();
    if (name == "screenshot") return Screenshot();
    if (name == "signal") return Signal();
    return "unknown event " + Quoted(name) + " (mouse, move, key, panel, screenshot or signal)";
  }

  const ScriptEvent& event() const { return event_; }

 private:
  // Reads X and then Y, and stores them only when both are in range. On a panel 800 pixels wide, X
  // 799 is the last one accepted.
  std::string Position() {
    constexpr int kLastX = kScreenWidth - 1, kLastY = kScreenHeight - 1;
    const std::string_view x = TakeWord(rest_);
    const auto vx = ParseWholeNumber(x, kLastX);
    if (!vx) return "X must be 0.." + std::to_string(kLastX) + ", not " + Quoted(x);
    const std::string_view y = TakeWord(rest_);
    const auto vy = ParseWholeNumber(y, kLastY);
    if (!vy) return "Y must be 0.." + std::to_string(kLastY) + ", not " + Quoted(y);
    event_.x = *vx;
    event_.y = *vy;
    return {};
  }

  // Takes the remaining words as modifiers from the allowed ones, each at most once.
  std::string Modifiers(std::initializer_list<std::pair<std::string_view, std::uint8_t>> allowed) {
    // With an empty list of allowed words this is the check for the end of the line: whatever is
    // left over is an error.
    for (std::string_view word = TakeWord(rest_); !word.empty(); word = TakeWord(rest_)) {
      bool known = false;
      for (const auto& [name, bit] : allowed) {
        // A modifier whose bit is already set no longer matches, so "ctrl ctrl" fails with the
        // second word reported as unexpected.
        if (word == name && !(event_.modifiers & bit)) {
          event_.modifiers |= bit;
          known = true;
        }
      }
      if (!known) return "unexpected " + Quoted(word);
    }
    return {};
  }

  std::string Mouse() {
    event_.kind = ScriptEvent::Kind::Mouse;
    const std::string_view button = TakeWord(rest_);
    if (button == "left") {
      event_.button = kMouseLeft;
    } else if (button == "right") {
      event_.button = kMouseRight;
    } else if (button == "middle") {
      event_.button = kMouseMiddle;
    } else {
      return "unknown mouse button " + Quoted(button) + " (left, right or middle)";
    }
    if (std::string e = Position(); !e.empty()) return e;
    // Alt is not accepted with a mouse event, while Key takes all three modifiers.
    return Modifiers({{"ctrl", kCtrlHeld}, {"shift", kShiftHeld}});
  }

  std::string Move() {
    event_.kind = ScriptEvent::Kind::Move;
    if (std::string e = Position(); !e.empty()) return e;
    return Modifiers({});
  }

  std::string Key() {
    event_.kind = ScriptEvent::Kind::Key;
    const std::string_view name = TakeWord(rest_);
    const auto code = KeyCodeOfName(name);
    if (!code)
      return "unknown key " + Quoted(name) + " (F1..F12, Enter, Esc, Space, Up, Down, 0..9, KP+, KP-)";
    event_.key = *code;
    return Modifiers({{"shift", kShiftHeld}, {"alt", kAltHeld}, {"ctrl", kCtrlHeld}});
  }

  std::string Panel() {
    // Looks at the first word on a copy, so that rest_ still holds the whole caption when that
    // word is not "set". Captions such as "Nový start" contain blanks and can't be read word by
    // word.
    std::string_view rest = rest_;
    if (TakeWord(rest) == "set") {
      event_.kind = ScriptEvent::Kind::PanelSet;
      rest_ = rest;
      const std::string_view control = TakeWord(rest_);
      if (control.empty()) return "panel set needs a control and a value";
      if (!IsPanelControl(control)) {
        return "unknown panel control " + Quoted(control) + " (SpinEdit1..5, CheckBox1..11, ComboBox1..5)";
      }
      const std::string_view value = TakeWord(rest_);
      // Values run from 0 to 99999, whatever the control; a narrower range for one control is not
      // checked here.
      const auto v = ParseWholeNumber(value, 99999);
      if (!v) return "panel set value must be a whole number, not " + Quoted(value);
      event_.text = std::string(control);
      event_.value = *v;
      return Modifiers({});
    }
    event_.kind = ScriptEvent::Kind::PanelButton;
    const std::string_view caption = TrimBlanks(rest_);
    for (std::string_view known : kPanelButtonCaptions) {
      if (caption == known) {
        // The comparison is made in UTF-8, as the script is written, and only the matching caption
        // is converted for the event.
        event_.text = Utf8ToCp1250(caption);
        return {};
      }
    }
    return "unknown panel button " + Quoted(caption);
  }

  std::string Screenshot() {
    event_.kind = ScriptEvent::Kind::Screenshot;
    // The rest of the line is the name, so a file name may contain blanks inside; this event
    // therefore takes no further words.
    const std::string_view file = TrimBlanks(rest_);
    if (file.empty()) return "screenshot needs a file name";
    event_.file = std::filesystem::path(std::string(file));
    return {};
  }

  std::string Signal() {
    event_.kind = ScriptEvent::Kind::Signal;
    const std::string_view label = TakeWord(rest_);
    // Searches the table in menu order, since the position found becomes the event's value: "STŮJ"
    // gives 0 and "DN" gives 2.
    const auto* const known =
        std::find(std::begin(kSignalCommandLabels), std::end(kSignalCommandLabels), label);
    if (known == std::end(kSignalCommandLabels))
      return "unknown signal command " + Quoted(label) + " (STŮJ, RC, DN or AS)";
    event_.text = std::string(label);
    event_.value = static_cast<std::int32_t>(known - std::begin(kSignalCommandLabels));
    // The signal's name is a single word and is not checked against anything here.
    const std::string_view signal = TakeWord(rest_);
    if (signal.empty()) return "signal " + std::string(label) + " needs the signal's name";
    event_.name = std::string(signal);
    return Modifiers({});
  }

  std::string_view rest_;
  ScriptEvent event_;
};

}  // namespace

// Goes through the text line by line, keeping file order, and works out the day of the timed
// events from the order of their times.
ScenarioScript ParseScenarioScript(std::string_view text) {
  ScenarioScript script;
  int number = 0;
  bool anyTimed = false;
  int day = 0;
  std::int32_t lastSecond = 0;
  while (!text.empty()) {
    // Skipped lines are counted too, so the number in an error is the one an editor shows.
    ++number;
    const auto end = text.find('\n');
    // Without a final newline, end is npos and the substring runs to the end of the text. Trimming
    // comes before the tests below, so an indented "#" also starts a comment.
    const std::string_view line = TrimBlanks(text.substr(0, end));
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    if (line.empty() || line[0] == '#') continue;

    LineParser parser(number, line);
    if (std::string error = parser.Parse(); !error.empty()) {
      // Events already parsed are dropped, so a script with an error delivers nothing instead of
      // its first part.
      script.events.clear();
      script.error = "script line " + std::to_string(number) + ": " + error;
      return script;
    }
    ScriptEvent event = parser.event();
    event.source = std::string(line);
    // "start" and "check" events keep day 0 and leave lastSecond alone, so they can stand between
    // timed lines without shifting the day. The times 23:50:00, 00:10:00, 00:05:00 get days 0, 1
    // and 2; a time equal to the last one stays on the same day.
    if (!event.atStart && !event.atCheck) {
      // A time earlier than the one before it lies beyond midnight.
      if (anyTimed && event.second < lastSecond) ++day;
      event.day = day;
      lastSecond = event.second;
      anyTimed = true;
    }
    script.events.push_back(std::move(event));
  }
  return script;
}

ScenarioScript LoadScenarioScript(const std::filesystem::path& file) {
  std::error_code ec;
  // The error code overload keeps a missing path from throwing; a missing file, a directory and a
  // failed read all end as an empty optional.
  const std::optional<std::string> text =
      std::filesystem::is_regular_file(file, ec) ? ReadWholeFile(file) : std::nullopt;
  if (!text) {
    ScenarioScript script;
    script.error = "script " + file.string() + ": cannot be read";
    return script;
  }
  std::string_view view = *text;
  // Left in place, the mark would stick to the first word and a leading "start" would be refused
  // as a bad time.
  if (view.substr(0, 3) == "\xEF\xBB\xBF") view.remove_prefix(3);  // a UTF-8 byte order mark
  return ParseScenarioScript(view);
}

}  // namespace verno

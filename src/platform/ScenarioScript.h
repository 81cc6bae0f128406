#pragma once
// Scenario scripts: timed input events for a run, one event per line.
//
//   TIME EVENT ARGS
//
// TIME is the simulated clock time hh:mm:ss, "start" for an event delivered while the start
// panel waits, or "check" for one delivered while the data-file check screen shows its heading. Events:
// "mouse left|right|middle X Y [ctrl] [shift]", "move X Y", "key NAME [shift] [alt] [ctrl]", "panel
// BUTTON-CAPTION", "panel set CONTROL VALUE", "screenshot FILE", "signal LABEL NAME" (a signal command of
// the element menu, LABEL one of kSignalCommandLabels, on the signal NAME as the panel shows it). Blank
// lines and lines starting with "#" are skipped.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace verno {

struct ScriptEvent {
  enum class Kind : std::uint8_t { Mouse, Move, Key, PanelButton, PanelSet, Screenshot, Signal };

  int line = 0;             // line number in the script, from 1
  std::string source;       // that line as written, without the blanks around it (UTF-8)
  bool atStart = false;     // TIME was "start"
  bool atCheck = false;     // TIME was "check"
  int day = 0;              // timed events: days after the run's first day (the clock passed midnight)
  std::int32_t second = 0;  // timed events: second of the simulated day, 0..86399

  Kind kind = Kind::Mouse;
  std::uint8_t button = 0;     // Mouse: kMouseLeft, kMouseRight, kMouseMiddle
  std::uint8_t modifiers = 0;  // Mouse, Key: kShiftHeld | kCtrlHeld | kAltHeld
  int x = 0, y = 0;            // Mouse, Move: panel pixels
  std::uint16_t key = 0;       // Key: key code
  std::string text;            // PanelButton: caption (Windows-1250); PanelSet: control name
  std::int32_t value = 0;      // PanelSet; Signal: the label's place in kSignalCommandLabels
  std::filesystem::path file;  // Screenshot
  std::string name;            // Signal: the signal's name as written (UTF-8)
};

struct ScenarioScript {
  std::vector<ScriptEvent> events;  // in file order
  std::string error;                // "script line N: ..." when the script is bad; events are then empty
  bool ok() const { return error.empty(); }
};

// Parses a script given as UTF-8 text. The first bad line stops the parse.
ScenarioScript ParseScenarioScript(std::string_view text);

// Reads and parses a script file; an unreadable file is an error too.
ScenarioScript LoadScenarioScript(const std::filesystem::path& file);

// The captions of the settings panel's buttons that "panel" events name (UTF-8).
inline constexpr std::string_view kPanelButtonCaptions[] = {"Start / Pokračování", "Pauza", "Nový start",
                                                            "Ukončení programu", "Storno"};

// The labels of the signal commands that "signal" events name (UTF-8), in the order of their
// menu row.
inline constexpr std::string_view kSignalCommandLabels[] = {"STŮJ", "RC", "DN", "AS"};

}  // namespace verno

// Feeds arbitrary bytes to the scenario-script reader as a script, then checks what it made of
// them: a bad script has no events and says which line is bad; a good one has only events the
// players can deliver (positions on the panel, known buttons and modifiers, times of the day in
// file order).

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/Cp1250.h"
#include "platform/Input.h"
#include "platform/ScenarioScript.h"

namespace {

using verno::ScriptEvent;

bool KnownCaption(std::string_view cp1250) {
  for (std::string_view caption : verno::kPanelButtonCaptions)
    if (verno::Utf8ToCp1250(caption) == cp1250) return true;
  return false;
}

bool Deliverable(const ScriptEvent& e) {
  constexpr std::uint8_t kModifiers = verno::kShiftHeld | verno::kCtrlHeld | verno::kAltHeld;
  const bool onPanel = e.x >= 0 && e.x <= 799 && e.y >= 0 && e.y <= 599;
  if ((e.modifiers & ~kModifiers) != 0) return false;
  switch (e.kind) {
    case ScriptEvent::Kind::Mouse:
      return onPanel && (e.button == verno::kMouseLeft || e.button == verno::kMouseRight ||
                         e.button == verno::kMouseMiddle);
    case ScriptEvent::Kind::Move:
      return onPanel && e.modifiers == 0;
    case ScriptEvent::Kind::Key:
      return e.key != 0;
    case ScriptEvent::Kind::PanelButton:
      return KnownCaption(e.text);
    case ScriptEvent::Kind::PanelSet:
      return !e.text.empty() && e.value >= 0;
    case ScriptEvent::Kind::Screenshot:
      return !e.file.empty();
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const verno::ScenarioScript script =
      verno::ParseScenarioScript(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!script.ok()) {
    if (!script.events.empty() || script.error.rfind("script line ", 0) != 0) std::abort();
    return 0;
  }
  int line = 0, day = 0;
  std::int32_t second = -1;
  for (const ScriptEvent& e : script.events) {
    if (e.line <= line || (e.atStart && e.atCheck) || !Deliverable(e)) std::abort();
    line = e.line;
    if (e.atStart || e.atCheck) continue;
    // A timed event lies on the same day as the one before it, or on the next day when its
    // time is earlier.
    if (e.second < 0 || e.second > 86399 || e.day != (e.second < second ? day + 1 : day)) std::abort();
    day = e.day;
    second = e.second;
  }
  return 0;
}

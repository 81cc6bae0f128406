#include "panel/PendingDrawing.h"

#include <string>

#include "world/World.h"

namespace verno {

void DrawInfoPanel(World& /*world*/) {}
void PutBoardEntry(World& /*world*/, std::string_view /*entry*/) {}
void PurgeBoardEntries(World& /*world*/, std::string_view /*number*/) {}
void AddEventLine(World& world, std::string_view text) {
  if (world.shell.trace.enabled) world.shell.trace.steps.push_back("AddEventLine " + std::string(text));
}

void ForgetCloseUp(World& /*world*/) {}
void RedrawCloseUpOf(World& /*world*/, std::uint16_t /*signal*/) {}
void ShowSignalCloseUp(World& /*world*/, std::uint16_t /*signal*/) {}
void ShowShuntCloseUp(World& /*world*/, std::uint16_t /*signal*/) {}
void ShowCrossingCloseUp(World& /*world*/, std::uint16_t /*crossing*/) {}

}  // namespace verno

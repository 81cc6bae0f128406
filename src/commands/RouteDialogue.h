#pragma once
// The route-composing dialogue: a start signal, up to three further signals and via points,
// then the end track; the finished command goes into its station's command stack. The state is
// world.routes.composing; the prompt line shows its label while it is composed.

#include <cstdint>
#include <string_view>

#include "commands/CommandsState.h"
#include "core/ElementCode.h"

namespace verno {

struct World;

// A clicked signal's code: the route class in the thousands (kTrainRoute and
// kShuntFromMainSignal with a main signal's index, kShuntFromShuntSignal with a shunt signal's).
inline constexpr ElementCode kClassStep = 1000;
constexpr ElementCode ClickCode(std::uint8_t routeClass, std::uint16_t index) {
  return static_cast<ElementCode>(routeClass * kClassStep + index);
}
constexpr std::uint8_t ClassOf(ElementCode code) {
  return static_cast<std::uint8_t>(code / kClassStep);
}
constexpr std::uint16_t IndexOf(ElementCode code) {
  return static_cast<std::uint16_t>(code % kClassStep);
}

// The text shown when no route is found between the clicked elements (Windows-1250).
std::string_view WrongChoiceText();

// Starts a command at the clicked start code (1000 + main signal for a train route, 2000 + main
// signal or 3000 + shunt signal for a shunting route): the label "VL.CESTA " / "P.CESTA " and the
// station's short name, then the start added as the first click.
void BeginCommand(World& world, ElementCode start, int x);

// A further click (not the right button) while a command is composed: a signal adds a segment,
// a via point sets the via of the segment being clicked, an end track finishes the command.
void ContinueCommand(World& world, const MouseClick& click);

// The right button while composing: the command is abandoned, the prompt line cleared.
void CancelCommand(World& world);

}  // namespace verno

#pragma once
// The steps of the 10-ms tick as one table, in their fixed order: RunTick walks it and records
// each step's name in the trace, and the tests read it. A step is added, or a pending step made
// real, by writing its row.

#include <cstdint>
#include <span>
#include <string_view>

namespace verno {

struct World;
class Platform;

// When a step runs.
enum class TickWhen : std::uint8_t {
  EveryTick,
  SecondPulse,  // once a wall-clock second, in the first tick of SecondPulse
  AutosaveDue,  // with SecondPulse, once a simulated minute has passed since the last autosave
};

// How many PumpOnce calls follow a step; they are made whether the step was due or not.
enum class PumpsAfter : std::uint8_t { None, Once, Twice };

struct TickStep {
  std::string_view name;  // the operation, as the trace records it
  void (*run)(World& world, Platform& platform);
  TickWhen when;
  PumpsAfter pumps;
};

// The tick's steps; RunTick pumps once before the first of them.
std::span<const TickStep> TickSteps();

// Whether a step with that condition runs now.
bool IsDue(const World& world, TickWhen when);

}  // namespace verno

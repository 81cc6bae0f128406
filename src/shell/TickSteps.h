#pragma once
// The steps of the 10-ms tick as one table, in their fixed order: RunTick walks it and records
// each step's name in the trace, and the tests read it. A step is added, or a pending step made
// real, by writing its row.

#include <cstdint>
#include <span>
#include <string_view>

#include "world/ClockState.h"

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

// One simulated minute between automatic saves.
inline constexpr std::int32_t kAutosaveInterval = kTenthsPerMinute;

// Whether a step with that condition runs now; asked for every row of every tick, most of which
// run every tick.
inline bool IsDue(const ClockState& clock, TickWhen when) {
  if (when == TickWhen::EveryTick) [[likely]]
    return true;
  if (!clock.SecondPulse) return false;
  return when == TickWhen::SecondPulse ||
         std::int64_t{clock.SimTime} >= std::int64_t{clock.LastAutosaveTime} + kAutosaveInterval;
}

}  // namespace verno

#pragma once
// The per-station queue of route commands. Each station record holds one; the route
// subsystem fills and works it. These are plain records only: what the fields mean when a
// command is queued, worked and removed is the route subsystem's.

#include <cstdint>

#include "core/PString.h"
#include "data/LayoutArray.h"

namespace verno {

// A route as text: 4-digit element codes in travel order, then the start signal's index
// as one character (and, once accepted, the route speed as one more).
using RoutePath = PString<170>;

inline constexpr std::size_t kCommandStackSize = 5;
inline constexpr std::size_t kCommandSegments = 4;

// CommandEntry::RouteClass: the kind of route in the low four bits, and two marks.
inline constexpr std::uint8_t kTrainRoute = 1;
inline constexpr std::uint8_t kShuntFromMainSignal = 2;
inline constexpr std::uint8_t kShuntFromShuntSignal = 3;
inline constexpr std::uint8_t kLocalAreaCommand = 5;
inline constexpr std::uint8_t kRouteKindBits = 0x0F;
inline constexpr std::uint8_t kCommandHeld = 0x40;
inline constexpr std::uint8_t kCommandInProgress = 0x80;

struct CommandEntry {
  PString<30> Label{"             "};                 // 13 blanks when the entry is free
  SlotArray<RoutePath, kCommandSegments> Segments{};  // empty = not used; a free entry has an empty first
  std::uint8_t RouteClass = 0;  // a route kind (kTrainRoute...), kCommandHeld, kCommandInProgress
};

struct CommandStack {
  SlotArray<CommandEntry, kCommandStackSize> Entries{};  // entries 1..5
  char Mode = 'Z';                                       // "Z" queued in order, "P" and "K" insert in front
  std::uint8_t Count = 0;                                // queued entries, 0..5
};

}  // namespace verno

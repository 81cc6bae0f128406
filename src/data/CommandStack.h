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

struct CommandEntry {
  PString<30> Label{"             "};                 // 13 blanks when the entry is free
  SlotArray<RoutePath, kCommandSegments> Segments{};  // empty = not used; a free entry has an empty first
  std::uint8_t RouteClass = 0;  // low 4 bits: 1 train, 2 shunting from a main signal, 3 from a shunting
                                // signal, 5 local-area command; 0x40 held, 0x80 in progress
};

struct CommandStack {
  SlotArray<CommandEntry, kCommandStackSize> Entries{};  // entries 1..5
  char Mode = 'Z';                                       // "Z" queued in order, "P" and "K" insert in front
  std::uint8_t Count = 0;                                // queued entries, 0..5
};

}  // namespace verno

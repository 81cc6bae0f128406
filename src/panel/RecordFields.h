#pragma once
// Fields of the layout records that the panel drawing uses and that the record definitions keep
// under reserved names; one place names them.

#include <cstdint>

#include "data/LayoutRecords.h"

namespace verno {

// Seconds the crossings of the signal's route still need: the first word after State.
inline std::uint16_t& CrossingLeadTime(MainSignal& s) {
  return s.Spare2;
}
inline std::uint16_t CrossingLeadTime(const MainSignal& s) {
  return s.Spare2;
}
// Index of the main signal at the far end of the signal's train route, whose aspect its own
// follows; 0 = none. The second word after State.
inline std::uint16_t NextSignal(const MainSignal& s) {
  return s.Spare3;
}
inline std::uint16_t& NextSignal(MainSignal& s) {
  return s.Spare3;
}

// The code of the last element of the signal's route, announced when the route is set: the word
// after RouteLink.
inline std::uint16_t& RouteEnd(MainSignal& s) {
  return s.Spare1;
}

// Shunting signal: the crossing lead time and the route's last element, the words round State.
inline std::uint16_t& CrossingLeadTime(ShuntSignal& s) {
  return s.Spare2;
}
inline std::uint16_t& RouteEnd(ShuntSignal& s) {
  return s.Spare3;
}

// Line track: how many trains its list holds (the byte after Twin).
inline std::uint8_t& ListedTrains(LineTrack& l) {
  return l.Spare1;
}

// Level crossing: the number of crossed tracks minus one (file field 5), the number of routes
// holding it (the word after Flags) and the colour it was last drawn in (the last byte).
inline std::uint16_t CrossedTracksMinusOne(const LevelCrossing& c) {
  return c.Spare1;
}
inline std::uint16_t& CrossingHolders(LevelCrossing& c) {
  return c.Spare2;
}
inline std::uint8_t& CrossingColour(LevelCrossing& c) {
  return c.Pad1;
}

// Station: the attention byte of its label (1 or 3 yellow, 2 brown), set by the stack work; the
// last byte of the record.
inline constexpr std::uint8_t kAttentionYellow = 1;
inline constexpr std::uint8_t kAttentionBrown = 2;
inline constexpr std::uint8_t kAttentionYellowAgain = 3;
inline std::uint8_t StationAttention(const Station& s) {
  return s.Spare2;
}
inline std::uint8_t& StationAttention(Station& s) {
  return s.Spare2;
}

}  // namespace verno

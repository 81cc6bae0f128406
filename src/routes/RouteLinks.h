#pragma once
// A signal's RouteLink: the table of its route in the thousands, the slot below. Negative while
// the dispatcher holds the signal at stop with the route still locked.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace verno {

inline constexpr std::int32_t kTrainLink = 1000;      // V slot
inline constexpr std::int32_t kMainShuntLink = 2000;  // H slot
inline constexpr std::int32_t kShuntLink = 3000;      // P slot
inline constexpr std::int32_t kPassedLink = 5000;     // V slot, a train has passed the signal
inline constexpr std::int32_t kOntoOccupiedBlock =
    10000;  // added: a train route onto an occupied block section
inline constexpr std::int32_t kOccupiedEndLink =
    kTrainLink + kOntoOccupiedBlock;             // V slot, onto an occupied block
inline constexpr std::int32_t kLinkSpan = 1000;  // links of one table: the thousand and its slots

// The table letter of a link (sign ignored): 'H' and 'P' for their thousands, 'V' for every other.
constexpr char LinkTable(std::int32_t link) {
  const std::int32_t a = link < 0 ? -link : link;
  if (a >= kMainShuntLink && a < kMainShuntLink + kLinkSpan) return 'H';
  if (a >= kShuntLink && a < kShuntLink + kLinkSpan) return 'P';
  return 'V';
}
constexpr std::size_t LinkSlot(std::int32_t link) {
  return static_cast<std::size_t>((link < 0 ? -link : link) % kLinkSpan);
}
// Whether the link (sign ignored) lies in the thousand starting at base.
constexpr bool LinkIn(std::int32_t link, std::int32_t base) {
  const std::int32_t a = link < 0 ? -link : link;
  return a > base && a < base + kLinkSpan;
}
// The slot of a route link in the thousand starting at base, its signal not put to stop (the
// link positive), when a table of that many slots has it; 0 for any other link.
constexpr std::size_t SlotInLink(std::int32_t link, std::int32_t base, std::size_t slots) {
  if (link <= 0 || !LinkIn(link, base)) return 0;
  const std::size_t slot = LinkSlot(link);
  return slot <= slots ? slot : 0;
}

}  // namespace verno

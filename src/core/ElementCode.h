/*
 * Packs an element's kind and index into one 16-bit number and splits it again, and maps station
 * letters to indexes counted from 1. MakeCode and SplitCode undo each other only while the index
 * stays below 1000.
 */
#pragma once
// Identifiers of layout elements: kind x 1000 + index, index 1..999 (0 = none).

#include <cstdint>

namespace verno {

using ElementCode = std::uint16_t;

enum ElementKind : std::uint8_t {
  kNoKind = 0,
  kMainSignalKind = 1,
  kShuntSignalKind = 2,
  kBlockSectionKind = 3,
  kTrackSectionKind = 4,
  kStationTrackKind = 5,
  kLineTrackKind = 6,
  kBoundaryTrackKind = 7,
  kViaPointKind = 8,
  kStationKind = 9,
};

struct SplitElement {
  std::uint8_t kind;
  std::uint16_t index;
  friend constexpr bool operator==(const SplitElement&, const SplitElement&) = default;
};

constexpr SplitElement SplitCode(ElementCode code) {
  return {static_cast<std::uint8_t>(code / 1000), static_cast<std::uint16_t>(code % 1000)};
}

// Kind 2 with index 15 gives 2015; an index of 1000 would read back as the next kind with index 0.
constexpr ElementCode MakeCode(std::uint8_t kind, std::uint16_t index) {
  return static_cast<ElementCode>(kind * 1000 + index);
}

// Station index 1 is letter "A".
constexpr char StationLetter(std::uint16_t index) {
  return static_cast<char>('A' + index - 1);
}
constexpr std::uint16_t StationIndex(char letter) {
  return static_cast<std::uint16_t>(letter - 'A' + 1);
}

}  // namespace verno

#pragma once
// The situation file of an area (situQ7.txt): what stands in the area when a run starts fresh,
// in blocks by start hour.
//
//   @06                  a block for the start hour 06; an empty line ends a block
//   C1,5600              a train on station track C1 (its number right-aligned to 5)
//   C8,*82150            a locomotive or vehicle ("*=" and the number)
//   CDEPO1,#72004        a parked train on a boundary track ("#=" and the number)
//   A2,520,L             the third field overrides the train's direction (column 23)
//
// The reader is shared by the run, which takes one block, and by areatool's check, which looks
// at all of them; both report the same faults with the line they are on.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/Result.h"

namespace verno {

inline constexpr std::string_view kSituationFileName = "situQ7.txt";

enum class SituationEntryKind : std::uint8_t { Train, Vehicle, Parked };

inline constexpr std::size_t kSituationTrackNameLength = 20;
inline constexpr std::size_t kSituationEntryLength = 80;
inline constexpr std::string_view kNoBlock = "XX";  // the hour of lines outside every block

struct SituationEntry {
  std::uint32_t line = 0;  // from 1
  std::string hour;        // the two characters after "@" of its block
  std::string track;       // the track's Name as written
  SituationEntryKind kind = SituationEntryKind::Train;
  std::string number;    // right-aligned to 5 characters
  std::string stored;    // the entry as a track holds it: the number, "*=" or "#=" and it
  char direction = ' ';  // blank: the train keeps its own
};

struct SituationFile {
  std::vector<SituationEntry> entries;                         // the well-formed entry lines, in file order
  Result faults;                                               // the malformed lines; each line is left out
  std::vector<std::pair<std::uint32_t, std::string>> headers;  // line and hour of every "@" line
};

// Reads the whole text; messages in Czech (czech) for the run's journal or in English for the
// check, each naming the file and the line.
SituationFile ReadSituationText(std::string_view text, bool czech);

// The entries of the block of the start hour 0..23.
std::vector<SituationEntry> BlockOfHour(const SituationFile& file, int hour);

// The two-digit hour of a start hour, as block headers write it.
std::string HourText(int hour);

}  // namespace verno

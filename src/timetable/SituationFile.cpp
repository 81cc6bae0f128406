/*
 * Turns the text of a situation file into entries, headers and faults, and picks the entries of
 * one start hour. ReadSituationText goes line by line and carries the hour of the last header on
 * to the lines below it; ReadEntry splits and tests each entry line. The first fault found drops
 * that entry and reading goes on. A fault is held as an enum value until TextOf gives its wording
 * in the chosen language.
 */
#include "timetable/SituationFile.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <optional>

#include "core/Cp1250.h"
#include "core/TextFields.h"
#include "timetable/TimetableLine.h"

namespace verno {
namespace {

enum class LineFault : std::uint8_t {
  BadHeader,
  NoEntry,
  EmptyTrack,
  LongTrack,
  EmptyEntry,
  LongEntry,
  EmptyNumber,
  LongNumber,
  BadDirection,
  ExtraField,
  OutsideBlock,
};

struct FaultText {
  LineFault fault;
  std::string_view czech;  // Windows-1250
  std::string_view english;
};

// TextOf relies on finding a row for every LineFault, so a new value needs its row here as well.
constexpr std::array kFaultTexts = {
    FaultText{LineFault::BadHeader, "za \"@\" nestojí hodina 00 až 23"_cz,
              "a block header is \"@\" and a start hour 00 to 23"},
    FaultText{LineFault::NoEntry, "chybí čárka a obsazení za názvem koleje"_cz,
              "no \",\" and entry after the track name"},
    FaultText{LineFault::EmptyTrack, "chybí název koleje"_cz, "the track name is empty"},
    FaultText{LineFault::LongTrack, "název koleje je delší než 20 znaků"_cz,
              "the track name is longer than 20 characters"},
    FaultText{LineFault::EmptyEntry, "chybí obsazení koleje"_cz, "the entry is empty"},
    FaultText{LineFault::LongEntry, "obsazení je delší než 80 znaků"_cz,
              "the entry is longer than 80 characters"},
    FaultText{LineFault::EmptyNumber, "za \"#\" nebo \"*\" chybí číslo"_cz, "no number after \"#\" or \"*\""},
    FaultText{LineFault::LongNumber, "číslo je delší než 5 znaků nebo obsahuje mezeru"_cz,
              "the number is longer than 5 characters or holds a blank"},
    FaultText{LineFault::BadDirection, "směr není S ani L"_cz, "the direction is neither S nor L"},
    FaultText{LineFault::ExtraField, "za směrem stojí další pole"_cz, "a field after the direction"},
    FaultText{LineFault::OutsideBlock, "řádek nepatří do žádného bloku \"@hh\""_cz,
              "an entry outside every \"@hh\" block is never used"},
};

std::string_view TextOf(LineFault fault, bool czech) {
  const auto* f = std::ranges::find(kFaultTexts, fault, &FaultText::fault);
  return czech ? f->czech : f->english;
}

// The size is tested first so that both characters exist when they are read. "23" gives 2 * 10 + 3
// = 23 and passes; "24" does not.
bool ValidHour(std::string_view hour) {
  constexpr int kHoursPerDay = 24;
  return hour.size() == 2 && IsDigit(hour[0]) && IsDigit(hour[1]) &&
         (hour[0] - '0') * 10 + (hour[1] - '0') < kHoursPerDay;
}

// Splits an entry line into its fields; the fault of the first field that is wrong, if any.
std::optional<LineFault> ReadEntry(std::string_view line, SituationEntry& e) {
  std::vector<std::string_view> fields;
  // The last field is the one with no comma after it: "A2,520,L" gives three fields, and "C1,"
  // gives two with the second empty, which is reported as an empty entry and not as a missing one.
  for (std::size_t from = 0;;) {
    const std::size_t comma = line.find(',', from);
    fields.push_back(
        Trim(line.substr(from, comma == std::string_view::npos ? std::string_view::npos : comma - from)));
    if (comma == std::string_view::npos) break;
    from = comma + 1;
  }
  constexpr std::size_t kMostFields = 3;  // track, entry, direction
  // The count is tested before fields are read by index; from here on the first two exist.
  if (fields.size() < 2) return LineFault::NoEntry;
  if (fields.size() > kMostFields) return LineFault::ExtraField;
  if (fields[0].empty()) return LineFault::EmptyTrack;
  if (fields[0].size() > kSituationTrackNameLength) return LineFault::LongTrack;
  if (fields[1].empty()) return LineFault::EmptyEntry;
  if (fields[1].size() > kSituationEntryLength) return LineFault::LongEntry;
  e.track = fields[0];

  std::string_view number = fields[1];
  std::string_view prefix;
  if (number[0] == '#' || number[0] == '*') {
    e.kind = number[0] == '#' ? SituationEntryKind::Parked : SituationEntryKind::Vehicle;
    prefix = number[0] == '#' ? "#=" : "*=";
    // Blanks after the mark are dropped, so "* 82150" reads like "*82150" and is stored as
    // "*=82150".
    number = Trim(number.substr(1));
    if (number.empty()) return LineFault::EmptyNumber;
  }
  if (number.size() > kNumberWidth || number.find(' ') != std::string_view::npos)
    return LineFault::LongNumber;
  // The tests above leave at most five characters, so padding gives every number the same width:
  // "520" gets two blanks in front. Numbers can then be compared as text.
  e.number = PadLeft(number, kNumberWidth);
  e.stored = std::string(prefix) + e.number;

  // An empty third field, as in "A2,520,", is accepted and leaves the direction blank.
  if (fields.size() == kMostFields && !fields[2].empty()) {
    if (fields[2][0] != 'S' && fields[2][0] != 'L') return LineFault::BadDirection;
    e.direction = fields[2][0];
  }
  return std::nullopt;
}

}  // namespace

std::string HourText(int hour) {
  return ZeroPadded(hour, 2);
}

SituationFile ReadSituationText(std::string_view text, bool czech) {
  SituationFile file;
  // Lines before the first header belong to no block, just like those after an empty line.
  std::string hour(kNoBlock);
  std::uint32_t lineNo = 0;
  for (std::size_t from = 0; from < text.size();) {
    std::size_t end = text.find('\n', from);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(from, end - from);
    from = end + 1;
    ++lineNo;
    // With the CR removed, lines ending in CR LF read the same as lines ending in LF.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);

    if (Trim(line).empty()) {
      hour = kNoBlock;
      continue;
    }
    if (line[0] == '@') {
      hour = std::string(line.substr(1, 2));
      // A faulty header is recorded too, and its hour still holds for the lines below: entries
      // under "@25" are kept with the hour "25", so the check can test them, while no start hour 0
      // to 23 selects them.
      file.headers.emplace_back(lineNo, hour);
      // The min keeps substr from starting past the end of a header shorter than three characters,
      // such as a bare "@", where it would throw.
      if (!ValidHour(hour) || !Trim(line.substr(std::min<std::size_t>(3, line.size()))).empty())
        file.faults.Add(lineNo, std::string(TextOf(LineFault::BadHeader, czech)));
      continue;
    }
    SituationEntry e;
    e.line = lineNo;
    e.hour = hour;
    std::optional<LineFault> fault = ReadEntry(line, e);
    // A fault in the entry itself comes first, so an entry line yields at most one fault.
    if (!fault && hour == kNoBlock) fault = LineFault::OutsideBlock;
    if (fault) {
      file.faults.Add(lineNo, std::string(TextOf(*fault, czech)));
      continue;
    }
    file.entries.push_back(std::move(e));
  }
  return file;
}

std::vector<SituationEntry> BlockOfHour(const SituationFile& file, int hour) {
  // The hours compare as text, so 6 must become "06" to match "@06". Blocks with the same hour are
  // joined in file order, and an hour without a block gives an empty list.
  const std::string h = HourText(hour);
  std::vector<SituationEntry> block;
  std::ranges::copy_if(file.entries, std::back_inserter(block),
                       [&](const SituationEntry& e) { return e.hour == h; });
  return block;
}

}  // namespace verno

/*
 * Reads and edits the text that records what stands on a track, working on its characters alone
 * and keeping no state between calls. The searches give a 1-based position, or 0 when nothing
 * matches, and that position goes to the functions that read, change or remove an entry, which
 * test for 0 themselves. Entries are recognised by their kind character, so the text put into an
 * entry must not contain one.
 */
#include "data/Occupancy.h"

#include <algorithm>

namespace verno {
namespace {

constexpr int kDecimal = 10;

// The first characters that count as entries. Asked character by character: the coupling looks
// at every occupied track each tick, and find_first_of would search the set once per character.
bool StartsEntry(char c) {
  return c == kParkedKind || c == kLooseKind || c == kGroupKind;
}

// A position found in a string_view as a 1-based one; 0 when it was not found.
std::size_t OneBased(std::size_t p) {
  return p == std::string_view::npos ? 0 : p + 1;
}

bool IsDigitChar(char c) {
  return c >= '0' && c <= '9';
}

}  // namespace

// Repair wagons have no kind character of their own, so they are recognised by comparing all seven
// characters; a shorter rest at the end of the text cannot match.
EntryKind EntryKindAt(std::string_view text, std::size_t pos) {
  if (pos < 1 || pos > text.size()) return EntryKind::None;
  switch (text[pos - 1]) {
    case kTrainPlace:
      return EntryKind::TrainPlace;
    case kParkedKind:
      return EntryKind::ParkedSet;
    case kLooseKind:
      return EntryKind::LooseVehicle;
    case kGroupKind:
      return EntryKind::ShuntingGroup;
    default:
      return text.substr(pos - 1, kEntryLength) == kRepairWagons ? EntryKind::RepairWagons : EntryKind::None;
  }
}

std::size_t FirstEntry(std::string_view text) {
  const auto* const at = std::find_if(text.begin(), text.end(), StartsEntry);
  return at == text.end() ? 0 : static_cast<std::size_t>(at - text.begin()) + 1;
}

// The distance from a reverse iterator to rend is already the 1-based position: in "@*=12345" it
// gives 2 for the star.
std::size_t LastEntry(std::string_view text) {
  const auto at = std::find_if(text.rbegin(), text.rend(), StartsEntry);
  return at == text.rend() ? 0 : static_cast<std::size_t>(text.rend() - at);
}

std::size_t TrainPlaceOf(std::string_view text) {
  return OneBased(text.find(kTrainPlace));
}

std::size_t FirstGroup(std::string_view text) {
  return OneBased(text.find(kGroupKind));
}

// Gives only a position, whatever stands there; callers check the kind.
std::size_t EndEntry(std::string_view text, bool leftEnd) {
  if (text.size() < kEntryLength) return 0;
  return leftEnd ? 1 : text.size() - kEntryLength + 1;
}

// In "@*=12345" the right end gives 2, the left end 0, because the train place is no shunt unit.
std::size_t ShuntUnitAtEnd(std::string_view text, bool leftEnd) {
  const std::size_t p = EndEntry(text, leftEnd);
  switch (EntryKindAt(text, p)) {
    case EntryKind::ShuntingGroup:
    case EntryKind::LooseVehicle:
    case EntryKind::ParkedSet:
      return p;
    default:
      return 0;
  }
}

std::string_view EntryAt(std::string_view text, std::size_t pos) {
  if (pos < 1 || pos > text.size()) return {};
  return text.substr(pos - 1, kEntryLength);
}

std::string_view EntryNumber(std::string_view text, std::size_t pos) {
  const std::string_view entry = EntryAt(text, pos);
  if (entry.size() < kEntryNumberChar) return {};
  return entry.substr(kEntryNumberChar - 1, kEntryNumberWidth);
}

// Entries further right move seven places left, so positions found for them earlier no longer
// hold.
void RemoveEntry(OccupancyText& text, std::size_t pos) {
  if (pos >= 1 && pos <= text.Length()) text.Delete(pos, kEntryLength);
}

// "123" becomes "*=  123"; of a longer number the first five characters are kept.
std::string LooseEntry(std::string_view number) {
  const std::size_t n = std::min(number.size(), kEntryNumberWidth);
  return std::string(kLooseMark) + std::string(kEntryNumberWidth - n, ' ') + std::string(number.substr(0, n));
}

// Side 'L' and length 7 give "+=L__07".
std::string GroupEntry(char side, int length) {
  std::string entry{kGroupKind, kGroupStanding, side, kGroupWaiting, kNoGroupLoco};
  entry += std::string(1, static_cast<char>('0' + (length / kDecimal) % kDecimal));
  entry += std::string(1, static_cast<char>('0' + length % kDecimal));
  return entry;
}

int GroupLength(std::string_view text, std::size_t group) {
  const std::string_view entry = EntryAt(text, group);
  if (entry.size() < kEntryLength) return 0;
  const char tens = entry[kGroupLengthChar - 1], ones = entry[kGroupLengthChar];
  if (!IsDigitChar(tens) || !IsDigitChar(ones)) return 0;
  return (tens - '0') * kDecimal + (ones - '0');
}

// Clamped to what two digits can hold: 120 is stored as 99, a negative length as 00.
void SetGroupLength(OccupancyText& text, std::size_t group, int length) {
  const int v = std::clamp(length, 0, kDecimal * kDecimal - 1);
  SetGroupChar(text, group, kGroupLengthChar, static_cast<char>('0' + v / kDecimal));
  SetGroupChar(text, group, kGroupLengthChar + 1, static_cast<char>('0' + v % kDecimal));
}

// Both positions are 1-based: character 6 of a group at 8 is character 13 of the text. A null
// character means there is none.
char GroupChar(std::string_view text, std::size_t group, std::size_t which) {
  const std::size_t at = group + which - 1;
  return group >= 1 && at <= text.size() ? text[at - 1] : '\0';
}

void SetGroupChar(OccupancyText& text, std::size_t group, std::size_t which, char c) {
  if (group >= 1) text.Set(group + which - 1, c);
}

// The division drops the single character of the train place: 15 characters are two entries, so 4,
// which is 40 metres.
std::int32_t EntriesLength(std::string_view text) {
  return static_cast<std::int32_t>(text.size() / kEntryLength) * kUnitsPerEntry;
}

}  // namespace verno

/*
 * Reads four-character element codes out of route texts and keeps set routes in three tables,
 * which the functions reach by letter through WithRouteTable. A slot is free while its line equals
 * kFreeRouteLine; storing, freeing and clearing a line each check the slot first and then reset
 * its per-slot values, so a new route does not inherit an old movement. Speed and length are
 * worked out by walking the codes of a text and looking up each element in the layout.
 */
#include "routes/RouteModel.h"

#include <algorithm>
#include <cmath>

#include "core/TextFields.h"
#include "routes/RouteState.h"
#include "world/World.h"

namespace verno {
namespace {

constexpr int kDecimalBase = 10;
constexpr bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

constexpr int kShortRouteKmh = 30;
constexpr int kShuntingKmh = 40;
// In whole metres per second: 160 km/h is 44.4 and 40 km/h is 11.1.
constexpr std::int32_t kFastestSectionMs = 44;
constexpr std::int32_t kSlowestSectionMs = 11;

// Distance of a route in metres and the lowest speed class of its track sections in km/h.
struct RouteWalk {
  std::int32_t metres = 0;
  int lowestKmh = kFastestSectionKmh;
};

// Codes whose element the layout does not have are passed over. Only track sections can lower the
// speed; block sections add length alone.
RouteWalk Walk(const LayoutState& layout, std::string_view path) {
  RouteWalk walk;
  for (std::size_t k = 1; k <= CodeCount(path); ++k) {
    const auto [kind, index] = SplitCode(CodeAt(path, k));
    if (kind == kTrackSectionKind && layout.TrackSections.Has(index)) {
      const TrackSection& s = layout.TrackSections[index];
      walk.metres += s.Length * 10;
      walk.lowestKmh = std::min(walk.lowestKmh, SpeedClassKmh(s.Flags));
      // This sets the distance instead of adding to it, and later elements count on from there:
      // 300 m, then a "G" section, then a section of 20 units give 1000 + 200 = 1200 m.
      if (s.Code.At(1) == 'G') walk.metres = kBrakingDistance;
    } else if (kind == kBlockSectionKind && layout.BlockSections.Has(index)) {
      walk.metres += layout.BlockSections[index].Length * 100;
    } else if (kind == kLineTrackKind && layout.LineTracks.Has(index)) {
      if (layout.LineTracks[index].TrackCode.Contains("G")) walk.metres = kBrakingDistance;
    }
  }
  return walk;
}

}  // namespace

std::string CodeText(ElementCode code) {
  return ZeroPadded(code, kCodeDigits);
}

// Position 2 of "10012005" starts at character 4 and gives 2005. A result of 0 serves as "no
// code", so callers can look past the end without a check of their own.
ElementCode CodeAt(std::string_view text, std::size_t n) {
  if (n < 1) return 0;
  const std::size_t at = kCodeDigits * (n - 1);
  if (at >= text.size()) return 0;
  const std::string_view digits = text.substr(at, kCodeDigits);
  // The usual case, four digits, read directly: the tick reads route lines code by code.
  if (digits.size() == kCodeDigits && std::all_of(digits.begin(), digits.end(), IsDigit)) {
    ElementCode code = 0;
    // Four digits give 9999 at most, so the 16-bit range is not exceeded.
    for (const char c : digits) code = static_cast<ElementCode>(code * kDecimalBase + (c - '0'));
    return code;
  }
  const auto value = TryParseNumber(digits);
  // Checked before the cast, which would otherwise wrap a larger or negative number into a
  // plausible code.
  if (!value || *value < 0 || *value > 65535) return 0;
  return static_cast<ElementCode>(*value);
}

std::size_t CodeCount(std::string_view text) {
  // The division drops a tail of up to three characters: a line of 5 codes and 3 values has 23
  // characters and counts 5 codes.
  return text.size() / kCodeDigits;
}

std::size_t TableSlots(char table) {
  switch (table) {
    case 'V':
      return kTrainRouteSlots;
    case 'H':
      return kMainShuntRouteSlots;
    case 'P':
      return kShuntRouteSlots;
    default:
      return 0;
  }
}

TableMatch FindInTable(const World& world, char table, ElementCode code) {
  TableMatch match;
  WithRouteTable(world.routes, table, [&](const auto& t) {
    // The break below leaves only the loop over codes; the test of match.slot ends the loop over
    // slots.
    for (std::size_t slot = 1; slot <= t.kSlots && match.slot == 0; ++slot) {
      const RouteLine& line = t.Lines[slot];
      if (!IsUsedLine(line)) continue;
      for (std::size_t k = 1; k <= CodeCount(line); ++k) {
        if (CodeAt(line, k) == code) {
          match = {slot, k};
          break;
        }
      }
    }
  });
  return match;
}

bool IsUsedLine(std::string_view line) {
  return !line.empty() && line != kFreeRouteLine.View();
}

// Only the "*" line counts as free. An empty line is neither used nor free.
std::size_t FreeSlot(const World& world, char table) {
  std::size_t free = 0;
  WithRouteTable(world.routes, table, [&](const auto& t) {
    for (std::size_t slot = 1; slot <= t.kSlots && free == 0; ++slot)
      if (t.Lines[slot] == kFreeRouteLine) free = slot;
  });
  return free;
}

// The slot number is not checked here, so it must be within the table; the functions below call
// this only after their own check has passed.
void ResetSlot(World& world, char table, std::size_t slot) {
  WithRouteTable(world.routes, table, [&](auto& t) {
    t.SlotUse[slot] = 0;
    t.SlotTail[slot] = 0;
    t.SlotStartTime[slot] = 0;
    t.SlotStepTime[slot] = 0;
    t.SlotSpeed[slot] = 0;
    t.SlotTrainSpeed[slot] = 0;
    t.SlotCovered[slot] = 0;
    t.SlotTrainLength[slot] = 0;
    t.SlotCrossingFlags[slot] = {0, 0};
    t.SlotWrongWay[slot] = 0;
  });
}

bool CommitRouteLine(World& world, char table, std::size_t slot, std::string_view line) {
  bool stored = false;
  WithRouteTable(world.routes, table, [&](auto& t) {
    if (slot < 1 || slot > t.kSlots || t.Lines[slot] != kFreeRouteLine) return;
    // A stored "*" would make the slot read as free again. With a capacity of 160, 39 codes and 3
    // values (159 characters) fit, while 40 codes and 3 values (163) are refused.
    if (line.empty() || line == kFreeRouteLine.View() || line.size() > RouteLine::kCapacity) return;
    t.Lines[slot] = line;
    stored = true;
  });
  if (stored) ResetSlot(world, table, slot);
  return stored;
}

bool FreeRouteLine(World& world, char table, std::size_t slot) {
  bool freed = false;
  WithRouteTable(world.routes, table, [&](auto& t) {
    // A slot in use is left untouched and the caller gets false; ClearRouteLine is the way to free
    // it regardless.
    if (slot < 1 || slot > t.kSlots || t.SlotUse[slot] != 0) return;
    t.Lines[slot] = kFreeRouteLine;
    freed = true;
  });
  if (freed) ResetSlot(world, table, slot);
  return freed;
}

std::string_view RouteLineOf(const World& world, char table, std::size_t slot) {
  std::string_view line;
  WithRouteTable(world.routes, table, [&](const auto& t) {
    if (slot >= 1 && slot <= t.kSlots) line = t.Lines[slot].View();
  });
  return line;
}

std::uint8_t SlotUseOf(const World& world, char table, std::size_t slot) {
  std::uint8_t use = 0;
  WithRouteTable(world.routes, table, [&](const auto& t) {
    if (slot >= 1 && slot <= t.kSlots) use = t.SlotUse[slot];
  });
  return use;
}

void ClearRouteLine(World& world, char table, std::size_t slot) {
  bool cleared = false;
  WithRouteTable(world.routes, table, [&](auto& t) {
    if (slot < 1 || slot > t.kSlots) return;
    t.Lines[slot] = kFreeRouteLine;
    // ResetSlot leaves the crossing letters alone, so they are emptied here.
    t.SlotCrossings[slot] = PString<3>{};
    t.SlotCrossingsWaiting[slot] = PString<3>{};
    cleared = true;
  });
  if (cleared) ResetSlot(world, table, slot);
}

void ClearRouteTables(RouteState& routes) {
  routes.V = TrainRouteTable{};
  routes.H = MainShuntRouteTable{};
  routes.P = ShuntRouteTable{};
  routes.composing = RouteComposing{};
  routes.NextStackStation = 1;
  routes.LineTurnTime = 0;
}

int RouteSpeedKmh(const World& world, std::string_view segment, int routeClass) {
  if (routeClass != kTrainRoute) return kShuntingKmh;
  const RouteWalk walk = Walk(world.layout, segment);
  // A route of exactly 1000 m already takes its lowest section limit; 990 m gets 30 km/h. One
  // without track sections but long enough gets the 160 km/h the walk starts from.
  return walk.metres < kBrakingDistance ? kShortRouteKmh : walk.lowestKmh;
}

char RouteSpeedCharacter(int kmh) {
  // The result is a character with that numeric value, not a digit: 40 km/h gives 11.1 + 0.5, cut
  // to 11, and 30 km/h gives 8.
  return static_cast<char>(static_cast<int>(std::trunc(kmh * 10.0 / 36.0 + 0.5)));
}

std::int32_t SlotMinSpeedOf(const World& world, std::string_view line) {
  std::int32_t lowest = kFastestSectionMs;
  // Starts at the second code, and stops once the limit is down to 11, without reading the
  // sections after it.
  for (std::size_t k = 2; k <= CodeCount(line) && lowest > kSlowestSectionMs; ++k) {
    const auto [kind, index] = SplitCode(CodeAt(line, k));
    if (kind == kTrackSectionKind && world.layout.TrackSections.Has(index))
      lowest = std::min<std::int32_t>(lowest, SpeedClassMs(world.layout.TrackSections[index].Flags));
  }
  return lowest;
}

std::int32_t RouteLength(const World& world, std::string_view path) {
  return Walk(world.layout, path).metres;
}

}  // namespace verno

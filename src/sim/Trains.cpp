/*
 * Creates and renumbers train records and answers questions about them from the text of their
 * timetable lines. CreateTrain turns a line from its file form into the packed form, with three
 * characters per station, and stores it in a free slot; the other functions read fixed columns and
 * route groups from there. Functions ending in "Of" work on a line alone, and their counterparts
 * with a World fetch the line by train index. Changes are made on a string copy that is assigned
 * back whole. AllocateTrainTable has to run before a train can be created.
 */
#include "sim/Trains.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "core/ElementCode.h"
#include "core/Minutes.h"
#include "core/TextFields.h"
#include "panel/PendingDrawing.h"
#include "timetable/Timetable.h"
#include "timetable/TimetableLine.h"
#include "world/World.h"

namespace verno {
namespace {

// The three tables are indexed by train class 1 to 8 less one, through ClassIndex, which clamps a
// class outside that range to the nearest end.
constexpr std::array<int, 8> kCategoryPoints = {20, 18, 15, 15, 12, 10, 8, 5};
constexpr std::array<int, 8> kPenaltyUnit = {3, 3, 2, 1, 1, 1, 1, 0};
constexpr std::array<int, 8> kDelayRate = {3, 2, 1, 0, 0, 0, 0, 0};

// Columns 1-43 that a renumbered train takes from its new timetable line ('1'); the others
// (6, 11, 16, 22, 24, 27, 28, 29) keep what the running train has written there.
constexpr std::string_view kRenumberMask = "1111101111011110111110101100011111111111111";

int ClassIndex(int trainClass) {
  return std::clamp(trainClass, 1, 8) - 1;
}

// Minute codes run up to 255; read as a signed char, those above 127 would come out negative.
int Code(char c) {
  return static_cast<unsigned char>(c);
}

bool IsLowerLetter(char c) {
  return c >= 'a' && c <= 'z';
}
bool IsLetter(char c) {
  return IsStationLetter(c) || IsLowerLetter(c);
}

std::string HhmmOfMinutes(int minutes) {
  // The double remainder also brings negative values into the day: 1450 gives "0010" and -10 gives
  // "2350".
  const int m = ((minutes % 1440) + 1440) % 1440;
  return ZeroPadded(m / 60, 2) + ZeroPadded(m % 60, 2);
}

char NextSequence(TrainState& trains, char fifth) {
  // For a digit the parity of the character code is that of the digit: '7' is 55 and takes the
  // upper-case counter, '4' is 52 and takes the lower-case one. A counter outside its alphabet
  // restarts at the first letter, and after the 26th it wraps, so letters repeat.
  const bool upper = Code(fifth) % 2 == 1;
  char& counter = upper ? trains.NextSequenceUpper : trains.NextSequenceLower;
  const char first = upper ? 'A' : 'a';
  if (counter < first || counter > first + 25) counter = first;
  const char value = counter;
  counter = value == first + 25 ? first : static_cast<char>(value + 1);
  return value;
}

std::string ShortNameOf(const World& world, char letter) {
  if (!IsStationLetter(letter)) return "   ";
  const std::uint16_t index = StationIndex(letter);
  if (!world.layout.Stations.Has(index)) return "   ";
  std::string name = world.layout.Stations[index].ShortName.Str();
  name.resize(3, ' ');
  return name;
}

}  // namespace

std::string TwoCharacterNumber(int value) {
  // Two characters reach up to 359 by using a letter for the tens from 100 on: 7 is "07", 100 is
  // "A0", 125 is "C5" and 359 is "Z9".
  value = std::clamp(value, 0, 359);
  if (value < 100) return ZeroPadded(value, 2);
  return {static_cast<char>('A' + value / 10 - 10), static_cast<char>('0' + value % 10)};
}

int TrainClass(std::string_view line) {
  std::string category = Columns(line, kCategoryColumn, 4);
  // A 'z' in the category's last column marks a train that stops at halts; it is no part of
  // the category code.
  if (category[3] == 'z') category[3] = ' ';
  // A leading 'M' is dropped and the rest looked up, except in "Mn", which is a code of its own.
  if (category[0] == 'M' && category[1] != 'n') category.erase(0, 1);
  const std::string_view code = Trim(category);
  if (code.empty()) return 8;
  // The class is the digit directly before the code in the list. A hit without such a digit may
  // lie inside another code, so the search goes on; a code not found at all gets class 8.
  for (std::size_t p = kCategoryList.find(code); p != std::string_view::npos;
       p = kCategoryList.find(code, p + 1)) {
    if (p > 0 && kCategoryList[p - 1] >= '1' && kCategoryList[p - 1] <= '8')
      return kCategoryList[p - 1] - '0';
  }
  return 8;
}

int CategoryPoints(int trainClass) {
  return kCategoryPoints[ClassIndex(trainClass)];
}
int PenaltyUnit(int trainClass) {
  return kPenaltyUnit[ClassIndex(trainClass)];
}
int DelayRate(int trainClass) {
  return kDelayRate[ClassIndex(trainClass)];
}

void AllocateTrainTable(World& world) {
  TrainState& trains = world.trains;
  trains.TrainTable.Allocate(std::min<std::size_t>(world.layout.TrainSlotCount, kTrainTableCapacity));
  for (TrainRecord& r : trains.TrainTable) ClearTrain(r);
  trains.ScoreObtained = 0;
  trains.ScorePossible = 0;
  trains.shift = ShiftRecord{};
  // One element more than there are trains, because indices start at 1. The resize must follow the
  // reset above, which would otherwise drop the elements again.
  trains.shift.EnteredAt.resize(trains.TrainTable.Count() + std::size_t{1});
}

void ClearTrain(TrainRecord& record) {
  // The empty line marks the slot as free for CreateTrain. The whole record is reset because
  // CreateTrain relies on the defaults for delays, flags and locomotive count.
  record = TrainRecord{};
}

void ClearTrain(World& world, std::uint16_t train) {
  ClearTrain(world.trains.TrainTable[train]);
}

// Expects the file form, where a station is a letter, two digits of running time and two of
// stopping time. "B0512" becomes 'B' and the codes 5 and 12. The route ends at the first group
// without a station letter, and the result is padded with blanks or cut to the fixed length.
std::string PackTrainLine(std::string_view fileLine) {
  std::string packed = Columns(fileLine, 1, kRouteColumn - 1);
  for (std::size_t p = kRouteColumn; p <= fileLine.size(); p += kFileGroupLength) {
    const char letter = Column(fileLine, p);
    if (!IsStationLetter(letter)) break;
    const int run = std::clamp(ParseNumber(Columns(fileLine, p + 1, 2)), 0, 255);
    const int stop = std::clamp(ParseNumber(Columns(fileLine, p + 3, 2)), 0, 255);
    packed += letter;
    packed += static_cast<char>(run);
    packed += static_cast<char>(stop);
  }
  packed.resize(kTimetableLineLength, ' ');
  return packed;
}

std::uint16_t CreateTrain(World& world, std::string_view line) {
  LayoutArray<TrainRecord>& table = world.trains.TrainTable;
  std::uint16_t slot = 0;
  // Takes the lowest free slot. With none free it returns 0 before anything is changed.
  for (std::uint16_t i = 1; i <= table.Count(); ++i) {
    if (table[i].Line.Empty()) {
      slot = i;
      break;
    }
  }
  if (slot == 0) return 0;

  std::string text(line);
  if (Column(text, kStartStationColumn) == ' ')
    SetColumn(text, kStartStationColumn, Column(text, kRouteColumn));
  const std::string packed = PackTrainLine(text);

  TrainRecord& r = table[slot];
  r.Line = packed;
  r.Reserved115 = 100;
  r.PointsLeft = CategoryPoints(TrainClass(packed));
  r.Sequence = NextSequence(world.trains, Column(packed, 5));
  if (slot < world.trains.shift.EnteredAt.size())
    world.trains.shift.EnteredAt[slot] = world.clock.SimTimeText;
  const std::string next = Columns(packed, kNextNumberColumn, kNumberWidth);
  r.FollowUp = Trim(next).empty() ? -1 : FindTrainRecord(world, next);
  PutBoardEntry(world, TrainBoardEntry(world, packed));
  if (Column(packed, kTimeColumn) == '9')
    RegisterEnteredTrain(world, Columns(packed, kNumberColumn, kNumberWidth));
  return slot;
}

std::string TrainBoardEntry(const World& world, std::string_view line) {
  std::string entry(22, ' ');
  SetColumns(entry, 1, Columns(line, kCategoryColumn, 3));
  // The colour code of the board: a train with a timetable time, or an extraordinary one.
  constexpr unsigned char kTimedTrainMark = 253, kExtraTrainMark = 251;
  SetColumn(entry, 4,
            static_cast<char>(Column(line, kTimeColumn) == '9' ? kExtraTrainMark : kTimedTrainMark));
  SetColumns(entry, 5, Columns(line, kNumberColumn, kNumberWidth));
  SetColumns(entry, 11, "000");  // delay in minutes, none yet
  SetColumns(entry, 15, ShortNameOf(world, Column(line, kEndStationColumn)));
  SetColumn(entry, 19, Column(line, kDirectionColumn));
  return entry;
}

std::uint8_t TrainLength(const World& world, std::uint16_t train) {
  return TrainLengthOf(world.trains.TrainTable[train].Line);
}

void SetTrainLength(World& world, std::uint16_t train, int delta) {
  TrainRecord& r = world.trains.TrainTable[train];
  // The delta is added to the present length, and the result is at least 2: 25 with -7 gives "18".
  const int length = std::max(2, ParseNumber(Columns(r.Line, kLengthColumn, 2)) + delta);
  std::string line = r.Line.Str();
  SetColumns(line, kLengthColumn, TwoCharacterNumber(length));
  r.Line = line;
}

std::uint8_t TrainMaxSpeed(const World& world, std::uint16_t train) {
  const TrainLine& line = world.trains.TrainTable[train].Line;
  return static_cast<std::uint8_t>(std::clamp(ParseNumber(Columns(line, kMaxSpeedColumn, 2)), 0, 255));
}

std::uint16_t StopMinutesOf(std::string_view line, char station) {
  const std::string_view route =
      line.size() >= kRouteColumn ? line.substr(kRouteColumn - 1) : std::string_view();
  std::size_t g = 0;
  while (g < route.size() && route[g] != station) g += kPackedGroupLength;
  if (g >= route.size()) return 0;

  const char crew = Column(line, kCrewChangeColumn);
  // Compared as text of equal width. From 30000 up a stop counts just for a crew change 'o', a
  // number starting with '8' or a lower-case special mark; other such trains get 0.
  if (Columns(line, kNumberColumn, kNumberWidth) > "29999") {
    if (!(crew == 'o' || Column(line, kNumberColumn) == '8' ||
          IsLowerLetter(Column(line, kSpecialMarkColumn))))
      return 0;
  }
  auto code = [&](std::size_t i) { return i < route.size() ? Code(route[i]) : Code(' '); };
  int stop = code(g + 2);
  // A stop too long for two digits continues in a second group with the same letter, holding
  // hundreds and remainder: codes 1 and 25 make 125 minutes.
  if (g + 3 < route.size() && route[g + 3] == station) stop = code(g + 4) * 100 + code(g + 5);
  if (crew == 'o' && stop < 10) stop = 10;
  const char newDirection = Column(line, kNewDirectionColumn);
  // Where the train is to turn and its direction is still the old one, it gets at least 4 minutes.
  if (station == Column(line, kTurnStationColumn) && newDirection != ' ' &&
      newDirection != Column(line, kDirectionColumn) && stop < 4)
    stop = 4;
  return static_cast<std::uint16_t>(stop);
}

std::uint16_t StopMinutes(const World& world, std::uint16_t train, char station) {
  return StopMinutesOf(world.trains.TrainTable[train].Line, station);
}

std::string ScheduledTimeOf(std::string_view line, char station, ScheduledAt at,
                            std::string_view startTimeText) {
  const std::string time = Columns(line, kTimeColumn, 4);
  if (Columns(line, kCategoryColumn, 2) == "Mn" && time == "9999") return std::string(startTimeText);

  std::string route =
      line.size() >= kRouteColumn ? std::string(line.substr(kRouteColumn - 1)) : std::string();
  while (route.size() % kPackedGroupLength != 0) route += ' ';
  const std::size_t n = route.size() / kPackedGroupLength;
  bool onRoute = false;
  for (std::size_t i = 0; i < n; ++i) onRoute = onRoute || route[i * kPackedGroupLength] == station;
  if (!(time <= "2359") || !onRoute) return std::string(kNoScheduledTime);
  if (time[0] > '2') return {};
  // A blank as station would match the padding at the end of the route, so it is turned away here
  // with an empty text, which callers must tell apart from kNoScheduledTime.
  if (route.find(station) == std::string::npos || !IsLetter(station)) return {};

  int e = MinutesOf(time);
  auto letterAt = [&](std::size_t i) { return route[i * kPackedGroupLength]; };
  auto codeAt = [&](std::size_t i, std::size_t k) { return Code(route[i * kPackedGroupLength + k]); };
  auto longStop = [&](std::size_t i) { return codeAt(i + 1, 1) * 100 + codeAt(i + 1, 2); };
  // Adds running and stopping times up to the station. From 1000, with A (0, 2) and B (10, 5), B
  // is reached at 1012 and left at 1017.
  for (std::size_t i = 0; i < n; ++i) {
    const char letter = letterAt(i);
    const bool nextSame = i + 1 < n && letterAt(i + 1) == letter;
    // The second group of a long stop was counted with the first and is skipped. Neighbouring 'Z'
    // groups are counted one by one, since passed stations share that letter.
    if (i > 0 && letter == letterAt(i - 1) && letter != 'Z') continue;
    if (letter == station) {
      e += codeAt(i, 1);
      if (at == ScheduledAt::Departure) e += nextSame ? longStop(i) : codeAt(i, 2);
      break;
    }
    e += codeAt(i, 1) + ((nextSame && letter != 'Z') ? longStop(i) : codeAt(i, 2));
  }
  return HhmmOfMinutes(e);
}

std::string ScheduledTime(const World& world, std::uint16_t train, char station, ScheduledAt at) {
  return ScheduledTimeOf(world.trains.TrainTable[train].Line, station, at, world.clock.StartTimeText);
}

std::uint16_t ShortStopOf(std::uint16_t stop, char crewMark, std::string_view line) {
  if (crewMark == 'o') return 10;
  int a = stop;
  // Stops of 0 and 1 stay, 2 to 4 become 2, 5 to 20 become 4, and longer ones are halved plus 5:
  // 30 gives 20. A stop of 60 gives 35, which the cap cuts to 20 or 30.
  if (a > 1) a = a < 5 ? 2 : (a <= 20 ? 4 : a / 2 + 5);
  const int cap = ParseNumber(Columns(line, kNumberColumn, kNumberWidth)) < 40000 ? 20 : 30;
  return static_cast<std::uint16_t>(std::min(a, cap));
}

std::uint16_t ShortStop(const World& world, std::uint16_t stop, char crewMark, std::uint16_t train) {
  return ShortStopOf(stop, crewMark, world.trains.TrainTable[train].Line);
}

// A false result has two meanings: without a next number nothing has changed, but when the
// timetable has no line for it the train has still taken the new number and keeps its old route.
bool Renumber(World& world, std::uint16_t train) {
  TrainRecord& r = world.trains.TrainTable[train];
  const std::string old = r.Line.Str();
  const std::string next = Columns(old, kNextNumberColumn, kNumberWidth);
  if (Trim(next).empty()) return false;

  const std::string found = FindTrainLine(world, next);
  std::string line;
  if (!found.empty()) {
    line.assign(kRouteColumn - 1, ' ');
    for (std::size_t c = 1; c < kRouteColumn; ++c)
      line[c - 1] = kRenumberMask[c - 1] == '1' ? Column(found, c) : Column(old, c);
    if (found.size() >= kRouteColumn) line += found.substr(kRouteColumn - 1);
    if (Column(line, kStartStationColumn) == ' ')
      SetColumn(line, kStartStationColumn, Column(line, kRouteColumn));
    line = PackTrainLine(line);
  } else {
    line = old;
    SetColumns(line, kNumberColumn, next);
    SetColumns(line, kNextNumberColumn, "     ");
  }
  const int oldClass = TrainClass(old);
  r.Line = line;
  // Points already lost stay lost: with 12 of 20 left, a change to a class worth 12 leaves 4, and
  // the result does not fall below 0.
  r.PointsLeft = std::max(0, r.PointsLeft + CategoryPoints(TrainClass(line)) - CategoryPoints(oldClass));
  return !found.empty();
}

bool NumberInUse(const World& world, std::string_view number) {
  const std::string key = PadLeft(number, kNumberWidth);
  const auto holds = [&](const auto& track) { return track.Occupants.Contains(key); };
  const auto numbered = [&](const TrainRecord& r) {
    // This is the field from which LocoNumber reads first, not the train's own number.
    return !r.Line.Empty() && Columns(r.Line, kPreviousNumberColumn, kNumberWidth) == key;
  };
  return std::ranges::any_of(world.layout.StationTracks, holds) ||
         std::ranges::any_of(world.layout.BoundaryTracks, holds) ||
         std::ranges::any_of(world.trains.TrainTable, numbered);
}

namespace {

// The five columns from `from` hold the number, blanks after a shorter one; columns past the
// line's end read as blanks.
bool NumberAtColumns(std::string_view line, std::size_t from, std::string_view number) {
  for (std::size_t i = 0; i < kNumberWidth; ++i)
    if (Column(line, from + i) != (i < number.size() ? number[i] : ' ')) return false;
  return true;
}

// The same, as a fixed-length compare for the usual case: the tick asks it for every train in
// the area while a timed train waits to come in.
inline bool NumberAt(std::string_view line, std::size_t from, std::string_view number) {
  // The length test keeps the compare inside the line; shorter lines or numbers take the
  // column-wise path.
  if (number.size() == kNumberWidth && line.size() >= from - 1 + kNumberWidth) [[likely]]
    return std::memcmp(line.data() + from - 1, number.data(), kNumberWidth) == 0;
  return NumberAtColumns(line, from, number);
}

bool LineHas(std::string_view line, std::string_view number) {
  // A train that will take the number later counts as well, through its next-number field.
  return NumberAt(line, kNumberColumn, number) || NumberAt(line, kNextNumberColumn, number);
}

}  // namespace

bool TrainInArea(const World& world, std::string_view number) {
  const LayoutState& g = world.layout;
  const auto& trains = world.trains.TrainTable;
  // Tracks hold indices, so 0, an index outside the table and an emptied slot are ruled out before
  // the line is read.
  auto trainHas = [&](std::uint16_t k) {
    return k != 0 && trains.Has(k) && !trains[k].Line.Empty() && LineHas(trains[k].Line.View(), number);
  };
  for (std::uint16_t t = 1; t <= g.StationTrackCount(); ++t)
    if (trainHas(g.StationTracks[t].TrainIndex)) return true;
  for (std::uint16_t n = 1; n <= g.LineTrackCount(); ++n)
    for (const std::uint16_t k : g.LineTracks[n].Trains.items)
      if (trainHas(k)) return true;
  for (std::uint16_t b = 1; b <= g.RequestBoxCount(); ++b)
    for (const auto& request : g.RequestBoxes[b].Requests.items)
      if (!NumberAt(request.View(), kNumberColumn, kFiveBlanks.View()) && LineHas(request.View(), number))
        return true;
  return false;
}

void MarkRouteOf(std::string& line, char station) {
  for (std::size_t p = kRouteColumn; p <= line.size(); p += kPackedGroupLength) {
    if (line[p - 1] == station) break;
    // Only the letter is replaced; the minute codes stay, so ScheduledTimeOf still gets the full
    // sum for stations ahead. The station must be on the route, otherwise the loop marks every
    // group to the end, blank padding included.
    line[p - 1] = 'Z';
  }
}

void MarkRoute(World& world, std::uint16_t train, char station) {
  TrainRecord& r = world.trains.TrainTable[train];
  std::string line = r.Line.Str();
  MarkRouteOf(line, station);
  r.Line = line;
}

}  // namespace verno

#include "timetable/TrainEntry.h"

#include <cstdint>
#include <string>
#include <string_view>

#include "core/ElementCode.h"
#include "core/Minutes.h"
#include "core/TextFields.h"
#include "screen/Sound.h"
#include "sim/Offers.h"
#include "sim/Running.h"
#include "sim/Trains.h"
#include "timetable/Timetable.h"
#include "timetable/TimetableLine.h"
#include "world/World.h"

namespace verno {
namespace {

constexpr char kUntimedMark = '9';       // column 7 of an extra train ("9999")
constexpr char kShuntTrainDigit = '7';   // numbers 7xxxx: light engines and shunting trains
constexpr char kLastRegularDigit = '2';  // numbers 0xxxx..2xxxx enter with frequency 0 too
constexpr char kOnDemandCode = 'P';
constexpr int kShuntTrainDrawTop = 9,
              kShuntTrainChance = 7;  // random(0..9) below this: an untimed 7xxxx train waits
constexpr int kInspectionDrawTop = 13,
              kInspectionKept = 8;  // random(0..13) above this drops an inspection mark
constexpr std::int32_t kTicksPerMinute = 600;
constexpr std::size_t kEntrySignalS = 4, kEntrySignalL = 1;  // the line track's Neighbours slots
constexpr std::size_t kPlatformsBlockDigits = 3;
const std::string kNoTime = "9999";

bool IsBlank(std::string_view number) {
  return Trim(number).empty();
}

std::string NumberOf(std::string_view line) {
  return Columns(line, kNumberColumn, kNumberWidth);
}
std::string NextNumberOf(std::string_view line) {
  return Columns(line, kNextNumberColumn, kNumberWidth);
}

// The number or the next number of the line is in the area already.
bool AlreadyInArea(const World& world, std::string_view line) {
  const std::string next = NextNumberOf(line);
  return TrainInArea(world, NumberOf(line)) || (!IsBlank(next) && TrainInArea(world, next));
}

bool BlockFreeOrNone(const World& world, int b) {
  return b <= 0 || world.layout.BlockSections[static_cast<std::size_t>(b)].State == Colour::FreeTrack;
}

// What the entry step decided to let in.
struct Candidate {
  std::string line;
  bool timed = false;  // the pending timed train
  std::string due;     // hhmm
  int a = 0;           // minutes from due to now, at most 0
  std::string tag;     // minute tag of the line's list; an extra train's is made when it enters
};

// The request box takes an extra train into its first slot: the slot is free and no offer is
// shown or accepted there.
bool BoxTakesExtra(const RequestBox& box) {
  return box.RequestIds[1] == kNoRequestId && (box.Flags & (kRequestOffered | kRequestAccepted)) == 0;
}

// The first block section of the entry and the one after it are free for a train put on the line.
bool EntryBlocksFree(const World& world, const EntryPoint& p) {
  return p.block > 0 && BlockFreeOrNone(world, p.block) && BlockFreeOrNone(world, NextBlock(world, p.block));
}

// An extra train named to the box of a line whose direction runs towards the box needs the
// line's first two sections free.
bool BoxLineFreeForExtra(const World& world, const EntryPoint& p) {
  const RequestBox& box = world.layout.RequestBoxes[p.box];
  const LineTrack& l = world.layout.LineTracks[p.line];
  const bool alongBox = ((l.LineFlags & kLineDirection) != 0) == ((box.Flags & kRequestFacesLeft) != 0);
  return !alongBox || (BlockFreeOrNone(world, p.block) && BlockFreeOrNone(world, NextBlock(world, p.block)));
}

// Whether an extra train can come in at this tick, told before the area is searched for it:
// false only when its entry point has no line, its box takes no train or the line's first
// sections it needs are taken, and no draw of the generator on the way depends on the search (an
// untimed 7xxxx train, an inspection mark), so that leaving the search out changes nothing.
bool ExtraMayEnter(const World& world, const Candidate& c) {
  const char mark = Column(c.line, kSpecialMarkColumn);
  const bool untimed = Column(c.line, kTimeColumn) == kUntimedMark;
  if ((Column(c.line, kNumberColumn) == kShuntTrainDigit && untimed) || (mark >= 'a' && mark <= 'z'))
    return true;
  const EntryPoint p = EntryPointOf(world, Column(c.line, kStartStationColumn));
  if (p.line == 0) return false;
  if (p.box != 0)
    return untimed && BoxTakesExtra(world.layout.RequestBoxes[p.box]) && BoxLineFreeForExtra(world, p);
  return EntryBlocksFree(world, p);
}

// Step A: the pending timed train when it is due; false when it is not (or was passed over).
bool TimedCandidate(World& world, Candidate& c, bool& stop) {
  TimetableState& tt = world.timetable;
  if (tt.TimedTrains.empty()) return false;
  if (tt.PendingEntryLine.Empty()) FetchTimedTrainLine(world);
  const std::string_view now = world.clock.StartTimeText.View();
  const TimedTrain& entry = tt.TimedTrains[tt.NextTimedTrain % tt.TimedTrains.size()];
  const std::string due = entry.Time.Str();
  int a = MinutesBetween(due, now);
  if (a < -kTimedEarlyMinutes) return false;
  c.line = tt.PendingEntryLine.Str();
  const char days = Column(c.line, kDayCodeColumn);
  if (AlreadyInArea(world, c.line) || !RunsOnDay(world.settings.DayOfWeek, days, DayCheck::OnDemandRuns) ||
      (days == kOnDemandCode && entry.RunsToday == 0)) {
    AdvanceTimedTrain(world);
    stop = true;
    return false;
  }
  c.tag = MinuteTag(a > 0 ? std::string(now) : due);
  c.a = a > 0 ? 0 : a;
  c.due = due;
  c.timed = true;
  return true;
}

// Step B: an extra train when its interval has passed.
bool ExtraCandidate(World& world, Candidate& c) {
  TimetableState& tt = world.timetable;
  if (world.clock.SimTime < tt.ExtraTrainClock + tt.ExtraTrainInterval) return false;
  PickExtraTrain(world, c.line);
  if (tt.PendingExtraRecord == 0) return false;
  c.due = Columns(c.line, kTimeColumn, 4);
  c.a = -kExtraAheadMinutes;
  c.timed = false;
  return true;
}

// Step C.6: the train is named to the request box of its line.
void NameToBox(World& world, const Candidate& c, const EntryPoint& p) {
  RequestBox& box = world.layout.RequestBoxes[p.box];
  std::size_t slot = 0;
  for (std::size_t i = 1; i <= box.RequestIds.items.size() && slot == 0; ++i)
    if (box.RequestIds[i] == kNoRequestId) slot = i;
  const bool untimed = Column(c.line, kTimeColumn) == kUntimedMark;
  TimetableState& tt = world.timetable;
  if (!untimed && slot != 0 && c.timed) {
    box.RequestIds[slot] = tt.NextTimedTrain;
    if (slot == 1) box.RequestTime = world.clock.SimTime;
    AdvanceTimedTrain(world);
  } else if (untimed && slot == 1) {
    if (!BoxLineFreeForExtra(world, p)) return;
    if (!BoxTakesExtra(box)) return;
    box.RequestIds[1] = tt.PendingExtraRecord;
    box.RequestTime = world.clock.SimTime;
    tt.ExtraTrainClock = world.clock.SimTime;
  }
}

// Step C.7: the train is put on the line's first block section.
void EnterDirectly(World& world, Platform& platform, const Candidate& c, const EntryPoint& p) {
  TimetableState& tt = world.timetable;
  if (!EntryBlocksFree(world, p)) return;
  const bool extra = Column(c.line, kTimeColumn) > kLastRegularDigit;
  if (extra && (world.layout.LineTracks[p.line].BlockFlags & kLineBlockBoxRed)) {
    tt.ExtraTrainClock = world.clock.SimTime;
    if (c.timed) AdvanceTimedTrain(world);
    return;
  }
  const std::uint16_t k = CreateTrain(world, c.line);
  if (k == 0) return;
  if (extra) tt.ExtraTrainClock = world.clock.SimTime;
  PlaySound(world, platform, Sound::SpecialTrain);
  const std::string_view now = world.clock.StartTimeText.View();
  if (c.due != kNoTime) {
    TrainRecord& r = world.trains.TrainTable[k];
    r.DelayMinutes = r.EntryDelay = MinutesBetween(Columns(c.line, kTimeColumn, 4), AddMinutes(now, -c.a));
  }
  const std::string tag = c.timed ? c.tag : MinuteTag(AddMinutes(now, kExtraAheadMinutes));
  PlaceOnLine(world, p.line, k, p.block, world.clock.SimTime - kTicksPerMinute * c.a, tag,
              p.side == 'S' ? kEntrySignalS : kEntrySignalL);
  if (c.timed) AdvanceTimedTrain(world);
  AnnounceSpecialMarks(world, c.line, EntryWay::Direct);
}

void Enter(World& world, Platform& platform, Candidate& c) {
  if (!c.timed && !ExtraMayEnter(world, c)) return;
  // A timed candidate was looked for in the area a moment ago.
  if ((!c.timed && AlreadyInArea(world, c.line)) || Column(c.line, kStartStationColumn) == ' ') return;
  const std::string number = NumberOf(c.line);
  if (number[0] == kShuntTrainDigit && Column(c.line, kTimeColumn) == kUntimedMark &&
      world.random.Range(0, kShuntTrainDrawTop) < kShuntTrainChance)
    return;
  if (number[0] > kLastRegularDigit && number[0] != kShuntTrainDigit &&
      world.settings.ExtraTrainFrequency == 0) {
    if (c.timed) AdvanceTimedTrain(world);
    return;
  }
  const char mark = Column(c.line, kSpecialMarkColumn);
  if (mark >= 'a' && mark <= 'z' && world.random.Range(0, kInspectionDrawTop) > kInspectionKept)
    SetColumn(c.line, kSpecialMarkColumn, ' ');
  const EntryPoint p = EntryPointOf(world, Column(c.line, kStartStationColumn));
  if (p.line == 0) {
    if (c.timed) AdvanceTimedTrain(world);  // no entry point: passed over
    return;
  }
  if (p.box != 0) {
    NameToBox(world, c, p);
  } else {
    EnterDirectly(world, platform, c, p);
  }
}

}  // namespace

EntryPoint EntryPointOf(const World& world, char station) {
  const LayoutState& g = world.layout;
  if (!IsStationLetter(station) || !g.Stations.Has(StationIndex(station))) return {};
  const std::string_view platforms = g.Stations[StationIndex(station)].Platforms.View();
  if (platforms.size() < 1 + kPlatformsBlockDigits || (platforms[0] != 'L' && platforms[0] != 'S')) return {};
  const int d = ParseNumber(platforms.substr(1, kPlatformsBlockDigits));
  if (!g.BlockSections.Has(static_cast<std::size_t>(d))) return {};
  const std::uint16_t e = LineTrackOf(world, d);
  if (e == 0) return {};
  EntryPoint p{d, e, 0, platforms[0]};
  for (std::uint16_t b = 1; b <= g.RequestBoxCount() && p.box == 0; ++b)
    if (g.RequestBoxes[b].Neighbour == e) p.box = b;
  return p;
}

void FetchTimedTrainLine(World& world) {
  TimetableState& tt = world.timetable;
  if (tt.TimedTrains.empty()) return;
  const TimedTrain& entry = tt.TimedTrains[tt.NextTimedTrain % tt.TimedTrains.size()];
  tt.PendingEntryLine = ReadTimetableRecord(world, entry.RecordNo);
}

void AdvanceTimedTrain(World& world) {
  TimetableState& tt = world.timetable;
  ++tt.NextTimedTrain;
  if (tt.NextTimedTrain >= tt.FirstUntimedRecord || tt.NextTimedTrain >= tt.TimedTrains.size())
    tt.NextTimedTrain = tt.FirstTrainRecord < tt.TimedTrains.size() ? tt.FirstTrainRecord : 0;
  tt.PendingEntryLine = "";
}

void PickExtraTrain(World& world, std::string& line) {
  TimetableState& tt = world.timetable;
  tt.PendingExtraRecord = 0;
  if (tt.UntimedTrainCount == 0) return;
  for (int i = 0; i < kExtraTrainDraws; ++i) {
    const std::int32_t r = tt.FirstUntimedRecord + world.random.Range(0, tt.UntimedTrainCount - 1);
    line = ReadTimetableRecord(world, static_cast<std::uint32_t>(r));
    if (line.empty()) continue;
    if (tt.EnteredTrains.View().find(NumberOf(line)) == std::string_view::npos &&
        Column(line, kStartStationColumn) != ' ') {
      tt.PendingExtraRecord = static_cast<std::uint16_t>(r);
      return;
    }
  }
}

void TrainEntryStep(World& world, Platform& platform) {
  if (world.clock.SimTime < kEntryStartsAt) return;
  Candidate c;
  bool stop = false;
  if (!TimedCandidate(world, c, stop)) {
    if (stop || !ExtraCandidate(world, c)) return;
  }
  Enter(world, platform, c);
}

}  // namespace verno

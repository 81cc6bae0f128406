#include "sim/Coupling.h"

#include <algorithm>
#include <string>
#include <vector>

#include "core/ElementCode.h"
#include "core/Minutes.h"
#include "data/Occupancy.h"
#include "panel/NumberBoxes.h"
#include "panel/PendingDrawing.h"
#include "routes/Aspects.h"
#include "sim/Stops.h"
#include "sim/TrainState.h"
#include "sim/Trains.h"
#include "timetable/TimetableLine.h"
#include "world/World.h"

namespace verno {
namespace {

constexpr int kLocoLength = 2;            // tens of metres a locomotive adds to the train
constexpr char kNoLocomotive = 'O';       // column 29: the train stands without its locomotive
constexpr char kLocoCoupled = 'P';        // column 29: a locomotive has been coupled
constexpr char kStandingState = 'F';      // column 28
constexpr char kAssistingCoupled = '1';   // column 22: the train runs with an assisting locomotive
constexpr int kHeadLocoMinutesPer = 6;    // the departure after a head locomotive: length div 6 + 2
constexpr int kAssistLocoMinutesPer = 8;  // ... after an assisting locomotive: length div 8 + 2
constexpr int kCouplingMinutes = 2;
constexpr int kOrderedLocoMinutes = 2;          // more when the locomotive was ordered by command
constexpr int kLongestDeparturePush = 179;      // minutes past the delay beyond which the schedule holds
constexpr std::int32_t kGroupSetOffWait = 200;  // tenths a ready group waits before it sets off
constexpr int kMetresPerLengthUnit = 10;
constexpr std::size_t kAreaLocoNameChar = 6;  // characters 6-7 of its entry: "Z1"
constexpr std::size_t kAreaLocoNameLength = 2;
constexpr std::size_t kAreaLocoDigitChar = 7;

char StationOf(const StationTrack& t) {
  return t.Name.At(1);
}

bool IsUpper(char c) {
  return c >= 'A' && c <= 'Z';
}

// What the coupling to a train works on: the train, where it stands and its line as a copy.
struct CouplingWork {
  std::uint16_t train = 0;
  bool expected = false;    // the train was taken from the track's ExpectedTrain
  std::uint16_t other = 0;  // then the station track it stands on, 0 = elsewhere
  std::string line;
  int length = 0;  // TrainLength before the coupling
  std::string sched;
  int delay = 0;
  std::size_t place = 0, first = 0, last = 0;  // positions in the track's occupancy text
};

std::string NumberOf(std::string_view line) {
  return Columns(line, kNumberColumn, kNumberWidth);
}

void StoreLine(World& world, const CouplingWork& w) {
  world.trains.TrainTable[w.train].Line = w.line;
}

// The seven characters of the locomotive entry taken off the track and the train made longer.
void TakeOnLoco(World& world, StationTrack& t, CouplingWork& w, std::size_t entry) {
  StoreLine(world, w);
  SetTrainLength(world, w.train, kLocoLength);
  w.line = world.trains.TrainTable[w.train].Line.Str();
  RemoveEntry(t.Occupants, entry);
}

// A head locomotive right before (direction 'L') or after ('S') the train's place.
bool CoupleHeadLoco(World& world, StationTrack& t, CouplingWork& w) {
  TrainRecord& r = world.trains.TrainTable[w.train];
  const bool ordered = (r.TrainFlags & kTrainLocoOrdered) != 0;
  if (w.place == 0 || (Column(w.line, kCountdownColumn) != kNoLocomotive && !ordered)) return false;
  const char direction = Column(w.line, kDirectionColumn);
  std::size_t entry = 0;
  if (direction == 'S' && w.last != 0 && w.last == w.place + 1) entry = w.last;
  if (direction == 'L' && w.first != 0 && w.place == w.first + kEntryLength) entry = w.first;
  if (entry == 0 || !LocoFits(NumberOf(w.line), EntryNumber(t.Occupants, entry), ordered)) return false;
  SetColumn(w.line, kCountdownColumn, kLocoCoupled);
  if (StationOf(t) == Column(w.line, kTurnStationColumn)) {
    SetColumn(w.line, kStartStationColumn, Column(w.line, kTurnStationColumn));
    SetColumn(w.line, kTurnStationColumn, ' ');
  }
  ++r.LocoCount;
  TakeOnLoco(world, t, w, entry);
  const int minutes = w.length / kHeadLocoMinutesPer + kCouplingMinutes + (ordered ? kOrderedLocoMinutes : 0);
  const std::string next = AddMinutes(world.clock.StartTimeText.View(), minutes);
  const int later = MinutesBetween(w.sched, next);
  t.DepartureTime = later < 1 || later - w.delay > kLongestDeparturePush ? w.sched : next;
  world.trains.TrainTable[w.train].TrainFlags &= ~kTrainLocoOrdered;
  return true;
}

// The candidate for an assisting locomotive: the first entry right before the train's place for
// direction 'S', the last one right after it for 'L'; 0 when there is none. first: which case.
std::size_t AssistingCandidate(const StationTrack& t, const CouplingWork& w, bool& first) {
  const char direction = Column(w.line, kDirectionColumn);
  std::size_t entry = 0;
  first = direction == 'S';
  if (first && w.first != 0 && (w.place == w.first + kEntryLength || (w.place == 0 && w.first == 1)))
    entry = w.first;
  if (direction == 'L' && w.last != 0 && w.last == w.place + 1) entry = w.last;
  if (entry == 0) return 0;
  const std::string_view number = EntryNumber(t.Occupants, entry);
  return number == kUnknownVehicleNumber || number == kOwnLessLocoNumber ? entry : 0;
}

// An assisting locomotive at the rear: the train runs with it and leaves a little later.
bool CoupleAssistingLoco(World& world, std::uint16_t track, CouplingWork& w) {
  if (!IsUpper(Column(w.line, kSpecialMarkColumn))) return false;
  StationTrack& t = world.layout.StationTracks[track];
  bool first = false;
  const std::size_t entry = AssistingCandidate(t, w, first);
  if (entry == 0) return false;
  if (Column(w.line, kCountdownColumn) != kNoLocomotive) SetColumn(w.line, kCountdownColumn, kLocoCoupled);
  SetColumn(w.line, kStandStateColumn, kStandingState);
  SetColumn(w.line, kSpecialMarkColumn, kAssistingCoupled);
  TakeOnLoco(world, t, w, entry);
  DrawNumberBox(world, track, kBoxStanding.foreground, kBoxStanding.background);
  const std::string next =
      AddMinutes(world.clock.StartTimeText.View(), w.length / kAssistLocoMinutesPer + kCouplingMinutes);
  const std::string departure = MinutesBetween(w.sched, next) > 0 ? next : w.sched;
  t.DepartureTime = departure;
  if (first && w.expected && w.other != 0) {
    world.layout.StationTracks[w.other].DepartureTime = departure;
    DrawNumberBox(world, w.other, kBoxStanding.foreground, kBoxStanding.background);
  }
  return true;
}

// The train the coupling looks at: the track's own, or the one it expects; false when none.
// The train has no locomotive, has one ordered, or is to get an assisting one.
bool WantsLocomotive(const World& world, std::uint16_t train) {
  const LayoutArray<TrainRecord>& table = world.trains.TrainTable;
  if (train == 0 || !table.Has(train)) return false;
  const TrainRecord& r = table[train];
  const std::string_view line = r.Line.View();
  return Column(line, kCountdownColumn) == kNoLocomotive || (r.TrainFlags & kTrainLocoOrdered) != 0 ||
         IsUpper(Column(line, kSpecialMarkColumn));
}

bool FindTrain(const World& world, const StationTrack& t, CouplingWork& w) {
  const LayoutArray<TrainRecord>& table = world.trains.TrainTable;
  w.train = t.TrainIndex;
  if (w.train == 0) {
    if (t.ExpectedTrain == 0) return false;
    w.train = t.ExpectedTrain;
    w.expected = true;
  }
  if (!table.Has(w.train) || table[w.train].Line.Empty()) return false;
  const SplitElement at = SplitCode(static_cast<ElementCode>(table[w.train].Location));
  if (w.expected && at.kind == kStationTrackKind && world.layout.StationTracks.Has(at.index))
    w.other = at.index;
  w.place = TrainPlaceOf(t.Occupants);
  return w.place != 0 || w.expected;
}

// The delay counted against the departure: none when early or not recorded.
int CountedDelay(std::int32_t delay) {
  return delay < 0 || delay == kNoDelay ? 0 : delay;
}

// The board shows the train anew after its assisting locomotive came on.
void RenewBoardEntry(World& world, std::uint16_t train) {
  const std::string line = world.trains.TrainTable[train].Line.Str();
  PurgeBoardEntries(world, NumberOf(line));
  PutBoardEntry(world, TrainBoardEntry(world, line));
}

// The group's entry and the area's shunting locomotive standing on the same track, looked for in
// the area's order; 0 when none stands there.
std::size_t AreaLocoOn(const World& world, const StationTrack& t) {
  for (const AreaLoco& z : world.layout.AreaLocos)
    if (const std::size_t d = t.Occupants.Pos(LooseEntry(z.Name.View())); d != 0) return d;
  return 0;
}

// The shunting locomotive at d couples to the group at g when it stands on the group's side.
void CoupleAtSide(World& world, std::uint16_t track, int spot, std::size_t g, std::size_t d) {
  StationTrack& t = world.layout.StationTracks[track];
  const char side = GroupChar(t.Occupants, g, kGroupSideChar);
  char coupled = 0;
  if (side == kLocoAfterGroup && d == g + kEntryLength) coupled = kGroupCoupledAfter;
  if (side == kLocoBeforeGroup && d + kEntryLength == g) coupled = kGroupCoupledBefore;
  if (coupled == 0) return;
  SetGroupChar(t.Occupants, g, kGroupStateChar, coupled);
  world.layout.SpotWorkLength[static_cast<std::size_t>(spot)] =
      static_cast<std::uint16_t>(GroupLength(t.Occupants, g) * kMetresPerLengthUnit);
  const std::string loco(EntryAt(t.Occupants, d));
  t.SpareLoco = loco.substr(kAreaLocoNameChar - 1, kAreaLocoNameLength);
  RemoveEntry(t.Occupants, d);
  if (coupled == kGroupCoupledBefore) g = d;
  SetGroupChar(t.Occupants, g, kGroupLocoChar, loco[kAreaLocoDigitChar - 1]);
  if (t.StateTime < world.clock.SimTime) t.DepartureTime = kNoTimeText;
  DrawNumberBox(world, track, kBoxReady.foreground, kBoxReady.background);
}

// A coupled group whose working time has passed is ready and sets off under its shunting route.
void ReadyGroup(World& world, std::uint16_t track, std::size_t g) {
  StationTrack& t = world.layout.StationTracks[track];
  const char state = GroupChar(t.Occupants, g, kGroupStateChar);
  if (t.StateTime == kNever || t.StateTime >= world.clock.SimTime ||
      (state != kGroupCoupledAfter && state != kGroupCoupledBefore))
    return;
  t.StateTime = kNever;
  SetGroupChar(t.Occupants, g, kGroupStateChar, kGroupReady);
  t.ArrivedAt = world.clock.SimTime + kGroupSetOffWait;
  std::vector<std::uint16_t> signals;
  ForSignalsBehind(world.layout, track, [&](std::uint16_t i, const MainSignal& s) {
    if (s.State == Colour::ProceedShunting) signals.push_back(i);
  });
  for (const std::uint16_t i : signals) {
    const ElementCode code = MakeCode(kMainSignalKind, i);
    CloseShuntSignal(world, code);
    ClearShuntSignal(world, code);
  }
}

}  // namespace

bool LocoFits(std::string_view trainNumber, std::string_view locoNumber, bool anyLoco) {
  if (trainNumber == locoNumber) return true;
  return anyLoco && (locoNumber == kUnknownVehicleNumber || locoNumber == kOwnLessLocoNumber);
}

int SpotOfStation(const World& world, std::uint16_t track) {
  const LayoutState& g = world.layout;
  const char station = StationOf(g.StationTracks[track]);
  for (std::size_t s = 1; s <= g.VehicleSpots.Count(); ++s) {
    const std::uint16_t b = g.VehicleSpots[s].BoundaryTrack;
    if (g.BoundaryTracks.Has(b) && g.BoundaryTracks[b].Name.At(1) == station) return static_cast<int>(s);
  }
  return 0;
}

void CoupleTrainEngines(World& world, std::uint16_t track) {
  StationTrack& t = world.layout.StationTracks[track];
  // Nothing stands beside the train, or the train wants no locomotive: the usual case, every
  // tick, so it is asked first.
  if (t.Occupants.Length() < kEntryLength) return;
  if (!WantsLocomotive(world, t.TrainIndex != 0 ? t.TrainIndex : t.ExpectedTrain)) return;
  CouplingWork w;
  if (!FindTrain(world, t, w)) return;
  const TrainRecord& r = world.trains.TrainTable[w.train];
  w.first = FirstEntry(t.Occupants);
  w.last = LastEntry(t.Occupants);
  if (w.first == 0) return;
  w.line = r.Line.Str();
  w.length = TrainLength(world, w.train);
  w.sched = ScheduledTime(world, w.train, StationOf(t), ScheduledAt::Departure);
  if (w.sched == kNoScheduledTime || w.sched.empty()) w.sched = world.clock.StartTimeText.Str();
  w.delay = CountedDelay(r.DelayMinutes);
  if (CoupleHeadLoco(world, t, w)) {  // the entries have moved
    w.first = FirstEntry(t.Occupants);
    w.last = LastEntry(t.Occupants);
    w.place = TrainPlaceOf(t.Occupants);
  }
  if (CoupleAssistingLoco(world, track, w)) RenewBoardEntry(world, w.train);
}

void CoupleAreaLoco(World& world, std::uint16_t track) {
  StationTrack& t = world.layout.StationTracks[track];
  if (t.Occupants.Length() < kEntryLength) return;
  const std::size_t g = FirstGroup(t.Occupants);
  if (g == 0 || TrainPlaceOf(t.Occupants) != 0) return;
  const int spot = SpotOfStation(world, track);
  if (spot == 0) return;
  const std::size_t d = AreaLocoOn(world, t);
  if (d != 0 && GroupChar(t.Occupants, g, kGroupStateChar) == kGroupWaiting)
    CoupleAtSide(world, track, spot, g, d);
  if (t.StateTime < world.clock.SimTime && t.DepartureTime != kNoTimeText) {
    t.DepartureTime = kNoTimeText;
    DrawNumberBox(world, track, kBoxReady.foreground, kBoxReady.background);
  }
  if (const std::size_t now = FirstGroup(t.Occupants); now != 0) ReadyGroup(world, track, now);
}

void CouplingStep(World& world, Platform& /*platform*/) {
  const LayoutState& g = world.layout;
  for (const TrackAndSection& ts : g.index.stationTrackSections) {
    const TrackSection& section = g.TrackSections[ts.section];
    if (section.State != Colour::Occupied) continue;
    // A track that holds no more than its train, a train that wants no locomotive, a track
    // without a group: most tracks, every tick, so they are passed over here.
    const StationTrack& t = g.StationTracks[ts.track];
    if (t.Occupants.Length() < kEntryLength) continue;
    if ((section.Flags & kSectionInRoutes) == 0 &&
        WantsLocomotive(world, t.TrainIndex != 0 ? t.TrainIndex : t.ExpectedTrain))
      CoupleTrainEngines(world, ts.track);
    if ((section.Flags & kSectionInShuntRoutes) == 0 && FirstGroup(t.Occupants) != 0)
      CoupleAreaLoco(world, ts.track);
  }
}

}  // namespace verno

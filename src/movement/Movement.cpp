/*
 * Moves trains and shunting units along their set routes as the clock advances, with one template
 * for three route tables that differ in a TableRules row. AdvanceTable picks the slots whose time
 * has come and gives each a fresh SlotMover, whose Step reads the route line, applies speed
 * limits, then moves the head and after it the tail. What lasts between steps lies in the table's
 * slot arrays: SlotUse is the code the head enters next, SlotTail the code the tail clears next,
 * and SlotCovered the length gained by the head less that given back by the tail. The tail moves
 * on only while SlotCovered exceeds the train's length.
 */
#include "movement/Movement.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>

#include "core/Cp1250.h"
#include "core/TextFields.h"
#include "data/Journal.h"
#include "data/Occupancy.h"
#include "panel/DiagramMarks.h"
#include "panel/MessageAreas.h"
#include "panel/NumberBoxes.h"
#include "panel/RecordFields.h"
#include "panel/TrackDrawing.h"
#include "routes/Aspects.h"
#include "routes/LevelCrossings.h"
#include "routes/RouteModel.h"
#include "routes/ShuntUnits.h"
#include "sim/PendingRunning.h"
#include "sim/Running.h"
#include "sim/Scoring.h"
#include "sim/Stops.h"
#include "sim/Trains.h"
#include "timetable/TimetableLine.h"
#include "world/World.h"

namespace verno {
namespace {

// What differs between the three tables.
struct TableRules {
  // Names the table to ReleaseRouteCrossing and ResetSlot.
  char letter;           // 'V', 'H', 'P'
  // HeadStep and TailStep leave it out when the element before has length 0, so such an element
  // costs no time of its own.
  std::int32_t margin;   // tenths added to a step's running time
  bool trainRoutes;      // V: speed rules, automatic signals, station-track arrivals of trains
  bool fromShuntSignal;  // P: the start signal is a shunting signal
};
constexpr TableRules kTrainRules{'V', 5, true, false};
constexpr TableRules kMainShuntRules{'H', 10, false, false};
constexpr TableRules kShuntRules{'P', 10, false, true};

// A slot holds this value until Start has run. From then on SlotUse is the number of the code the
// head enters next, so 3 directly after the start.
constexpr std::uint8_t kHeadDeparted = 2;      // SlotUse: the head is about to enter code 2
// SlotTail is 0 while the tail still stands on code 1, and from 2 on it is the number of the code
// to be cleared next.
constexpr std::uint8_t kTailStarted = 2;       // SlotTail once the tail has left code 1
// End adds it when the slot is reset but the route line stays in the table.
constexpr std::int32_t kKeptRouteLink = 4000;  // added to an automatic signal's link: the route stays
constexpr std::int32_t kJustLeftCovered = 70;  // the V route the train came from: 700 m more covered
// Clears bits 12 to 15 of the flags of the last section when a train route is freed.
constexpr std::uint16_t kSectionFlagsKeptAtEnd = 0x0FFF;
constexpr std::uint16_t kSectionInShunting = kSectionWhiteTwice | kSectionWhiteOnce;
constexpr std::uint8_t kLineBlockRouteSet = 0x02;  // BlockFlags: a route is set onto the line's block
constexpr std::int32_t kArrivalStandMargin = 10;
constexpr std::int32_t kHaltStop = 800;
constexpr std::int32_t kShortestRunTime = 5;
constexpr std::int32_t kShortBlockCovered = 100;  // a block section of length 0 counts as 1 km
constexpr std::uint8_t kConsignmentSpeed = 6;
constexpr std::uint8_t kConsignmentFreeSpeed = 18;
constexpr std::uint8_t kSlowStartSpeed = 8;  // m/s, for routes of kSlowStartSpeed + 1 .. kSlowStartBelow - 1
constexpr std::uint8_t kSlowStartBelow = 12;
constexpr std::uint8_t kFullSpeedPercent = 100;
constexpr int kSmoothingGap = 14;    // m/s: a larger rise is taken a third at a time
constexpr int kSlowRouteSpeed = 21;  // m/s: at most this, the next route's speed weighs half
constexpr std::int32_t kMetresPerSectionUnit = 10, kMetresPerBlockUnit = 100;
constexpr int kFastLineSpeed = 22;          // m/s: above it a train slows when the next block is occupied
constexpr std::int32_t kShortRoute = 1000;  // metres: a shorter route takes the next route's speed
constexpr std::int32_t kTrainFlagsBanker = 0x01 | 0x04;  // a train with a banker to be detached
constexpr std::uint8_t kTrackLeftBehind = 0x80;          // PlatformFlags: cleared when the train has left
constexpr std::string_view kStationGroup = "GIKLMNW";    // stations whose signals share speeds

// Wrong-track points by class 1..8.
constexpr int kClosedTrackBonus[] = {10, 9, 7, 7, 6, 5, 4, 2};

// Edits a string copy and stores the whole line back, so a change made to the record's line by
// other means between the two would be lost.
void SetTrainColumn(World& world, std::uint16_t train, std::size_t column, char c) {
  TrainLine& line = world.trains.TrainTable[train].Line;
  std::string text = line.Str();
  SetColumn(text, column, c);
  line = text;
}

// Any letter other than S or L is left as it is, so a train without a direction does not gain one.
void SwapDirection(World& world, std::uint16_t train) {
  const char d = TrainColumn(world, train, kDirectionColumn);
  if (d == 'S' || d == 'L') SetTrainColumn(world, train, kDirectionColumn, d == 'S' ? 'L' : 'S');
}

// The length as the record holds it, not converted to metres. Other kinds give 0, which the timing
// code also takes as the sign to leave out the margin.
std::int32_t ElementLength(const World& world, ElementCode code) {
  const SplitElement e = SplitCode(code);
  if (e.kind == kTrackSectionKind) return world.layout.TrackSections[e.index].Length;
  if (e.kind == kBlockSectionKind) return world.layout.BlockSections[e.index].Length;
  return 0;
}

void DrawOccupied(World& world, ElementCode code) {
  const SplitElement e = SplitCode(code);
  if (e.kind == kTrackSectionKind) RedrawTrackSection(world, e.index, Colour::Occupied);
  if (e.kind == kBlockSectionKind) RedrawBlockSection(world, e.index, Colour::Occupied);
}

// One route slot of one table, for one step.
template <class Table>
class SlotMover {
 public:
  // One object serves one slot for one step. The fields below hold nothing usable until ReadLine
  // has succeeded.
  SlotMover(World& world, Platform& platform, Table& table, const TableRules& rules, std::size_t slot)
      : w_(world), platform_(platform), t_(table), rules_(rules), i_(slot) {}

  void Step();

 private:
  // Codes count from 1. The route line is read afresh on each call, so End fetches the codes it
  // needs before it frees the line.
  ElementCode Code(std::size_t n) const { return CodeAt(t_.Lines[i_], n); }
  SplitElement Element(std::size_t n) const { return SplitCode(Code(n)); }
  // s_ indexes the shunting signals or the main signals depending on the table, so the signal's
  // record has to be reached through this switch and the two below. It needs the range check made
  // in ReadLine.
  std::uint16_t SignalFlags() const {
    return rules_.fromShuntSignal ? w_.layout.ShuntSignals[s_].Flags : w_.layout.MainSignals[s_].Flags;
  }
  // A reference, because Start sets the link to 0 and End adds kKeptRouteLink to it.
  std::int32_t& Link() {
    return rules_.fromShuntSignal ? w_.layout.ShuntSignals[s_].RouteLink
                                  : w_.layout.MainSignals[s_].RouteLink;
  }
  // Which neighbour slots lie behind the signal depends on its flags, so they are found through
  // NeighbourSlot and not by a fixed number.
  ElementCode RearLink(int which) const {
    const std::size_t slot = NeighbourSlot(SignalFlags(), which);
    return rules_.fromShuntSignal ? w_.layout.ShuntSignals[s_].Neighbours[slot]
                                  : w_.layout.MainSignals[s_].Neighbours[slot];
  }
  // False for both shunting tables whatever the flag says, so their routes are not kept after use.
  bool Automatic() const { return rules_.trainRoutes && (SignalFlags() & kSignalAutomatic); }
  bool TurnsTrain() const;
  bool InRouteLinkedToSignal(ElementCode code);
  const PString<100>* RearOccupants() const;

  bool ReadLine();
  bool StandingLimit();
  void Start();
  void CoverRouteJustLeft();
  void LeaveStationTrack(std::uint16_t track);
  bool HeadStep();
  void ArriveOnStationTrack(ElementCode q, std::uint16_t e);
  void ArriveOnBoundaryTrack(ElementCode q, std::uint16_t e);
  void EnterLine(std::uint16_t q, std::uint16_t lineTrack);
  void TailLeavesStart();
  int StartSectionColour(std::uint16_t q);
  void TailStep();
  void End();

  World& w_;
  Platform& platform_;
  Table& t_;
  const TableRules& rules_;
  std::size_t i_;
  std::uint16_t s_ = 0;  // start signal
  // n_ is the number of codes and L_ = n_ - 1. Code n_ is the track the route leads to; code L_ is
  // the last section or block before it, where the arrival is handled and the tail finishes.
  std::size_t n_ = 0, L_ = 0;
  // The speed as the route line gives it. SlotSpeed may be lower after the limits, so rules about
  // the route's own speed test this one.
  std::uint8_t speedChar_ = 0;
  std::uint16_t k_ = 0;  // the slot's train, when known
  // The two rear neighbours of the start signal: B_ the track the movement starts from, A_ the
  // section or block beside it.
  SplitElement B_{}, A_{};
};

// False for a line that names no start signal or fewer than two codes.
template <class Table>
bool SlotMover<Table>::ReadLine() {
  const RouteLine& line = t_.Lines[i_];
  s_ = RouteLineValue(line, kSignalFromEnd);
  speedChar_ = RouteLineValue(line, kSpeedFromEnd);
  n_ = CodeCount(line);
  L_ = n_ - 1;
  const std::uint16_t signals =
      rules_.fromShuntSignal ? w_.layout.ShuntSignalCount() : w_.layout.MainSignalCount();
  // With no codes L_ has wrapped round to a huge number, so it must not be used before this test
  // has passed.
  if (s_ == 0 || s_ > signals || n_ < 2) return false;
  t_.SlotTrainLength[i_] = RouteLineValue(line, kLengthFromEnd);
  B_ = SplitCode(RearLink(kPairFirst));
  A_ = SplitCode(RearLink(kPairSecond));
  // SlotSpeed is worked out anew from the route line at each step, so limits do not add up from
  // step to step. A speed that is to last must therefore be written into the line too, as Start
  // and TailStep do. Shunting slots keep the SlotSpeed they already have.
  if (rules_.trainRoutes) {
    t_.SlotSpeed[i_] = speedChar_;
    t_.SlotSpeed[i_] = NextSignalSpeed(w_, line, t_.SlotSpeed[i_], w_.routes.V.SlotTrainSpeed[i_],
                                       NextSignal(w_.layout.MainSignals[s_]), s_);
  }
  if (!rules_.trainRoutes) return true;  // a shunting unit is no train of the table
  if (B_.kind == kStationTrackKind) k_ = w_.layout.StationTracks[B_.index].TrainIndex;
  // Comes second, so a block section beside the signal decides even when its BlockTrain is 0.
  // Start clears BlockTrain, so a train coming off the line is known here just up to its start.
  if (A_.kind == kBlockSectionKind) k_ = w_.layout.BlockSections[A_.index].BlockTrain;
  return true;
}

// False when the slot is skipped this step.
template <class Table>
bool SlotMover<Table>::StandingLimit() {
  // A train leaving a station track is held to the speed it arrived with, or to its running speed
  // if lower, while the section beside the track is occupied and has kSectionGreenSeen. With
  // ExitSpeed 15, RunSpeed 12 and SlotSpeed 20 the slot runs at 12. A result of 0 sets no limit,
  // as a slot with speed 0 would not move.
  if (B_.kind == kStationTrackKind && k_ != 0 && A_.kind == kTrackSectionKind) {
    const StationTrack& b = w_.layout.StationTracks[B_.index];
    const TrackSection& a = w_.layout.TrackSections[A_.index];
    std::int32_t e = b.ExitSpeed;
    const std::int32_t running = w_.trains.TrainTable[k_].RunSpeed;
    if (running < e && a.State == Colour::Occupied) e = running;
    if (e > 0 && e < t_.SlotSpeed[i_] && (a.Flags & kSectionGreenSeen) && a.State == Colour::Occupied)
      t_.SlotSpeed[i_] = static_cast<std::uint8_t>(e);
  }
  // Holds back a train that has not started yet. Once SlotUse is past kHeadDeparted the movement
  // goes on in spite of the flag.
  if (B_.kind == kLineTrackKind && (w_.layout.LineTracks[B_.index].LineFlags & kLineEmergencyReversal) &&
      t_.SlotUse[i_] == kHeadDeparted)
    return false;
  // Tests the route's own speed, not the SlotSpeed reduced above, so an approach to a slower route
  // does not by itself bring the consignment limit on.
  if (k_ != 0 && TrainColumn(w_, k_, kSpecialMarkColumn) == kConsignmentMark &&
      speedChar_ < kConsignmentFreeSpeed)
    t_.SlotSpeed[i_] = kConsignmentSpeed;
  return true;
}

// One such section is enough, and two in the same route still turn the train once.
template <class Table>
bool SlotMover<Table>::TurnsTrain() const {
  for (std::size_t c = 1; c <= n_; ++c) {
    const SplitElement e = Element(c);
    if (e.kind == kTrackSectionKind && (w_.layout.TrackSections[e.index].Flags & kSectionSwapsSides))
      return true;
  }
  return false;
}

// Whether code stands in the route now linked to the start signal (the route kept by an
// automatic signal, or a new one set from it).
template <class Table>
bool SlotMover<Table>::InRouteLinkedToSignal(ElementCode code) {
  // A link of 0 means that no route is set from the signal. The slot is checked before use because
  // Lines is indexed with it.
  const std::int32_t link = Link();
  if (link <= 0) return false;
  const auto slot = LinkSlot(link);
  if (slot == 0 || slot > t_.kSlots) return false;
  return CodeIndexInRoute(code, t_.Lines[slot]) != 0;
}

// May be null when the start has no occupants text; StartSectionColour then treats it as empty.
// as_const picks the overload that cannot change the text.
template <class Table>
const PString<100>* SlotMover<Table>::RearOccupants() const {
  return OccupantsOf(std::as_const(w_), MakeCode(B_.kind, B_.index));
}

// Finds the route that brought the train here: its last section before the end is this route's
// first code. That route's tail waits until SlotCovered exceeds the train's length, so a train
// longer than the space there would keep it occupied for good if the way gained ahead were not
// credited to it.
template <class Table>
void SlotMover<Table>::CoverRouteJustLeft() {
  const ElementCode first = Code(1);
  if (rules_.trainRoutes) {
    TrainRouteTable& V = w_.routes.V;
    // The first match takes the fixed addition and ends the search. The shunting branch below
    // instead adds this route's length to each match in both shunting tables.
    for (std::size_t j = 1; j <= TrainRouteTable::kSlots; ++j) {
      if (j == i_ || V.Lines[j] == kFreeRouteLine) continue;
      if (CodeAt(V.Lines[j], CodeCount(V.Lines[j]) - 1) == first) {
        V.SlotCovered[j] += kJustLeftCovered;
        return;
      }
    }
    return;
  }
  const std::int32_t metres = RouteLength(w_, t_.Lines[i_]);
  const auto cover = [&](auto& table) {
    for (std::size_t j = 1; j <= table.kSlots; ++j) {
      const RouteLine& other = table.Lines[j];
      if (other == kFreeRouteLine) continue;
      const std::size_t count = CodeCount(other);
      if (CodeAt(other, count - 1) != first) continue;
      const SplitElement end = SplitCode(CodeAt(other, count));
      const PString<100>* occupants = nullptr;
      if (end.kind == kStationTrackKind) occupants = &w_.layout.StationTracks[end.index].Occupants;
      if (end.kind == kBoundaryTrackKind) occupants = &w_.layout.BoundaryTracks[end.index].Occupants;
      // The end track must hold exactly one entry, a shunting group or a parked set. With a second
      // entry beside it the older route gets nothing.
      if (occupants && occupants->Length() == kEntryLength &&
          (EntryKindAt(*occupants, 1) == EntryKind::ShuntingGroup ||
           EntryKindAt(*occupants, 1) == EntryKind::ParkedSet))
        table.SlotCovered[j] += metres;
    }
  };
  if (rules_.fromShuntSignal) {
    cover(w_.routes.P), cover(w_.routes.H);
  } else {
    cover(w_.routes.H), cover(w_.routes.P);
  }
}

// Runs when the head starts, while the train still stands on the track. Times and occupied length
// are given up now; the occupants entry, TrainIndex and ArrivedAt wait for TailLeavesStart. A
// shunting unit has k_ 0 and stops after the first part.
template <class Table>
void SlotMover<Table>::LeaveStationTrack(std::uint16_t track) {
  StationTrack& b = w_.layout.StationTracks[track];
  b.ArrivalTime = kNoTimeText;
  b.DepartureTime = kNoTimeText;
  b.OccupiedLength -= t_.SlotTrainLength[i_];
  b.StateTime = kNever;
  if (k_ == 0) return;
  // The train has started under its route: the overdue-departure watch is done with it until
  // its tail has left the track.
  b.PlatformFlags |= kTrackOverduePenalised;
  BankerNotice(w_, track);
  const bool toLine = Element(n_).kind == kLineTrackKind;
  // A departure is judged where trains stop, and also wherever the route leads out to the line.
  if ((b.PlatformFlags & kTrackTrainsStop) || toLine) DepartureDelay(w_, k_, b.Name.At(1));
  // ArriveOnStationTrack compares this letter to tell a move within the station from an arrival at
  // another one.
  w_.trains.TrainTable[k_].StationLetter = b.Name.At(1);
}

template <class Table>
void SlotMover<Table>::Start() {
  const std::int32_t now = w_.clock.SimTime;
  // Speeds 9 to 11 become 8. The value goes into the route line as well, since ReadLine would
  // otherwise bring the old speed back at the next step.
  if (rules_.trainRoutes &&
      StationRuleHolds(w_.layout, StationRule::SlowStart, w_.layout.MainSignals[s_].Name.At(1)) &&
      t_.SlotSpeed[i_] > kSlowStartSpeed && t_.SlotSpeed[i_] < kSlowStartBelow && k_ != 0 &&
      TrainColumn(w_, k_, kNumberColumn) > '3') {
    t_.SlotSpeed[i_] = kSlowStartSpeed;
    SetRouteLineValue(t_.Lines[i_], kSpeedFromEnd, kSlowStartSpeed);
  }
  if (Element(1).kind == kBlockSectionKind) w_.layout.BlockSections[Element(1).index].Flags |= kBlockWarned;
  if (k_ != 0) {
    TrainRecord& r = w_.trains.TrainTable[k_];
    r.RunSpeed = t_.SlotSpeed[i_];
    SetTrainColumn(w_, k_, kStandStateColumn, 'T');
    SetTrainColumn(w_, k_, kCountdownColumn, ' ');
    r.SpeedPercent = kFullSpeedPercent;
  }
  // The head enters code 2.
  t_.SlotStartTime[i_] = now;
  // The earliest time for the tail to leave code 1: the train's own length at the slot's speed,
  // plus the margin. A speed of 0 counts as 1 to keep the division sound.
  t_.SlotStepTime[i_] =
      PassTime(t_.SlotTrainLength[i_], std::max<int>(1, t_.SlotSpeed[i_])) + now + rules_.margin;
  t_.SlotCovered[i_] += ElementLength(w_, Code(2));
  DrawOccupied(w_, Code(2));
  if (Element(L_).kind == kTrackSectionKind)
    w_.layout.TrackSections[Element(L_).index].Flags |= kSectionWhiteTwice;
  // A train's signal goes to stop as soon as the head passes, while a shunting signal is redrawn
  // at stop by TailLeavesStart. An automatic signal keeps its link, through which
  // InRouteLinkedToSignal finds the route again.
  if (rules_.trainRoutes) {
    RedrawMainSignal(w_, s_, Colour::Stop);
    if (!Automatic()) Link() = 0;
  } else {
    Link() = 0;
    if (!rules_.fromShuntSignal) RefreshDependants(w_, s_);
  }
  CoverRouteJustLeft();
  if (B_.kind == kStationTrackKind) LeaveStationTrack(B_.index);
  if (rules_.trainRoutes) RefreshDependants(w_, s_);
  // k_ was read before this, so it still names the train after BlockTrain is cleared. The line
  // track's list loses its first row just when that row is this train, so another train's row is
  // not removed.
  if (A_.kind == kBlockSectionKind) {
    w_.layout.BlockSections[A_.index].BlockTrain = 0;
    // The train has left the line: its row in the line track's list goes.
    if (B_.kind == kLineTrackKind && k_ != 0 && w_.layout.LineTracks[B_.index].Trains[1] == k_)
      RemoveFirstLineTrain(w_, B_.index);
  }
  t_.SlotUse[i_] = kHeadDeparted + 1;  // the head's next code
}

template <class Table>
void SlotMover<Table>::ArriveOnStationTrack(ElementCode q, std::uint16_t e) {
  StationTrack& track = w_.layout.StationTracks[e];
  const std::int32_t now = w_.clock.SimTime;
  const std::int32_t len = t_.SlotTrainLength[i_];
  const std::int32_t qLength = ElementLength(w_, q);
  const int speed = std::max<int>(1, t_.SlotSpeed[i_]);
  // A shunting unit may join vehicles already on the track: its length is added and the first
  // arrival time is kept. A train, below, sets both afresh.
  if (!rules_.trainRoutes) {
    t_.SlotStartTime[i_] = now;
    // A length that is no multiple of kEntryLength means the text holds more than whole entries,
    // for instance the single character that stands for a train, and the drawing is then left
    // alone.
    if (track.Occupants.Length() % kEntryLength == 0) {
      DrawOccupied(w_, q);
      DrawNumberBox(w_, e, Colour::Occupied, Colour::Background);
    }
    if (track.ArrivedAt == 0) track.ArrivedAt = now;
    track.MinStand = static_cast<std::uint16_t>(PassTime(qLength, speed) + kArrivalStandMargin);
    track.OccupiedLength += len;
    t_.SlotCovered[i_] += qLength;
    // The unit's entry is settled before PlaceOnStationTrack works on the track.
    SettleArrivedUnit(track.Occupants, FacesLeft(SignalFlags()));
    PlaceOnStationTrack(w_, platform_, e);
    return;
  }
  // A track that already has an arrival time is not arrived on again, so its times, length and
  // speed stay those of the first arrival.
  if (track.ArrivedAt != 0) return;
  t_.SlotStartTime[i_] = now;
  DrawOccupied(w_, q);
  DrawNumberBox(w_, e, Colour::Occupied, Colour::Background);
  // The train booked on the track of arrival. k_ cannot serve here, as it is read from the track
  // behind the start signal.
  const std::uint16_t k = track.TrainIndex;
  std::int32_t a = speedChar_;
  if (k != 0) {
    w_.trains.TrainTable[k].Location = MakeCode(kStationTrackKind, e);
    if (TurnsTrain()) SwapDirection(w_, k);
    if (TrainColumn(w_, k, kSpecialMarkColumn) == kConsignmentMark && speedChar_ < kConsignmentFreeSpeed)
      a = kConsignmentSpeed;
    SetTrainColumn(w_, k, kWaiverColumn, ' ');
  }
  a = std::max<std::int32_t>(1, a);
  track.ArrivedAt = now;
  // When the route's speed a is below the slot's speed, the train's own length is run at a and the
  // rest of the section at the slot's speed. With length 20, section 60, a 10 and speed 15, that
  // is 20 at 10 and 40 at 15, plus the stand margin. A train longer than the section has a rest of
  // 0.
  track.MinStand = static_cast<std::uint16_t>(
      a < speed ? PassTime(len, a) +
                      (PassTime(std::max<std::int32_t>(0, qLength - len), speed) + kArrivalStandMargin)
                : PassTime(qLength, speed) + kArrivalStandMargin);
  track.OccupiedLength = len;
  t_.SlotCovered[i_] += qLength;
  // StandingLimit reads this when the train leaves again.
  track.ExitSpeed = t_.SlotSpeed[i_];
  BoardingEndangered(w_, platform_, e);
  PlaceOnStationTrack(w_, platform_, e);
  track.ExpectedTrain = track.TrainIndex;
  if (k == 0) return;
  TrainRecord& r = w_.trains.TrainTable[k];
  // The standing mark survives a move between tracks of the station the train last left, and goes
  // when it reaches another.
  if (r.StationLetter != track.Name.At(1)) r.TrainFlags &= ~kTrainStanding;
  // Both banker bits must be set, hence the comparison with the whole mask and not a test for
  // nonzero.
  if ((r.TrainFlags & kTrainFlagsBanker) == kTrainFlagsBanker && (track.PlatformFlags & kTrackHasPlatform))
    pending::BankerArrival(w_, e);
}

// Reached by shunting units alone, as HeadStep asks for a table without train rules. The first
// entry time is kept for units that join, the lengths add up, and StandTime follows the latest
// one.
template <class Table>
void SlotMover<Table>::ArriveOnBoundaryTrack(ElementCode q, std::uint16_t e) {
  BoundaryTrack& track = w_.layout.BoundaryTracks[e];
  const std::int32_t now = w_.clock.SimTime;
  t_.SlotStartTime[i_] = now;
  DrawOccupied(w_, q);
  if (track.EnteredAt == 0) track.EnteredAt = now;
  track.StandTime = static_cast<std::uint16_t>(
      PassTime(ElementLength(w_, q), std::max<int>(1, t_.SlotSpeed[i_])) + kArrivalStandMargin);
  track.OccupiedLength += t_.SlotTrainLength[i_];
  t_.SlotCovered[i_] += ElementLength(w_, q);
  SettleArrivedUnit(track.Occupants, FacesLeft(SignalFlags()));
}

template <class Table>
void SlotMover<Table>::EnterLine(std::uint16_t q, std::uint16_t lineTrack) {
  const std::int32_t now = w_.clock.SimTime;
  t_.SlotStartTime[i_] = now;
  w_.layout.LineTracks[lineTrack].LineFlags &= static_cast<std::uint8_t>(~kLineRouteSet);
  RedrawBlockSection(w_, q, Colour::Occupied);
  BlockSection& b = w_.layout.BlockSections[q];
  b.EnteredAt = now;
  // The train is taken from the block being entered, because k_ belongs to the place behind the
  // start signal.
  const std::uint16_t k = b.BlockTrain;
  if (k != 0) {
    TrainRecord& r = w_.trains.TrainTable[k];
    r.TrainFlags &= ~kTrainStanding;
    r.Location = MakeCode(kLineTrackKind, lineTrack);
    // The direction must be turned before CheckLineTrack reads it at the end of this method.
    if (TurnsTrain()) SwapDirection(w_, k);
    const int u = r.RunSpeed;
    int speed = BlockSpeed(w_, k, q);
    // The train moves towards the block's speed in part. From 20, a block speed of 30 gives (40 +
    // 30) / 3 = 23, one of 25 gives 22 and one of 10 gives 15. A train that halts, or that has
    // kNoGradientMark, takes the block's speed at once.
    const bool halts = TrainColumn(w_, k, kHaltColumn) == kHaltMark;
    if (TrainColumn(w_, k, kSpecialMarkColumn) != kNoGradientMark && speed != u && !halts)
      speed = speed <= u ? (u + speed) / 2 : speed > u + 7 ? (2 * u + speed) / 3 : (u + speed) / 2;
    // Applied after the smoothing, so 23 before an occupied block becomes 16, while 22 or less
    // stays.
    if (BlockOccupied(w_, NextBlock(w_, q)) && speed > kFastLineSpeed) speed = speed * 7 / 10;
    speed = std::max(1, speed);
    r.RunSpeed = speed;
    // The stop is added when both the train and this block have the halt mark. A running time of 0
    // is what a cleared block holds, so the shortest time replaces it.
    b.RunTime = BlockRunTime(b.Length, speed) + (halts && (b.Flags & kBlockHalt) ? kHaltStop : 0);
    if (b.RunTime == 0) b.RunTime = kShortestRunTime;
  }
  t_.SlotCovered[i_] += b.Length < 1    ? kShortBlockCovered
                        : b.Length == 1 ? 1
                                        : b.Length * kMetresPerBlockUnit;
  if (k != 0) CheckLineTrack(w_, platform_, k, LineTrackOf(w_, q));
}

// False when the slot's step ends here (the head waits before an occupied block).
template <class Table>
bool SlotMover<Table>::HeadStep() {
  // For a route of five codes L_ is 4: Start leaves SlotUse at 3, code 3 is entered in passing,
  // code 4 brings the arrival, and SlotUse 5 then means that the head is done.
  const std::size_t h = t_.SlotUse[i_];
  const int speed = t_.SlotSpeed[i_];
  // True lets the tail go on, although the head has not started or has nothing left to enter.
  if (speed <= 0 || h <= kHeadDeparted || L_ < h) return true;
  const std::int32_t pLength = ElementLength(w_, Code(h - 1));
  const std::int32_t now = w_.clock.SimTime;
  // SlotStartTime is when the head entered code h - 1, so it must have spent that element's
  // running time there before it goes on.
  if (t_.SlotStartTime[i_] + PassTime(pLength, speed) + (pLength != 0 ? rules_.margin : 0) >= now)
    return true;
  const ElementCode q = Code(h);
  const SplitElement qe = SplitCode(q);
  if (h < L_) {
    t_.SlotStartTime[i_] = now;
    DrawOccupied(w_, q);
    t_.SlotUse[i_] = static_cast<std::uint8_t>(h + 1);
    t_.SlotCovered[i_] += ElementLength(w_, q);
    return true;
  }
  t_.SlotUse[i_] = static_cast<std::uint8_t>(h + 1);
  const SplitElement E = Element(n_);
  if (E.kind == kLineTrackKind)
    w_.layout.LineTracks[E.index].BlockFlags &= static_cast<std::uint8_t>(~kLineBlockRouteSet);
  if (qe.kind == kTrackSectionKind && E.kind == kStationTrackKind) {
    ArriveOnStationTrack(q, E.index);
  } else if (qe.kind == kTrackSectionKind && E.kind == kBoundaryTrackKind && !rules_.trainRoutes) {
    // A train route that ends at a boundary track gets no arrival here.
    ArriveOnBoundaryTrack(q, E.index);
  } else if (qe.kind == kBlockSectionKind) {
    const BlockSection& b = w_.layout.BlockSections[qe.index];
    // Before a block of length 0 with an occupied block beyond, the head stays where it is:
    // SlotUse is put back, so the same code is tried again next step. The tail's time is moved on
    // as well, and false keeps the tail from being stepped now.
    if (b.Length == 0 && BlockOccupied(w_, NextBlock(w_, qe.index))) {
      t_.SlotUse[i_] = static_cast<std::uint8_t>(h);
      t_.SlotStepTime[i_] = PassTime(t_.SlotTrainLength[i_], speed + 1) + now;
      return false;
    }
    // EnteredAt guards against entering a block twice, which would restart its running time.
    if (b.EnteredAt == 0 && E.kind == kLineTrackKind) EnterLine(qe.index, E.index);
  }
  return true;
}

// The colour the start section returns to when the tail has left it.
template <class Table>
int SlotMover<Table>::StartSectionColour(std::uint16_t q) {
  TrackSection& Q = w_.layout.TrackSections[q];
  const PString<100>* occupants = RearOccupants();
  const std::size_t m = occupants ? occupants->Length() : 0;
  const bool inShunting = (Q.Flags & kSectionInShunting) != 0;
  // The default also covers two or more entries left on the track. An empty track gives the free
  // or shunting colour, with kSectionGreenSeen overriding both, and a single entry can give the
  // shunting colour.
  int c = Colour::Occupied;
  if (m == 0) {
    c = inShunting ? Colour::ShuntingRoute : Colour::FreeTrack;
    if (Q.Flags & kSectionGreenSeen) c = Colour::TrainRouteToOccupied;
  } else if (m == kEntryLength) {
    const bool white = rules_.trainRoutes ? inShunting : inShunting && !(Q.Flags & kSectionGreenSeen);
    c = white ? Colour::ShuntingRoute : Colour::Occupied;
  }
  // Done after inShunting was read, so the colour returned still counts the flag that is dropped
  // here.
  if ((Q.Flags & kSectionGreenSeen) && (Q.Flags & kSectionWhiteTwice)) Q.Flags &= ~kSectionWhiteTwice;
  return c;
}

template <class Table>
void SlotMover<Table>::TailLeavesStart() {
  const std::int32_t step = t_.SlotStepTime[i_];
  const std::int32_t now = w_.clock.SimTime;
  // Besides this, the test below wants a step time above 0 and already past. For trains just the
  // exact value kSlotTailHeld holds the tail; for shunting units each value up to it does.
  const bool held = rules_.trainRoutes ? step == kSlotTailHeld : step <= kSlotTailHeld;
  if (!(t_.SlotTrainLength[i_] < t_.SlotCovered[i_] && t_.SlotUse[i_] != 0 && t_.SlotTail[i_] == 0 &&
        step > 0 && step < now && !held))
    return;
  const SplitElement Q = Element(1);
  if (Q.kind == kTrackSectionKind) {
    if (B_.kind == kStationTrackKind) {
      StationTrack& b = w_.layout.StationTracks[B_.index];
      b.PlatformFlags &= static_cast<std::uint16_t>(~(kTrackLeftBehind | kTrackOverduePenalised));
      b.ExpectedTrain = 0;
      // The train has left the track: its place in the occupants goes with it.
      if (rules_.trainRoutes && b.TrainIndex != 0) {
        if (const std::size_t at = TrainPlaceOf(b.Occupants); at != 0) b.Occupants.Delete(at, 1);
        b.TrainIndex = 0;
      }
    }
    // A shunting unit's entry goes the same way, before the colour is read from what is left.
    if (!rules_.trainRoutes)
      if (OccupancyText* rear = OccupantsOf(w_, MakeCode(B_.kind, B_.index)))
        RemoveDepartedUnit(*rear, FacesLeft(SignalFlags()));
    const int c = StartSectionColour(Q.index);
    TrackSection& section = w_.layout.TrackSections[Q.index];
    // If something is still standing there, the section is already drawn as it should be and its
    // flags stay.
    if (c != Colour::Occupied) {
      if (c == Colour::ShuntingRoute) section.Flags &= ~kSectionInShunting;
      RedrawTrackSection(w_, Q.index, c);
    }
    if (B_.kind == kStationTrackKind) {
      StationTrack& b = w_.layout.StationTracks[B_.index];
      if (c == Colour::FreeTrack) {
        DrawNumberBox(w_, B_.index, Colour::FreeTrack, Colour::Background);
        b.MinStand = 0;
      }
      // Frees the track for the next arrival, since ArriveOnStationTrack turns a train away while
      // ArrivedAt is set. With occupants left behind, the time remains.
      if (c == Colour::FreeTrack || c == Colour::TrainRouteToOccupied) b.ArrivedAt = 0;
      b.ArrivalTime = kNoTimeText;
    }
    ReleaseRouteCrossing(w_, rules_.letter, i_, Q.index);
    // The start signal of a shunting route goes to stop here, once the whole unit has passed it,
    // whereas Start has already done so for trains.
    if (!rules_.trainRoutes) {
      if (rules_.fromShuntSignal) {
        RedrawShuntSignal(w_, s_, Colour::Stop);
      } else {
        RedrawMainSignal(w_, s_, Colour::Stop);
        w_.layout.MainSignals[s_].Aspect = kStopAspect;
      }
    }
  } else if (Q.kind == kBlockSectionKind) {
    // A start from the line clears the block's entry time, running time and train together, so
    // EnterLine can take it for the next train.
    BlockSection& q = w_.layout.BlockSections[Q.index];
    RedrawBlockSection(w_, Q.index, Colour::FreeTrack);
    q.EnteredAt = q.RunTime = 0;
    q.BlockTrain = 0;
    q.Flags &= static_cast<std::uint16_t>(~kBlockWarned);
    ClearBlockTail(w_, platform_, Q.index);
    if (B_.kind == kLineTrackKind) {
      w_.layout.LineTracks[B_.index].LineFlags &= static_cast<std::uint8_t>(~kLineFirstRowHighlighted);
      MarkLineFreeWhenEmpty(w_, B_.index);
      DrawLineTrackArrow(w_, B_.index);
    }
  }
  // TailStep measures the running time over code 2 from this moment.
  t_.SlotStepTime[i_] = now;
  t_.SlotTail[i_] = kTailStarted;
}

template <class Table>
void SlotMover<Table>::TailStep() {
  const std::size_t t = t_.SlotTail[i_];
  const int speed = t_.SlotSpeed[i_];
  // The last section is left to End. A train as long as the way covered, or longer, waits until
  // the head gains more.
  if (!(t < L_ && t > 1 && t_.SlotTrainLength[i_] < t_.SlotCovered[i_] && speed > 0)) return;
  const ElementCode qCode = Code(t);
  const SplitElement q = SplitCode(qCode);
  const std::int32_t qLength = ElementLength(w_, qCode);
  const std::int32_t pLength = ElementLength(w_, Code(t - 1));
  const std::int32_t now = w_.clock.SimTime;
  if (t_.SlotStepTime[i_] + PassTime(qLength, speed) + (pLength != 0 ? rules_.margin : 0) >= now) return;
  // With 90 covered, length 40 and a section of 30, the 60 left exceed 40, so the section is
  // cleared. If the next one is 25, just 35 would be left and the tail waits for the head.
  if (t_.SlotTrainLength[i_] >= t_.SlotCovered[i_] - qLength) return;  // not wholly off q yet
  if (q.kind == kTrackSectionKind) {
    TrackSection& section = w_.layout.TrackSections[q.index];
    // The colour is decided in rising order of weight: a shunting mark, then a shunting table,
    // which gives free, then an automatic signal whose linked route still contains this section.
    int c = (section.Flags & kSectionInShunting) ? Colour::ShuntingRoute : Colour::FreeTrack;
    if (!rules_.trainRoutes) c = Colour::FreeTrack;
    if (Automatic() && InRouteLinkedToSignal(qCode)) c = Colour::TrainRouteToOccupied;
    const SplitElement next = Element(t + 1);
    // The green mark of the section ahead goes too, unless it is the last section, has an EndLinkA
    // or carries kSectionGreenKept.
    if (next.kind == kTrackSectionKind && t < L_ - 1) {
      TrackSection& ahead = w_.layout.TrackSections[next.index];
      if (ahead.EndLinkA == 0 && !(ahead.Flags & kSectionGreenKept)) ahead.Flags &= ~kSectionGreenSeen;
    }
    // With one section left before a block, the train may speed up towards the block's limit, but
    // is not slowed. From 12, a limit of 30 gives (30 + 24) / 3 = 18 and one of 20 gives 16. The
    // line gets the value too, because ReadLine starts from it at the next step.
    if (rules_.trainRoutes && next.kind == kTrackSectionKind && L_ == t + 2 &&
        Element(L_).kind == kBlockSectionKind) {
      const int m = w_.layout.BlockSections[Element(L_).index].SpeedLimit;
      if (m >= speed) {
        const int smoothed = m - speed > kSmoothingGap ? (m + 2 * speed) / 3 : (m + speed) / 2;
        t_.SlotSpeed[i_] = static_cast<std::uint8_t>(std::min<int>(smoothed, w_.routes.V.SlotTrainSpeed[i_]));
        SetRouteLineValue(t_.Lines[i_], kSpeedFromEnd, smoothed);
      }
    }
    // The shunting marks are used up by this redraw; left set, they would give the shunting colour
    // again at the next clearing.
    if (c == Colour::ShuntingRoute) section.Flags &= ~kSectionInShunting;
    ReleaseRouteCrossing(w_, rules_.letter, i_, q.index);
    UpdatePointLocks(w_, q.index, c);
    RedrawTrackSection(w_, q.index, c);
    // Redraws the names of the station tracks that have this section as their second neighbour.
    if (c == Colour::FreeTrack) {
      for (std::uint16_t st = 1; st <= w_.layout.StationTrackCount(); ++st)
        if (w_.layout.StationTracks[st].Neighbours[kPairSecond] == qCode) DrawStationTrackName(w_, st);
    }
  }
  t_.SlotCovered[i_] -= qLength;
  t_.SlotStepTime[i_] = now;
  t_.SlotTail[i_] = static_cast<std::uint8_t>(t + 1);
}

template <class Table>
void SlotMover<Table>::End() {
  if (!(t_.SlotTail[i_] == L_ && t_.SlotTrainLength[i_] < t_.SlotCovered[i_])) return;
  const ElementCode qCode = Code(L_);
  const SplitElement q = SplitCode(qCode);
  // Worked out before the line is freed, because the linked slot can be this one and its codes
  // would then be gone.
  const bool kept = Automatic() && InRouteLinkedToSignal(qCode);
  const SplitElement E = Element(n_);
  if (q.kind == kTrackSectionKind) {
    TrackSection& section = w_.layout.TrackSections[q.index];
    if (!rules_.trainRoutes) {
      t_.Lines[i_] = kFreeRouteLine;
      // When both shunting marks are set, one is taken off and the other stays for a further
      // clearing.
      const bool both = (section.Flags & kSectionInShunting) == kSectionInShunting;
      section.Flags &= static_cast<std::uint16_t>(~(both ? kSectionWhiteTwice : kSectionWhiteOnce));
    } else if (!kept) {
      t_.Lines[i_] = kFreeRouteLine;
      section.Flags &= kSectionFlagsKeptAtEnd;
    } else {
      // The line stays in the table, so the automatic signal's route remains set while the slot
      // itself is reset below.
      Link() += kKeptRouteLink;
    }
    if (E.kind == kStationTrackKind) w_.layout.StationTracks[E.index].ArrivalTime = w_.clock.StartTimeText;
  } else if (q.kind == kBlockSectionKind) {
    if (!Automatic()) t_.Lines[i_] = kFreeRouteLine;
    BlockSection& b = w_.layout.BlockSections[q.index];
    // One tick back, so the time is already past when it is compared with the clock.
    if (b.Length == 0) b.TailClearAt = w_.clock.SimTime - 1;
    if (kept) Link() += kKeptRouteLink;
  }
  ResetSlot(w_, rules_.letter, i_);
  t_.SlotCrossings[i_] = "";
  t_.SlotCrossingsWaiting[i_] = "";
  // Comes last, when the slot is already reset.
  if (E.kind == kStationTrackKind) pending::EndOfRoute(w_, platform_, E.index);
}

template <class Table>
void SlotMover<Table>::Step() {
  // The order matters: the limits need the signal and train found by ReadLine, and the head must
  // gain length before the tail can give any up. Start and TailLeavesStart both set their time to
  // now, so neither the head nor the tail goes on to the next code in the same step. End can
  // follow directly on the last tail step.
  if (!ReadLine() || !StandingLimit()) return;
  if (t_.SlotUse[i_] == kHeadDeparted && t_.SlotStartTime[i_] < w_.clock.SimTime) Start();
  if (!HeadStep()) return;
  TailLeavesStart();
  TailStep();
  End();
}

// Whether any slot of the table has a start time: a slot without one is passed over. An OR of
// all, without branches, so that a table with no route under way costs next to nothing.
template <class Table>
bool AnySlotStarted(const Table& table) {
  std::int32_t any = 0;
  for (const std::int32_t t : table.SlotStartTime.items) any |= t;
  return any != 0;
}

template <class Table>
void AdvanceTable(World& world, Platform& platform, Table& table, const TableRules& rules) {
  if (!AnySlotStarted(table)) return;
  const std::int32_t now = world.clock.SimTime;
  // Slots run in rising order on the live tables, so a later slot sees what an earlier one changed
  // in this pass.
  for (std::size_t i = 1; i <= table.kSlots; ++i) {
    // The times first: a slot keeps its times after its route was freed, and they are cheaper to
    // compare than the route line.
    if (table.SlotStartTime[i] == 0 || (now < table.SlotStartTime[i] && now < table.SlotStepTime[i]))
      continue;
    if (table.Lines[i] == kFreeRouteLine) continue;
    SlotMover<Table>(world, platform, table, rules, i).Step();
  }
}

// The other line track of the same line (the same end stations), a closed one first; 0 when none.
std::uint16_t OtherTrackOfLine(const World& world, std::uint16_t b) {
  // Characters 1 and 3 are the end stations and must agree; character 2, the track's number, is
  // left out of the comparison.
  const PString<3>& code = world.layout.LineTracks[b].TrackCode;
  std::uint16_t other = 0;
  for (std::uint16_t x = 1; x <= world.layout.LineTrackCount(); ++x) {
    const LineTrack& l = world.layout.LineTracks[x];
    if (x == b || l.TrackCode.At(1) != code.At(1) || l.TrackCode.At(3) != code.At(3)) continue;
    if (l.LineFlags & kLineClosed) return x;
    if (other == 0) other = x;
  }
  return other;
}

// The test for x above 0 makes a line track without blocks, with FirstBlock 0, give false.
// LineCarriesTrain relies on the same test.
bool LineHasHalt(const World& world, const LineTrack& l) {
  for (int x = l.FirstBlock; x <= l.LastBlock && x > 0; ++x) {
    const BlockSection& s = world.layout.BlockSections[static_cast<std::size_t>(x)];
    if ((s.Flags & kBlockHalt) && s.X != 0) return true;
  }
  return false;
}

bool LineCarriesTrain(const World& world, const LineTrack& l) {
  for (int x = l.FirstBlock; x <= l.LastBlock && x > 0; ++x)
    if (BlockOccupied(world, x)) return true;
  return false;
}

}  // namespace

// A call with no time due changes nothing, and a call moves a head or a tail by at most one code
// in a slot, however much time has passed.
void AdvanceTrainRoutes(World& world, Platform& platform) {
  AdvanceTable(world, platform, world.routes.V, kTrainRules);
}

void AdvanceShuntRoutesH(World& world, Platform& platform) {
  AdvanceTable(world, platform, world.routes.H, kMainShuntRules);
}

void AdvanceShuntRoutesP(World& world, Platform& platform) {
  AdvanceTable(world, platform, world.routes.P, kShuntRules);
}

// Counts from 1, with 0 for a code that is not in the route. If a code occurs twice, the first
// place is returned.
std::size_t CodeIndexInRoute(ElementCode code, std::string_view line) {
  const std::size_t count = CodeCount(line);
  for (std::size_t n = 1; n <= count; ++n)
    if (CodeAt(line, n) == code) return n;
  return 0;
}

std::uint8_t NextSignalSpeed(const World& world, std::string_view line, int speed, int trainSpeed,
                             std::uint16_t x, std::uint16_t s) {
  const auto result = [](int v) { return static_cast<std::uint8_t>(std::clamp(v, 0, 255)); };
  const LayoutState& g = world.layout;
  if (x == 0 || x > g.MainSignalCount() || s == 0 || s > g.MainSignalCount()) return result(speed);
  const char xs = g.MainSignals[x].Name.At(1), ss = g.MainSignals[s].Name.At(1);
  const auto inGroup = [](char c) { return kStationGroup.find(c) != std::string_view::npos; };
  // Speeds carry over between signals of one station, or between two stations that are both in the
  // group.
  if (xs != ss && !(inGroup(xs) && inGroup(ss))) return result(speed);
  int next = 0;
  const MainSignal& sx = g.MainSignals[x];
  // next stays 0 unless signal x shows proceed and its link leads to a valid slot, so a signal at
  // stop counts as speed 0.
  if (sx.State == Colour::Proceed && sx.RouteLink > 0) {
    const auto slot = LinkSlot(sx.RouteLink);
    if (slot >= 1 && slot <= kTrainRouteSlots) next = world.routes.V.SlotSpeed[slot];
  }
  if (next >= speed) return result(std::min(trainSpeed, speed));
  const int d = speed - next;
  // Before a stop, up to 21 is kept and a higher speed loses a fifth: 30 becomes 24.
  if (next == 0) return result(speed <= kSlowRouteSpeed ? speed : speed - d / 5);
  const int r = speed <= kSlowRouteSpeed ? speed - d / 2 : speed - d / 5;
  std::int32_t metres = 0;
  // Starts at code 2, since the train already stands on code 1.
  for (std::size_t n = 2; n <= CodeCount(line); ++n) {
    const SplitElement e = SplitCode(CodeAt(line, n));
    if (e.kind == kTrackSectionKind) metres += g.TrackSections[e.index].Length * kMetresPerSectionUnit;
    if (e.kind == kBlockSectionKind) metres += g.BlockSections[e.index].Length * kMetresPerBlockUnit;
  }
  // From 30 with a next speed of 12, a route of 800 m takes 12 at once, while one of 1000 m or
  // more gives 30 - 18 / 5 = 27. At 20 with 10 ahead the weight is half, giving 15.
  return result(metres < kShortRoute && d > 5 ? next : r);
}

void CheckLineTrack(World& world, Platform& platform, std::uint16_t train, std::uint16_t b) {
  if (b == 0 || train == 0) return;
  const LineTrack& line = world.layout.LineTracks[b];
  const char trackNumber = line.TrackCode.At(2);
  if (trackNumber == ' ') return;
  const std::uint16_t other = OtherTrackOfLine(world, b);
  if (other == 0) return;
  const LineTrack& o = world.layout.LineTracks[other];
  const bool closed = (o.LineFlags & kLineClosed) != 0;
  const int cls = TrainClass(world.trains.TrainTable[train].Line);
  // The class indexes the table from 1, so TrainClass has to give 1 to 8 here. The bonus does not
  // depend on the train having a halt.
  if (closed && NumberBelow(world, train, kPassengerLimit)) {
    const int bonus = kClosedTrackBonus[cls - 1];
    world.trains.TrainTable[train].PointsLeft += bonus;  // booked with the train
  }
  if (TrainColumn(world, train, kHaltColumn) != kHaltMark) return;
  // The choice of track is excused when the other one is closed or occupied, or when this one has
  // no halt to serve. A track numbered 0 gets no excuse.
  if ((closed || !LineHasHalt(world, line) || LineCarriesTrain(world, o)) && trackNumber != '0') return;
  const char direction = TrainColumn(world, train, kDirectionColumn);
  // S belongs on track 2 and L on track 1, so a track numbered 0 is wrong in both directions.
  const bool wrong = (direction == 'S' && trackNumber != '2') || (direction == 'L' && trackNumber != '1');
  if (!wrong) return;
  // The penalty goes to the first station of the track code for S and to the last for L.
  const char station = direction == 'S' ? line.TrackCode.At(1) : line.TrackCode.At(3);
  PenaltyFacts facts;
  facts.train = train;
  facts.station = station;
  BookPenalty(world, platform, PenaltyCase::WrongLineTrack, facts);
}

}  // namespace verno

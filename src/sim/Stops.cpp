/*
 * Takes a train on a station track from coming to a stand to being ready to leave. StandingStep
 * stamps the arrival once the train has stood long enough and calls PlaceOnStationTrack, which
 * asks ArrivalDue whether ProcessArrival applies. That sets the departure time, books stop faults
 * and calls TurnTrain at the turn station. Countdown later changes the stand state from 'F' to
 * 'T'. The state lives in the StationTrack record and in columns of the train's line, so a working
 * copy must be stored before a called function uses the record.
 */
#include "sim/Stops.h"

#include <algorithm>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/Cp1250.h"
#include "core/ElementCode.h"
#include "core/Minutes.h"
#include "core/TextFields.h"
#include "data/Journal.h"
#include "data/Occupancy.h"
#include "panel/MessageAreas.h"
#include "panel/NumberBoxes.h"
#include "panel/PendingDrawing.h"
#include "panel/TrackDrawing.h"
#include "routes/Aspects.h"
#include "screen/Sound.h"
#include "sim/PendingStops.h"
#include "sim/Running.h"
#include "sim/Scoring.h"
#include "sim/TrainCommands.h"
#include "sim/Trains.h"
#include "timetable/TimetableLine.h"
#include "world/World.h"

namespace verno {
namespace {

inline constexpr std::uint16_t kNoSectionExitSpeed = 50;  // m/s, a track without a section
inline constexpr std::int32_t kArrivalStand = 200;        // tenths: the train has stood 20 s
inline constexpr std::int32_t kLongStand = 2000;          // tenths: 200 s
inline constexpr std::uint16_t kReadyMinStand = 200;      // tenths, once the countdown has finished
inline constexpr int kCountdownMinutes = 3;
inline constexpr int kDelayJumpLimit = 180;  // minutes: a larger jump of a standing delay is ignored
inline constexpr int kRunEndLocoLength = 2;  // tens of metres a locomotive takes from the train
inline constexpr int kShuntingGroupBaseMinutes = 10;
inline constexpr std::int32_t kTenthsPerMinuteStand = 600;
inline constexpr std::int32_t kLongPlatformTrack = 20;  // tens of metres
inline constexpr std::int32_t kPlatformRoomLeft = 10;   // tens of metres left beside a long train
inline constexpr std::size_t kNumberMarkColumn = 6;     // between the number and the time
// The turning code tests this one column for a blank to tell whether a previous number is filled
// in, without trimming the whole field.
inline constexpr std::size_t kPreviousNumberLast = kPreviousNumberColumn + kNumberWidth - 1;
inline constexpr std::uint8_t kSlotDeparted = 2;  // SlotUse of a route its train has entered
// Column 29 values under which the countdown runs: none yet, counting, operation done, standing.
inline constexpr std::string_view kCountingStates = " 123PZ";
// Compared as text, not as a number. This works with numbers padded on the left, because a blank
// sorts before a digit: " 1234" is less than "40000".
inline constexpr std::string_view kFreightFrom = "40000";
inline constexpr std::string_view kShuntingCategory = "Mn";
inline constexpr std::string_view kUntimed = "9999";
inline constexpr std::string_view kShuntingGroupNumber = "POSUN";

// Checks for four digits, not for a valid hour or minute. Callers use it to tell a filled time
// from a blank one before they reckon with it.
bool IsTimeText(std::string_view t) {
  return t.size() == 4 && IsDigit(t[0]) && IsDigit(t[1]) && IsDigit(t[2]) && IsDigit(t[3]);
}
bool IsLower(char c) {
  return c >= 'a' && c <= 'z';
}
char Upper(char c) {
  return IsLower(c) ? static_cast<char>(c - 'a' + 'A') : c;
}
// StartTimeText is the running hhmm clock here, not just the time of the start: StandingStep
// stamps arrivals from it and Countdown measures from it.
std::string Now(const World& world) {
  return world.clock.StartTimeText.Str();
}
// True when hhmm b is later than a, within the half day either way.
bool Later(std::string_view b, std::string_view a) {
  // "0010" is later than "2350", by 20 minutes over midnight; equal times are not later.
  return MinutesBetween(a, b) > 0;
}

char StationOf(const StationTrack& t) {
  return t.Name.At(1);
}

// The track section beside a station track, 0 when it has none.
std::uint16_t SectionOf(const LayoutState& g, const StationTrack& t) {
  const auto [kind, index] = SplitCode(t.Neighbours[2]);
  return kind == kTrackSectionKind && g.TrackSections.Has(index) ? index : 0;
}

// Null for a character that is no station letter and for a letter without a station, so callers
// have to test the result.
const Station* StationOfLetter(const LayoutState& g, char letter) {
  if (!IsStationLetter(letter) || !g.Stations.Has(StationIndex(letter))) return nullptr;
  return &g.Stations[StationIndex(letter)];
}

std::string ShortNameOf(const LayoutState& g, char letter) {
  const Station* s = StationOfLetter(g, letter);
  return s != nullptr ? s->ShortName.Str() : std::string();
}

// The V slot of a signal's train route; 0 when its link names none.
std::size_t TrainRouteSlot(std::int32_t link) {
  // The thousands of a link tell the route's state and the last three digits its slot: 1012, 5012
  // and 11012 all name slot 12, while 3012 gives 0.
  const std::int32_t thousands = link / 1000;
  constexpr std::int32_t kSet = 1, kPassed = 5, kToOccupied = 11;
  if (link <= 0 || (thousands != kSet && thousands != kPassed && thousands != kToOccupied)) return 0;
  const auto slot = static_cast<std::size_t>(link % 1000);
  return slot >= 1 && slot <= kTrainRouteSlots ? slot : 0;
}

// The main signal at the far end of the signal's route (the aspects keep it after State).
std::uint16_t NextSignalOf(const MainSignal& s) {
  return s.Spare3;
}

void DrawBox(World& world, std::uint16_t track, BoxColours c) {
  DrawNumberBox(world, track, c.foreground, c.background);
}

// Departures that waited for the train on the track: their routes are set and clear.
void StartWaitingDepartures(World& world, Platform& platform, std::uint16_t track) {
  ForSignalsBehind(world.layout, track, [&](std::uint16_t i, const MainSignal& s) {
    const std::size_t slot = TrainRouteSlot(s.RouteLink);
    if (slot == 0 || s.State != Colour::Proceed || world.routes.V.SlotUse[slot] != kSlotDeparted) return;
    // Cleared before the departure is started, so that it counts as dealt with. StandingStep calls
    // this function again right after PlaceOnStationTrack, which may already have called it
    // through ProcessArrival.
    world.routes.V.SlotUse[slot] = 0;
    DepartIntoTrainRoute(world, platform, i);
  });
}

// ---- Penalties of the stops -----------------------------------------------------------------

enum class StopFault : std::uint8_t { NoPlatform, PlatformTaken, BoardingEndangered };

void BookStopFault(World& world, Platform& platform, std::uint16_t train, char station, StopFault fault) {
  // Indexed by the value of StopFault, so the entries must keep the order of its enumerators.
  constexpr PenaltyCase kCaseOf[] = {PenaltyCase::NoPlatform, PenaltyCase::PlatformTaken,
                                     PenaltyCase::BoardingEndangered};
  PenaltyFacts facts;
  facts.train = train;
  facts.station = station;
  BookPenalty(world, platform, kCaseOf[static_cast<std::size_t>(fault)], facts);
}

// The station tracks of the platform group that holds the track, in their order along the
// platform; empty when the station's list has no such group. The list is the arrangement
// letter, then groups of two-digit station-track indices separated by "@".
std::vector<std::uint16_t> PlatformGroupOf(const Station& station, std::uint16_t track) {
  // For "A0102@0305" the letter is dropped and the groups are {1, 2} and {3, 5}; track 5 gives the
  // second. Two digits limit the indices to 99, and an odd digit left at the end of a group is
  // ignored.
  constexpr std::size_t kDigits = 2;
  std::string_view rest = station.Platforms.View();
  if (rest.empty()) return {};
  rest.remove_prefix(1);
  while (!rest.empty()) {
    const std::size_t end = rest.find('@');
    const std::string_view group = rest.substr(0, end);
    std::vector<std::uint16_t> tracks;
    for (std::size_t i = 0; i + kDigits <= group.size(); i += kDigits)
      tracks.push_back(static_cast<std::uint16_t>(std::max(0, ParseNumber(group.substr(i, kDigits)))));
    if (std::ranges::find(tracks, track) != tracks.end()) return tracks;
    // The last group has no "@" behind it. Without this break, end + 1 would wrap to 0, nothing
    // would be removed and the loop would not end.
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 1);
  }
  return {};
}

bool SectionOccupied(const LayoutState& g, const StationTrack& t) {
  const std::uint16_t c = SectionOf(g, t);
  return c != 0 && g.TrackSections[c].State == Colour::Occupied;
}

// ---- Turning ------------------------------------------------------------------------------------

// What TurnTrain works on: copies of the occupants and of columns 1-43 of the line.
struct TurnWork {
  // Called functions work on the train's record while these copies are being edited. The head
  // therefore has to be stored before such a call and read again after it when the call may have
  // changed the line.
  std::string occupants;
  std::string head;       // columns 1-43
  std::size_t place = 0;  // of the train's "@", moved to its head end for direction 'S'
};

// Only the columns covered by head are overwritten; the route part of the line behind them stays
// as the record has it.
void StoreHead(TrainRecord& r, std::string_view head) {
  std::string line = r.Line.Str();
  SetColumns(line, 1, head);
  r.Line = line;
}

std::string HeadOf(const TrainRecord& r) {
  return Columns(r.Line, 1, kRouteColumn - 1);
}

// The continuing number is written into the record and looked up; head then is the new line's.
void RenumberAtTurn(World& world, Platform& platform, std::uint16_t train, TurnWork& w) {
  TrainRecord& r = world.trains.TrainTable[train];
  // The renumbering works on the record, so edits still held in w.head would be lost when the head
  // is read back below.
  StoreHead(r, w.head);
  ReportAndRenumber(world, platform, train);
  w.head = HeadOf(r);
}

// The delay is the clock against the scheduled arrival: due at "1010" and now "1016" gives 6, and
// an early train gives a negative value. A train without an arrival time here reports nothing.
void ReportArrivalDelay(World& world, Platform& platform, std::uint16_t train, char station) {
  const std::string arrival = ScheduledTime(world, train, station, ScheduledAt::Arrival);
  if (IsTimeText(arrival)) ReportDelayIncrease(world, platform, train, MinutesBetween(arrival, Now(world)));
}

// The route is marked in every case, but no points are booked while a situation is being loaded.
void EndRunHere(World& world, std::uint16_t train, char station) {
  MarkRoute(world, train, station);
  if (!world.trains.SituationLoading) BookTrain(world, train);
}

// The train keeps its locomotive and its direction.
void TurnStaying(World& world, Platform& platform, std::uint16_t train, char station, TurnWork& w) {
  SetColumn(w.head, kStandStateColumn, 'F');
  const char newDirection = Column(w.head, kNewDirectionColumn);
  // A blank new direction means the present one is kept. Once adopted, the field is blanked so
  // that a later turn does not apply it again.
  if (newDirection != ' ' && newDirection != Column(w.head, kDirectionColumn)) {
    SetColumn(w.head, kDirectionColumn, newDirection);
    SetColumn(w.head, kNewDirectionColumn, ' ');
  }
  if (!Trim(Columns(w.head, kNextNumberColumn, kNumberWidth)).empty())
    RenumberAtTurn(world, platform, train, w);
  // The arrival delay is looked up through the record, so the new direction and state have to be
  // in it first. Here the renumbering comes before the delay report, unlike in TurnChanging.
  StoreHead(world.trains.TrainTable[train], w.head);
  if (std::string_view(w.head).find("Lv") == std::string_view::npos) {
    ReportArrivalDelay(world, platform, train, station);
  } else {
    SetColumn(w.head, kStandStateColumn, 'T');  // a light engine is ready at once
  }
  EndRunHere(world, train, station);
}

// The train changes ends: it leaves its locomotive beside it when the end station does not keep
// it, and a second one comes for the continuing train.
void TurnChanging(World& world, Platform& platform, std::uint16_t track, std::uint16_t train, bool keepLoco,
                  bool cont, const std::string& prev, const std::string& next, TurnWork& w) {
  const char newDirection = Column(w.head, kNewDirectionColumn);
  // Without a new direction there is no change of ends. TurnTrain still stores the station columns
  // it prepared.
  if (newDirection == ' ') return;
  const char direction = Column(w.head, kDirectionColumn);
  const char station = StationOf(world.layout.StationTracks[track]);
  // The finished run is settled before the renumbering below, so its arrival delay is looked up
  // and its points are booked under the old number.
  StoreHead(world.trains.TrainTable[train], w.head);
  ReportArrivalDelay(world, platform, train, station);
  EndRunHere(world, train, station);
  w.head = HeadOf(world.trains.TrainTable[train]);

  // The locomotive left behind takes the previous number when there is one, otherwise the
  // continuing number. prev was read before TurnTrain blanked that field, so it still holds the
  // old value.
  const std::string loco = std::string(kLooseMark) + (prev[kNumberWidth - 1] != ' ' ? prev : next);
  if (!Trim(next).empty()) RenumberAtTurn(world, platform, train, w);
  const bool loading = world.trains.SituationLoading;
  if (!keepLoco && !loading) {
    // w.place counts from 1, hence the - 1, and the cap makes a place past the end append instead
    // of throw. With "@" alone on the track, direction 'L' has place 1 and puts the locomotive
    // before it; 'S' has place 2 and puts it behind.
    w.occupants.insert(std::min(w.place, w.occupants.size() + 1) - 1, loco);
    world.trains.TrainTable[train].LocoCount = 0;
    // SetTrainLength gets the train's index and not the working copy, so the head goes into the
    // record first and is fetched again afterwards. The two tens of metres taken off stand for the
    // locomotive that stays behind.
    StoreHead(world.trains.TrainTable[train], w.head);
    SetTrainLength(world, train, -kRunEndLocoLength);
    w.head = HeadOf(world.trains.TrainTable[train]);
    if (cont) {
      // For 'S' the place moves on by kEntryLength to get behind the locomotive just inserted;
      // otherwise the new entry goes in front of it. The second locomotive thus lies on the outer
      // side of the first.
      const std::size_t at = direction == 'S' ? w.place + kEntryLength : w.place;
      w.occupants.insert(std::min(at, w.occupants.size() + 1) - 1, std::string(kLooseMark) + next);
      const StationTrack& t = world.layout.StationTracks[track];
      const std::string text = "DO ST." + ShortNameOf(world.layout, station) + " NA KOL." +
                               std::string(t.Name.View().substr(1)) +
                               std::string(" DOJEL VLAK S PŘÍPŘEŽÍ."_cz);
      WriteMessage(world, text);
      AddEventLine(world, text);
    }
  }
  if (direction != newDirection) {
    SetColumn(w.head, kDirectionColumn, newDirection);
    SetColumn(w.head, kNewDirectionColumn, ' ');
  }
  SetColumn(w.head, kStandStateColumn, 'F');
  // 'O' is not among kCountingStates, so Countdown leaves the train alone until another value is
  // put in this column.
  if (!keepLoco && !loading) SetColumn(w.head, kCountdownColumn, 'O');
  if (loading && (NumberInUse(world, next) || !TrainDueCheck(world, next)))
    SetColumn(w.head, kCountdownColumn, 'O');
}

// At its end station a train numbered "POSUN" becomes a shunting group on the track.
void EndAsShuntingGroup(World& world, std::uint16_t track, std::uint16_t train, TurnWork& w) {
  LayoutState& g = world.layout;
  StationTrack& t = g.StationTracks[track];
  const int length = TrainLength(world, train);
  // The "@" gives way to the group's entry, which carries the length without the locomotive and
  // not below zero: 12 becomes 10. If no "@" is found, the occupants stay as they are.
  const std::size_t at = w.occupants.find(kTrainPlace);
  if (at != std::string::npos) {
    w.occupants.replace(
        at, 1, GroupEntry(Column(w.head, kNewDirectionColumn), std::max(0, length - kRunEndLocoLength)));
  }
  const ElementCode section = t.Neighbours[2];
  // The signals whose trains come from this section are closed if they show proceed, because the
  // train they were cleared for ceases to exist here.
  for (std::uint16_t i = 1; i <= g.MainSignalCount(); ++i) {
    const MainSignal& s = g.MainSignals[i];
    if (s.Neighbours[NeighbourSlot(s.Flags, kPairSecond)] == section && s.State == Colour::Proceed)
      CloseTrainSignal(world, i);
  }
  // The group's working time in minutes grows with its length.
  constexpr int kGroupWorkRate = 6 * 60;
  // Lengths are in tens of metres and the division drops the remainder: length 30 gives 3000 / 360
  // = 8, plus 10, so 18 minutes.
  const int minutes = length * 100 / kGroupWorkRate + kShuntingGroupBaseMinutes;
  // The shown departure counts from the arrival, whereas the state time on the next line counts
  // from the present tick in tenths: 18 minutes add 10800.
  t.DepartureTime = AddMinutes(t.ArrivalTime.View(), minutes);
  t.StateTime = world.clock.SimTime + minutes * kTenthsPerMinuteStand;
  // The track lets go of the index before the record is cleared, so it does not point to an
  // emptied slot.
  t.TrainIndex = 0;
  ClearTrain(world, train);
  // TurnTrain stored the occupants before calling this function, so the text with the group's
  // entry has to be written again.
  t.Occupants = w.occupants;
  if (const std::uint16_t c = SectionOf(g, t); c != 0) RedrawTrackSection(world, c, Colour::Occupied);
  DrawBox(world, track, kBoxStanding);
}

}  // namespace

// Signals out of the track that show proceed for a train route are closed and cleared again, so
// that their aspects follow the train's new line.
void ReclearExitSignals(World& world, std::uint16_t track) {
  // The signals are gathered first because closing and clearing them changes the very state the
  // walk selects by.
  std::vector<std::uint16_t> signals;
  ForSignalsBehind(world.layout, track, [&](std::uint16_t i, const MainSignal& s) {
    if (s.State == Colour::Proceed) signals.push_back(i);
  });
  for (std::uint16_t i : signals) {
    CloseTrainSignal(world, i);
    ClearTrainSignal(world, i);
  }
}

// The first signal in front of the track that shows a shunting route is cleared again; the search
// ends there.
void ReclearShuntSignal(World& world, std::uint16_t track) {
  const LayoutState& g = world.layout;
  const ElementCode code = MakeCode(kStationTrackKind, track);
  for (std::uint16_t i = 1; i <= g.MainSignalCount(); ++i) {
    const MainSignal& s = g.MainSignals[i];
    if (s.Neighbours[NeighbourSlot(s.Flags, kPairFirst)] == code && s.State == Colour::ShuntingRoute) {
      ClearShuntSignal(world, MakeCode(kMainSignalKind, i));
      return;
    }
  }
}

// ---- Placing and arrival ------------------------------------------------------------------------

ExitRoute ExitRouteFacts(const World& world, std::uint16_t track) {
  const LayoutState& g = world.layout;
  ExitRoute e;
  std::uint16_t proceeding = 0;
  ForSignalsBehind(g, track, [&](std::uint16_t i, const MainSignal& s) {
    // The first proceeding signal in the order of the walk decides; later ones are ignored.
    if (proceeding == 0 && s.State == Colour::Proceed) proceeding = i;
  });
  if (proceeding == 0) return e;
  e.set = true;
  const std::uint16_t next = NextSignalOf(g.MainSignals[proceeding]);
  // With no signal recorded at the far end the route still counts as set, but with neither an end
  // station nor a line as its goal.
  if (!g.MainSignals.Has(next)) return e;
  const MainSignal& far = g.MainSignals[next];
  const auto [kind, index] = SplitCode(far.Neighbours[NeighbourSlot(far.Flags, kPairFirst)]);
  if (kind == kStationTrackKind && g.StationTracks.Has(index)) {
    const StationTrack& end = g.StationTracks[index];
    e.endLetter = StationOf(end);
    constexpr std::uint16_t kBoth = kTrackHasPlatform | kTrackTrainsStop;
    e.endBoth = (end.PlatformFlags & kBoth) == kBoth;
  } else if (kind == kLineTrackKind) {
    e.toLine = true;
  }
  return e;
}

bool ArrivalDue(const ArrivalFacts& f) {
  const bool p = f.trainsStop;
  const bool leavesOrNoRoute = f.exit.toLine || !f.exit.set;
  // A train must be dealt with here when it is a fast one at a platform, or a shunting one that
  // has no exit route or is routed onto the line.
  const bool must = (f.fast && f.hasPlatform) || (f.shunting && leavesOrNoRoute);
  // A fast train on a stopping track with a platform and no exit route is due by the first
  // condition. If a route is set to a track that has a platform and is a stopping track too,
  // endBoth rules that condition out, and the last one fails as well because the route neither
  // leaves nor is missing. Unless a turn or a mark applies, the train can run on to that track.
  return (p && must && !f.exit.endBoth) ||                           //
         (p && f.turnsHere && !f.sameStation && !f.exitEndsHere) ||  //
         (f.sameStation && !must && f.turnsHere) ||                  //
         (f.sameStation && f.markHere) ||                            //
         (f.sameStation && f.shunting) ||                            //
         (p && f.markHere && !f.exit.set) ||                         //
         (p && f.fast && leavesOrNoRoute);
}

void PlaceOnStationTrack(World& world, Platform& platform, std::uint16_t track) {
  LayoutState& g = world.layout;
  StationTrack& t = g.StationTracks[track];
  const std::uint16_t k = t.TrainIndex;
  if (k == 0) return;
  TrainRecord& r = world.trains.TrainTable[k];
  // Location, exit speed and banker notice are brought up to date even for a train already
  // standing. The return after them keeps its arrival from being processed a second time.
  r.Location = MakeCode(kStationTrackKind, track);
  const std::uint16_t c = SectionOf(g, t);
  t.ExitSpeed = c != 0 ? SpeedClassMs(g.TrackSections[c].Flags) : kNoSectionExitSpeed;
  BankerNotice(world, track);
  if (r.TrainFlags & kTrainStanding) return;

  // The view is taken after BankerNotice, which may write into the line, and is not used once
  // ProcessArrival starts changing the record.
  const std::string_view line = r.Line.View();
  const char s = StationOf(t);
  ArrivalFacts f;
  f.trainsStop = (t.PlatformFlags & kTrackTrainsStop) != 0;
  f.hasPlatform = (t.PlatformFlags & kTrackHasPlatform) != 0;
  f.fast = Columns(line, kNumberColumn, kNumberWidth) < kFreightFrom;
  f.shunting = line.find(kShuntingCategory) != std::string_view::npos;
  f.turnsHere = Column(line, kTurnStationColumn) == s;
  // The special mark may name the station in lower case too, so it is compared in upper case.
  f.markHere = Upper(Column(line, kSpecialMarkColumn)) == s;
  // ProcessArrival writes StationLetter, so this holds for a train last dealt with in this
  // station, and also needs the first two characters of the track's name to be equal.
  f.sameStation = r.StationLetter == s && t.Name.At(1) == t.Name.At(2);
  f.exit = ExitRouteFacts(world, track);
  f.exitEndsHere = f.exit.set && f.exit.endLetter == s;
  if (ArrivalDue(f)) ProcessArrival(world, platform, track);
}

void BankerNotice(World& world, std::uint16_t track) {
  const StationTrack& t = world.layout.StationTracks[track];
  const std::uint16_t k = t.TrainIndex;
  if (k == 0) return;
  TrainRecord& r = world.trains.TrainTable[k];
  const char direction = Column(r.Line, kDirectionColumn);
  const bool offHere = ((t.PlatformFlags & kTrackBankerOffS) != 0 && direction == 'S') ||
                       ((t.PlatformFlags & kTrackBankerOffL) != 0 && direction == 'L');
  // The mark turns from '1' to '0' together with the notice, so the same banker is not announced
  // again on the next placing.
  if (Column(r.Line, kSpecialMarkColumn) != '1' || !offHere) return;
  r.Line.Set(kSpecialMarkColumn, '0');
  AddEventLine(world, "U VL." + std::string(Trim(Columns(r.Line, kNumberColumn, kNumberWidth))) +
                          std::string(" JE MOŽNO ODVĚSIT POSTRK."_cz));
}

void ProcessArrival(World& world, Platform& platform, std::uint16_t track) {
  StationTrack& t = world.layout.StationTracks[track];
  const std::uint16_t k = t.TrainIndex;
  if (k == 0) return;
  TrainRecord& r = world.trains.TrainTable[k];
  std::string line = r.Line.Str();
  if (Column(line, kCountdownColumn) == 'F') return;
  const bool loading = world.trains.SituationLoading;
  const char s = StationOf(t);
  const std::string now = Now(world);

  const std::uint16_t stop = StopMinutesOf(line, s);
  // While a situation is loaded the shortest stop is one minute, whatever the train's line asks
  // for.
  const std::uint16_t shortStop = loading ? 1 : ShortStopOf(stop, Column(line, kCrewChangeColumn), line);
  r.StationLetter = s;

  const std::string arrival = ScheduledTimeOf(line, s, ScheduledAt::Arrival, now);
  int late = 0;
  if (IsTimeText(arrival)) {
    // Positive when late, negative when early. During loading the value still shapes the departure
    // time, but the delay kept in the record is left as it is.
    late = MinutesBetween(arrival, now);
    if (!loading) r.DelayMinutes = late;
  }
  std::string departure = ScheduledTimeOf(line, s, ScheduledAt::Departure, now);
  if (!IsTimeText(departure)) departure = now;
  const std::string shortened = AddMinutes(now, shortStop);
  // Due 1010 to 1012, arrived 1016 with a shortest stop of 1: six minutes late, and 1017 is after
  // 1012, so the train leaves at 1017. Had the departure been 1030, it would stay 1030, because
  // the delay fits into the stop.
  t.DepartureTime = late >= 1 && Later(shortened, departure) ? shortened : departure;

  // Both faults can be booked for one arrival. The station's mark N holds back the missing
  // platform but not the taken one.
  if (stop > 0 && !loading && Column(line, kPlatformNeedColumn) == 'T') {
    const Station* station = StationOfLetter(world.layout, s);
    const bool unreported = station != nullptr && (station->StationFlags & kStationMarkN) != 0;
    if (!(t.PlatformFlags & kTrackHasPlatform) && !unreported)
      BookStopFault(world, platform, k, s, StopFault::NoPlatform);
    if (PlatformTaken(world, track)) BookStopFault(world, platform, k, s, StopFault::PlatformTaken);
  }

  const char mark = Column(line, kSpecialMarkColumn);
  const char crew = Column(line, kCrewChangeColumn);
  const bool untimed = Columns(line, kTimeColumn, 4) == kUntimed;
  const bool stands = (Column(line, kCountdownColumn) == ' ' && stop > 0) || (s == mark && r.LocoCount < 2) ||
                      (s == Column(line, kTurnStationColumn) && crew == 'o') || s == Upper(mark);
  if (stands) {
    // 'Z' is one of kCountingStates and 'F' is the stand state Countdown waits for, so these two
    // columns together start the countdown. The standing flag makes PlaceOnStationTrack stop
    // before a second arrival.
    SetColumn(line, kCountdownColumn, 'Z');
    SetColumn(line, kStandStateColumn, 'F');
    r.TrainFlags |= kTrainStanding;
    // These trains have no usable departure in the timetable or have work to do first, so the time
    // set above is replaced by the present time plus the shortest stop.
    if (IsLower(mark) || (Columns(line, kCategoryColumn, 2) == kShuntingCategory && untimed) ||
        (crew == 'o' && untimed))
      t.DepartureTime = shortened;
    DrawBox(world, track, kBoxStanding);
  }
  // TurnTrain works on the record, so the line must be stored before it is called; the local copy
  // is out of date afterwards, which is why the ready state is read from the record.
  r.Line = line;
  if (s == Column(line, kTurnStationColumn)) {
    TurnTrain(world, platform, track);
    const bool ready = Column(world.trains.TrainTable[k].Line, kStandStateColumn) == 'T';
    DrawBox(world, track, ready ? kBoxReady : kBoxStanding);
  }
  StartWaitingDepartures(world, platform, track);
}

void TurnTrain(World& world, Platform& platform, std::uint16_t track) {
  LayoutState& g = world.layout;
  StationTrack& t = g.StationTracks[track];
  const std::uint16_t k = t.TrainIndex;
  if (k == 0) return;
  const char s = StationOf(t);
  {
    TrainRecord& r = world.trains.TrainTable[k];
    const char end = Column(r.Line, kEndStationColumn);
    if (end == s && Column(r.Line, kTurnStationColumn) == s && Column(r.Line, kSpecialMarkColumn) == '1') {
      // The detaching comes before the working copies below are made, so that whatever it changes
      // on the track or in the record is included in them.
      r.Line.Set(kSpecialMarkColumn, '0');
      DetachBanker(world, platform, track);
    }
  }
  TurnWork w;
  w.place = TrainPlaceOf(t.Occupants);
  // Nothing is turned without a place for the train among the occupants or before the arrival has
  // been stamped. StandingStep sets ArrivalTime ahead of the placing for this reason.
  if (w.place == 0 || t.ArrivalTime == kNoTimeText) return;
  w.occupants = t.Occupants.Str();
  w.head = HeadOf(world.trains.TrainTable[k]);

  const char endLetter = Column(w.head, kEndStationColumn);
  const Station* end = StationOfLetter(g, endLetter);
  const bool endKeepsEnds = end != nullptr && (end->StationFlags & kStationMarkAt) != 0;
  // The locomotive stays with a train that is marked as pushed or whose end station has the At
  // mark, provided no previous number is filled in.
  const bool keepLoco =
      (Column(w.head, kPushedColumn) == '1' || endKeepsEnds) && Column(w.head, kPreviousNumberLast) == ' ';

  const char newDirection = Column(w.head, kNewDirectionColumn);
  if (newDirection != ' ' && newDirection != Column(w.head, kDirectionColumn) &&
      Column(w.head, kPreviousNumberLast) == ' ' &&
      (endKeepsEnds || (Column(w.head, kNumberMarkColumn) != ' ' && Column(w.head, kPushedColumn) == '1'))) {
    // ReverseDirection needs the whole line, not just the head, so it works on a copy of the
    // record's line and the head is fetched again.
    std::string line = world.trains.TrainTable[k].Line.Str();
    ReverseDirection(line);
    world.trains.TrainTable[k].Line = line;
    w.head = HeadOf(world.trains.TrainTable[k]);
  }

  // The turn station becomes the start of the next run. With the turn column blank, a further
  // arrival here is not taken for another turn.
  SetColumn(w.head, kStartStationColumn, Column(w.head, kTurnStationColumn));
  SetColumn(w.head, kTurnStationColumn, ' ');
  // The three numbers are kept from before the changes: the previous number is blanked below and
  // the train may be renumbered, but the later steps still need the old values.
  const std::string num = Columns(w.head, kNumberColumn, kNumberWidth);
  const std::string next = Columns(w.head, kNextNumberColumn, kNumberWidth);
  const std::string prev = Columns(w.head, kPreviousNumberColumn, kNumberWidth);
  // From here on an insertion at w.place lands behind the "@" instead of before it, the head end
  // for this direction.
  if (Column(w.head, kDirectionColumn) == 'S') ++w.place;

  // A second locomotive comes only for a train that runs on beyond this station under another,
  // free number that is due, and that has a previous number other than "OPER.". TurnChanging is
  // the one place that uses the answer.
  const bool cont = !Trim(next).empty() && endLetter != s && !Trim(prev).empty() && Trim(prev) != "OPER." &&
                    next != prev && !NumberInUse(world, next) && TrainDueCheck(world, next);
  if (Column(w.head, 1) != '7') SetColumns(w.head, kPreviousNumberColumn, "     ");

  // newDirection was read before the possible reversal above, so a line reversed into that
  // direction meets the last condition here and the train is treated as staying.
  const bool stays =
      Column(w.head, kCategoryColumn) == 'M' || Columns(w.head, kCategoryColumn, 2) == "Lv" ||
      (Column(w.head, kPreviousNumberLast) == ' ' && Column(w.head, kSpecialMarkColumn) == '1') ||
      (Column(w.head, kDirectionColumn) == newDirection && prev[kNumberWidth - 1] == ' ');
  if (stays) {
    TurnStaying(world, platform, k, s, w);
  } else {
    TurnChanging(world, platform, track, k, keepLoco, cont, prev, next, w);
  }

  // The track and the record must be complete before the exit signals are cleared again, since
  // their aspects are worked out from the new line.
  t.Occupants = w.occupants;
  StoreHead(world.trains.TrainTable[k], w.head);
  const std::string line = world.trains.TrainTable[k].Line.Str();
  PutBoardEntry(world, TrainBoardEntry(world, line));
  ReclearExitSignals(world, track);

  // The number tested is the one from before the turn, so a renumbering does not hide a shunting
  // group.
  if (s == endLetter && Trim(num) == kShuntingGroupNumber) EndAsShuntingGroup(world, track, k, w);
  ReclearShuntSignal(world, track);
}

// ---- Standing and the countdown -----------------------------------------------------------------

void StandingStep(World& world, Platform& platform) {
  LayoutState& g = world.layout;
  const std::int32_t now = world.clock.SimTime;
  for (std::uint16_t i = 1; i <= g.StationTrackCount(); ++i) {
    StationTrack& t = g.StationTracks[i];
    const std::uint16_t c = SectionOf(g, t);
    const std::uint16_t k = t.TrainIndex;
    if (c == 0 || k == 0) continue;
    TrackSection& section = g.TrackSections[c];
    if (section.State != Colour::Occupied || !(section.Flags & kSectionGreenSeen)) continue;
    // All in tenths: a train that arrived at 5000 with no minimum stand is stamped in the first
    // step after 5200. The stamp fills ArrivalTime, which keeps the block below from running twice
    // for one stand.
    const std::int32_t stoodSince = t.ArrivedAt + t.MinStand;
    if (t.ArrivalTime == kNoTimeText && stoodSince + kArrivalStand < now) {
      t.ArrivalTime = world.clock.StartTimeText;
      t.OccupiedLength = section.Length;
      // A train ending here is shortened when it fills the section: in a section of length 20 a
      // train of 20 is shortened, one of 19 is not. This comes before the placing, which may turn
      // the train.
      const bool endsHere = Column(world.trains.TrainTable[k].Line, kEndStationColumn) == StationOf(t);
      if (endsHere && (t.PlatformFlags & kTrackTrainsStop) && section.Length - 1 < TrainLength(world, k))
        ShortenTrain(world, platform, i);
      PlaceOnStationTrack(world, platform, i);
      StartWaitingDepartures(world, platform, i);
    }
    if (stoodSince + kLongStand < now && !(section.Flags & kSectionGreenKept)) {
      // Clearing the seen flag makes the test above skip this track, so the length is lowered once
      // per stand. It also lets RefreshDelay begin, as that returns while the flag is set.
      section.Flags &= static_cast<std::uint16_t>(~(kSectionGreenSeen | kSectionWhiteTwice));
      --t.OccupiedLength;
    }
  }
}

// A free section with vehicles still entered among its occupants keeps its length, so
// PlatformTaken does not mistake it for an empty track.
void ResetFreeTrackLengths(World& world) {
  LayoutState& g = world.layout;
  for (std::uint16_t i = 1; i <= g.StationTrackCount(); ++i) {
    StationTrack& t = g.StationTracks[i];
    const std::uint16_t c = SectionOf(g, t);
    if (c != 0 && g.TrackSections[c].State == Colour::FreeTrack && t.Occupants.Empty()) t.OccupiedLength = 0;
  }
}

BoxColours CountdownBox(int minutesLeft) {
  static constexpr BoxColours kBoxes[] = {kBoxReady, kBoxOneLeft, kBoxTwoLeft, kBoxThreeLeft};
  // Values below 0 use the ready box and values above 3 the three-minute box, so the index stays
  // inside the table.
  return kBoxes[std::clamp(minutesLeft, 0, kCountdownMinutes)];
}

void Countdown(World& world, std::uint16_t track) {
  LayoutState& g = world.layout;
  StationTrack& t = g.StationTracks[track];
  const std::uint16_t k = t.TrainIndex;
  const std::uint16_t c = SectionOf(g, t);
  if (k == 0 || c == 0) return;
  TrainRecord& r = world.trains.TrainTable[k];
  if (Column(r.Line, kStandStateColumn) != 'F') return;
  const char mark = Column(r.Line, kSpecialMarkColumn);
  // A train marked for this very station with no more than one locomotive is held: its countdown
  // does not run while that mark stands.
  if ((mark == StationOf(t) && r.LocoCount <= 1) || g.TrackSections[c].State != Colour::Occupied) return;
  const char state = Column(r.Line, kCountdownColumn);
  if (kCountingStates.find(state) == std::string_view::npos) return;

  // With departure at 1017 the clock at 1014 gives 3, at 1017 gives 0, and later a negative
  // number.
  const int m = MinutesBetween(world.clock.StartTimeText.View(), t.DepartureTime.View());
  // A highlighted box has its train information refreshed on every call, even when the departure
  // is further off than the countdown reaches.
  if (t.BoxForeground == kBoxHighlighted) {
    DrawBox(world, track, kBoxInfoRefresh);
    ShowTrainInfo(world, k);
  }
  // Outside 0 to 3 the line stays unchanged, so the train becomes ready in a call made while m is
  // exactly 0.
  if (m < 0 || m > kCountdownMinutes) return;
  std::string line = r.Line.Str();
  if (m > 0) {
    const char left = static_cast<char>('0' + m);
    // The column remembers the minute already shown, so the box is redrawn when the minute changes
    // and not on each call.
    if (state != left) {
      DrawBox(world, track, CountdownBox(m));
      SetColumn(line, kCountdownColumn, left);
    }
  } else {
    // The 'T' ends the countdown, since the next call returns at the stand state test.
    SetColumn(line, kCountdownColumn, ' ');
    SetColumn(line, kStandStateColumn, 'T');
    // The operation marks stay: the gradient mark, a rear banker and the characters up to '!'.
    if (mark != '#' && mark != '1' && static_cast<unsigned char>(mark) > '!') {
      SetColumn(line, kSpecialMarkColumn, ' ');
      RemovePendingRequest(world, k);
    }
    // A lower-case crew mark is a task finished with the stop and is removed; an upper-case one
    // stays in the line.
    if (IsLower(Column(line, kCrewChangeColumn))) SetColumn(line, kCrewChangeColumn, ' ');
    DrawBox(world, track, CountdownBox(0));
    t.MinStand = kReadyMinStand;
  }
  r.Line = line;
}

void CountdownStep(World& world) {
  // Only a track with a train can count down; the tracks are looked at through the records read only.
  const std::span<const StationTrack> tracks = std::as_const(world.layout.StationTracks).Records();
  // The records count from 0 and the station tracks from 1, hence the i + 1 in the call.
  for (std::size_t i = 0; i < tracks.size(); ++i)
    if (tracks[i].TrainIndex != 0) Countdown(world, static_cast<std::uint16_t>(i + 1));
}

void RefreshDelay(World& world, std::uint16_t track) {
  LayoutState& g = world.layout;
  const StationTrack& t = g.StationTracks[track];
  const std::uint16_t k = t.TrainIndex;
  const std::uint16_t c = SectionOf(g, t);
  if (k == 0 || c == 0 || g.TrackSections[c].State != Colour::Occupied || world.trains.SituationLoading)
    return;
  const std::string dep = ScheduledTime(world, k, StationOf(t), ScheduledAt::Departure);
  if (!IsTimeText(dep)) return;
  const int f = MinutesBetween(dep, Now(world));
  // Before the scheduled departure the known delay stays. It also stays while the section still
  // has its seen flag, which StandingStep removes after the long stand.
  if (f < 0 || (g.TrackSections[c].Flags & kSectionGreenSeen)) return;
  TrainRecord& r = world.trains.TrainTable[k];
  // A negative or unrecorded delay counts as 0 for the comparison. From a known 5 a new 6 is
  // taken; from 0 a new 200 is ignored as too large a jump. A smaller value than the known one is
  // accepted too.
  const int known = r.DelayMinutes < 0 || r.DelayMinutes == kNoDelay ? 0 : r.DelayMinutes;
  if (f - known < kDelayJumpLimit) r.DelayMinutes = f;
}

// ---- Platforms ----------------------------------------------------------------------------------

bool PlatformTaken(const World& world, std::uint16_t track) {
  const LayoutState& g = world.layout;
  const Station* station = StationOfLetter(g, StationOf(g.StationTracks[track]));
  if (station == nullptr) return false;
  const char arrangement = station->Platforms.At(1);
  if (arrangement != 'A' && arrangement != 'B') return false;
  const std::vector<std::uint16_t> group = PlatformGroupOf(*station, track);
  // Only the tracks listed after this one can take the platform. If the track is not in the group,
  // the search starts at the end and finds nothing.
  const auto after = std::ranges::find(group, track);
  return std::any_of(after == group.end() ? after : after + 1, group.end(), [&](std::uint16_t u) {
    if (!g.StationTracks.Has(u)) return false;
    const StationTrack& other = g.StationTracks[u];
    const std::uint16_t c = SectionOf(g, other);
    if (c == 0 || !SectionOccupied(g, other) || other.OccupiedLength <= 0) return false;
    // A section of length 25 with 18 occupied leaves 7, less than 10, so the platform is taken;
    // with 15 occupied it leaves 10 and is not. Sections of 20 or shorter do not count.
    const std::int32_t length = g.TrackSections[c].Length;
    return length - other.OccupiedLength < kPlatformRoomLeft && length > kLongPlatformTrack;
  });
}

void BoardingEndangered(World& world, Platform& platform, std::uint16_t track) {
  const LayoutState& g = world.layout;
  const char letter = StationOf(g.StationTracks[track]);
  const Station* station = StationOfLetter(g, letter);
  if (station == nullptr) return;
  const char arrangement = station->Platforms.At(1);
  if (arrangement < 'A' || arrangement > 'D') return;
  const std::vector<std::uint16_t> group = PlatformGroupOf(*station, track);
  // This looks at the track listed just before, the opposite way from PlatformTaken, so the first
  // track of a group endangers no one.
  const auto at = std::ranges::find(group, track);
  if (at == group.end() || at == group.begin() || !g.StationTracks.Has(*(at - 1))) return;
  const StationTrack& before = g.StationTracks[*(at - 1)];
  const std::uint16_t o = before.TrainIndex;
  if (!SectionOccupied(g, before) || o == 0) return;
  const std::string_view line = world.trains.TrainTable[o].Line.View();
  // The neighbour's train matters if it needs a platform and has a stop in this station; otherwise
  // nobody is boarding.
  if (Column(line, kPlatformNeedColumn) != 'T' || StopMinutesOf(line, letter) == 0) return;
  // A box still in the standing colours shows that its train is boarding.
  if (world.screen.surface.IndexAt(before.X, before.Y) == Colour::NumberBoxBackground) return;
  // The fault is booked on the boarding train o, not on the train on the track passed in.
  BookStopFault(world, platform, o, letter, StopFault::BoardingEndangered);
}

}  // namespace verno

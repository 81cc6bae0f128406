/*
 * Carries out a dispatcher's order for the train on one station track. A command gathers the
 * track, its section and its train with StandingOn, tests its conditions, and changes records
 * after the last test. Two records of the train must stay in step: the marks in fixed columns of
 * its line, and the track's Occupants text, where one character holds the train's place among the
 * vehicles beside it. After a change the commands replan the run, look at signals again or redraw
 * the track, as far as the change calls for it.
 */
#include "sim/TrainCommands.h"

#include <string>
#include <string_view>

#include "core/Cp1250.h"
#include "core/ElementCode.h"
#include "core/Minutes.h"
#include "core/TextFields.h"
#include "data/Journal.h"
#include "data/Occupancy.h"
#include "panel/MessageAreas.h"
#include "panel/NumberBoxes.h"
#include "panel/TrackDrawing.h"
#include "sim/Coupling.h"
#include "sim/PendingStops.h"
#include "sim/Running.h"
#include "sim/Scoring.h"
#include "sim/Stops.h"
#include "sim/Trains.h"
#include "timetable/TimetableLine.h"
#include "world/World.h"

namespace verno {
namespace {

inline constexpr std::size_t kSavedSpeedColumn = 6;  // the maximum speed before a reversal, as a code
inline constexpr std::string_view kPushedSpeed = "08";
inline constexpr char kBankerRuns = '1';       // column 22: runs with a banker
inline constexpr char kBankerAnnounced = '0';  // column 22: its banker's detachment announced
inline constexpr char kNoLocomotive = 'O';     // column 29
inline constexpr char kLocoDone = 'P';         // column 29: a locomotive came off, the rest stays
inline constexpr char kStandingState = 'F';    // column 28
inline constexpr char kCountdownNotStarted = 'Z';
inline constexpr char kWaived = '!';
inline constexpr std::string_view kTakenOffLoco = "*=OPER.";
inline constexpr int kBankerLength = 2;  // tens of metres the banker takes from the train
inline constexpr int kBankerShortensAbove = 11;
inline constexpr std::size_t kLocoNumberColumn = kNextNumberColumn;  // 39-43
inline constexpr std::size_t kPreviousNumberLast = kPreviousNumberColumn + kNumberWidth - 1;
inline constexpr int kEngineDraws = 11;                 // a light engine away from home: a draw of 0..10
inline constexpr int kEngineDrawAbove = 5;              // above this it may go to shunting
inline constexpr std::int32_t kParkedLongStand = 1400;  // tenths: stood this long, a short dwell
inline constexpr std::uint16_t kParkedShortDwell = 400;
inline constexpr std::int32_t kParkedFullDwell = 1800;
inline constexpr std::int32_t kUnparkedArrival = 10;
inline constexpr std::uint16_t kUnparkedDwell = 400;
inline constexpr std::int32_t kUnparkedDwellSpread = 150;
inline constexpr std::size_t kHhmmLength = 4;
inline constexpr std::string_view kPassengerBelow = "30000";
inline constexpr int kPassengerRestartMinutes = 5;
inline constexpr int kOtherRestartMinutes = 3;
// Bits of a section's Flags that keep a standing train from being changed.
inline constexpr std::uint16_t kSectionInRouteOrShunt = kSectionWhiteOnce | kSectionGreenSeen;

// What a command works on: the track, its section and its train.
struct Standing {
  StationTrack* track = nullptr;
  TrackSection* section = nullptr;
  std::uint16_t train = 0;

  // Occupied leaves the train index out because a track with a parked train has TrainIndex 0, and
  // UnparkTrain must still accept it.
  bool Stands() const { return train != 0 && section != nullptr && section->State == Colour::Occupied; }
  bool Occupied() const { return section != nullptr && section->State == Colour::Occupied; }
  bool SectionHas(std::uint16_t flags) const { return section != nullptr && (section->Flags & flags) != 0; }
};

// An unknown track gives an empty result, and a track without a section leaves section null, so
// test it before using a pointer. The train index is a copy and stays usable after a command has
// set TrainIndex to 0.
Standing StandingOn(World& world, std::uint16_t track) {
  Standing s;
  LayoutState& g = world.layout;
  if (!g.StationTracks.Has(track)) return s;
  s.track = &g.StationTracks[track];
  if (const std::uint16_t c = SectionOfStationTrack(g, *s.track); c != 0) s.section = &g.TrackSections[c];
  s.train = s.track->TrainIndex;
  return s;
}

TrainRecord& Record(World& world, std::uint16_t train) {
  return world.trains.TrainTable[train];
}
char Col(World& world, std::uint16_t train, std::size_t column) {
  return Column(Record(world, train).Line, column);
}
void SetCol(World& world, std::uint16_t train, std::size_t column, char c) {
  TrainRecord& r = Record(world, train);
  std::string line = r.Line.Str();
  SetColumn(line, column, c);
  r.Line = line;
}

bool JustArrived(const World& world, const StationTrack& t) {
  return world.clock.SimTime - t.ArrivedAt < kSettleTime;
}

void Refuse(World& world, std::string_view text) {
  WriteMessage(world, text);
}
void RefuseWrongCommand(World& world) {
  Refuse(world, "CHYBNÝ PŘÍKAZ"_cz);
}
void RefuseUntilStopped(World& world) {
  Refuse(world, "VYČKEJTE ZASTAVENÍ VLAKU."_cz);
}

// A case of the penalty catalogue booked for the train's command.
void Charge(World& world, Platform& platform, PenaltyCase id, std::uint16_t train) {
  PenaltyFacts facts;
  facts.train = train;
  BookPenalty(world, platform, id, facts);
}

// An entry put beside the train's place: after it for direction 'S', before it for 'L'.
void PutBesideTrain(StationTrack& t, std::string_view entry, char direction) {
  // Positions count from 1, and 0 means the track has no train place. With the place at 3, an 'S'
  // train gets the entry at 4; otherwise the entry goes in at 3 and pushes the place to the right,
  // so a position found before this call may be out of date after it.
  const std::size_t at = t.Occupants.Pos(kTrainPlaceText);
  if (at == 0) return;
  t.Occupants.Insert(entry, direction == 'S' ? at + 1 : at);
}

// A locomotive comes off the train: one traction unit fewer, the train marked as standing
// without it or with the rest, the locomotive left on the track. A train that keeps a locomotive
// and was counting down may leave now: the track's departure time becomes the current time.
void TakeOffLoco(World& world, std::uint16_t train, StationTrack& t) {
  TrainRecord& r = Record(world, train);
  // The count is unsigned and would wrap below 0; both callers ask for more than one locomotive
  // first.
  --r.LocoCount;
  // Read before it is overwritten: a blank or '1' to '3' lets a train with a locomotive left go
  // now, while another mark, such as the 'Z' set by UnparkTrain, keeps both mark and departure
  // time.
  const char countdown = Col(world, train, kCountdownColumn);
  if (r.LocoCount == 0) {
    SetCol(world, train, kCountdownColumn, kNoLocomotive);
  } else if (countdown == ' ' || (countdown >= '1' && countdown <= '3')) {
    t.DepartureTime = world.clock.StartTimeText;
    SetCol(world, train, kCountdownColumn, kLocoDone);
  }
  SetCol(world, train, kStandStateColumn, kStandingState);
  PutBesideTrain(t, kTakenOffLoco, Col(world, train, kDirectionColumn));
}

// The number of the train's locomotive, "?????" when the line does not say.
std::string LocoNumber(World& world, std::uint16_t train) {
  const std::string_view line = Record(world, train).Line.View();
  // A number is right-aligned in this field, so its last column alone tells whether the field is
  // filled. If not, columns 39-43 are read instead.
  const std::size_t from =
      Column(line, kPreviousNumberLast) != ' ' ? kPreviousNumberColumn : kLocoNumberColumn;
  const std::string number = Columns(line, from, kNumberWidth);
  return Trim(number).empty() ? std::string(kUnknownVehicleNumber) : number;
}

// The last station the train still has to reach on its route.
char LastRouteStation(World& world, std::uint16_t train) {
  const std::string_view line = Record(world, train).Line.View();
  char last = ' ';
  // Steps from group to group, because the two characters behind a letter are minute codes, and
  // code 65 would read as 'A'. Passed stations carry 'Z' (see MarkRouteOf), so Z, B, C gives 'C';
  // with nothing left the result is a blank.
  for (std::size_t p = kRouteColumn; p <= line.size(); p += kPackedGroupLength)
    if (IsStationLetter(line[p - 1]) && line[p - 1] != 'Z') last = line[p - 1];
  return last;
}

// Train routes out of the track that a train had already entered go back to the train running,
// which looks at them again for the train as it is now.
void HandBackEnteredRoutes(World& world, std::uint16_t track) {
  const LayoutState& g = world.layout;
  const ElementCode code = MakeCode(kStationTrackKind, track);
  for (std::uint16_t i = 1; i <= g.MainSignalCount(); ++i) {
    const MainSignal& m = g.MainSignals[i];
    if (m.Neighbours[NeighbourSlot(m.Flags, kPairFirst)] != code || m.State != Colour::Proceed) continue;
    // A link may yield a slot outside the table; the range test keeps SlotUse from being written
    // out of bounds.
    const std::size_t slot = LinkSlot(m.RouteLink);
    if (slot >= 1 && slot <= TrainRouteTable::kSlots) world.routes.V.SlotUse[slot] = 0;
  }
}

// A train brought back into service: its delay taken from the timetable when none is recorded,
// and the earliest departure a few minutes from now unless the timetable's is later.
void RescheduleDeparture(World& world, std::uint16_t train, StationTrack& t) {
  TrainRecord& r = Record(world, train);
  const std::string now = world.clock.StartTimeText.Str();
  const std::string scheduled = ScheduledTime(world, train, t.Name.At(1), ScheduledAt::Departure);
  // ScheduledTime can return an empty text as well as kNoScheduledTime, and the minute arithmetic
  // below can use neither.
  const bool timed = scheduled.size() == kHhmmLength && scheduled != kNoScheduledTime;
  if (timed && r.DelayMinutes == kNoDelay) {
    if (const int delay = MinutesBetween(scheduled, now); delay > 0) r.DelayMinutes = r.EntryDelay = delay;
  }
  // Brought back at 1200, a train below 30000 may leave at 1205 at the earliest. A timetable
  // departure of 1210 is later and wins; one of 1150 gives way to 1205 and, with no delay
  // recorded, sets the delay to 10.
  const int wait =
      NumberBelow(world, train, kPassengerBelow) ? kPassengerRestartMinutes : kOtherRestartMinutes;
  const std::string earliest = AddMinutes(now, wait);
  t.DepartureTime = timed && MinutesBetween(earliest, scheduled) > 0 ? scheduled : earliest;
}

std::uint16_t ParkedTrainIndex(std::string_view digits) {
  // The digits are an index into the train table, as ParkTrain writes them, not a train number.
  return static_cast<std::uint16_t>(ParseNumber(digits));
}

}  // namespace

void ReverseDirection(std::string& line) {
  SetColumn(line, kDirectionColumn, Column(line, kDirectionColumn) == 'L' ? 'S' : 'L');
  if (Column(line, kSpecialMarkColumn) == kBankerRuns) return;
  const bool keepsSpeed = Column(line, kCategoryColumn) == 'M' || Column(line, kNumberColumn) == '7';
  if (Column(line, kPushedColumn) == '1') {
    if (!keepsSpeed) {
      // The character's code is the speed itself, so code 12 comes back as "12". Without the
      // unsigned type, codes above 127 would turn negative and be clamped to 0.
      const auto saved = static_cast<unsigned char>(Column(line, kSavedSpeedColumn));
      SetColumns(line, kMaxSpeedColumn, TwoCharacterNumber(saved));
      SetColumn(line, kSavedSpeedColumn, ' ');
    }
    SetColumn(line, kPushedColumn, ' ');
  } else if (keepsSpeed) {
    SetColumn(line, kPushedColumn, ' ');
  } else {
    // The speed is put aside before "08" replaces it, packed into one character because one column
    // is all it gets: "12" becomes code 12. The '1' in the pushed column tells the next reversal
    // to restore it.
    const int speed = ParseNumber(Trim(Columns(line, kMaxSpeedColumn, 2)));
    SetColumn(line, kSavedSpeedColumn, static_cast<char>(speed));
    SetColumns(line, kMaxSpeedColumn, kPushedSpeed);
    SetColumn(line, kPushedColumn, '1');
  }
}

void ReverseTrain(World& world, Platform& platform, std::uint16_t track) {
  const Standing s = StandingOn(world, track);
  if (!s.Stands()) return;
  if (s.SectionHas(kSectionInRoutes) || JustArrived(world, *s.track)) return RefuseUntilStopped(world);
  if (Col(world, s.train, kCountdownColumn) == kNoLocomotive)
    return Refuse(world,
                  "VLAK " + TrainNumberText(world, s.train) + std::string(" NEMÁ PŘIVĚŠENOU LOKOMOTIVU"_cz));
  TrainRecord& r = Record(world, s.train);
  std::string line = r.Line.Str();
  ReverseDirection(line);
  r.Line = line;
  Charge(world, platform, PenaltyCase::TrainReversed, s.train);
  ShowTrainInfo(world, s.train);
}

void DetachLoco(World& world, Platform& /*platform*/, std::uint16_t track) {
  const Standing s = StandingOn(world, track);
  if (s.train == 0) return RefuseWrongCommand(world);
  if (s.SectionHas(kSectionGreenSeen) || JustArrived(world, *s.track)) return RefuseUntilStopped(world);
  const std::string_view line = Record(world, s.train).Line.View();
  const std::string category = Columns(line, kCategoryColumn, 2);
  // An 'M' train other than "Mn" with a single traction unit cannot be parted from it and gets its
  // own message; with two or more it passes on to the tests below.
  if (category[0] == 'M' && category != "Mn" && Record(world, s.train).LocoCount == 1)
    return Refuse(world, "UCELENÁ JEDNOTKA - PŘÍKAZ NESPLNĚN"_cz);
  if (Column(line, kCountdownColumn) == kNoLocomotive)
    return Refuse(world, "VLAK BEZ LOK. - PŘÍKAZ NESPLNĚN");
  if (Record(world, s.train).LocoCount <= 1) return Refuse(world, "PŘÍKAZ NESPLNĚN"_cz);
  // This rewrites the record that the view above points into, so that view must not be read from
  // here on.
  TakeOffLoco(world, s.train, *s.track);
  DrawNumberBox(world, track, s.track->BoxForeground, s.track->BoxBackground);
  HandBackEnteredRoutes(world, track);
  ReclearShuntSignal(world, track);
  ShowTrackInfo(world, track);
}

void AttachLoco(World& world, Platform& /*platform*/, std::uint16_t track) {
  const Standing s = StandingOn(world, track);
  if (!s.Stands() || s.SectionHas(kSectionInRouteOrShunt)) return RefuseWrongCommand(world);
  const std::string_view occupants = s.track->Occupants.View();
  const std::size_t at = TrainPlaceOf(occupants);
  if (at == 0) return RefuseWrongCommand(world);
  const bool left = Col(world, s.train, kDirectionColumn) == 'L';
  // The locomotive must stand directly ahead of the train: the entry before its place for 'L', the
  // one after it otherwise. The 0 stands for a place with no room for a whole entry before it.
  const std::size_t entry = left ? (at > kEntryLength ? at - kEntryLength : 0) : at + 1;
  if (EntryKindAt(occupants, entry) != EntryKind::LooseVehicle) return RefuseWrongCommand(world);
  if (Record(world, s.train).LocoCount > 1)
    return Refuse(world, "V ČELE VLAKU JIŽ VÍCE HN.VOZIDEL, PŘÍKAZ NESPLNĚN"_cz);
  const std::string_view vehicle = EntryNumber(occupants, entry);
  if (!LocoFits(Columns(Record(world, s.train).Line, kNumberColumn, kNumberWidth), vehicle, true))
    return RefuseWrongCommand(world);
  // Leaves an order in the flags; the locomotive count and the occupants stay as they are here.
  Record(world, s.train).TrainFlags |= kTrainLocoOrdered;
}

void DetachBanker(World& world, Platform& /*platform*/, std::uint16_t track) {
  const Standing s = StandingOn(world, track);
  if (!s.Stands()) return;
  // Collects the reasons against it across the signal walk, so one message comes out however many
  // signals match.
  bool refused = Col(world, s.train, kSpecialMarkColumn) != kBankerAnnounced;
  const ElementCode section = s.track->Neighbours[2];
  for (std::uint16_t i = 1; i <= world.layout.MainSignalCount(); ++i) {
    const MainSignal& m = world.layout.MainSignals[i];
    if (m.Neighbours[NeighbourSlot(m.Flags, kPairSecond)] != section) continue;
    if (m.State == Colour::Proceed || s.SectionHas(kSectionGreenSeen)) refused = true;
  }
  if (refused)
    return Refuse(
        world, "U VLAKU " + TrainNumberText(world, s.train) + std::string(" NENÍ MOŽNO ODVĚSIT POSTRK."_cz));
  // A length of 12 becomes 10, while 11 stays. Length and marks are written before PlanTrainRun,
  // so that the run is planned without the banker.
  if (TrainLength(world, s.train) > kBankerShortensAbove) SetTrainLength(world, s.train, -kBankerLength);
  SetCol(world, s.train, kStandStateColumn, kStandingState);
  SetCol(world, s.train, kCountdownColumn, '2');
  SetCol(world, s.train, kSpecialMarkColumn, ' ');
  s.track->DepartureTime = world.clock.StartTimeText;  // without its banker it may leave now
  PlanTrainRun(world, s.train);
  PutBesideTrain(*s.track, kUnknownVehicle, Col(world, s.train, kDirectionColumn));
  ReclearShuntSignal(world, track);
}

void EngineToShunting(World& world, Platform& /*platform*/, std::uint16_t track) {
  const Standing s = StandingOn(world, track);
  if (!s.Stands()) return;
  const bool atHome = LastRouteStation(world, s.train) == s.track->Name.At(1);
  // Away from its last station a draw of 6 to 10 out of 0 to 10 allows the change, 5 chances in
  // 11. The tests before it short-circuit, so a random number is used up just when it decides.
  const bool allowed = Col(world, s.train, kNumberColumn) == '7' &&
                       (atHome || world.random.Below(kEngineDraws) > kEngineDrawAbove);
  if (!allowed)
    return Refuse(world, "U VLAKU " + TrainNumberText(world, s.train) + std::string(" NENÍ ZMĚNA MOŽNÁ."_cz));
  // The spare locomotive goes first, since it is placed beside the train's place, which is then
  // looked up afresh because the insertion may have moved it.
  if (Record(world, s.train).LocoCount > 1) TakeOffLoco(world, s.train, *s.track);
  BookTrain(world, s.train);
  const std::size_t at = s.track->Occupants.Pos(kTrainPlaceText);
  if (at != 0) {
    std::string occupants = s.track->Occupants.Str();
    occupants.replace(at - 1, 1, std::string(kLooseMark) + LocoNumber(world, s.train));
    s.track->Occupants = occupants;
  }
  // Comes after the booking and after LocoNumber has read the line. It frees the slot for a new
  // train, so the track's index must be dropped too, or it would point at that newcomer.
  ClearTrain(world, s.train);
  s.track->TrainIndex = 0;
  ReclearExitSignals(world, track);
  ReclearShuntSignal(world, track);
}

void WaiveDirectionCheck(World& world, Platform& platform, std::uint16_t track) {
  const Standing s = StandingOn(world, track);
  // A mark already in the column ends the command here, so repeating it books no second penalty.
  if (!s.Stands() || Col(world, s.train, kWaiverColumn) != ' ') return;
  SetCol(world, s.train, kWaiverColumn, kWaived);
  Charge(world, platform, PenaltyCase::DirectionCheckWaived, s.train);
  ShowTrainInfo(world, s.train);
}

void ShortenTrain(World& world, Platform& platform, std::uint16_t track) {
  const Standing s = StandingOn(world, track);
  if (!s.Stands()) return;
  if (world.clock.SimTime < s.track->ArrivedAt + s.track->MinStand) return RefuseUntilStopped(world);
  const int room = s.section->Length;
  const int length = TrainLength(world, s.train);
  // The train is to be at least 2 shorter than its section. With a section of 20, a length of 18
  // is left alone without penalty, while 19 and 25 both become 18.
  if (length < room - 1) return;
  SetTrainLength(world, s.train, room - 2 - length);
  // Read back rather than computed, because SetTrainLength does not go below 2.
  s.track->OccupiedLength = TrainLength(world, s.train);
  PlanTrainRun(world, s.train);
  SetRouteLengthOver(world, SectionOfStationTrack(world.layout, *s.track), TrainLength(world, s.train));
  Charge(world, platform, PenaltyCase::EmergencyShortening, s.train);
}

void ParkTrain(World& world, Platform& /*platform*/, std::uint16_t track) {
  const Standing s = StandingOn(world, track);
  const std::size_t at = s.track != nullptr ? s.track->Occupants.Pos(kTrainPlaceText) : 0;
  if (!s.Stands() || s.SectionHas(kSectionInRoutes) || at == 0 ||
      Col(world, s.train, kCountdownColumn) == kNoLocomotive ||
      (Record(world, s.train).TrainFlags & kTrainInService) == 0)
    return RefuseWrongCommand(world);
  ReclearShuntSignal(world, track);
  std::string occupants = s.track->Occupants.Str();
  // The place character becomes a mark with the table index in fixed width. The record stays in
  // the table, and UnparkTrain finds it again through this entry.
  occupants.replace(at - 1, 1, std::string(kParkedMark) + ZeroPadded(s.train, kEntryNumberWidth));
  s.track->Occupants = occupants;
  s.track->TrainIndex = 0;
  s.track->ExpectedTrain = 0;
  const std::int32_t now = world.clock.SimTime;
  const std::int32_t stood = now - s.track->ArrivedAt;
  s.track->ArrivedAt = now;
  // Time already stood counts: after 600 tenths, 1200 remain of the 1800; after 1399, 401; from
  // 1400 on it is 400. The difference therefore fits the 16-bit field.
  s.track->MinStand =
      stood >= kParkedLongStand ? kParkedShortDwell : static_cast<std::uint16_t>(kParkedFullDwell - stood);
  RedrawTrackSection(world, SectionOfStationTrack(world.layout, *s.track), Colour::Occupied);
  DrawNumberBox(world, track, Colour::Occupied, Colour::Background);  // occupied, no train of its own
  ReclearShuntSignal(world, track);
  Record(world, s.train).TrainFlags |= kTrainCommandMark;
}

void UnparkTrain(World& world, Platform& /*platform*/, std::uint16_t track) {
  const Standing s = StandingOn(world, track);
  const std::size_t at = s.track != nullptr ? s.track->Occupants.Pos(kParkedMark) : 0;
  if (!s.Occupied() || s.SectionHas(kSectionInRoutes) || at == 0) return RefuseWrongCommand(world);
  std::string occupants = s.track->Occupants.Str();
  const std::uint16_t train =
      ParkedTrainIndex(occupants.substr(at - 1 + kParkedMark.size(), kEntryNumberWidth));
  // The index was read from text, so the slot must exist and hold a line before the track is
  // changed.
  if (!world.trains.TrainTable.Has(train) || Record(world, train).Line.Empty())
    return RefuseWrongCommand(world);
  occupants.replace(at - 1, kEntryLength, std::string(1, kTrainPlace));
  s.track->Occupants = occupants;
  s.track->TrainIndex = train;
  s.track->ExpectedTrain = train;
  SetCol(world, train, kStandStateColumn, kStandingState);
  SetCol(world, train, kCountdownColumn, kCountdownNotStarted);
  TrainRecord& r = Record(world, train);
  r.StationLetter = s.track->Name.At(1);
  r.Location = MakeCode(kStationTrackKind, track);
  r.TrainFlags &= ~kTrainCommandMark;
  // Set near the start of the clock, not to the present, so JustArrived is false once SimTime
  // reaches 360. MinStand counts from this same value.
  s.track->ArrivedAt = kUnparkedArrival;
  s.track->MinStand = static_cast<std::uint16_t>(kUnparkedDwell + world.random.Below(kUnparkedDwellSpread));
  RescheduleDeparture(world, train, *s.track);
  DrawNumberBox(world, track, Colour::Occupied, Colour::NumberBoxBackground);  // standing, as after arrival
  PlanTrainRun(world, train);
  ReclearExitSignals(world, track);
}

}  // namespace verno

/*
 * Keeps the dispatcher's score, the penalties behind it and the train delays that some penalties
 * are measured from. A penalty takes its row from a fixed catalogue, which decides the points, the
 * message, the journal text and whether the train or the total score pays. A train pays from its
 * PointsLeft, which reach the total only when BookTrain adds them, so its penalties have to be
 * booked before that call; the other cases change the total at once. DepartureDelay and
 * MinuteDelayRefresh keep DelayMinutes up to date, and the reporting functions charge its growth
 * over EntryDelay.
 */
#include "sim/Scoring.h"

#include <algorithm>
#include <array>

#include "core/Cp1250.h"
#include "core/Minutes.h"
#include "core/TextFields.h"
#include "data/Journal.h"
#include "panel/MessageAreas.h"
#include "screen/Palette.h"
#include "screen/Sound.h"
#include "sim/Trains.h"
#include "timetable/TimetableLine.h"
#include "world/World.h"

namespace verno {
namespace {

// Passenger trains are numbered below this (compared as text); only they pay for delays.
constexpr std::string_view kFirstOtherNumber = "30000";
// Times above this (compared as text) are no timetable times: their trains get no departure delay.
constexpr std::string_view kLastTimetableTime = "2400";
// A standing train's delay follows its lateness only while that grows by less than this.
constexpr std::int32_t kLargestDelayStep = 180;
// A delay gained of at most this many minutes costs nothing.
constexpr std::int32_t kForgivenDelayGain = 1;
// The exit books the delay gained only when it is more than this many minutes.
constexpr std::int32_t kExitDelayMargin = 2;

using enum PenaltyCase;
using enum BookedOn;
using enum Amount;

// The catalogue, one row per case in the order of PenaltyCase.
constexpr std::array<PenaltyRule, 12> kCatalogue = {{
    {DepartureWithoutRoute, Train, Unit, 0, "VL.{n} NEMÁ POSTAVENU JÍZDNÍ CESTU."_cz,
     "ST.{stn},NAV.{sig} NA STUJ PRO VL.{n}. (-{p} b.)", kPenaltySound, "vlak k odjezdu bez jízdní cesty"_cz},
    {SignalAtStopOnLine, Train, Unit, 0, "VL.{n} NEMÁ POSTAVENU JÍZDNÍ CESTU."_cz,
     "ST.{stn},NAV.{sig} NA STUJ PRO VL.{n}. (-{p} b.)",
     kPenaltySound | kPenaltyIfWarnings | kPenaltyQuietWhenFree, "vlak z trati u návěstidla stůj"_cz},
    {DelayIncrease, Train, PerMinute, 0, "", "U VL.{n} SE V OBLASTI ZVYSILO ZPOZDENI O {d} MIN. (-{p} b.)", 0,
     "nárůst zpoždění v oblasti"_cz},
    {NoPlatform, Train, TwoUnits, 0, "VL.{n} VJEL NA KOLEJ BEZ NÁSTUPIŠTĚ."_cz,
     "VL.{n} VJEL VE ST.{stn} NA KOLEJ BEZ NASTUPISTE. (-{p} b.)", kPenaltySound,
     "zastavení na koleji bez nástupiště"_cz},
    {PlatformTaken, Train, TwoUnits, 0, "VL.{n} NEMÁ VOLNÉ NÁSTUPIŠTĚ."_cz,
     "VE ST.{stn} OBSAZENE NASTUPISTE U VL.{n}. (-{p} b.)", kPenaltySound, "obsazené nástupiště"_cz},
    {BoardingEndangered, Train, TwoUnits, 0, "OHROŽEN NÁSTUP U VL.{n}."_cz,
     "VE ST.{stn} OHROZEN NASTUP U VL.{n} (-{p} b.)", 0, "ohrožený nástup"_cz},
    {WrongLineTrack, Train, TwoUnits, 0, "VL.{n} ODJEL NA CHYBNOU TRAŤOVOU KOLEJ."_cz,
     "VL.{n} ODJEL ZE ST.{stn} NA CHYBNOU TRATOVOU KOLEJ. (-{p} b.)", 0,
     "odjezd na chybnou traťovou kolej"_cz},
    {EmergencyShortening, Score, Fixed, -20, "NOUZOVĚ ZKRÁCEN VL.{n}."_cz,
     "NOUZOVE ZKRACEN VL.{n}. (-{p} b.)", 0, "nouzové zkrácení vlaku"_cz},
    {ClosureNotStarted, Score, Fixed, -20, "POŽADOVANÁ VÝLUKA {trk} NEBYLA ZAHÁJENA."_cz,
     "POZADOVANA VYLUKA {trk} NEBYLA ZAHAJENA (-{p} b.).", 0, "nezahájená požadovaná výluka"_cz},
    {DirectionCheckWaived, Score, Fixed, -20, "ZRUŠENA KONTROLA SMĚRU U VL.{n}."_cz,
     "ZRUSENA KONTROLA SMERU U VL.{n}. (-{p} b.)", 0, "zrušená kontrola směru"_cz},
    // The command shows the train's information line instead of a message.
    {TrainReversed, Score, Fixed, -25, "", "ZMENA SMERU U VL.{n}. (-{p} b.)", 0, "změna směru vlaku"_cz},
    {ClosureGranted, Score, Fixed, 50, "", "", 0, "povolená výluka traťové koleje"_cz},
}};

// RuleOf uses the case's number directly as the row index, so a row out of place would charge the
// wrong points under the wrong text. This check turns that into a build error.
constexpr bool CatalogueInOrder() {
  for (std::size_t i = 0; i < kCatalogue.size(); ++i)
    if (static_cast<std::size_t>(kCatalogue[i].id) != i) return false;
  return true;
}
static_assert(CatalogueInOrder(), "one catalogue row per case, in the order of PenaltyCase");

// Empty for a blank, a character that is no station letter or a station not in the layout; the
// {stn} field then simply vanishes from the text.
std::string_view ShortName(const World& world, char letter) {
  if (!IsStationLetter(letter) || !world.layout.Stations.Has(StationIndex(letter))) return {};
  return Trim(world.layout.Stations[StationIndex(letter)].ShortName.View());
}

// The fields of a catalogue text filled in.
std::string Fill(std::string_view text,
                 const std::array<std::pair<std::string_view, std::string>, 6>& fields) {
  std::string out;
  while (!text.empty()) {
    const std::size_t open = text.find('{');
    const std::size_t close = open == std::string_view::npos ? open : text.find('}', open);
    // Without a complete {...} ahead, the rest is copied as it stands, a lone opening brace
    // included.
    if (close == std::string_view::npos) {
      out += text;
      break;
    }
    out += text.substr(0, open);
    const std::string_view key = text.substr(open + 1, close - open - 1);
    // An unknown key adds nothing, so the field disappears. Inserted values are not searched
    // again: "VL.{n} X" with n = 1234 gives "VL.", then "1234", then " X".
    for (const auto& [name, value] : fields)
      if (name == key) out += value;
    text.remove_prefix(close + 1);
  }
  return out;
}

std::string NumberOf(const TrainRecord& r) {
  return std::string(Trim(Columns(r.Line, kNumberColumn, kNumberWidth)));
}

// The columns are compared untrimmed, because a leading blank sorts below the digits: " 9501" is
// below "30000", whereas the trimmed "9501" would sort above it.
bool PassengerNumber(const TrainRecord& r) {
  return Columns(r.Line, kNumberColumn, kNumberWidth) < kFirstOtherNumber;
}

// d minutes gained in the area cost d x C[class] when d is more than a minute.
void BookDelayGain(World& world, Platform& platform, std::uint16_t train, std::int32_t gained) {
  // The forgiven minute is a threshold, not a deduction: a gain of 1 is free, a gain of 2 at a
  // rate of 3 costs 6. A class with rate 0 is stopped here, since BookPenalty would still write a
  // journal line and an entry for 0 points.
  if (gained > kForgivenDelayGain && DelayRate(TrainClass(world.trains.TrainTable[train].Line)) > 0)
    BookPenalty(world, platform, DelayIncrease,
                PenaltyFacts{.train = train, .signalName = {}, .trackName = {}, .minutes = gained});
}

// The kNoDelay marker must not reach the shift record as if it were a number of minutes.
std::int32_t RecordedDelay(std::int32_t delay) {
  return delay == kNoDelay ? 0 : delay;
}

}  // namespace

// The points left stop at 0: with 5 left, a penalty of 8 leaves 0 and the other 3 are not carried
// over to the total score.
void Penalize(World& world, std::uint16_t train, std::int32_t points) {
  TrainRecord& r = world.trains.TrainTable[train];
  r.PointsLeft = std::max(0, r.PointsLeft - points);
}

void AdjustScore(World& world, std::int32_t points) {
  world.trains.ScoreObtained = std::max(0, world.trains.ScoreObtained + points);
  DrawScore(world);
}

void BookTrain(World& world, std::uint16_t train) {
  const TrainRecord& r = world.trains.TrainTable[train];
  world.trains.ScorePossible += CategoryPoints(TrainClass(r.Line));
  world.trains.ScoreObtained += r.PointsLeft;
  DrawScore(world);

  ShiftRecord& shift = world.trains.shift;
  const std::string number = NumberOf(r);
  // Only the latest booking is compared, by number and simulation time. The totals above have
  // already grown by then, so a train with 10 points left that is booked twice adds 20 to the
  // score and appears as one row with Times raised and 20 points.
  if (!shift.Bookings.empty() && shift.Bookings.back().Train == number &&
      shift.Bookings.back().SimTime == world.clock.SimTime) {
    // Booked again at once: a train with an extraordinary consignment counts twice.
    ++shift.Bookings.back().Times;
    shift.Bookings.back().Points += r.PointsLeft;
    return;
  }
  TrainBooking b;
  b.Train = number;
  if (train < shift.EnteredAt.size()) b.EnteredAt = shift.EnteredAt[train];
  b.LeftAt = world.clock.SimTimeText;
  b.DelayIn = RecordedDelay(r.EntryDelay);
  b.DelayOut = RecordedDelay(r.DelayMinutes);
  b.Points = r.PointsLeft;
  b.SimTime = world.clock.SimTime;
  shift.Bookings.push_back(b);
}

std::span<const PenaltyRule> PenaltyCatalogue() {
  return kCatalogue;
}

const PenaltyRule& RuleOf(PenaltyCase id) {
  return kCatalogue[static_cast<std::size_t>(id)];
}

// Works out points and texts without changing the world. With no such train in the table an empty
// record stands in, so {n} comes out blank.
PenaltyTexts TextsOf(const World& world, PenaltyCase id, const PenaltyFacts& facts) {
  const PenaltyRule& rule = RuleOf(id);
  const bool named = world.trains.TrainTable.Has(facts.train);
  const TrainRecord none;
  const TrainRecord& r = named ? world.trains.TrainTable[facts.train] : none;
  const int trainClass = TrainClass(r.Line);

  PenaltyTexts t;
  switch (rule.amount) {
    case Unit:
      t.points = PenaltyUnit(trainClass);
      break;
    case TwoUnits:
      t.points = 2 * PenaltyUnit(trainClass);
      break;
    case PerMinute:
      t.points = facts.minutes * DelayRate(trainClass);
      break;
    case Fixed:
      // Points here are a cost, so the catalogue's sign is turned: -20 becomes a cost of 20, and
      // the granted closure's +50 becomes -50, which BookPenalty turns back into a gain.
      t.points = -rule.fixedPoints;
      break;
  }
  // The first character of the signal's name is left out. The test for an empty name is needed
  // because substr(1) on an empty view throws.
  const std::string_view signal = facts.signalName.empty() ? facts.signalName : facts.signalName.substr(1);
  const std::array<std::pair<std::string_view, std::string>, 6> fields = {{
      {"n", NumberOf(r)},
      {"p", std::to_string(t.points)},
      {"stn", std::string(ShortName(world, facts.station))},
      {"sig", std::string(signal)},
      {"trk", std::string(facts.trackName)},
      {"d", std::to_string(facts.minutes)},
  }};
  t.screen = Fill(rule.screen, fields);
  t.journal = Fill(rule.journal, fields);
  return t;
}

std::int32_t BookPenalty(World& world, Platform& platform, PenaltyCase id, const PenaltyFacts& facts) {
  const PenaltyRule& rule = RuleOf(id);
  const PenaltyTexts t = TextsOf(world, id, facts);
  // The warnings setting silences only the message and its sound, and only for rows with that
  // flag; the points are charged either way.
  if (!t.screen.empty() && ((rule.flags & kPenaltyIfWarnings) == 0 || world.settings.WarningsOn == 1)) {
    WriteMessage(world, t.screen);
    if ((rule.flags & kPenaltySound) != 0) PlaySound(world, platform, Sound::Warning);
  }
  // Placed after the message on purpose of order: a train whose class costs nothing still raises
  // the warning, but leaves no journal line and no entry.
  if ((rule.flags & kPenaltyQuietWhenFree) != 0 && t.points == 0) return 0;

  if (rule.on == Train) {
    if (world.trains.TrainTable.Has(facts.train)) Penalize(world, facts.train, t.points);
  } else {
    AdjustScore(world, -t.points);
  }
  if (!t.journal.empty()) JournalWrite(world, t.journal, true);

  PenaltyEntry e;
  e.SimTime = world.clock.SimTime;
  e.Clock = world.clock.SimTimeText;
  if (world.trains.TrainTable.Has(facts.train)) e.Train = NumberOf(world.trains.TrainTable[facts.train]);
  e.Reason = id;
  // The full price is recorded, even where the floor at 0 in Penalize or AdjustScore took less.
  e.ScoreChange = -t.points;
  world.trains.shift.Penalties.push_back(e);
  return t.points;
}

// EntryDelay stays as it was, so a second call with the same delay charges the same gain again.
void ReportDelayIncrease(World& world, Platform& platform, std::uint16_t train, std::int32_t delay) {
  const TrainRecord& r = world.trains.TrainTable[train];
  if (!PassengerNumber(r) || delay <= 0 || r.EntryDelay == kNoDelay) return;
  BookDelayGain(world, platform, train, delay - r.EntryDelay);
}

void ReportExitDelay(World& world, Platform& platform, std::uint16_t train) {
  const TrainRecord& r = world.trains.TrainTable[train];
  // At the exit a gain of 2 minutes is still free, though BookDelayGain alone would charge it; a
  // gain of 3 is charged in full. A train without an entry delay is turned away in
  // ReportDelayIncrease.
  if (r.DelayMinutes - r.EntryDelay > kExitDelayMargin)
    ReportDelayIncrease(world, platform, train, r.DelayMinutes);
}

// The gain is booked before Renumber because the penalty texts read the number from the train's
// line. With an entry delay of 2 and a delay of 8, 6 minutes are charged and EntryDelay becomes 8,
// so leaving at 9 costs nothing more. While a situation is loading, only the renumbering happens.
void ReportAndRenumber(World& world, Platform& platform, std::uint16_t train) {
  TrainRecord& r = world.trains.TrainTable[train];
  const std::string next = Columns(r.Line, kNextNumberColumn, kNumberWidth);
  if (!world.trains.SituationLoading && PassengerNumber(r) && r.DelayMinutes > 0 &&
      next != Columns(r.Line, kNumberColumn, kNumberWidth)) {
    if (r.EntryDelay != kNoDelay) BookDelayGain(world, platform, train, r.DelayMinutes - r.EntryDelay);
    r.EntryDelay = r.DelayMinutes;  // the continuing train is measured from here
  }
  if (!Trim(next).empty()) Renumber(world, train);
}

void MinuteDelayRefresh(World& world) {
  LayoutState& layout = world.layout;
  for (const TrackAndSection& ts : layout.index.stationTrackSections) {
    const StationTrack& track = layout.StationTracks[ts.track];
    const std::uint16_t k = track.TrainIndex;
    if ((track.PlatformFlags & kTrackTrainsStop) == 0 || !world.trains.TrainTable.Has(k)) continue;
    if (layout.TrackSections[ts.section].State != Colour::Occupied) continue;
    TrainRecord& r = world.trains.TrainTable[k];
    if (r.Line.Empty() || Column(r.Line, kTimeColumn) == '9') continue;
    // The marker is replaced before the comparison below, and stays replaced even if the train has
    // no scheduled departure here.
    if (r.DelayMinutes == kNoDelay) r.DelayMinutes = 0;
    const std::string departure = ScheduledTime(world, k, track.Name.At(1), ScheduledAt::Departure);
    if (departure.empty() || departure == kNoScheduledTime) continue;
    const std::int32_t late = MinutesBetween(departure, world.clock.StartTimeText.View());
    const std::int32_t now = std::max(0, r.DelayMinutes);
    // The delay only rises here: from 5, a lateness of 7 gives 7, while 4 leaves 5. A jump of 180
    // minutes or more is ignored.
    if (late >= 1 && late > now && late - now < kLargestDelayStep) r.DelayMinutes = late;
  }
}

void DepartureDelay(World& world, std::uint16_t train, char station) {
  TrainRecord& r = world.trains.TrainTable[train];
  if (Columns(r.Line, kTimeColumn, 4) > kLastTimetableTime) return;
  std::string departure = ScheduledTime(world, train, station, ScheduledAt::Departure);
  // Without a scheduled departure the present time takes its place, so the train counts as leaving
  // on time.
  if (departure.empty() || departure == kNoScheduledTime) departure = world.clock.StartTimeText.Str();
  r.DelayMinutes = MinutesBetween(departure, world.clock.StartTimeText.View());
  // Only the first departure sets the entry delay; later ones leave it as the base for the gain.
  // The floor at 0 follows the copy because an early departure may be negative: from -3 the base
  // becomes 0, and a later delay of 2 counts as a gain of 2, not 5.
  if (r.EntryDelay == kNoDelay) r.EntryDelay = r.DelayMinutes;
  if (r.EntryDelay < 0) r.EntryDelay = 0;
}

}  // namespace verno

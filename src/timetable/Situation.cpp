#include "timetable/Situation.h"

#include <algorithm>
#include <string>

#include "core/Cp1250.h"
#include "core/ElementCode.h"
#include "core/Files.h"
#include "core/Minutes.h"
#include "core/TextFields.h"
#include "data/Journal.h"
#include "data/Occupancy.h"
#include "panel/NumberBoxes.h"
#include "panel/TrackDrawing.h"
#include "screen/Palette.h"
#include "sim/Stops.h"
#include "sim/Trains.h"
#include "timetable/PendingSituation.h"
#include "timetable/SituationFile.h"
#include "timetable/Timetable.h"
#include "timetable/TimetableFaults.h"
#include "timetable/TimetableLine.h"
#include "world/World.h"

namespace verno {
namespace {

// What a placed track holds at the start.
constexpr std::int32_t kPlacedArrivedAt = 10;
constexpr std::uint16_t kVehicleMinStand = 100;
constexpr std::uint16_t kTrainMinStand = 400;
constexpr std::int32_t kTrainMinStandSpread = 150;  // a random 0..149 more
constexpr std::uint16_t kBoundaryVehicleTime =
    250;                                      // a boundary track's u16 field for what the file puts there
constexpr std::uint16_t kAreaLocoTime = 100;  // ... and for the area's shunting locomotives
constexpr int kRepairWagonClearance = 5;      // tens of metres left free beside repair wagons
constexpr int kShortestTrain = 2;             // a train is not shortened below this length
constexpr char kStanding = 'F', kWithoutLoco = 'O';  // columns 28 and 29 of a train held for its turn
constexpr std::string_view kBlankNumber = "     ";

// Random draws of the additions: "stop := random 0..9 > f".
constexpr std::int32_t kDraws = 10;
constexpr int kHighestFrequency = 8;
constexpr std::int32_t kHour = 36000;                // tenths of a second
constexpr std::int32_t kLongestStationClosure = 10;  // hours
// A boundary track's vehicle numbers that need no timetable line (shunting locomotives, ...).
constexpr std::string_view kNumbersWithoutLine = "ZDO?";

// Automatic line closures.
constexpr std::uint16_t kLineNotClosable = 0x003E;  // DrawFlags: drawn with an arrow or a block box
constexpr std::int32_t kClosureLead = 15000;        // 25 minutes ahead ...
constexpr std::int32_t kClosureLeadStep = 3000;     // ... and 0, 5 or 10 minutes more
constexpr std::int32_t kClosureLeadSteps = 3;
constexpr std::int32_t kClosureHours = 4;        // one to four hours
constexpr std::int32_t kNextClosureGap = 24000;  // 40 minutes after the last closure ...
constexpr std::int32_t kNextClosureSpread = 60;  // ... and a random 0..59 minutes more

std::uint16_t SectionBeside(ElementCode slot2) {
  const SplitElement s = SplitCode(slot2);
  return s.kind == kTrackSectionKind ? s.index : 0;
}

void DrawOccupied(World& world, std::uint16_t section) {
  RedrawTrackSection(world, section, Colour::Occupied);
}

char Opposite(char direction) {
  return direction == 'S' ? 'L' : 'S';
}

template <class Track>
std::uint16_t TrackNamed(const LayoutArray<Track>& tracks, std::string_view name) {
  for (std::uint16_t i = 1; i <= tracks.Count(); ++i)
    if (tracks[i].Name.View() == name) return i;
  return 0;
}

// The delays of a train placed at a station that the timetable has left already: late by the
// time since its departure, or, without a next number, early or late against its arrival.
void DelaysAtStart(World& world, std::uint16_t train, char station, std::string_view start) {
  TrainRecord& r = world.trains.TrainTable[train];
  if (r.EntryDelay != kNoDelay) return;
  const std::string departure = ScheduledTime(world, train, station, ScheduledAt::Departure);
  const int d = ValidHhmm(departure) ? MinutesBetween(departure, start) : 0;
  if (d > 0) {
    r.EntryDelay = r.DelayMinutes = d;
    return;
  }
  if (!Trim(Columns(r.Line, kNextNumberColumn, kNumberWidth)).empty()) return;
  const std::string arrival = ScheduledTime(world, train, station, ScheduledAt::Arrival);
  if (ValidHhmm(arrival)) r.EntryDelay = r.DelayMinutes = MinutesBetween(arrival, start);
}

// A train whose turn station lies before the start continues under its next number at once.
void ContinueWhenTurnPassed(World& world, std::uint16_t train, char station, std::string_view start) {
  TrainRecord& r = world.trains.TrainTable[train];
  std::string line = r.Line.Str();
  const char turn = Column(line, kTurnStationColumn);
  if (turn == ' ') return;
  const std::string departure = ScheduledTime(world, train, turn, ScheduledAt::Departure);
  constexpr int kLongAgo = 100;  // minutes: more is taken for a time later in the day
  int d = ValidHhmm(departure) ? MinutesBetween(departure, start) : 1;
  if (ValidHhmm(departure) && d > kLongAgo && start < std::string_view(departure)) d = 0;
  const std::string next = Columns(line, kNextNumberColumn, kNumberWidth);
  if (d <= 0 || !TryParseNumber(next)) return;

  // The continuing train's own timetable line, where there is one: its times and its route on
  // from here, as a turn in the run gives it.
  if (Renumber(world, train)) line = r.Line.Str();
  SetColumns(line, kNumberColumn, next);
  SetColumns(line, kNextNumberColumn, kBlankNumber);
  SetColumns(line, kPreviousNumberColumn, kBlankNumber);
  const char newDirection = Column(line, kNewDirectionColumn);
  if (newDirection != ' ' && newDirection != Column(line, kDirectionColumn))
    SetColumn(line, kDirectionColumn, Opposite(Column(line, kDirectionColumn)));
  SetColumn(line, kTurnStationColumn, ' ');
  SetColumn(line, kStartStationColumn, station);
  // It stands for its departure here, as a train that has turned in the run does.
  SetColumn(line, kStandStateColumn, kStanding);
  r.Line = line;
}

// At its turn station the train waits for its turn without locomotive, unless the train that
// continues from it is due today and its number is free. True when it waits.
bool HoldForTurn(World& world, std::uint16_t track, std::uint16_t train, char station) {
  TrainRecord& r = world.trains.TrainTable[train];
  if (Column(r.Line, kTurnStationColumn) != station) return false;
  const std::string number = Columns(r.Line, kNumberColumn, kNumberWidth);
  if (pending::FollowOnTrain(world, number) >= 0 && !NumberInUse(world, number)) return false;
  std::string line = r.Line.Str();
  SetColumn(line, kStandStateColumn, kStanding);
  SetColumn(line, kCountdownColumn, kWithoutLoco);
  r.Line = line;
  r.LocoCount = 0;
  r.EntryDelay = r.DelayMinutes = 0;
  DrawNumberBox(world, track, Colour::Occupied, Colour::NumberBoxBackground);
  return true;
}

void PlaceVehicle(World& world, std::uint16_t e, const SituationEntry& entry) {
  const std::string line = FindTrainLine(world, entry.number);
  const char days = line.empty() ? ' ' : Column(line, kDayCodeColumn);
  if (!RunsOnDay(world.settings.DayOfWeek, days, DayCheck::OnDemandRuns)) return;
  StationTrack& t = world.layout.StationTracks[e];
  t.Occupants = entry.stored;
  t.ArrivedAt = kPlacedArrivedAt;
  t.OccupiedLength = EntriesLength(t.Occupants);
  t.MinStand = kVehicleMinStand;
  ClearNumberBox(world, e);
  DrawOccupied(world, SectionBeside(t.Neighbours[2]));
}

// The train of the entry from the timetable, when it runs today; 0 when it is not placed.
std::uint16_t CreateListedTrain(World& world, std::uint16_t section, std::string_view number) {
  const std::string line = FindTrainLine(world, number);
  if (line.empty()) return 0;
  const int i = FindTimedTrain(world, Columns(line, kNumberColumn, kNumberWidth));
  if (i <= 0 || world.timetable.TimedTrains[static_cast<std::size_t>(i)].RunsToday == 0) return 0;
  const std::uint16_t train = CreateTrain(world, line);
  if (train == 0) return 0;
  world.situation.PlacedTimedTrains.push_back(
      world.timetable.TimedTrains[static_cast<std::size_t>(i)].Number);
  // A train longer than its track is cut to fit it.
  const int length = TrainLength(world, train);
  const int room = world.layout.TrackSections.Has(section) ? world.layout.TrackSections[section].Length : 0;
  if (length > kShortestTrain && length >= room) SetTrainLength(world, train, room - kShortestTrain - length);
  return train;
}

void PlaceTrain(World& world, Platform& platform, std::uint16_t e, const SituationEntry& entry,
                std::string_view start) {
  StationTrack& t = world.layout.StationTracks[e];
  const std::uint16_t section = SectionBeside(t.Neighbours[2]);
  const std::uint16_t train = CreateListedTrain(world, section, entry.number);
  if (train == 0) return;
  TrainRecord& r = world.trains.TrainTable[train];
  const char station = t.Name.At(1);
  t.TrainIndex = t.ExpectedTrain = train;
  t.OccupiedLength = TrainLength(world, train);
  t.Occupants = kTrainPlaceText;
  t.ArrivedAt = kPlacedArrivedAt;
  t.MinStand = static_cast<std::uint16_t>(kTrainMinStand + world.random.Below(kTrainMinStandSpread));
  DrawOccupied(world, section);
  pending::UpdateSectionRouteState(world, section);
  r.StationLetter = station;
  r.Location = MakeCode(kStationTrackKind, e);

  DelaysAtStart(world, train, station, start);
  MarkRoute(world, train, station);
  ContinueWhenTurnPassed(world, train, station, start);
  if (entry.direction != ' ') {
    std::string line = r.Line.Str();
    SetColumn(line, kDirectionColumn, entry.direction);
    r.Line = line;
  }
  DelaysAtStart(world, train, station, start);

  DrawNumberBox(world, e, Colour::Occupied, Colour::Background);
  t.ArrivalTime = world.clock.StartTimeText;
  // A train held for its turn has had its arrival: placing it must not turn it at once.
  if (HoldForTurn(world, e, train, station)) world.trains.TrainTable[train].TrainFlags |= kTrainStanding;
  PlaceOnStationTrack(world, platform, e);
  if (!pending::InRouteSearchLists(world, Columns(r.Line, kNumberColumn, kNumberWidth)))
    pending::PlanTrainRoute(world, train);
}

// A train waiting on a boundary track at its turn station takes its new direction and number.
void TurnAtBoundary(std::string& line, char station, std::string_view number) {
  if (Column(line, kTurnStationColumn) != station) return;
  const char newDirection = Column(line, kNewDirectionColumn);
  if (newDirection > 'K' && newDirection != Column(line, kDirectionColumn)) {
    SetColumn(line, kDirectionColumn, newDirection);
    SetColumn(line, kTurnStationColumn, ' ');
  }
  const std::string next = Columns(line, kNextNumberColumn, kNumberWidth);
  if (IsDigit(Column(line, kNextNumberColumn + kNumberWidth - 1)) && next != number) {
    SetColumns(line, kNumberColumn, next);
    SetColumns(line, kNextNumberColumn, kBlankNumber);
    SetColumn(line, kTurnStationColumn, ' ');
    SetColumn(line, kNewDirectionColumn, ' ');
  }
}

void PlaceOnBoundary(World& world, std::uint16_t f, const SituationEntry& entry) {
  BoundaryTrack& b = world.layout.BoundaryTracks[f];
  const std::string number = PadLeft(Trim(Columns(entry.stored, 3, kNumberWidth)), kNumberWidth);
  const std::string line = FindTrainLine(world, number);
  const bool known = !line.empty() || number.find_first_of(kNumbersWithoutLine) != std::string::npos;
  if (!known) return;
  if (entry.kind == SituationEntryKind::Vehicle) {
    b.Occupants.Append(entry.stored);
    b.OccupiedLength = EntriesLength(b.Occupants);
  } else {
    if (line.empty()) return;
    const std::uint16_t train = CreateTrain(world, line);
    if (train == 0) return;
    b.Occupants.Append(std::string(kParkedMark) + ZeroPadded(train, kNumberWidth));
    TrainRecord& r = world.trains.TrainTable[train];
    std::string own = r.Line.Str();
    TurnAtBoundary(own, b.Name.At(1), number);
    r.Line = own;
    b.OccupiedLength = TrainLength(world, train);
    r.StationLetter = b.Name.At(1);
  }
  b.EnteredAt = world.clock.SimTime;
  b.StandTime = kBoundaryVehicleTime;
  DrawOccupied(world, SectionBeside(b.Neighbours[2]));
}

void PlaceEntry(World& world, Platform& platform, const SituationEntry& entry, std::string_view start) {
  const std::uint16_t e = TrackNamed(world.layout.StationTracks, entry.track);
  const std::uint16_t f = TrackNamed(world.layout.BoundaryTracks, entry.track);
  if (e != 0 && f == 0) {
    if (entry.kind == SituationEntryKind::Vehicle) PlaceVehicle(world, e, entry);
    if (entry.kind == SituationEntryKind::Train) PlaceTrain(world, platform, e, entry, start);
  } else if (f != 0 && e == 0) {
    PlaceOnBoundary(world, f, entry);
  }
}

// The consecutive station tracks of a station: first .. first + count - 1.
struct StationTracks {
  std::uint16_t first = 0, count = 0, repairable = 0;
};

StationTracks TracksOf(const LayoutState& layout, char letter) {
  StationTracks s;
  for (std::uint16_t i = 1; i <= layout.StationTrackCount(); ++i) {
    const bool here = layout.StationTracks[i].Name.At(1) == letter;
    if (here && s.count == 0) s.first = i;
    if (here) ++s.count;
    if (here && (layout.StationTracks[i].PlatformFlags & kTrackRepairWagons) != 0) ++s.repairable;
    if (!here && s.count > 0) break;
  }
  return s;
}

bool TakesRepairWagons(const StationTrack& t) {
  return (t.PlatformFlags & kTrackRepairWagons) != 0 && t.Occupants.Empty();
}

// Repair wagons left on the station's tracks: at least half of the suitable ones in a large
// station; the number returned.
int PlaceRepairWagons(World& world, const StationTracks& s, int frequency) {
  LayoutState& layout = world.layout;
  constexpr std::uint16_t kLargeStation = 5;  // tracks
  int placed = 0;
  const auto anyFree = [&] {
    for (std::uint16_t i = s.first; i < s.first + s.count; ++i)
      if (TakesRepairWagons(layout.StationTracks[i])) return true;
    return false;
  };
  bool stop = false;
  do {
    const auto t = static_cast<std::uint16_t>(s.first + world.random.Below(s.count));
    stop = world.random.Below(kDraws) > frequency;
    // A large station gets its share, as long as a suitable track is left for it.
    if (s.count > kLargeStation && s.repairable > 1 && placed < s.repairable / 2 && anyFree()) stop = false;
    StationTrack& track = layout.StationTracks[t];
    if (!TakesRepairWagons(track)) continue;
    const std::uint16_t section = SectionBeside(track.Neighbours[2]);
    track.Occupants = kRepairWagons;
    track.OccupiedLength =
        layout.TrackSections.Has(section) ? layout.TrackSections[section].Length - kRepairWagonClearance : 0;
    ++placed;
    ClearNumberBox(world, t);
    DrawOccupied(world, section);
    pending::UpdateSectionRouteState(world, section);
  } while (!stop);
  return placed;
}

// At most one track of a station without repair wagons is closed, for one to ten hours.
void CloseStationTrack(World& world, const StationTracks& s, int frequency, bool wagonsPlaced) {
  LayoutState& layout = world.layout;
  constexpr std::size_t kLongestClosableName = 2;  // letter and a one-digit track number
  bool stop = false;
  do {
    const auto t = static_cast<std::uint16_t>(s.first + world.random.Below(s.count));
    stop = world.random.Below(kDraws) > frequency;
    if (stop || wagonsPlaced) continue;
    StationTrack& track = layout.StationTracks[t];
    const std::uint16_t section = SectionBeside(track.Neighbours[2]);
    if (!layout.TrackSections.Has(section) || layout.TrackSections[section].State == Colour::Occupied)
      continue;
    if (track.Name.Length() > kLongestClosableName || (track.PlatformFlags & kTrackMayClose) == 0) continue;
    ClearNumberBox(world, t);
    layout.TrackSections[section].Flags |= kSectionYellowSeen;
    RedrawTrackSection(world, section, Colour::Closed);
    track.ArrivedAt = world.clock.SimTime + kHour * (1 + world.random.Below(kLongestStationClosure));
    stop = true;
  } while (!stop);
}

// The area's shunting locomotives on their boundary tracks, as its topology names them.
void PlaceAreaLocos(World& world) {
  LayoutState& layout = world.layout;
  for (std::uint16_t i = 1; i <= layout.AreaLocoCount(); ++i) {
    const AreaLoco& z = layout.AreaLocos[i];
    const SplitElement at = SplitCode(z.BoundaryTrack);
    if (at.kind != kBoundaryTrackKind || !layout.BoundaryTracks.Has(at.index)) continue;
    BoundaryTrack& b = layout.BoundaryTracks[at.index];
    b.Occupants = LooseEntry(z.Name.View());
    b.EnteredAt = world.clock.SimTime;
    b.OccupiedLength = kUnitsPerEntry;
    b.StandTime = kAreaLocoTime;
    DrawOccupied(world, SectionBeside(z.Section));
  }
}

// The timetable's next train passes the trains the situation has placed already.
void PassPlacedTrains(World& world) {
  TimetableState& tt = world.timetable;
  const std::vector<std::int32_t>& placed = world.situation.PlacedTimedTrains;
  while (tt.NextTimedTrain < tt.TimedTrains.size() &&
         std::ranges::find(placed, tt.TimedTrains[tt.NextTimedTrain].Number) != placed.end())
    ++tt.NextTimedTrain;
  world.situation.PlacedTimedTrains.clear();
}

bool MayClose(const LineTrack& t) {
  return (t.DrawFlags & kLineNotClosable) == 0 && t.TrackCode.At(2) != ' ';
}

void Journal(World& world, std::string_view text) {
  JournalWrite(world, text, false);
}

}  // namespace

void LoadSituation(World& world, Platform& platform, int startHour) {
  const std::filesystem::path path = FindFileNoCase(world.paths.areaDir, kSituationFileName);
  const std::optional<std::string> text = path.empty() ? std::nullopt : ReadWholeFile(path);
  if (!text) {
    const std::string_view why =
        path.empty() ? std::string_view(" chybí"_cz) : std::string_view(" nelze přečíst"_cz);
    Journal(world, std::string("Soubor "_cz) + std::string(kSituationFileName) + std::string(why) +
                       std::string(": běh začíná bez počáteční situace."_cz));
    return;
  }
  LoadSituationText(world, platform, Utf8ToCp1250(path.filename().string()), *text, startHour);
}

void LoadSituationText(World& world, Platform& platform, std::string_view fileName, std::string_view text,
                       int startHour) {
  world.situation.PlacedTimedTrains.clear();
  const SituationFile file = ReadSituationText(text, true);
  for (const Fault& f : file.faults.faults)
    Journal(world,
            std::string(fileName) + std::string(", řádek "_cz) + std::to_string(f.line) + ": " + f.text);

  world.trains.SituationLoading = true;
  world.clock.SecondPulse = true;
  const std::string start = HourText(startHour) + "00";
  for (const SituationEntry& entry : BlockOfHour(file, startHour)) PlaceEntry(world, platform, entry, start);
  world.trains.SituationLoading = false;
  world.shell.TimetableCursor = FindRecordAtTime(world, world.clock.SimTimeText.View());
}

void AddStartExtras(World& world, Platform& /*platform*/) {
  world.random.Seed(WallClockSeed(world.clock.wall));
  pending::ShowMapTab(world, pending::kWorkingMapTab);
  const int frequency = std::clamp<int>(world.settings.ExtraTrainFrequency, 0, kHighestFrequency);
  for (char letter = 'A'; letter <= world.layout.LastShownStation; ++letter) {
    const StationTracks s = TracksOf(world.layout, letter);
    if (s.count == 0) continue;
    const int wagons = world.settings.RepairWagons != 0 ? PlaceRepairWagons(world, s, frequency) : 0;
    if (world.settings.StationClosures == kClosuresAutomatic)
      CloseStationTrack(world, s, frequency, wagons > 0);
  }
  pending::ShowMapTab(world, pending::kStationsMapTab);
  if (world.settings.LineClosures == kClosuresAutomatic) PlanLineClosure(world);
  PlaceAreaLocos(world);
  PassPlacedTrains(world);
}

void PlanLineClosure(World& world) {
  const LayoutArray<LineTrack>& lines = world.layout.LineTracks;
  if (std::ranges::none_of(lines, MayClose)) return;
  std::uint16_t i = 0;
  do {
    i = static_cast<std::uint16_t>(1 + world.random.Below(lines.Count()));
  } while (!MayClose(lines[i]));
  PlannedLineClosure& c = world.situation.closure;
  c.ClosureTrack = i;
  for (std::uint16_t j = 1; j <= lines.Count(); ++j)
    if (lines[j].Twin == i) c.ClosureTrack = j;
  const std::int32_t now = world.clock.SimTime;
  c.ClosureStart = now + kClosureLead + kClosureLeadStep * world.random.Below(kClosureLeadSteps);
  c.ClosureLength = kHour * (1 + world.random.Below(kClosureHours));
  c.ClosureState = 0;
}

void LineClosureTimer(World& world, Platform& /*platform*/) {
  SituationState& s = world.situation;
  if (s.NextClosureBase == kNever) return;
  const std::int32_t due =
      s.NextClosureBase + kNextClosureGap + kTenthsPerMinute * world.random.Below(kNextClosureSpread);
  if (world.clock.SimTime <= due) return;
  PlanLineClosure(world);
  s.NextClosureBase = kNever;
}

}  // namespace verno

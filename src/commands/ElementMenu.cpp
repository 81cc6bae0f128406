#include "commands/ElementMenu.h"

#include <algorithm>
#include <string_view>

#include "commands/PanelHits.h"
#include "commands/PendingCommands.h"
#include "core/Cp1250.h"
#include "core/ElementCode.h"
#include "core/Files.h"
#include "data/RunFiles.h"
#include "panel/ElementMenu.h"
#include "panel/MessageAreas.h"
#include "panel/NumberBoxes.h"
#include "panel/Panel.h"
#include "panel/RecordFields.h"
#include "panel/StationAreas.h"
#include "panel/TrackDrawing.h"
#include "routes/PointThrowing.h"
#include "routes/RouteLocks.h"
#include "routes/RouteModel.h"
#include "routes/RouteSetting.h"
#include "routes/SignalCommands.h"
#include "sim/PendingStops.h"
#include "sim/Scoring.h"
#include "sim/TrainCommands.h"
#include "world/World.h"

namespace verno {
namespace {

constexpr std::uint32_t kCodeFactor = 1000;

// A crossing's hand commands: a class-4 entry of one two-character segment.
constexpr std::uint8_t kCrossingCommand = 4;
constexpr char kCloseByHand = 'U', kReleaseByHand = 'Z';
constexpr std::int32_t kCommandLabelShownFor = 6 * kTenthsPerSecond;

// The speed row: label n orders 120 - 20 n percent.
constexpr int kSpeedOfNoLabel = 120, kPercentPerLabel = 20;

// A free closure of a line track or a station track lasts half an hour.
constexpr std::int32_t kFreeClosureFor = 18000;
// The place of a line track's code whose blank earns the bonus for a closure granted.
constexpr std::size_t kClosureBonusPlace = 3;

// The emergency reversal of a line track: its wait, and the status bits it must not have.
constexpr std::int32_t kEmergencyWait = 1800;
constexpr std::uint8_t kNoEmergencyWhile =
    kLineFree | kLineEmergencyReversal | kLineClosed | kLineOccupied | kLineRouteSet;
// The line track's option bits that make it part of a closure arrangement, by what they allow.
constexpr std::uint16_t kClosureBits = 0x001E;       // any closure arrangement
constexpr std::uint16_t kAnyClosureBits = 0x003E;    // ... or one the closure label hides for
constexpr std::uint16_t kEntryClosureBits = 0x0018;  // closed at the area's entry
constexpr std::uint16_t kBoxClosureBits = 0x0006;    // closed with a block box

// A local post: its command's mark and number, the part of its name a label shows, and the time
// it takes to answer a call (tenths, and the random spread added).
constexpr char kLocalAreaMark = 'K';
constexpr std::size_t kPostNumberDigits = 3, kPostNameLength = 7;
constexpr std::int32_t kAnswerWhileOccupied = 1200, kAnswerSpreadOccupied = 300;
constexpr std::int32_t kAnswerWhileFree = 200, kAnswerSpreadFree = 150;

// A loose locomotive in a track's list: its mark and its five characters; a light engine's number
// begins with 7. The question for a locomotive's destination stays 10 s.
constexpr std::string_view kLooseVehicle = "*=";
constexpr std::size_t kVehicleNumberLength = 5;
constexpr std::string_view kLightEngineDigit = "7";
constexpr std::int32_t kDestinationQuestionFor = 10 * kTenthsPerSecond;
// The speed-class bits of a section (140 and 160 km/h) on which a locomotive is not sent on.
constexpr std::uint16_t kFastSectionClasses = 0x0030;

// Column of the train's line that marks a waived direction check.
constexpr std::size_t kWaiverColumn = 11;
constexpr char kWaived = '!';

std::uint16_t IndexOf(std::uint32_t code) {
  return static_cast<std::uint16_t>(code % kCodeFactor);
}

// --- the state labels, written when a menu opens ---

MenuLabel& LabelOf(World& world, MenuRow row, std::size_t label) {
  return RowOf(world.panel.MenuLabels, row)[label];
}

void SignalLabels(World& world, std::uint32_t code) {
  const auto [kind, n] = SplitCode(static_cast<ElementCode>(code));
  const bool automatic = kind == kMainSignalKind && world.layout.MainSignals.Has(n) &&
                         (world.layout.MainSignals[n].Flags & kSignalAutomatic) != 0;
  LabelOf(world, MenuRow::Signals, 4) = automatic ? "  AS < " : "  AS > ";
}

void StationLabels(World& world, std::uint32_t code) {
  const char letter = static_cast<char>(IndexOf(code));
  const std::uint16_t n = StationIndex(letter);
  const bool star =
      world.layout.Stations.Has(n) && (world.layout.Stations[n].StationFlags & kStationStarShown) != 0;
  LabelOf(world, MenuRow::Stations, 2) = star ? " EOV < " : " EOV > ";
  const bool list = !FindFileNoCase(world.paths.areaDir, TrainListFileName(world, letter)).empty();
  LabelOf(world, MenuRow::Stations, 3) = list ? " SEZNAM" : "";
}

LineTrack* FirstLineTrack(World& world, std::uint16_t n) {
  LayoutArray<LineTrack>& lines = world.layout.LineTracks;
  if (!lines.Has(n)) return nullptr;
  const std::uint8_t twin = lines[n].Twin;
  return &lines[twin != 0 && twin < n && lines.Has(twin) ? twin : n];
}

// Whether the request box at the line track's end has an offer shown or accepted.
bool RequestBoxBusy(const World& world, std::uint16_t line) {
  constexpr std::uint16_t kBusy = kRequestOffered | kRequestAccepted | kRequestAcceptedEarly;
  const LayoutArray<RequestBox>& boxes = world.layout.RequestBoxes;
  for (std::uint16_t b = 1; b <= boxes.Count(); ++b)
    if (boxes[b].Neighbour == line && (boxes[b].Flags & kBusy) != 0) return true;
  return false;
}

void TrackLabels(World& world, std::uint32_t code) {
  const LineTrack* line = FirstLineTrack(world, IndexOf(code));
  if (line == nullptr) return;
  const bool pointsLeft =
      ((line->DrawFlags & kLineArrowReversed) != 0) != ((line->LineFlags & kLineDirection) != 0);
  LabelOf(world, MenuRow::Tracks, 1) = pointsLeft ? "   <-  " : "   ->  ";
  const std::uint8_t setting = world.settings.LineClosures;
  const bool closable = setting == kClosuresByUser ||
                        (setting == kClosuresAutomatic && (line->DrawFlags & kAnyClosureBits) == 0);
  const bool locked = (line->LineFlags & kLineClosed) != 0;
  std::string_view closure = locked ? "  VÝL <"_cz : "  VÝL >"_cz;
  LabelOf(world, MenuRow::Tracks, 3) = closable ? closure : std::string_view();
  MenuLabel& entry = LabelOf(world, MenuRow::Tracks, 4);
  if (line->DrawFlags & kEntryClosureBits) {
    entry = RequestBoxBusy(world, IndexOf(code)) ? "" : "  NULN ";
  } else if (line->DrawFlags & kBoxClosureBits) {
    entry = (line->BlockFlags & kLineBlockBoxRed) ? " ZAKN <" : " ZAKN >";
  } else {
    entry = "";
  }
}

void TrainBoxLabels(World& world, std::uint32_t code) {
  const std::uint16_t n = IndexOf(code);
  const bool unsupervised = world.layout.StationTracks.Has(n) &&
                            (world.layout.StationTracks[n].PlatformFlags & kTrackNoSupervision) != 0;
  LabelOf(world, MenuRow::Trains, 3) = unsupervised ? "" : "  POB. ";
  LabelOf(world, MenuRow::Trains, 5) =
      world.settings.StationClosures == kClosuresByUser ? std::string_view("  VÝL >"_cz) : std::string_view();
}

const TrainRecord* TrainOnTrack(const World& world, std::uint16_t track) {
  if (!world.layout.StationTracks.Has(track)) return nullptr;
  const std::uint16_t t = world.layout.StationTracks[track].TrainIndex;
  return t != 0 && world.trains.TrainTable.Has(t) ? &world.trains.TrainTable[t] : nullptr;
}

void TrainCommandLabels(World& world, std::uint32_t code) {
  const TrainRecord* train = TrainOnTrack(world, IndexOf(code));
  const bool waived = train != nullptr && train->Line.At(kWaiverColumn) == kWaived;
  LabelOf(world, MenuRow::TrainCommands, 3) = waived ? "" : " ODKLON";
}

void PostLabels(World& world, std::uint32_t code) {
  const std::uint16_t n = IndexOf(code);
  const std::uint16_t flags = world.layout.AuxPosts.Has(n) ? world.layout.AuxPosts[n].Flags : 0;
  LabelOf(world, MenuRow::Posts, 1) = (flags & kPostActive) ? "  PST <" : "  PST >";
  const std::string_view call = (flags & kPostCalled) ? "VÝZVA <"_cz : "VÝZVA >"_cz;
  LabelOf(world, MenuRow::Posts, 3) = call;
}

void WriteStateLabels(World& world, MenuClass menu, std::uint32_t code) {
  switch (menu) {
    case MenuClass::Signal:
      return SignalLabels(world, code);
    case MenuClass::Station:
      return StationLabels(world, code);
    case MenuClass::Track:
      return TrackLabels(world, code);
    case MenuClass::Train:
      return TrainBoxLabels(world, code);
    case MenuClass::TrainCommand:
      return TrainCommandLabels(world, code);
    case MenuClass::LocalArea:
      return PostLabels(world, code);
    default:
      return;
  }
}

// --- the actions ---

struct MenuAction {
  World& world;
  Platform& platform;
  std::uint32_t code;
  std::uint8_t label;
};

void SignalAction(const MenuAction& a) {
  constexpr void (*kCommands[])(World&, ElementCode) = {PutToStop, CancelRoute, Reclear, ToggleAutomatic};
  if (a.label >= 1 && a.label <= std::size(kCommands))
    kCommands[a.label - 1](a.world, static_cast<ElementCode>(a.code));
}

void PointAction(const MenuAction& a) {
  const std::uint16_t n = IndexOf(a.code);
  if (a.label == 1) ThrowPoint(a.world, n, '+');
  if (a.label == 2) ThrowPoint(a.world, n, '-');
  DrawElementMenu(a.world, MenuRow::Points, a.world.commands.HighlightedLabel);
}

// "RV": the first command of the stack waits; one in progress gives its route ends back.
void HoldFirstCommand(World& world, char letter) {
  Station& station = world.layout.Stations[StationIndex(letter)];
  if (station.Stack.Count == 0) return;
  CommandEntry& entry = station.Stack.Entries[1];
  if (entry.RouteClass & kCommandInProgress) {
    LayoutState& g = world.layout;
    for (const RoutePath& segment : entry.Segments) {
      if (segment.Empty()) continue;
      const auto [kind, n] = SplitCode(CodeAt(segment.View(), 1));
      if (kind == kMainSignalKind && g.MainSignals.Has(n)) RouteEnd(g.MainSignals[n]) = 0;
      if (kind == kShuntSignalKind && g.ShuntSignals.Has(n)) RouteEnd(g.ShuntSignals[n]) = 0;
    }
  }
  entry.RouteClass |= kCommandHeld;
  DrawStationLabel(world, letter);
}

void StationAction(const MenuAction& a) {
  const char letter = static_cast<char>(IndexOf(a.code));
  if (!a.world.layout.Stations.Has(StationIndex(letter))) return;
  if (a.label == 1) HoldFirstCommand(a.world, letter);
  if (a.label == 2) {
    a.world.layout.Stations[StationIndex(letter)].StationFlags ^= kStationStarShown;
    DrawStationLabel(a.world, letter);
  }
  if (a.label == 3 && !LabelOf(a.world, MenuRow::Stations, 3).Empty()) {
    a.world.shell.Paused = true;
    ShowTrainList(a.world, a.platform, letter);
    a.world.shell.Paused = false;
    RedrawPanel(a.world, a.platform);
  }
}

// A line track's twin follows its status and time.
void CopyToTwin(World& world, const LineTrack& line) {
  if (line.Twin == 0 || !world.layout.LineTracks.Has(line.Twin)) return;
  LineTrack& twin = world.layout.LineTracks[line.Twin];
  twin.LineFlags = line.LineFlags;
  twin.BlockFlags = line.BlockFlags;
  twin.LineTime = line.LineTime;
}

// "VÝL": a track that may turn is closed (with automatic closures: the planned closure the plan
// asked for begins, for its length; free closures for half an hour), which earns the closure
// bonus for a track whose code has a blank in its last place; a closed one is opened again, with
// free closures only once the end of its time has been announced.
void ToggleLineClosure(World& world, Platform& platform, LineTrack& line) {
  const std::uint8_t setting = world.settings.LineClosures;
  const bool automatic = setting == kClosuresAutomatic;
  if ((line.LineFlags & kLineClosed) == 0) {
    if ((line.LineFlags & kLineFree) == 0 || (automatic && (line.LineFlags & kLineEndNoticeGiven) == 0))
      return;
    line.LineFlags = static_cast<std::uint8_t>((line.LineFlags & ~kLineEndNoticeGiven) | kLineClosed);
    PlannedLineClosure& plan = world.situation.closure;
    if (automatic) plan.ClosureState = world.clock.SimTime + plan.ClosureLength;
    line.LineTime = automatic ? plan.ClosureState : world.clock.SimTime + kFreeClosureFor;
    if (line.TrackCode.At(kClosureBonusPlace) == ' ')
      BookPenalty(world, platform, PenaltyCase::ClosureGranted, {});
  } else if (automatic ||
             (world.clock.SimTime > line.LineTime && (line.LineFlags & kLineEndNoticeGiven) != 0)) {
    line.LineFlags &= static_cast<std::uint8_t>(~(kLineClosed | kLineEndNoticeGiven));
    if (automatic) world.situation.NextClosureBase = world.clock.SimTime;
  }
}

void TrackAction(const MenuAction& a) {
  const std::uint16_t n = IndexOf(a.code);
  LineTrack* line = FirstLineTrack(a.world, n);
  if (line == nullptr) return;
  const auto index = static_cast<std::uint16_t>(line - &a.world.layout.LineTracks[1] + 1);
  if (a.label == 1 && (line->LineFlags & (kLineFree | kLineClosed)) == kLineFree &&
      !(line->DrawFlags & kClosureBits)) {
    line->LineFlags ^= kLineDirection;
  } else if (a.label == 3 && !LabelOf(a.world, MenuRow::Tracks, 3).Empty()) {
    ToggleLineClosure(a.world, a.platform, *line);
  } else if (a.label == 4 && (line->DrawFlags & kEntryClosureBits)) {
    if (!LabelOf(a.world, MenuRow::Tracks, 4).Empty()) ResetAreaEntry(a.world, a.platform, index);
  } else if (a.label == 4 && (line->DrawFlags & kBoxClosureBits)) {
    line->BlockFlags ^= kLineBlockBoxRed;
  } else if (a.label == 5 && !(line->DrawFlags & kClosureBits) && !(line->LineFlags & kNoEmergencyWhile)) {
    line->LineFlags |= kLineEmergencyReversal | kLineOccupied;
    line->LineTime = a.world.clock.SimTime + kEmergencyWait;
  }
  CopyToTwin(a.world, *line);
  DrawLineTrackArrow(a.world, index);
  if (line->Twin != 0 && a.world.layout.LineTracks.Has(line->Twin)) DrawLineTrackArrow(a.world, line->Twin);
}

// The station track's section beside it, 0 when none.
std::uint16_t SectionBeside(const World& world, std::uint16_t track) {
  constexpr std::size_t kSectionSlot = 2;
  const auto [kind, n] = SplitCode(world.layout.StationTracks[track].Neighbours[kSectionSlot]);
  return kind == kTrackSectionKind && world.layout.TrackSections.Has(n) ? n : 0;
}

// "VÝL" of a station track: its free section is closed by the dispatcher, or one whose closure
// has been announced as over is opened again.
void ToggleTrackClosure(World& world, StationTrack& track, std::uint16_t section) {
  TrackSection& s = world.layout.TrackSections[section];
  constexpr std::uint16_t kClosureOver = kSectionYellowSeen | kSectionClosureAnnounced;
  if (s.State == Colour::FreeTrack) {
    RedrawTrackSection(world, section, Colour::Closed);
    track.ArrivedAt = world.clock.SimTime + kFreeClosureFor;  // the closure's end, for the closures
  } else if ((s.Flags & kClosureOver) == kClosureOver) {
    s.Flags &= static_cast<std::uint16_t>(~kSectionClosureAnnounced);
    RedrawTrackSection(world, section, Colour::FreeTrack);
  }
}

// The label of a command given from a menu, or a question, stays in the command line for a while.
void ShowCommandLabel(World& world, std::string_view label, std::int32_t shownFor = kCommandLabelShownFor) {
  RouteComposing& composing = world.routes.composing;
  composing.CommandLabel = label;
  ShowPrompt(world, true);
  composing.CommandLabel = "";
  world.panel.ViaPointsHideTime = world.clock.SimTime + shownFor;
}

// "ČÍS.": the loose locomotive standing alone on the track, first in its list, is sent on. A light
// engine with its number runs by its timetable line; any other locomotive waits for the station
// the dispatcher clicks next. Not while a route is being composed, nor while the track's section
// is in a fast speed class.
void RouteLooseEngine(World& world, Platform& platform, std::uint16_t track) {
  const StationTrack& t = world.layout.StationTracks[track];
  const std::uint16_t section = SectionBeside(world, track);
  if (!world.routes.composing.CommandLabel.Empty() || t.TrainIndex != 0 || section == 0) return;
  const TrackSection& s = world.layout.TrackSections[section];
  if (s.State != Colour::Occupied || (s.Flags & kFastSectionClasses) != 0) return;
  const std::string_view occupants = t.Occupants.View();
  if (!occupants.starts_with(kLooseVehicle)) return;
  const std::string_view number = occupants.substr(kLooseVehicle.size(), kVehicleNumberLength);
  if (number.starts_with(kLightEngineDigit))
    return RouteNumberedEngine(world, platform, track, number, t.Name.At(1));
  world.commands.WaitingForDestination = true;
  world.commands.WaitingEngineTrack = track;
  ShowCommandLabel(world, "URČETE CÍLOVOU STANICI LOKOMOTIVY."_cz, kDestinationQuestionFor);
}

void TrainBoxAction(const MenuAction& a) {
  const std::uint16_t n = IndexOf(a.code);
  if (!a.world.layout.StationTracks.Has(n)) return;
  StationTrack& track = a.world.layout.StationTracks[n];
  const std::uint16_t section = SectionBeside(a.world, n);
  switch (a.label) {
    case 1:
      if (track.TrainIndex != 0) ShowTrainInfo(a.world, track.TrainIndex);
      return;
    case 2:
      return ShowStationTrackInfo(a.world, n);
    case 3:
      if (track.TrainIndex != 0 && section != 0 &&
          a.world.layout.TrackSections[section].State == Colour::TrainRoute)
        track.PlatformFlags |= kTrackNoSupervision;
      return;
    case 4:
      return RouteLooseEngine(a.world, a.platform, n);
    case 5:
      if (a.world.settings.StationClosures == kClosuresByUser && section != 0)
        ToggleTrackClosure(a.world, track, section);
      return;
    case 6:
      return ParkTrain(a.world, a.platform, n);
    case 7:
      return UnparkTrain(a.world, a.platform, n);
    case 9:
      return DetachLoco(a.world, a.platform, n);
    case 10:
      return AttachLoco(a.world, a.platform, n);
    default:
      return;
  }
}

void SpeedAction(const MenuAction& a) {
  const std::uint16_t train = IndexOf(a.code);
  if (a.label < 1 || a.label > kLabelsPerColumn || !a.world.trains.TrainTable.Has(train)) return;
  a.world.trains.TrainTable[train].SpeedPercent =
      static_cast<std::uint8_t>(kSpeedOfNoLabel - kPercentPerLabel * a.label);
}

void CrossingAction(const MenuAction& a) {
  const std::uint16_t n = IndexOf(a.code);
  if ((a.label != 2 && a.label != 3) || !a.world.layout.LevelCrossings.Has(n)) return;
  const LevelCrossing& crossing = a.world.layout.LevelCrossings[n];
  const char letter = StationLetter(n);
  const bool close = a.label == 2;
  CommandSegments segments;
  segments[1] = std::string(1, close ? kCloseByHand : kReleaseByHand) + letter;
  const std::string label = std::string(close ? "UZ PZZ " : "ZUZ PZZ ") + letter;
  QueueCommand(a.world, crossing.Name.At(1), segments, label, kCrossingCommand, crossing.X);
  ShowCommandLabel(a.world, label);
}

void TrainCommandAction(const MenuAction& a) {
  constexpr void (*kCommands[])(World&, Platform&, std::uint16_t) = {
      ShortenTrain, EngineToShunting, WaiveDirectionCheck, DetachBanker, ReverseTrain};
  const std::uint16_t n = IndexOf(a.code);
  if (a.label < 1 || a.label > std::size(kCommands)) return;
  kCommands[a.label - 1](a.world, a.platform, n);
  if (a.label == std::size(kCommands) && a.world.layout.StationTracks.Has(n))
    ShowTrainInfo(a.world, a.world.layout.StationTracks[n].TrainIndex);
}

// A local post's area command: "K", the post's three-digit number, its element list.
std::string PostCommand(std::uint16_t n, const AuxPost& post) {
  std::string number = std::to_string(n);
  number.insert(0, kPostNumberDigits - std::min(number.size(), kPostNumberDigits), '0');
  return std::string(1, kLocalAreaMark) + number + post.Text.Str();
}

// "PST": an active post in local operation gives its area back; a post not active is asked to
// take it over through its station's stack.
void TogglePostOperation(World& world, std::uint16_t n, const AuxPost& post) {
  if ((post.Flags & kPostActive) != 0) {
    if ((post.Flags & kPostReleaseRequested) != 0)
      LockLocalArea(world, PostCommand(n, post), Colour::FreeTrack);
    return;
  }
  CommandSegments segments;
  segments[1] = PostCommand(n, post);
  const std::string label = "PSt " + std::string(post.Name.Copy(2, kPostNameLength)) + ">";
  QueueCommand(world, post.Name.At(1), segments, label, kLocalAreaCommand, post.X);
  ShowCommandLabel(world, label);
}

// "VÝZVA" of an active post: the call on, with the time the post answers by (longer while its
// reference section is occupied), or off.
void TogglePostCall(World& world, AuxPost& post) {
  if ((post.Flags & kPostActive) == 0) return;
  post.Flags ^= kPostCalled;
  if ((post.Flags & kPostCalled) == 0) {
    post.Time1 = kNever;
    return;
  }
  const LayoutArray<TrackSection>& sections = world.layout.TrackSections;
  const bool occupied = sections.Has(post.Neighbour2) && sections[post.Neighbour2].State == Colour::Occupied;
  post.Time1 =
      world.clock.SimTime + (occupied ? kAnswerWhileOccupied + world.random.Below(kAnswerSpreadOccupied)
                                      : kAnswerWhileFree + world.random.Below(kAnswerSpreadFree));
}

void PostAction(const MenuAction& a) {
  const std::uint16_t n = IndexOf(a.code);
  if (!a.world.layout.AuxPosts.Has(n)) return;
  AuxPost& post = a.world.layout.AuxPosts[n];
  if (a.label == 1) TogglePostOperation(a.world, n, post);
  if (a.label == 3) TogglePostCall(a.world, post);
}

// Per menu class: what its labels do, and whether the menu stays open afterwards.
struct MenuRowActions {
  MenuClass menu;
  void (*run)(const MenuAction&);
  bool staysOpen;
};
constexpr MenuRowActions kMenuActions[] = {
    {MenuClass::Signal, SignalAction, false},     {MenuClass::Point, PointAction, true},
    {MenuClass::Station, StationAction, false},   {MenuClass::Track, TrackAction, false},
    {MenuClass::Train, TrainBoxAction, false},    {MenuClass::TrainSpeed, SpeedAction, false},
    {MenuClass::Crossing, CrossingAction, false}, {MenuClass::TrainCommand, TrainCommandAction, false},
    {MenuClass::LocalArea, PostAction, false},
};

}  // namespace

void OpenMenu(World& world, Platform& platform, MenuClass menu, std::uint32_t code) {
  world.panel.OpenMenuClass = static_cast<std::uint8_t>(menu);
  WriteStateLabels(world, menu, code);
  OpenElementBox(world, platform, code);
}

void CloseMenu(World& world, Platform& platform) {
  CloseElementBox(world, platform);
  world.commands.StationMenuStation = 0;
}

void HighlightLabel(World& world, std::uint8_t label) {
  world.commands.HighlightedLabel = label;
  DrawElementMenu(world, world.panel.OpenMenuRow, label);
}

void ExecuteLabel(World& world, Platform& platform) {
  const auto menu = static_cast<MenuClass>(world.panel.OpenMenuClass);
  const MenuAction action{world, platform, world.panel.SelectedElement, world.commands.HighlightedLabel};
  for (const MenuRowActions& row : kMenuActions) {
    if (row.menu != menu) continue;
    row.run(action);
    if (row.staysOpen) return;
  }
  CloseMenu(world, platform);
}

bool OpenListedTrainMenu(World& world, Platform& platform, int x, int y) {
  const std::uint16_t train = ListedTrainAt(world.layout, x, y);
  if (train == 0) return false;
  OpenMenu(world, platform, MenuClass::TrainSpeed, kListedTrainMenuCode + train);
  ShowTrainInfo(world, train);
  return true;
}

void ShowListedTrainInfo(World& world, int x, int y) {
  if (const std::uint16_t train = ListedTrainAt(world.layout, x, y); train != 0) ShowTrainInfo(world, train);
}

std::string TrainListFileName(const World& world, char letter) {
  constexpr char kPartOfStation = '@';
  const std::uint16_t n = StationIndex(letter);
  if (world.layout.Stations.Has(n)) {
    const Station& station = world.layout.Stations[n];
    if (station.Platforms.At(1) == kPartOfStation && station.Platforms.Length() >= 2)
      letter = station.Platforms.At(2);
  }
  return std::string("seznam") + kAreaCode + letter + ".txt";
}

}  // namespace verno

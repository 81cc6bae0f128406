#include "routes/Aspects.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "data/Occupancy.h"
#include "panel/DiagramMarks.h"
#include "panel/NumberBoxes.h"
#include "panel/PendingDrawing.h"
#include "panel/RecordFields.h"
#include "routes/LevelCrossings.h"
#include "routes/RouteLinks.h"
#include "routes/RouteModel.h"
#include "routes/RouteState.h"
#include "routes/ShuntUnits.h"
#include "world/World.h"

namespace verno {
namespace {

// Speed codes of the aspect rules.
constexpr int kCodeStop = 0;
constexpr int kCode30 = 8;
constexpr int kCode40 = 11;
constexpr int kCode60 = 17;
constexpr int kCode80 = 22;
constexpr int kCode100 = 28;
constexpr int kCode120 = 33;
constexpr int kCode160 = 44;

struct SpeedCodeRow {
  int kmh;
  int code;
};
constexpr SpeedCodeRow kSpeedCodes[] = {{0, kCodeStop},  {30, kCode30}, {40, kCode40},
                                        {60, kCode60},   {80, kCode80}, {100, kCode100},
                                        {120, kCode120}, {140, 39},     {160, kCode160}};

// The aspect of a long route for a speed code: `aspect` when the signal has the lamp, else
// `without`. Codes not listed show track speed.
struct LampRule {
  int code;
  std::uint16_t lamp;
  std::string_view aspect;
  std::string_view without;
};
constexpr LampRule kLongRouteAspects[] = {
    {kCodeStop, 0, "00", "00"},
    {kCode40, kSignalShows40, "40", ""},
    {kCode60, kSignalShows60, "60", "T0"},
    {kCode80, kSignalShows80, "80", "T0"},
    {kCode100, kSignalShows100, "A0", "T0"},
    {kCode120, kSignalShows120, "C0", "T0"},
};
constexpr std::string_view kTrackSpeedAspect = "T0";

// A route shorter than the braking distance: 30 where the signal has both lamps for it, 40
// with the lower yellow alone, 50 (the white lamp) without it.
std::string_view ShortRouteAspect(std::uint16_t flags, int code) {
  switch (code) {
    case kCodeStop:
      return "00";
    case kCode30:
      return "30";
    case kCode40:
    case kCode60:
    case kCode80:
    case kCode100:
    case kCode120:
    case kCode160:
      if (!(flags & kSignalShows40)) return "50";
      return (flags & kSignalShows30) ? "30" : "40";
    default:
      return "";
  }
}

// ---- Refinement by the next signal ----------------------------------------------------------
//
// One row per first character of the signal's own aspect, one cell per letter announced for
// the next signal. A cell shows `fitted` when the signal has all the lamps it needs, else
// `without`. A restricting next signal (3, 4) lowers a stop-or-unlimited "0" to 30 (or reduced,
// "R") and the higher speeds to 40; on a track-speed signal a next 60, 80 or 100 is shown by its
// strips; 50 and reduced become track speed when the next signal lets the train run on.
struct Fit {
  char fitted;
  std::uint16_t lamps = 0;
  char without = fitted;
};
constexpr std::string_view kNextLetters = "03468ACTX";
struct RefineRow {
  char first;
  std::array<Fit, kNextLetters.size()> byNext;
};

// Cells: the first character as it is; lowered to 40 where the lower yellow is fitted; lowered
// to 30 where both lamps for it are, else reduced; a track-speed signal's strips.
constexpr Fit As(char c) {
  return {c};
}
constexpr Fit To40(char c) {
  return {'4', kSignalShows40, c};
}
constexpr Fit kTo30{'3', kSignalShows40 | kSignalShows30, 'R'};
constexpr Fit kStrip60{'6', kSignalShows60, 'T'};
constexpr Fit kStrip80{'8', kSignalShows80, 'T'};
constexpr Fit kStrips100{'A', kSignalShows100, 'T'};

// clang-format off
constexpr RefineRow kRefinement[] = {
    // next:  '0'      '3'       '4'       '6'       '8'       'A'         'C'      'T'      'X'
    {'0', {As('0'), kTo30,    kTo30,    As('0'),  As('0'),  As('0'),    As('0'), As('0'), As('0')}},
    {'3', {As('3'), As('3'),  As('3'),  As('3'),  As('3'),  As('3'),    As('3'), As('3'), As('3')}},
    {'4', {As('4'), As('4'),  As('4'),  As('4'),  As('4'),  As('4'),    As('4'), As('4'), As('4')}},
    {'5', {As('5'), To40('5'), To40('5'), As('T'), As('T'),  As('T'),    As('T'), As('T'), As('T')}},
    {'6', {As('6'), To40('6'), To40('6'), As('6'), As('6'),  As('6'),    As('6'), As('6'), As('6')}},
    {'8', {As('8'), To40('8'), To40('8'), As('8'), As('8'),  As('8'),    As('8'), As('8'), As('8')}},
    {'A', {As('A'), To40('A'), To40('A'), As('A'), As('A'),  As('A'),    As('A'), As('A'), As('A')}},
    {'C', {As('C'), To40('C'), To40('C'), As('C'), As('C'),  As('C'),    As('C'), As('C'), As('C')}},
    {'T', {As('T'), To40('T'), To40('T'), kStrip60, kStrip80, kStrips100, As('T'), As('T'), As('T')}},
    {'R', {As('R'), As('R'),  As('R'),  As('T'),  As('T'),  As('T'),    As('T'), As('T'), As('T')}},
    {'X', {As('X'), As('X'),  As('X'),  As('X'),  As('X'),  As('X'),    As('X'), As('X'), As('X')}},
};
// clang-format on

// Speed in km/h that an aspect's first character allows; track speed and the others take the
// route's own lowest limit.
int AspectKmh(char first, int routeKmh) {
  switch (first) {
    case '3':
      return 30;
    case '4':
    case 'R':
      return 40;
    case '5':
      return 50;
    case '6':
      return 60;
    case '8':
      return 80;
    case 'A':
      return 100;
    case 'C':
      return 120;
    default:
      return routeKmh;
  }
}

// ---- Signal links ----------------------------------------------------------------------------

constexpr std::int32_t kPassedOffset = kPassedLink - kTrainLink;  // what a passing train adds to the link
constexpr std::uint8_t kHighestClearingUse = 2;                   // slot use up to which a signal clears

// The slot of a link of the table's thousand starting at base; 0 for another link.
std::size_t SlotOfLink(std::int32_t link, std::int32_t base, char table) {
  return SlotInLink(link, base, TableSlots(table));
}

// V slot of a train route link (1000, 5000 or 11000 + slot); 0 for any other.
std::size_t TrainSlotOf(std::int32_t link) {
  for (const std::int32_t block : {kTrainLink, kPassedLink, kOccupiedEndLink})
    if (const std::size_t slot = SlotOfLink(link, block, 'V')) return slot;
  return 0;
}

bool ShowsTrainProceed(const MainSignal& s) {
  return s.State == Colour::Proceed && TrainSlotOf(s.RouteLink) != 0;
}

// The route line's speed character (the last but one) for a speed in km/h.
void SetSpeedCharacter(RouteLine& line, int kmh) {
  if (line.Length() >= 2) line.Set(line.Length() - 1, RouteSpeedCharacter(kmh));
}
// The speed character the route had when it was set: its route speed.
void ResetSpeedCharacter(const World& world, RouteLine& line) {
  SetSpeedCharacter(line, RouteSpeedKmh(world, line, kTrainRoute));
}

// The track a route line ends on, when it is a station or line track.
struct EndTrack {
  int kind = kNoKind;
  std::uint16_t index = 0;
};
EndTrack EndTrackOf(const World& world, std::string_view line) {
  const auto [kind, index] = SplitCode(CodeAt(line, CodeCount(line)));
  if (kind == kStationTrackKind && world.layout.StationTracks.Has(index)) return {kind, index};
  if (kind == kLineTrackKind && world.layout.LineTracks.Has(index)) return {kind, index};
  return {};
}

// The announcement moves on to the far-end signal's route when this route ends on a station
// track, or on a line track with no train listed.
bool AnnouncementMovesOn(const World& world, std::string_view line) {
  const EndTrack end = EndTrackOf(world, line);
  if (end.kind == kStationTrackKind) return true;
  return end.kind == kLineTrackKind && world.layout.LineTracks[end.index].Trains[1] == 0;
}

// A train's place in a station track's occupancy list, and a listed train without tags.
constexpr std::string_view kNoTag = "  ";

// The simulated clock as six digits hhmmss, as the tracks keep the time of an announcement.
std::string ClockDigits(const World& world) {
  std::string digits;
  for (const char c : world.clock.SimTimeText.View())
    if (c >= '0' && c <= '9') digits += c;
  return digits;
}

// The V route line a main signal's link names (put to stop or not); empty when none.
std::string_view TrainRouteLineOf(const World& world, const MainSignal& s) {
  const std::size_t slot = TrainSlotOf(std::abs(s.RouteLink));
  if (slot == 0 || !IsUsedLine(world.routes.V.Lines[slot])) return {};
  return world.routes.V.Lines[slot].View();
}

// The block section before a route's last code, when the route leaves for a line; 0 else.
std::uint16_t BlockBeforeEnd(const World& world, std::string_view line) {
  const std::size_t n = CodeCount(line);
  if (n < 2) return 0;
  const auto [kind, index] = SplitCode(CodeAt(line, n - 1));
  return kind == kBlockSectionKind && world.layout.BlockSections.Has(index) ? index : 0;
}

// Train k announced on its route's end track: the track's train, or the next place in the line
// track's list and the block section beyond the route.
void AnnounceOnEndTrack(World& world, std::string_view line, std::uint16_t k) {
  LayoutState& layout = world.layout;
  const EndTrack end = EndTrackOf(world, line);
  if (end.kind == kStationTrackKind) {
    StationTrack& t = layout.StationTracks[end.index];
    t.TrainIndex = k;
    t.ExpectedTrain = k;
    t.Occupants = kTrainPlaceText;
    t.ClearTime = ClockDigits(world);
  } else if (end.kind == kLineTrackKind) {
    LineTrack& l = layout.LineTracks[end.index];
    if (std::ranges::find(l.Trains, k) != l.Trains.end()) return;  // announced already
    if (ListedTrains(l) >= l.Trains.items.size()) return;
    if (const std::uint16_t b = BlockBeforeEnd(world, line); b != 0) layout.BlockSections[b].BlockTrain = k;
    l.ClearTime = ClockDigits(world);
    AppendLineTrain(world, end.index, k, kNoTag, false);
  }
}

// The line track a train route leaves the station for: its last code, or the line track of the
// block section before its last code. 0 when it stays in the station.
std::uint16_t LineTrackAtEnd(const World& world, std::string_view line) {
  const LayoutState& layout = world.layout;
  const std::size_t n = CodeCount(line);
  const auto [lastKind, last] = SplitCode(CodeAt(line, n));
  if (lastKind == kLineTrackKind && layout.LineTracks.Has(last)) return last;
  const auto [kind, block] = SplitCode(CodeAt(line, n - 1));
  if (kind != kBlockSectionKind || !layout.BlockSections.Has(block)) return 0;
  const auto [lineKind, track] = SplitCode(layout.BlockSections[block].Neighbours[1]);
  return lineKind == kLineTrackKind && layout.LineTracks.Has(track) ? track : 0;
}

// A line track is clear for the next signal's aspect when the block sections at its two ends
// are free and, between two different ends, exactly one block section has a length: no other
// block signal stands between.
bool LineClearToNextSignal(const World& world, std::uint16_t lineTrack) {
  const LayoutState& layout = world.layout;
  const LineTrack& track = layout.LineTracks[lineTrack];
  const std::uint16_t first = track.FirstBlock, last = track.LastBlock;
  if (!layout.BlockSections.Has(first) || !layout.BlockSections.Has(last)) return false;
  if (layout.BlockSections[first].State != Colour::FreeTrack) return false;
  if (layout.BlockSections[last].State != Colour::FreeTrack) return false;
  if (first == last) return true;
  int withLength = 0;
  for (std::uint16_t b = std::min(first, last); b <= std::max(first, last); ++b)
    if (layout.BlockSections.Has(b) && layout.BlockSections[b].Length != 0) ++withLength;
  return withLength == 1;
}

// The signal's aspect for its train route, refined when the far-end signal shows proceed for a
// train route; the route's speed character then follows the refined aspect, else it is the
// route speed again.
void UpdateTrainAspectOf(World& world, std::uint16_t signal) {
  MainSignal& s = world.layout.MainSignals[signal];
  RouteLine& line = world.routes.V.Lines[TrainSlotOf(s.RouteLink)];
  const AspectRoute route = AspectRouteOf(world, line);
  const std::uint16_t next = FarEndSignal(world, line);
  ComputeAspect(world, signal, route, next);
  if (next == 0 || !ShowsTrainProceed(world.layout.MainSignals[next])) {
    ResetSpeedCharacter(world, line);
    return;
  }
  s.Aspect = RefinedAspect(s.Aspect, world.layout.MainSignals[next].Aspect, s.Flags);
  SetSpeedCharacter(line, AspectKmh(s.Aspect.At(1), route.kmh));
  RedrawCloseUpOf(world, signal);
}

// Chained clearing and closing stop after every signal has been visited once.
void ClearTrainSignalChained(World& world, std::uint16_t signal, int depth) {
  LayoutState& layout = world.layout;
  if (!layout.MainSignals.Has(signal) || depth > layout.MainSignalCount()) return;
  MainSignal& s = layout.MainSignals[signal];
  const std::size_t slot = TrainSlotOf(s.RouteLink);
  if (slot == 0 || !IsUsedLine(world.routes.V.Lines[slot])) return;
  // Clearing anew after a train has passed takes the pass off the link.
  if (s.RouteLink > 0 && LinkIn(s.RouteLink, kPassedLink)) s.RouteLink -= kPassedOffset;
  UpdateTrainAspectOf(world, signal);
  RefreshDependants(world, signal);
  const bool movesOn = AnnouncementMovesOn(world, world.routes.V.Lines[slot]);
  AnnounceTrain(world, signal);
  const std::uint16_t next = NextSignal(s);
  if (movesOn && next != 0 && ShowsTrainProceed(layout.MainSignals[next]))
    ClearTrainSignalChained(world, next, depth + 1);
}

void CloseTrainSignalChained(World& world, std::uint16_t signal, int depth) {
  LayoutState& layout = world.layout;
  if (!layout.MainSignals.Has(signal) || depth > layout.MainSignalCount()) return;
  MainSignal& s = layout.MainSignals[signal];
  s.Aspect = kStopAspect;
  RefreshDependants(world, signal);
  RedrawCloseUpOf(world, signal);
  WithdrawTrain(world, signal);
  const std::uint16_t next = NextSignal(s);
  NextSignal(s) = 0;
  // A signal put to stop keeps its route under a negative link.
  const std::size_t slot = TrainSlotOf(std::abs(s.RouteLink));
  if (slot == 0 || !IsUsedLine(world.routes.V.Lines[slot])) return;
  RouteLine& line = world.routes.V.Lines[slot];
  ResetSpeedCharacter(world, line);
  if (AnnouncementMovesOn(world, line) && next != 0 && ShowsTrainProceed(layout.MainSignals[next]))
    CloseTrainSignalChained(world, next, depth + 1);
}

// The signal at the far end of a route line that faces the way of the route's start signal:
// the last code when it is a signal, else the signal at the far end of the track it ends on.
ElementCode FarEndCode(const World& world, std::string_view line, bool facesLeft) {
  const LayoutState& layout = world.layout;
  const ElementCode last = CodeAt(line, CodeCount(line));
  const auto [kind, index] = SplitCode(last);
  if (kind == kMainSignalKind || kind == kShuntSignalKind) return last;
  // The linking keeps a track's signals in slot 1 (facing left) and slot 4 (facing right).
  const std::size_t slot = facesLeft ? 1 : 4;
  if (kind == kStationTrackKind && layout.StationTracks.Has(index))
    return layout.StationTracks[index].Neighbours[slot];
  if (kind == kLineTrackKind && layout.LineTracks.Has(index))
    return layout.LineTracks[index].Neighbours[slot];
  if (kind == kBoundaryTrackKind && layout.BoundaryTracks.Has(index))
    return layout.BoundaryTracks[index].Neighbours[slot];
  return 0;
}

// A train route's direction is its start signal's, named by the index stored after the codes: the
// line's first code is the element behind that signal, which has no direction of its own.
bool TrainRouteFacesLeft(const World& world, std::string_view line) {
  const std::uint16_t start = RouteLineValue(line, kSignalFromEnd);
  return world.layout.MainSignals.Has(start) && FacesLeft(world.layout.MainSignals[start].Flags);
}

bool ShowsShuntingProceed(const World& world, ElementCode signal) {
  const auto [kind, index] = SplitCode(signal);
  if (kind == kMainSignalKind) return world.layout.MainSignals[index].State == Colour::ProceedShunting;
  return world.layout.ShuntSignals[index].State == Colour::ProceedShunting;
}

// A main signal's aspect or a shunting signal's indication for its shunting route.
void ShowShuntingIndication(World& world, ElementCode signal, bool proceed) {
  const auto [kind, index] = SplitCode(signal);
  if (kind == kMainSignalKind) {
    world.layout.MainSignals[index].Aspect = proceed ? kShuntingAspect : kStopAspect;
    RedrawCloseUpOf(world, index);
  } else {
    world.layout.ShuntSignals[index].Indication = proceed ? kShuntShowsProceed : kShuntAtStop;
  }
}

void ClearShuntSignalChained(World& world, ElementCode signal, int depth) {
  const ShuntRoute route = ShuntRouteOf(world, signal);
  if (route.slot == 0 || depth > world.layout.MainSignalCount() + world.layout.ShuntSignalCount()) return;
  ShowShuntingIndication(world, signal, true);
  if (!MoveShuntingGroup(world, signal)) return;
  const RouteLine& line = ShuntRouteLine(world, route);
  // A stored line begins with the element behind its signal: the signal itself says the way.
  const ElementCode next = FarEndCode(world, line, SignalFacesLeft(world, signal));
  if (ShuntRouteOf(world, next).slot != 0 && ShowsShuntingProceed(world, next))
    ClearShuntSignalChained(world, next, depth + 1);
}

template <class Table>
bool MayClear(const Table& table, std::size_t slot) {
  return slot != 0 && IsUsedLine(table.Lines[slot]) && table.SlotUse[slot] <= kHighestClearingUse;
}

}  // namespace

int SpeedCode(int kmh) {
  for (const SpeedCodeRow& row : kSpeedCodes)
    if (row.kmh == kmh) return row.code;
  return kCodeStop;
}

AspectRoute AspectRouteOf(const World& world, std::string_view line) {
  const LayoutState& layout = world.layout;
  AspectRoute route;
  route.kmh = kFastestSectionKmh;
  for (std::size_t k = 2; k <= CodeCount(line); ++k) {
    const auto [kind, index] = SplitCode(CodeAt(line, k));
    if (kind == kBlockSectionKind && layout.BlockSections.Has(index)) {
      route.metres += layout.BlockSections[index].Length * 100;
    } else if (kind == kTrackSectionKind && layout.TrackSections.Has(index)) {
      const TrackSection& s = layout.TrackSections[index];
      route.metres += s.Length * 10;
      route.kmh = std::min(route.kmh, SpeedClassKmh(s.Flags));
      if (s.Code.At(1) == 'G') route.metres = kBrakingDistance;
    } else if (kind == kStationTrackKind && layout.StationTracks.Has(index)) {
      if (layout.StationTracks[index].Marks.Contains("G")) route.metres = kBrakingDistance;
    } else if (kind == kLineTrackKind && layout.LineTracks.Has(index)) {
      if (layout.LineTracks[index].TrackCode.Contains("G")) route.metres = kBrakingDistance;
    }
  }
  route.speedCode = SpeedCode(route.kmh);
  return route;
}

std::string_view BasicAspect(std::uint16_t signalFlags, const AspectRoute& route) {
  if (route.metres < kBrakingDistance) return ShortRouteAspect(signalFlags, route.speedCode);
  for (const LampRule& rule : kLongRouteAspects) {
    if (rule.code != route.speedCode) continue;
    return (signalFlags & rule.lamp) == rule.lamp ? rule.aspect : rule.without;
  }
  return kTrackSpeedAspect;
}

char NextAspectLetter(std::string_view nextAspect) {
  if (nextAspect.empty()) return '0';
  switch (const char first = nextAspect[0]) {
    case '3':
      return nextAspect == "30" ? '3' : '4';
    case '4':
    case '6':
    case '8':
    case 'A':
    case 'C':
    case 'T':
      return first;
    case '5':
      return nextAspect.size() > 1 ? nextAspect[1] : '0';
    case 'R':
      return 'X';
    case 'X':
      return 'T';
    default:
      return '0';
  }
}

Aspect RefinedAspect(std::string_view aspect, std::string_view nextAspect, std::uint16_t signalFlags) {
  if (aspect.empty()) return Aspect{aspect};
  const char next = NextAspectLetter(nextAspect);
  const std::size_t column = kNextLetters.find(next);
  char first = aspect[0];
  for (const RefineRow& row : kRefinement) {
    if (row.first != first || column == std::string_view::npos) continue;
    const Fit& fit = row.byNext[column];
    first = (signalFlags & fit.lamps) == fit.lamps ? fit.fitted : fit.without;
    break;
  }
  const std::array<char, 2> refined{first, next};
  return Aspect{std::string_view(refined.data(), refined.size())};
}

bool SignalFacesLeft(const World& world, ElementCode signal) {
  const auto [kind, index] = SplitCode(signal);
  if (kind == kMainSignalKind && world.layout.MainSignals.Has(index))
    return FacesLeft(world.layout.MainSignals[index].Flags);
  if (kind == kShuntSignalKind && world.layout.ShuntSignals.Has(index))
    return FacesLeft(world.layout.ShuntSignals[index].Flags);
  return false;
}

std::uint16_t FarEndSignal(const World& world, std::string_view line) {
  const auto [kind, index] = SplitCode(FarEndCode(world, line, TrainRouteFacesLeft(world, line)));
  return kind == kMainSignalKind && world.layout.MainSignals.Has(index) ? index : 0;
}

void ComputeAspect(World& world, std::uint16_t signal, const AspectRoute& route, std::uint16_t next) {
  if (!world.layout.MainSignals.Has(signal)) return;
  MainSignal& s = world.layout.MainSignals[signal];
  s.Aspect = BasicAspect(s.Flags, route);
  NextSignal(s) = next;
  RedrawCloseUpOf(world, signal);
}

void ClearTrainSignal(World& world, std::uint16_t signal) {
  ClearTrainSignalChained(world, signal, 0);
}

void CloseTrainSignal(World& world, std::uint16_t signal) {
  CloseTrainSignalChained(world, signal, 0);
}

void ClearShuntSignal(World& world, ElementCode signal) {
  ClearShuntSignalChained(world, signal, 0);
}

void CloseShuntSignal(World& world, ElementCode signal) {
  if (ShuntRouteOf(world, signal).slot == 0) return;
  ShowShuntingIndication(world, signal, false);
  ReturnShuntingGroup(world, signal);
}

void UpdateTrainAspect(World& world, std::uint16_t signal) {
  if (world.layout.MainSignals.Has(signal) && ShowsTrainProceed(world.layout.MainSignals[signal]))
    UpdateTrainAspectOf(world, signal);
}

void RefreshDependants(World& world, std::uint16_t signal) {
  LayoutState& layout = world.layout;
  for (std::uint16_t i = 1; i <= layout.MainSignalCount(); ++i) {
    const MainSignal& s = layout.MainSignals[i];
    if (i != signal && NextSignal(s) == signal && ShowsTrainProceed(s)) UpdateTrainAspectOf(world, i);
  }
}

void ClearingCheck(World& world, char table) {
  LayoutState& layout = world.layout;
  RouteState& routes = world.routes;
  if (table == 'P') {
    for (std::uint16_t i = 1; i <= layout.ShuntSignalCount(); ++i) {
      ShuntSignal& s = layout.ShuntSignals[i];
      const std::size_t slot = SlotOfLink(s.RouteLink, kShuntLink, 'P');
      if (s.Indication != kShuntAtStop || !MayClear(routes.P, slot)) continue;
      if (!CrossingsReadyForClearing(world, 'P', slot)) continue;
      RedrawShuntSignal(world, i, Colour::ProceedShunting);
      ClearShuntSignal(world, MakeCode(kShuntSignalKind, i));
      s.StateTime = kNever;
    }
    return;
  }
  for (std::uint16_t i = 1; i <= layout.MainSignalCount(); ++i) {
    MainSignal& s = layout.MainSignals[i];
    if (table == 'V') {
      const std::size_t slot = SlotOfLink(s.RouteLink, kTrainLink, 'V');
      if (s.State != Colour::Stop || !MayClear(routes.V, slot)) continue;
      if (!CrossingsReadyForClearing(world, 'V', slot)) continue;
      RedrawMainSignal(world, i, Colour::Proceed);
      ClearTrainSignal(world, i);
    } else {
      const std::size_t slot = SlotOfLink(s.RouteLink, kMainShuntLink, 'H');
      if (s.Aspect != kStopAspect || !MayClear(routes.H, slot)) continue;
      if (!CrossingsReadyForClearing(world, 'H', slot)) continue;
      RedrawMainSignal(world, i, Colour::ProceedShunting);
      ClearShuntSignal(world, MakeCode(kMainSignalKind, i));
    }
    s.StateTime = kNever;
  }
}

void ClearingChecks(World& world) {
  for (const char table : {'V', 'H', 'P'}) ClearingCheck(world, table);
}

void RefreshAspects(World& world) {
  LayoutState& layout = world.layout;
  for (std::uint16_t i = 1; i <= layout.MainSignalCount(); ++i) {
    const MainSignal& s = layout.MainSignals[i];
    if (!ShowsTrainProceed(s) || NextSignal(s) == 0) continue;
    const RouteLine& line = world.routes.V.Lines[TrainSlotOf(s.RouteLink)];
    if (!IsUsedLine(line)) continue;
    const std::uint16_t lineTrack = LineTrackAtEnd(world, line);
    if (lineTrack != 0 && !LineClearToNextSignal(world, lineTrack)) continue;
    UpdateTrainAspectOf(world, i);
  }
}

std::uint16_t TrainBehindSignal(const World& world, std::uint16_t signal) {
  const LayoutState& layout = world.layout;
  if (!layout.MainSignals.Has(signal)) return 0;
  const MainSignal& s = layout.MainSignals[signal];
  const auto [kind, index] = SplitCode(s.Neighbours[NeighbourSlot(s.Flags, kPairFirst)]);
  if (kind == kStationTrackKind && layout.StationTracks.Has(index))
    return layout.StationTracks[index].TrainIndex;
  if (kind == kLineTrackKind && layout.LineTracks.Has(index)) return layout.LineTracks[index].Trains[1];
  return 0;
}

void AnnounceTrain(World& world, std::uint16_t signal) {
  const std::string_view line = TrainRouteLineOf(world, world.layout.MainSignals[signal]);
  const std::uint16_t k = TrainBehindSignal(world, signal);
  if (line.empty() || k == 0) return;
  AnnounceOnEndTrack(world, line, k);
}

void WithdrawTrain(World& world, std::uint16_t signal) {
  LayoutState& layout = world.layout;
  const std::string_view line = TrainRouteLineOf(world, layout.MainSignals[signal]);
  const std::uint16_t k = TrainBehindSignal(world, signal);
  if (line.empty() || k == 0) return;
  const EndTrack end = EndTrackOf(world, line);
  if (end.kind == kStationTrackKind) {
    StationTrack& t = layout.StationTracks[end.index];
    if (t.TrainIndex != k) return;
    t.TrainIndex = 0;
    if (t.ExpectedTrain == k) t.ExpectedTrain = 0;
    if (const std::size_t at = TrainPlaceOf(t.Occupants); at != 0) t.Occupants.Delete(at, 1);
  } else if (end.kind == kLineTrackKind) {
    const LineTrack& l = layout.LineTracks[end.index];
    for (std::size_t row = 1; row <= l.Trains.items.size(); ++row) {
      if (l.Trains[row] != k) continue;
      if (const std::uint16_t b = BlockBeforeEnd(world, line);
          b != 0 && layout.BlockSections[b].BlockTrain == k)
        layout.BlockSections[b].BlockTrain = 0;
      RemoveLineTrain(world, end.index, row);
      return;
    }
  }
}

}  // namespace verno

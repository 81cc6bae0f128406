#include "sim/SignalsSeen.h"

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/Cp1250.h"
#include "core/TextFields.h"
#include "data/Journal.h"
#include "panel/MessageAreas.h"
#include "panel/NumberBoxes.h"
#include "panel/PendingDrawing.h"
#include "routes/LevelCrossings.h"
#include "routes/RouteLinks.h"
#include "routes/RouteLocks.h"
#include "routes/RouteModel.h"
#include "screen/Sound.h"
#include "sim/Running.h"
#include "sim/Scoring.h"
#include "sim/Stops.h"
#include "sim/Trains.h"
#include "timetable/TimetableLine.h"
#include "world/World.h"

namespace verno {
namespace {

constexpr std::string_view kNoOverdueCategory = "Sv";  // trains of this category are never overdue
constexpr char kBlockAheadFree = 'T';  // an aspect's second character: the block beyond is free
// The station track's neighbour slots of its exit signals, by the train's direction.
constexpr std::size_t kExitSlotLeft = 1, kExitSlotRight = 4;
// A route line whose second-last code is a block section onto a line has more than this.
constexpr std::size_t kLineRouteMinLength = 10;

bool Occupied(int state) {
  return state == Colour::Occupied || state == Colour::OccupiedShunting;
}

// Trains at the station's signals are watched unless the station is marked not supervised.
bool Supervised(const World& world, char letter) {
  if (!IsStationLetter(letter) || !world.layout.Stations.Has(StationIndex(letter))) return false;
  return world.layout.Stations[StationIndex(letter)].Number >= 0;
}

// The block section or track section beside a signal on the side its trains come from is not
// occupied.
bool ApproachUnoccupied(const World& world, const MainSignal& sig) {
  const SplitElement e = SplitCode(sig.Neighbours[NeighbourSlot(sig.Flags, kPairSecond)]);
  const LayoutState& g = world.layout;
  if (e.kind == kBlockSectionKind && g.BlockSections.Has(e.index))
    return !Occupied(g.BlockSections[e.index].State);
  if (e.kind == kTrackSectionKind && g.TrackSections.Has(e.index))
    return !Occupied(g.TrackSections[e.index].State);
  return false;
}

// The code before the last of a route line: the block section of a route onto a line, the
// section before the station track of one into a station.
ElementCode RouteEndCode(std::string_view line) {
  const std::size_t codes = CodeCount(line);
  return codes >= 2 ? CodeAt(line, codes - 1) : 0;
}

// The V line of a signal's link, empty when the link names no slot of the table.
std::string_view TrainRouteLine(const World& world, std::int32_t link) {
  const std::size_t slot = LinkSlot(link);
  if (slot == 0 || slot > TrainRouteTable::kSlots) return {};
  return world.routes.V.Lines[slot].View();
}

// The route is handed to its train again: drawn as set, its tail held while no train stands at
// the signal.
void SetRouteAgain(World& world, const MainSignal& sig, std::size_t slot) {
  LockTrainRoute(world, world.routes.V.Lines[slot].View(), Colour::TrainRoute);
  if (ApproachUnoccupied(world, sig)) world.routes.V.SlotStepTime[slot] = kSlotTailHeld;
}

// A train kept at signal sig: the catalogue's case, with the signal's station and name.
void BookSignalAtStop(World& world, Platform& platform, std::uint16_t train, const MainSignal& sig,
                      PenaltyCase id) {
  PenaltyFacts facts;
  facts.train = train;
  facts.station = sig.Name.At(1);
  facts.signalName = sig.Name.View();
  BookPenalty(world, platform, id, facts);
}

// The head of the train on b has reached signal sig at stop: it brakes, and the dispatcher
// pays unless the line is not watched.
void StopAtSignal(World& world, Platform& platform, const MainSignal& sig, int b, std::uint16_t line) {
  BlockSection& s = world.layout.BlockSections[static_cast<std::size_t>(b)];
  s.Flags |= kBlockWarned;
  s.RunTime += kBrakingLoss;
  const std::uint16_t k = s.BlockTrain;
  if (world.layout.LineTracks[line].DrawFlags & kLineNoApproachWatch) return;
  if (k != 0 && !world.trains.TrainTable[k].Line.Empty()) {
    BookSignalAtStop(world, platform, k, sig, PenaltyCase::SignalAtStopOnLine);
  } else if (world.settings.WarningsOn != 0) {
    PlaySound(world, platform, Sound::Warning);
  }
  DrawLineTrackFirstTrain(world, line, Colour::StoppedAtSignal);
}

// The train on p, the section before b, is less than 12 s from b with the signal at stop.
void WarnBeforeSignal(World& world, int p, int b, std::uint16_t line) {
  LayoutState& g = world.layout;
  BlockSection& s = g.BlockSections[static_cast<std::size_t>(p)];
  if (s.Flags & kBlockWarned || g.BlockSections[static_cast<std::size_t>(b)].State == Colour::Occupied ||
      s.State != Colour::Occupied || s.EnteredAt + s.RunTime - kWarningAhead >= world.clock.SimTime ||
      g.LineTracks[line].DrawFlags & kLineNoApproachWatch)
    return;
  s.Flags |= kBlockWarned;
  const std::uint16_t k = s.BlockTrain;
  if (world.settings.WarningsOn != 0 && k != 0 && !world.trains.TrainTable[k].Line.Empty())
    WriteMessage(world,
                 "VL." + TrainNumberText(world, k) + std::string(" SE BLÍŽÍ K NÁVĚSTI \"VÝSTRAHA\"."_cz));
  DrawLineTrackFirstTrain(world, line, Colour::WarnedOfSignal);
}

// Whether a train not yet warned may be on block section b behind a signal (it brakes there) or,
// with b not occupied, on a section beside it (either way, whatever the line's direction: it is
// warned there); read from the line lists, which must fit.
inline bool UnwarnedTrainNear(const LayoutState& g, int b) {
  const auto unwarned = [&](int n) {
    if (n <= 0) return false;
    const BlockSection& s = g.BlockSections[static_cast<std::size_t>(n)];
    return s.State == Colour::Occupied && (s.Flags & kBlockWarned) == 0;
  };
  if (g.BlockSections[static_cast<std::size_t>(b)].State == Colour::Occupied) return unwarned(b);
  const BlockLinks& links = g.index.blocks[static_cast<std::size_t>(b)];
  return unwarned(links.withDirection) || unwarned(links.against);
}

// Whether the approach to a signal with block section b behind it can need anything; true for a
// layout without the line lists.
bool TrainNearBlock(const World& world, int b) {
  const LayoutState& g = world.layout;
  return !g.LineListsFit() || UnwarnedTrainNear(g, b);
}

// The block section behind a signal at stop with a train not yet warned on it or beside it: where
// WatchApproach has something to do; 0 otherwise.
int WatchedBlock(const World& world, const MainSignal& sig) {
  if (sig.State == Colour::Proceed) return 0;
  const SplitElement e = SplitCode(sig.Neighbours[NeighbourSlot(sig.Flags, kPairSecond)]);
  if (e.kind != kBlockSectionKind || !world.layout.BlockSections.Has(e.index) ||
      !TrainNearBlock(world, e.index))
    return 0;
  return e.index;
}

// The signal's route link may be one ReleaseOnBlockFree acts on.
bool MayReleaseOntoBlock(const MainSignal& sig) {
  return sig.RouteLink >= kOntoOccupiedBlock;
}

// The signal may be one MarkBlockAhead marks.
bool MayMarkBlockAhead(const MainSignal& sig) {
  return sig.State == Colour::Proceed && sig.Aspect.At(2) != kBlockAheadFree;
}

// The signal's route link may be one RearmAfterPass re-arms: a passed link, not held at stop
// (negative).
bool MayRearm(const MainSignal& sig) {
  return sig.RouteLink > kPassedLink && sig.RouteLink < kPassedLink + kLinkSpan;
}

// The block section after b exists, is free and is drawn.
bool NextBlockFreeAndDrawn(const World& world, int b) {
  const int next = NextBlock(world, b);
  if (next <= 0 || !BlockFree(world, next)) return false;
  const BlockSection& s = world.layout.BlockSections[static_cast<std::size_t>(next)];
  return s.X + s.Y != 0;
}

// The exit signal of the track for a train of that direction, 0 when it has none.
std::uint16_t ExitSignalFor(const StationTrack& t, char direction) {
  std::size_t slot = 0;
  if (direction == 'L') slot = kExitSlotLeft;
  if (direction == 'S') slot = kExitSlotRight;
  if (slot == 0) return 0;
  const SplitElement e = SplitCode(t.Neighbours[slot]);
  return e.kind == kMainSignalKind ? e.index : 0;
}

// Whether train d at track t is one the overdue rule watches: a passenger train passing the
// station without a stop, ready to depart, neither starting nor turning here.
bool OverdueWatched(const World& world, std::uint16_t d, const StationTrack& t) {
  const char station = t.Name.At(1);
  return NumberBelow(world, d, kPassengerLimit) && StopMinutes(world, d, station) == 0 &&
         TrainColumn(world, d, kTurnStationColumn) != station &&
         !world.trains.TrainTable[d].Line.Contains(kNoOverdueCategory) &&
         (t.PlatformFlags & kTrackNoSupervision) == 0 &&
         TrainColumn(world, d, kPushedColumn) != kPushedMark &&
         TrainColumn(world, d, kStartStationColumn) != station &&
         TrainColumn(world, d, kStandStateColumn) == kReadyToDepart;
}

}  // namespace

// ---- Trains running up to a signal at stop ------------------------------------------------------

void WatchApproach(World& world, Platform& platform, std::uint16_t signal) {
  const LayoutState& g = world.layout;
  const MainSignal& sig = g.MainSignals[signal];
  const int b = WatchedBlock(world, sig);
  if (b == 0 || !Supervised(world, sig.Name.At(1))) return;
  const std::uint16_t line = LineTrackOf(world, b);
  if (line == 0 || ((g.LineTracks[line].LineFlags & kLineDirection) != 0) != FacesLeft(sig.Flags)) return;
  const int p = PrevBlock(world, b);
  const BlockSection& s = g.BlockSections[static_cast<std::size_t>(b)];
  if (s.State == Colour::Occupied && !(s.Flags & kBlockWarned)) StopAtSignal(world, platform, sig, b, line);
  if (p > 0) WarnBeforeSignal(world, p, b, line);
}

void ApproachStep(World& world, Platform& platform) {
  const LayoutState& g = world.layout;
  if (g.LineListsFit()) {
    // Only a signal at stop with a train not yet warned on or beside its block section can need
    // watching.
    const std::vector<std::uint16_t>& signals = g.index.lineSignals;
    for (std::size_t n = 0; n < signals.size(); ++n) {
      const std::uint16_t b = g.index.approachBlocks[n];
      if (b != 0 && UnwarnedTrainNear(g, b) && g.MainSignals[signals[n]].State != Colour::Proceed)
        WatchApproach(world, platform, signals[n]);
    }
    return;
  }
  for (std::uint16_t i = 1; i <= world.layout.MainSignalCount(); ++i) WatchApproach(world, platform, i);
}

// ---- Trains kept at an exit signal --------------------------------------------------------------

void CheckOverdueDeparture(World& world, Platform& platform, std::uint16_t track) {
  LayoutState& g = world.layout;
  StationTrack& t = g.StationTracks[track];
  const std::uint16_t d = t.TrainIndex;
  const std::uint16_t c = SectionOfStationTrack(g, t);
  if (d == 0 || c == 0 || g.TrackSections[c].State != Colour::Occupied) return;
  RefreshDelay(world, track);
  if (t.PlatformFlags & kTrackOverduePenalised) return;
  const std::uint16_t f = ExitSignalFor(t, TrainColumn(world, d, kDirectionColumn));
  if (f == 0 || !g.MainSignals.Has(f) || g.MainSignals[f].State == Colour::Proceed) return;
  if (!OverdueWatched(world, d, t)) return;
  t.PlatformFlags |= kTrackOverduePenalised;
  BookSignalAtStop(world, platform, d, g.MainSignals[f], PenaltyCase::DepartureWithoutRoute);
}

void OverdueDepartureStep(World& world, Platform& platform) {
  if (world.clock.SimTime < kOverdueWatchFrom) return;
  for (std::uint16_t t = 1; t <= world.layout.StationTrackCount(); ++t)
    CheckOverdueDeparture(world, platform, t);
}

// ---- Routes following the line ahead ------------------------------------------------------------

void ReleaseOnBlockFree(World& world, std::uint16_t signal) {
  MainSignal& sig = world.layout.MainSignals[signal];
  if (!MayReleaseOntoBlock(sig)) return;
  const std::string_view line = TrainRouteLine(world, sig.RouteLink);
  if (line.empty()) return;
  const std::size_t slot = LinkSlot(sig.RouteLink);
  RouteCrossings(world, 'V', slot, CrossingRequest::Periodic);
  const SplitElement end = SplitCode(RouteEndCode(line));
  if (end.kind != kBlockSectionKind || !BlockFree(world, end.index)) return;
  SetRouteAgain(world, sig, slot);
  sig.RouteLink -= kOntoOccupiedBlock;
}

void MarkBlockAhead(World& world, std::uint16_t signal) {
  MainSignal& sig = world.layout.MainSignals[signal];
  if (!MayMarkBlockAhead(sig)) return;
  const std::string_view line = TrainRouteLine(world, sig.RouteLink);
  if (line.size() <= kLineRouteMinLength) return;
  const SplitElement end = SplitCode(RouteEndCode(line));
  const LayoutState& g = world.layout;
  if (end.kind != kBlockSectionKind || !g.BlockSections.Has(end.index)) return;
  const std::uint16_t lineTrack = LineTrackOf(world, end.index);
  if (lineTrack == 0 || g.LineTracks[lineTrack].FirstBlock == g.LineTracks[lineTrack].LastBlock) return;
  if (!(g.BlockSections[end.index].Flags & kBlockAheadClear) && !NextBlockFreeAndDrawn(world, end.index))
    return;
  sig.Aspect.Set(2, kBlockAheadFree);
  RedrawCloseUpOf(world, signal);
}

// Most signals have nothing for the walks of these steps: each signal is handed to act (its
// index and its record, read only), which calls its step only when it may act and says whether it
// did; a walk in which none did is remembered in idle and left out until the signals' records may
// have changed.
template <class Act>
void WalkMainSignals(World& world, std::uint64_t& idle, Act act) {
  const LayoutArray<MainSignal>& array = std::as_const(world.layout.MainSignals);
  if (idle == array.Changes()) return;
  const std::span<const MainSignal> signals = array.Records();
  bool acted = false;
  for (std::size_t i = 0; i < signals.size(); ++i)
    acted |= act(static_cast<std::uint16_t>(i + 1), signals[i]);
  idle = acted ? IdleSignalWalks::kNotIdle : array.Changes();
}

void BlockAheadStep(World& world) {
  WalkMainSignals(world, world.trains.idleWalks.blockAhead, [&](std::uint16_t s, const MainSignal& sig) {
    const bool release = MayReleaseOntoBlock(sig);
    if (release) ReleaseOnBlockFree(world, s);
    const bool mark = MayMarkBlockAhead(sig);  // read after the release, as it left the signal
    if (mark) MarkBlockAhead(world, s);
    return release || mark;
  });
}

void RearmAfterPass(World& world, std::uint16_t signal) {
  MainSignal& sig = world.layout.MainSignals[signal];
  if (!MayRearm(sig)) return;
  const std::string_view line = TrainRouteLine(world, sig.RouteLink);
  if (line.empty()) return;
  const SplitElement end = SplitCode(RouteEndCode(line));
  const LayoutState& g = world.layout;
  const bool endFree = (end.kind == kBlockSectionKind && g.BlockSections.Has(end.index) &&
                        g.BlockSections[end.index].State == Colour::FreeTrack) ||
                       (end.kind == kTrackSectionKind && g.TrackSections.Has(end.index) &&
                        g.TrackSections[end.index].State == Colour::TrainRouteToOccupied);
  if (!endFree) return;
  sig.RouteLink -= kPassedLink - kTrainLink;
  SetRouteAgain(world, sig, LinkSlot(sig.RouteLink));
}

void RearmStep(World& world) {
  WalkMainSignals(world, world.trains.idleWalks.rearm, [&](std::uint16_t s, const MainSignal& sig) {
    if (!MayRearm(sig)) return false;
    RearmAfterPass(world, s);
    return true;
  });
}

}  // namespace verno

/*
 * Turns queued route commands into locked track, a few stations per simulation step, and gives the
 * track back on release. QueueCommand puts a command into a station's stack; WorkStacks later
 * passes the front of that stack to WorkEntry, which checks the segments without throwing points,
 * checks them again with throwing, and commits them once they are ready. A command that cannot go
 * on yet stays in its stack and is tried afresh at the station's next turn. Committing stores a
 * route line in a table and notes table and slot in the signal's RouteLink; ReleaseRoute needs
 * that link to find the line and undo the locks.
 */
#include "routes/RouteSetting.h"

#include <string>

#include "core/Cp1250.h"
#include "panel/DiagramMarks.h"
#include "panel/MessageAreas.h"
#include "panel/NumberBoxes.h"
#include "panel/RecordFields.h"
#include "panel/StationAreas.h"
#include "routes/Aspects.h"
#include "routes/LevelCrossings.h"
#include "routes/PendingInterlocking.h"
#include "routes/PointThrowing.h"
#include "routes/RouteLinks.h"
#include "routes/RouteLocks.h"
#include "routes/RouteModel.h"
#include "world/World.h"

namespace verno {
namespace {

constexpr int kStationsPerStep = 5;
constexpr std::int32_t kLineTurnInterval = 10;  // tenths between two automatic line-track turns
// The last character of a set route's line: the length of the movement it is set for.
constexpr char kTrainMovementLength = '2';  // 500 m
// The character's code counts tens of metres: '2' has code 50, hence 500 m, while the plain number
// 2 gives 20 m. Quoting this 2 would turn it into the train length.
constexpr char kShuntMovementLength = 2;    // 20 m
// A local-area command starts with this letter.
constexpr char kLocalAreaMark = 'K';
// A level-crossing command is a segment of two characters.
constexpr std::size_t kCrossingCommandLength = 2;

bool IsOccupied(int state) {
  return state == Colour::Occupied || state == Colour::OccupiedShunting;
}

// --- the route check ---

// Checks the track sections and line tracks of a segment in travel order; false when one bars
// the route. A line track of the wrong direction is turned when it may be.
bool WalkSegment(World& world, std::string_view segment, int routeClass) {
  LayoutState& layout = world.layout;
  const std::size_t n = CodeCount(segment);
  // Both are carried along the walk: the last main signal passed sets facesLeft, and each
  // side-swapping section flips swapped. Until a main signal comes, facesLeft stays false.
  bool facesLeft = false, swapped = false;
  for (std::size_t k = 1; k <= n; ++k) {
    const auto [kind, index] = SplitCode(CodeAt(segment, k));
    if (kind == kMainSignalKind && layout.MainSignals.Has(index)) {
      facesLeft = FacesLeft(layout.MainSignals[index].Flags);
    } else if (kind == kTrackSectionKind && layout.TrackSections.Has(index)) {
      const TrackSection& section = layout.TrackSections[index];
      if (section.Flags & kSectionSwapsSides) swapped = !swapped;
      const bool occupied = section.State == Colour::Occupied;
      constexpr std::uint16_t kInRouteOrClosed = kSectionGreenSeen | kSectionYellowSeen;
      // Sections before the last but one code must be wholly free, for shunting as well as for
      // trains.
      if (k + 1 < n && ((section.Flags & (kInRouteOrClosed | kSectionWhiteOnce)) || occupied)) return false;
      // The section just before the end element is judged more mildly: a shunting route may enter
      // it although it is occupied or carries kSectionWhiteOnce or kSectionLocalArea, a train
      // route may not.
      if (k + 1 == n) {
        if (section.Flags & kInRouteOrClosed) return false;
        if (routeClass == kTrainRoute &&
            ((section.Flags & (kSectionWhiteOnce | kSectionLocalArea)) || occupied))
          return false;
        // Only shunting routes get here with an occupied section. The standing vehicles must leave
        // room: with Length 10, an OccupiedLength of 8 passes and 9 bars the route.
        const auto [nextKind, next] = SplitCode(CodeAt(segment, k + 1));
        if (occupied && nextKind == kStationTrackKind && layout.StationTracks.Has(next) &&
            section.Length - 2 < layout.StationTracks[next].OccupiedLength)
          return false;
      }
    } else if (kind == kLineTrackKind && layout.LineTracks.Has(index)) {
      LineTrack& track = layout.LineTracks[index];
      if (track.LineFlags & (kLineOccupied | kLineClosed)) return false;
      // The direction bit must equal facesLeft, inverted after an odd number of side swaps. A
      // left-facing signal followed by one swapping section gives true != true, so the bit must be
      // clear.
      if (((track.LineFlags & kLineDirection) != 0) == (facesLeft != swapped)) continue;
      // LineTurnTime is shared by the line tracks, so a turn anywhere delays the next one by
      // kLineTurnInterval. Even after a turn the walk fails; the segment can pass when it is
      // checked again.
      if ((track.LineFlags & kLineFree) &&
          world.clock.SimTime >= world.routes.LineTurnTime + kLineTurnInterval) {
        track.LineFlags ^= kLineDirection;
        world.routes.LineTurnTime = world.clock.SimTime;
        DrawLineTrackArrow(world, index);
      }
      return false;
    }
  }
  return true;
}

// --- committing ---

// The line a segment is stored as: its start signal replaced by the element behind it, then the
// movement's length.
std::string RouteLineFor(const World& world, std::string_view segment, char length) {
  // The substr drops the start signal's code, whose place the element behind it takes; the
  // remaining codes are kept as they are.
  return CodeText(ElementBehind(world, CodeAt(segment, 1))) + std::string(segment.substr(kCodeDigits)) +
         length;
}

void CommitTrainRoute(World& world, std::string_view segment) {
  // Slot 0 means the table has no free place. Nothing on the signal or the track has been changed
  // by then, so the early return below leaves no half-set route.
  const std::size_t slot = FreeSlot(world, 'V');
  const std::string line = RouteLineFor(world, segment, kTrainMovementLength);
  if (slot == 0 || !CommitRouteLine(world, 'V', slot, line)) return;
  world.routes.V.SlotMinSpeed[slot] = SlotMinSpeedOf(world, line);
  const std::uint16_t n = SplitCode(CodeAt(segment, 1)).index;
  MainSignal& signal = world.layout.MainSignals[n];
  const std::size_t codes = CodeCount(segment);
  const auto [kind, index] = SplitCode(CodeAt(segment, codes - 1));
  // The element before the end decides: an occupied block section there still lets the route be
  // locked, but with its own colour and an extra amount in the link, and the signal is not cleared
  // below.
  const bool ontoOccupied = kind == kBlockSectionKind && world.layout.BlockSections.Has(index) &&
                            IsOccupied(world.layout.BlockSections[index].State);
  signal.RouteLink = kTrainLink + static_cast<std::int32_t>(slot) + (ontoOccupied ? kOntoOccupiedBlock : 0);
  const int colour = ontoOccupied ? Colour::TrainRouteToOccupied : Colour::TrainRoute;
  const std::vector<std::uint16_t> crossings = LockTrainRoute(world, line, colour);
  // Locking does not depend on these conditions. When one fails, the route stays locked and linked
  // while the signal is not cleared here.
  if (colour == Colour::TrainRoute && CrossingsLetSignalClear(world, crossings, CrossingLeadTime(signal)) &&
      ReachesNextSignalInTime(world, line)) {
    RedrawMainSignal(world, n, Colour::Proceed);
    ClearTrainSignal(world, n);
  }
  RouteEnd(signal) = CodeAt(segment, codes);
  RouteCrossings(world, 'V', slot, CrossingRequest::Commit);
}

void CommitShuntRoute(World& world, std::string_view segment) {
  const ElementCode start = CodeAt(segment, 1);
  const auto [kind, n] = SplitCode(start);
  // The table letter follows the start signal's kind and must match the link base chosen below,
  // because ReleaseRoute reads the table back from the link.
  const char table = kind == kMainSignalKind ? 'H' : 'P';
  const std::size_t slot = FreeSlot(world, table);
  const std::string line = RouteLineFor(world, segment, kShuntMovementLength);
  if (slot == 0 || !CommitRouteLine(world, table, slot, line)) return;
  const std::int32_t link = (table == 'H' ? kMainShuntLink : kShuntLink) + static_cast<std::int32_t>(slot);
  const std::vector<std::uint16_t> crossings = LockShuntRoute(world, line, Colour::ShuntingRoute);
  // A lead time of 0 is passed here, where a train route passes the signal's own CrossingLeadTime.
  const bool clears = CrossingsLetSignalClear(world, crossings, 0);
  const ElementCode end = CodeAt(segment, CodeCount(segment));
  if (kind == kMainSignalKind) {
    MainSignal& signal = world.layout.MainSignals[n];
    signal.RouteLink = link;
    RouteEnd(signal) = end;
    if (clears) RedrawMainSignal(world, n, Colour::ProceedShunting);
  } else {
    ShuntSignal& signal = world.layout.ShuntSignals[n];
    signal.RouteLink = link;
    RouteEnd(signal) = end;
    if (clears) RedrawShuntSignal(world, n, Colour::ProceedShunting);
  }
  if (clears) ClearShuntSignal(world, start);
  RouteCrossings(world, table, slot, CrossingRequest::Commit);
}

// --- the stack work ---

// The start signal of a segment records its last element; a station track at the end expects
// the train that stands before the signal.
void AnnounceRouteEnd(World& world, std::string_view segment) {
  LayoutState& layout = world.layout;
  const ElementCode start = CodeAt(segment, 1);
  const ElementCode end = CodeAt(segment, CodeCount(segment));
  const auto [kind, n] = SplitCode(start);
  if (kind == kMainSignalKind && layout.MainSignals.Has(n)) {
    RouteEnd(layout.MainSignals[n]) = end;
  } else if (kind == kShuntSignalKind && layout.ShuntSignals.Has(n)) {
    RouteEnd(layout.ShuntSignals[n]) = end;
  } else {
    return;
  }
  const auto [endKind, track] = SplitCode(end);
  // Only a main signal is asked for a waiting train. With 0, the station track keeps the
  // ExpectedTrain it had.
  const std::uint16_t train = kind == kMainSignalKind ? TrainBehindSignal(world, n) : 0;
  if (endKind == kStationTrackKind && layout.StationTracks.Has(track) && train != 0)
    layout.StationTracks[track].ExpectedTrain = train;
}

}  // namespace

void RemoveStackEntry(CommandStack& stack, std::size_t e) {
  // Closes the gap from e downwards; for the last place the loop does nothing and only the
  // clearing below acts. Losing the marks lets WorkEntry announce the route ends of a command that
  // has just become first.
  for (std::size_t i = e; i < kCommandStackSize; ++i) {
    stack.Entries[i] = stack.Entries[i + 1];
    stack.Entries[i].RouteClass &= kRouteKindBits;
  }
  stack.Entries[kCommandStackSize] = CommandEntry{};
  if (stack.Count > 0) --stack.Count;
}

namespace {

void WorkEntry(World& world, char letter, std::size_t e) {
  CommandStack& stack = world.layout.Stations[StationIndex(letter)].Stack;
  CommandEntry& entry = stack.Entries[e];
  // An empty first segment marks a place without a command.
  if (entry.Segments[1].Empty()) return;
  const int routeClass = entry.RouteClass & kRouteKindBits;
  // All segments are tried before any points are thrown, so a command with one barred segment does
  // not move points for the others. Passes is good enough at this stage.
  for (const RoutePath& segment : entry.Segments)
    if (CheckSegment(world, segment.View(), routeClass, false) == SegmentCheck::Fails) return;
  if (e == 1 && !(entry.RouteClass & kCommandInProgress)) {
    for (const RoutePath& segment : entry.Segments) AnnounceRouteEnd(world, segment.View());
    entry.RouteClass |= kCommandInProgress;
    DrawStationLabel(world, letter);
  }
  bool ready = true;
  // The call stands before "&& ready" on purpose: the other way round, the first segment still
  // waiting for its points would keep the later ones from being checked and thrown in the same
  // turn.
  for (const RoutePath& segment : entry.Segments)
    ready = CheckSegment(world, segment.View(), routeClass, true) == SegmentCheck::Ready && ready;
  // A held command has had its points thrown already; the hold only keeps it from being committed.
  if (!ready || (entry.RouteClass & kCommandHeld)) return;
  const CommandSegments segments = entry.Segments;
  for (const RoutePath& segment : segments) CommitSegment(world, segment.View(), routeClass);
  // From here on the reference entry names the command that moved up, so the finished one must not
  // be read through it any more.
  RemoveStackEntry(stack, e);
  if (stack.Mode == 'K') stack.Mode = 'Z';
  DrawStationLabel(world, letter);
}

// The delayed releases of a station whose time has passed.
void ReleaseDue(World& world, char letter) {
  Station& station = world.layout.Stations[StationIndex(letter)];
  for (std::size_t i = 1; i <= decltype(station.ReleaseDue)::Size(); ++i) {
    // Strictly past due: a release whose time equals SimTime still waits. Places set to kNever are
    // expected to be passed over here as well.
    if (station.ReleaseDue[i] >= world.clock.SimTime) continue;
    const ElementCode signal = station.ReleaseSignals[i];
    // The place is emptied before the release runs, so the same request is not carried out a
    // second time.
    station.ReleaseSignals[i] = 0;
    station.ReleaseDue[i] = kNever;
    ReleaseRoute(world, signal);
  }
}

void WorkStation(World& world, char letter) {
  // Releases come first, so track freed now is already available to the commands worked below.
  ReleaseDue(world, letter);
  CrossingHousekeeping(world, letter);
  // An open stack window halts only the commands; the delayed releases and the crossings above go
  // on.
  if (world.panel.StackWindowStation == letter) return;
  // In mode "K" the second entry first, so that removing it leaves the first where it is.
  const std::size_t entries = world.layout.Stations[StationIndex(letter)].Stack.Mode == 'K' ? 2 : 1;
  for (std::size_t e = entries; e >= 1; --e) WorkEntry(world, letter, e);
}

}  // namespace

std::string_view StackFullText() {
  return ":ZÁSOBNÍK POVELÜ ZAPLNĚN,POVEL NEZAŘAZEN."_cz;
}

void QueueCommand(World& world, char station, const CommandSegments& segments, std::string_view label,
                  std::uint8_t routeClass, int firstClickX) {
  const char letter = StackStationAt(world.layout, station, firstClickX);
  const std::uint16_t n = StationIndex(letter);
  // A letter without a station record drops the command without a message.
  if (!world.layout.Stations.Has(n)) return;
  Station& record = world.layout.Stations[n];
  CommandStack& stack = record.Stack;
  CommandEntry entry;
  entry.Label = label;
  entry.Segments = segments;
  entry.RouteClass = routeClass;
  if (stack.Mode == 'Z') {
    if (stack.Count >= kCommandStackSize) {
      WriteMessage(world, std::string(record.ShortName.View()) + std::string(StackFullText()));
      return;
    }
    // Places count from 1, so with two commands waiting the new one goes to place 3. Count itself
    // is raised further down.
    stack.Entries[stack.Count + 1u] = entry;
  } else {
    // In front: the others move one place down, clearing their marks; a sixth is lost.
    for (std::size_t i = kCommandStackSize; i > 1; --i) {
      // Copying runs from the back, otherwise the first entry would overwrite all the others.
      stack.Entries[i] = stack.Entries[i - 1];
      stack.Entries[i].RouteClass &= kRouteKindBits;
    }
    stack.Entries[1] = entry;
    // "K" serves for one command and falls back to "Z"; "P" stays, so a later command again goes
    // in front of this one.
    if (stack.Mode == 'K') stack.Mode = 'Z';
  }
  // Putting a command in front of a full stack pushes the last one out, so the count must not
  // grow.
  if (stack.Count < kCommandStackSize) ++stack.Count;
  DrawStationLabel(world, letter);
}

void WorkStacks(World& world) {
  const std::uint16_t stations = world.layout.StationCount();
  // A reference, so the position outlasts the step. With 12 stations the steps work 1 to 5, 6 to
  // 10, then 11, 12, 1, 2, 3; with only three stations some get two turns in one step.
  std::uint16_t& next = world.routes.NextStackStation;
  for (int i = 0; i < kStationsPerStep && stations != 0; ++i) {
    if (next < 1 || next > stations) next = 1;
    WorkStation(world, StationLetter(next));
    ++next;
  }
}

SegmentCheck CheckSegment(World& world, std::string_view segment, int routeClass, bool throwPoints) {
  LayoutState& layout = world.layout;
  // Unused segments of a command are empty and must not hold it back.
  if (segment.empty()) return SegmentCheck::Ready;
  // A crossing's hand command is carried out when its entry is worked, and always passes.
  if (segment.size() == kCrossingCommandLength) {
    CrossingHandCommand(world, segment);
    return SegmentCheck::Ready;
  }
  if (segment[0] == kLocalAreaMark) {
    // An extra test for local-area commands: the element behind the second code must not be a
    // section with kSectionGreenSeen. The common walk below still follows.
    const auto [kind, index] = SplitCode(ElementBehind(world, CodeAt(segment, 2)));
    if (kind == kTrackSectionKind && layout.TrackSections.Has(index) &&
        (layout.TrackSections[index].Flags & kSectionGreenSeen))
      return SegmentCheck::Fails;
  }
  // Occupation, closures and line direction are settled before any points are touched.
  if (!WalkSegment(world, segment, routeClass)) return SegmentCheck::Fails;
  bool ready = true;
  for (std::size_t k = 1; k <= CodeCount(segment); ++k) {
    const auto [kind, index] = SplitCode(CodeAt(segment, k));
    if (kind != kTrackSectionKind || !layout.TrackSections.Has(index)) continue;
    const PointsNeeded points = CheckSectionPoints(world, index, throwPoints);
    if (points == PointsNeeded::Locked) return SegmentCheck::Fails;
    // Moving points do not end the loop, so the points of the sections further on are set going in
    // the same call.
    if (points == PointsNeeded::Moving) ready = false;
  }
  return ready ? SegmentCheck::Ready : SegmentCheck::Passes;
}

void CommitSegment(World& world, std::string_view segment, int routeClass) {
  // Skips empty segments and crossing commands; the latter were already carried out by
  // CheckSegment.
  if (segment.size() <= kCrossingCommandLength) return;
  if (routeClass == kLocalAreaCommand) {
    LockLocalArea(world, segment, Colour::LocalPost);
    return;
  }
  const auto [kind, index] = SplitCode(CodeAt(segment, 1));
  if (kind == kMainSignalKind && world.layout.MainSignals.Has(index)) {
    if (routeClass == kTrainRoute) CommitTrainRoute(world, segment);
    // From a main signal both shunting classes lead to the same commit; the signal's kind, not the
    // class, picks the table.
    if (routeClass == kShuntFromMainSignal || routeClass == kShuntFromShuntSignal)
      CommitShuntRoute(world, segment);
  } else if (kind == kShuntSignalKind && world.layout.ShuntSignals.Has(index) && routeClass != kTrainRoute) {
    CommitShuntRoute(world, segment);
  }
}

void ReleaseRoute(World& world, ElementCode signal) {
  LayoutState& layout = world.layout;
  const auto [kind, n] = SplitCode(signal);
  if (kind == kMainSignalKind && layout.MainSignals.Has(n)) {
    MainSignal& s = layout.MainSignals[n];
    // An unlinked signal has nothing to release, so a repeated request does no harm.
    if (s.RouteLink == 0) return;
    const char table = LinkTable(s.RouteLink);
    const std::size_t slot = LinkSlot(s.RouteLink);
    // The unlocking needs the line's codes, so the line is copied out and its slot is cleared only
    // afterwards.
    const std::string line(RouteLineOf(world, table, slot));
    // Releasing runs the same lock functions as committing, with FreeTrack as the colour. The
    // table must pick the same function that locked the route: H for shunting, otherwise the train
    // route's.
    if (table == 'H') {
      LockShuntRoute(world, line, Colour::FreeTrack);
    } else {
      LockTrainRoute(world, line, Colour::FreeTrack);
    }
    ClearRouteLine(world, table, slot);
    CrossingLeadTime(s) = 0;
    RouteEnd(s) = 0;
    s.RouteLink = 0;
    RedrawMainSignal(world, n, Colour::Stop);
  } else if (kind == kShuntSignalKind && layout.ShuntSignals.Has(n)) {
    ShuntSignal& s = layout.ShuntSignals[n];
    // Shunting signals link only to table P; any other value counts as no route and leaves the
    // signal as it is.
    if (LinkTable(s.RouteLink) != 'P') return;
    const std::size_t slot = LinkSlot(s.RouteLink);
    LockShuntRoute(world, std::string(RouteLineOf(world, 'P', slot)), Colour::FreeTrack);
    ClearRouteLine(world, 'P', slot);
    CrossingLeadTime(s) = 0;
    RouteEnd(s) = 0;
    s.RouteLink = 0;
    RedrawShuntSignal(world, n, Colour::Stop);
  }
}

}  // namespace verno

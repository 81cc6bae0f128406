#include "routes/RouteLocks.h"
#include "routes/CrossingApproach.h"

#include <algorithm>

#include "core/TextFields.h"
#include "data/Occupancy.h"
#include "panel/DiagramMarks.h"
#include "panel/NumberBoxes.h"
#include "panel/TrackDrawing.h"
#include "routes/Aspects.h"
#include "routes/RouteModel.h"
#include "world/World.h"

namespace verno {
namespace {

// A local-area command: "K" and the post's three digits before its codes.
constexpr std::size_t kLocalAreaHeader = 4;

constexpr std::size_t kPostNumberDigits = 3;
constexpr char kHandedOverIndication = 'K';       // a shunting signal of an area worked by its post
const Aspect kHandedOverAspect{"0S"};             // the area's main signal, handed over
constexpr std::int32_t kPostTrackWait = 200;      // tenths the track at the post's signal waits first
constexpr std::int32_t kReturnedLocoStand = 100;  // tenths a returned locomotive stands

// The post of a local area takes it over (it starts working with a waiting time on the track at its
// signal) or gives it back (the locomotive it worked with returns when its work was finished).
void PostTakesArea(World& world, int n, bool handOver) {
  LayoutState& layout = world.layout;
  if (n < 1 || !layout.AuxPosts.Has(static_cast<std::size_t>(n))) return;
  AuxPost& post = layout.AuxPosts[static_cast<std::size_t>(n)];
  if (handOver) {
    post.Flags = kPostActive;
    post.Time2 = kNever;
    const SplitElement e = SplitCode(post.Neighbour1);
    const std::int32_t wait = world.clock.SimTime + kPostTrackWait;
    if (e.kind == kStationTrackKind && layout.StationTracks.Has(e.index))
      layout.StationTracks[e.index].ArrivedAt = wait;
    if (e.kind == kBoundaryTrackKind && layout.BoundaryTracks.Has(e.index))
      layout.BoundaryTracks[e.index].EnteredAt = wait;
  } else {
    if (post.Flags & kPostWorkDone) LocoReturns(world, post.SpotNumber);
    post.Flags = 0;
    post.Time2 = 0;
  }
  DrawVehicleGauge(world, post.SpotNumber, 0, 0, true);
  DrawAuxPost(world, static_cast<std::uint16_t>(n));  // never white here: no sound
}

bool IsOccupied(int state) {
  return state == Colour::Occupied || state == Colour::OccupiedShunting;
}

bool AnyBlockOccupied(const World& world, const LineTrack& track) {
  for (std::size_t b = track.FirstBlock; b != 0 && b <= track.LastBlock; ++b)
    if (world.layout.BlockSections.Has(b) && IsOccupied(world.layout.BlockSections[b].State)) return true;
  return false;
}

// A line track entered from a block section of a train route: taken from the automatic direction
// change while the route is set, given back on release when no block section of it is occupied.
void MarkLineTrack(World& world, std::uint16_t n, bool lock) {
  LineTrack& track = world.layout.LineTracks[n];
  if (lock) {
    track.LineFlags = static_cast<std::uint8_t>((track.LineFlags & ~kLineFree) | kLineRouteSet);
  } else {
    track.LineFlags &= static_cast<std::uint8_t>(~kLineRouteSet);
    if (!AnyBlockOccupied(world, track)) track.LineFlags |= kLineFree;
  }
  DrawLineTrackArrow(world, n);
}

// One section of a route takes the colour: its point ends counted first. On locking, an occupied
// section at the route's end stays as it is; on release an occupied one is left to its train.
void ColourSection(World& world, std::uint16_t s, int colour, bool atEnd) {
  const int state = world.layout.TrackSections[s].State;
  const bool release = colour == Colour::FreeTrack;
  if (IsOccupied(state) && (release || atEnd)) return;
  UpdatePointLocks(world, s, colour);
  RedrawTrackSection(world, s, colour);
}

// The sections of a line from its second code on take the colour; trainRoute also marks the
// line tracks entered from its block sections. The crossings of its sections are collected.
std::vector<std::uint16_t> ColourLine(World& world, std::string_view line, int colour, bool trainRoute) {
  LayoutState& layout = world.layout;
  std::vector<std::uint16_t> crossings;
  ForgetCountedPointEnds(world);
  const std::size_t n = CodeCount(line);
  for (std::size_t k = 2; k <= n; ++k) {
    const auto [kind, index] = SplitCode(CodeAt(line, k));
    if (kind == kTrackSectionKind && layout.TrackSections.Has(index)) {
      ColourSection(world, index, colour, k + 1 >= n);
      if (const std::uint16_t c = CrossingOfSection(world, index);
          c != 0 && std::find(crossings.begin(), crossings.end(), c) == crossings.end())
        crossings.push_back(c);
    } else if (kind == kStationTrackKind && layout.StationTracks.Has(index)) {
      DrawStationTrackName(world, index);
    } else if (kind == kBlockSectionKind && trainRoute && k < n) {
      const auto [nextKind, next] = SplitCode(CodeAt(line, k + 1));
      if (nextKind == kLineTrackKind && layout.LineTracks.Has(next))
        MarkLineTrack(world, next, colour != Colour::FreeTrack);
    }
  }
  return crossings;
}

}  // namespace

std::vector<std::uint16_t> LockTrainRoute(World& world, std::string_view line, int colour) {
  return ColourLine(world, line, colour, true);
}

std::vector<std::uint16_t> LockShuntRoute(World& world, std::string_view line, int colour) {
  return ColourLine(world, line, colour, false);
}

bool CrossingsLetSignalClear(const World& world, const std::vector<std::uint16_t>& crossings,
                             std::uint16_t leadTime) {
  return std::ranges::all_of(crossings, [&](std::uint16_t c) {
    const std::uint16_t flags = world.layout.LevelCrossings[c].Flags;
    const bool closed = (flags & kCrossingClosed) != 0, closing = (flags & kCrossingClosing) != 0;
    return closed && (!closing || leadTime == 0);
  });
}

ElementCode ElementBehind(const World& world, ElementCode signal) {
  const LayoutState& layout = world.layout;
  const auto [kind, index] = SplitCode(signal);
  if (kind == kMainSignalKind && layout.MainSignals.Has(index))
    return layout.MainSignals[index].Neighbours[NeighbourSlot(layout, index, kind, kPairSecond)];
  if (kind == kShuntSignalKind && layout.ShuntSignals.Has(index))
    return layout.ShuntSignals[index].Neighbours[NeighbourSlot(layout, index, kind, kPairSecond)];
  return 0;
}

void ShowLocalAreaSignal(World& world, ElementCode code, std::size_t k, bool facesLeft, bool handOver) {
  LayoutState& layout = world.layout;
  const auto [kind, index] = SplitCode(code);
  const int signalColour = handOver ? Colour::ProceedShunting : Colour::Stop;
  if (kind == kShuntSignalKind && layout.ShuntSignals.Has(index) &&
      (k == 1 || FacesLeft(layout.ShuntSignals[index].Flags) == facesLeft)) {
    layout.ShuntSignals[index].Indication = handOver ? kHandedOverIndication : kShuntAtStop;
    RedrawShuntSignal(world, index, signalColour);
  } else if (kind == kMainSignalKind && k == 1 && layout.MainSignals.Has(index)) {
    layout.MainSignals[index].Aspect = handOver ? kHandedOverAspect : kStopAspect;
    RedrawMainSignal(world, index, signalColour);
  }
}

void LockLocalArea(World& world, std::string_view segment, int colour) {
  LayoutState& layout = world.layout;
  if (segment.size() <= kLocalAreaHeader) return;
  const std::string_view codes = segment.substr(kLocalAreaHeader);
  const ElementCode first = CodeAt(codes, 1);
  const bool handOver = colour != Colour::FreeTrack;
  const auto [behindKind, behind] = SplitCode(ElementBehind(world, first));
  if (behindKind != kTrackSectionKind || !layout.TrackSections.Has(behind)) return;
  TrackSection& reference = layout.TrackSections[behind];
  if (((reference.Flags & kSectionLocalArea) != 0) == handOver) return;

  const auto [firstKind, firstIndex] = SplitCode(first);
  const bool facesLeft = firstKind == kMainSignalKind ? FacesLeft(layout.MainSignals[firstIndex].Flags)
                                                      : FacesLeft(layout.ShuntSignals[firstIndex].Flags);
  ForgetCountedPointEnds(world);
  for (std::size_t k = 1; k <= CodeCount(codes); ++k) {
    const auto [kind, index] = SplitCode(CodeAt(codes, k));
    if (kind == kTrackSectionKind && layout.TrackSections.Has(index)) {
      UpdatePointLocks(world, index, colour);
      RedrawTrackSection(world, index, colour);
    } else {
      ShowLocalAreaSignal(world, CodeAt(codes, k), k, facesLeft, handOver);
    }
  }
  if (handOver) {
    reference.Flags |= kSectionLocalArea;
  } else {
    reference.Flags &= static_cast<std::uint16_t>(~kSectionLocalArea);
  }
  PostTakesArea(world, ParseNumber(segment.substr(1, kPostNumberDigits)), handOver);
}

void LocoReturns(World& world, int spot) {
  LayoutState& layout = world.layout;
  if (spot < 1 || !layout.VehicleSpots.Has(static_cast<std::size_t>(spot))) return;
  const VehicleSpot& s = layout.VehicleSpots[static_cast<std::size_t>(spot)];
  if (!layout.BoundaryTracks.Has(s.BoundaryTrack)) return;
  BoundaryTrack& b = layout.BoundaryTracks[s.BoundaryTrack];
  b.Occupants = LooseEntry(s.Mark.View());
  b.EnteredAt = world.clock.SimTime;
  b.OccupiedLength = EntriesLength(b.Occupants);
  b.StandTime = kReturnedLocoStand;
  if (layout.TrackSections.Has(s.TrackSection)) RedrawTrackSection(world, s.TrackSection, Colour::Occupied);
}

}  // namespace verno

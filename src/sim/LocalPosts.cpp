#include "sim/LocalPosts.h"

#include <algorithm>
#include <array>
#include <string>

#include "core/ElementCode.h"
#include "data/Occupancy.h"
#include "panel/DiagramMarks.h"
#include "panel/NumberBoxes.h"
#include "panel/PendingDrawing.h"
#include "panel/TrackDrawing.h"
#include "routes/Aspects.h"
#include "routes/RouteLocks.h"
#include "routes/RouteModel.h"
#include "world/World.h"

namespace verno {
namespace {

constexpr std::int32_t kVanishAfter = 700;   // tenths a vehicle stays on a vanishing boundary track
constexpr std::int32_t kSlowWorkStep = 250;  // tenths between two work steps of a post
constexpr std::int32_t kFastWorkStep = 200;
constexpr int kWorkStepDraws = 10;  // a draw of 0..9 above kFastWorkAbove: the faster step
constexpr int kFastWorkAbove = 5;
constexpr int kMetresPerLengthUnit = 10;
constexpr char kWorkedLocoPrefix = 'Z';  // a post's and a spot's mark: "Z" and the locomotive's digit
// The text of a track whose group the post can work off; any other text gives the group no length.
constexpr std::array<std::string_view, 4> kWorkableMarks = {"L1", "L2", "P1", "P2"};

// The track beside a post's signal: its occupancy text and, for a station track, its record.
struct PostTrack {
  OccupancyText* occupants = nullptr;
  StationTrack* station = nullptr;
  std::uint16_t index = 0;  // the station track's index
};

PostTrack TrackOf(World& world, ElementCode code) {
  const SplitElement e = SplitCode(code);
  LayoutState& g = world.layout;
  if (e.kind == kStationTrackKind && g.StationTracks.Has(e.index))
    return {&g.StationTracks[e.index].Occupants, &g.StationTracks[e.index], e.index};
  if (e.kind == kBoundaryTrackKind && g.BoundaryTracks.Has(e.index))
    return {&g.BoundaryTracks[e.index].Occupants};
  return {};
}

// The post's signal returns to stop, and so do the shunting signals of its area that face its way.
void CloseLocalArea(World& world, const AuxPost& post) {
  const std::string_view codes = post.Text.View();
  const ElementCode first = CodeAt(codes, 1);
  const bool left = SignalFacesLeft(world, first);
  for (std::size_t k = 1; k <= CodeCount(codes); ++k)
    ShowLocalAreaSignal(world, CodeAt(codes, k), k, left, false);
  if (const SplitElement s = SplitCode(first);
      s.kind == kMainSignalKind && world.layout.MainSignals.Has(s.index))
    RedrawCloseUpOf(world, s.index);
}

void GiveAreaBack(World& world, std::uint16_t n) {
  AuxPost& post = world.layout.AuxPosts[n];
  CloseLocalArea(world, post);
  post.Flags = static_cast<std::uint16_t>((post.Flags & ~kPostCalled) | kPostReleaseRequested);
  post.Time1 = kNever;
}

bool Workable(std::string_view occupants) {
  return std::ranges::any_of(
      kWorkableMarks, [&](std::string_view mark) { return occupants.find(mark) != std::string_view::npos; });
}

// One work step: the group is 10 m shorter, the gauge shows what is left, and at nothing the
// group's work is finished.
void WorkStep(World& world, AuxPost& post, OccupancyText& o, std::size_t p, int length) {
  if (length > 0) --length;
  SetGroupLength(o, p, length);
  post.Time2 = kNever;
  const std::string mark{kWorkedLocoPrefix, GroupChar(o, p, kGroupLocoChar)};
  post.Mark = mark;
  const int spot = post.SpotNumber;
  LayoutState& g = world.layout;
  if (g.VehicleSpots.Has(static_cast<std::size_t>(spot))) {
    g.VehicleSpots[static_cast<std::size_t>(spot)].Mark = mark;
    DrawVehicleGauge(world, spot, length * kMetresPerLengthUnit,
                     g.SpotWorkLength[static_cast<std::size_t>(spot)], false);
  }
  if (length == 0) SetGroupChar(o, p, kGroupStateChar, kGroupFinished);
}

// The finished group leaves the track; its section shows what is left there.
void RemoveWorkedGroup(World& world, AuxPost& post, const PostTrack& e, std::size_t p) {
  DrawVehicleGauge(world, post.SpotNumber, 0, 0, true);
  OccupancyText& o = *e.occupants;
  RemoveEntry(o, p);
  if (e.station != nullptr) {
    e.station->ArrivalTime = kNoTimeText;
    e.station->DepartureTime = kNoTimeText;
  }
  const std::uint16_t s = post.Neighbour2;
  LayoutState& g = world.layout;
  if (!o.Empty()) {
    if (e.station != nullptr) ClearNumberBox(world, e.index);
    if (o.Length() > kEntryLength) RedrawTrackSection(world, s, Colour::Occupied);
    const std::size_t only = FirstEntry(o);
    if (only != 0 && only == LastEntry(o))
      RedrawTrackSection(
          world, s,
          (g.TrackSections[s].Flags & kSectionWhiteOnce) ? Colour::ShuntingRoute : Colour::Occupied);
  } else {
    RedrawTrackSection(world, s, Colour::FreeTrack);
    if (e.station != nullptr) DrawStationTrackName(world, e.index);
  }
  g.TrackSections[s].Flags |= kSectionLocalArea;
  if (e.station != nullptr) e.station->SpareLoco = kBlank6;
  post.Flags |= kPostWorkDone;
}

void WorkAtPost(World& world, AuxPost& post) {
  const PostTrack e = TrackOf(world, post.Neighbour1);
  if (e.occupants == nullptr || !world.layout.TrackSections.Has(post.Neighbour2)) return;
  OccupancyText& o = *e.occupants;
  const std::size_t p = FirstGroup(o);
  if (p == 0) return;
  int length = Workable(o) ? GroupLength(o, p) : 0;
  if (e.station != nullptr) {
    if (e.station->ArrivedAt > world.clock.SimTime) return;
    if (p != EndEntry(o, SignalFacesLeft(world, CodeAt(post.Text.View(), 1)))) return;
  }
  const std::int32_t now = world.clock.SimTime;
  if (post.Time2 < now) WorkStep(world, post, o, p, length);
  if (post.Time2 == kNever && GroupChar(o, p, kGroupStateChar) == kGroupReady)
    post.Time2 = now + (world.random.Below(kWorkStepDraws) > kFastWorkAbove ? kFastWorkStep : kSlowWorkStep);
  if (post.Time2 == kNever && GroupChar(o, p, kGroupStateChar) == kGroupFinished)
    RemoveWorkedGroup(world, post, e, p);
}

}  // namespace

void BoundaryVanishStep(World& world, Platform& /*platform*/) {
  LayoutState& g = world.layout;
  for (BoundaryTrack& b : g.BoundaryTracks) {
    const SplitElement s = SplitCode(b.Neighbours[2]);
    if (s.kind != kTrackSectionKind || !g.TrackSections.Has(s.index) || b.Occupants.Empty()) continue;
    const TrackSection& section = g.TrackSections[s.index];
    if ((section.Flags & kSectionVanishing) == 0 || section.State != Colour::Occupied ||
        b.Occupants.At(b.Occupants.Length()) != section.Code.At(1) ||
        b.EnteredAt + kVanishAfter >= world.clock.SimTime)
      continue;
    b.EnteredAt = 0;
    b.Occupants = "";
    RedrawTrackSection(world, s.index, Colour::FreeTrack);
  }
}

void PostTimeoutStep(World& world, Platform& platform) {
  LayoutState& g = world.layout;
  for (std::uint16_t i = 1; i <= g.AuxPostCount(); ++i) {
    AuxPost& post = g.AuxPosts[i];
    if (post.Time1 < world.clock.SimTime && (post.Flags & kPostCalled) && !(post.Flags & kPostWorkDone)) {
      GiveAreaBack(world, i);
      RedrawAuxPost(world, platform, i);
    }
    if (post.Flags & kPostWorkDone) {
      GiveAreaBack(world, i);
      if (post.SpotNumber >= 1 && post.SpotNumber <= kVehicleSpotCount) g.SpotWorkLength[post.SpotNumber] = 0;
      RedrawAuxPost(world, platform, i);
    }
  }
}

void PostWorkStep(World& world, Platform& /*platform*/) {
  LayoutState& g = world.layout;
  for (AuxPost& post : g.AuxPosts) {
    if (!(post.Flags & kPostActive) || (post.Flags & kPostReleaseRequested) || post.Neighbour1 == 0 ||
        post.Neighbour2 == 0)
      continue;
    WorkAtPost(world, post);
  }
}

}  // namespace verno

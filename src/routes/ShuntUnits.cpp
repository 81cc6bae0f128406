/*
 * Keeps the occupancy texts of a shunting route's start and end tracks in step while a unit is
 * shunted between them. MoveOf is the common first step: it follows the signal's link to a route
 * slot, the slot's line to the end track and the signal's neighbour to the start track. Setting a
 * unit off and taking it back both work on the UnitMove it returns. The departure and arrival
 * functions need no route: they know the unit by its end of the track and its movement mark.
 */
#include "routes/ShuntUnits.h"

#include <string>
#include <utility>

#include "core/TextFields.h"
#include "routes/RouteLinks.h"
#include "routes/RouteModel.h"
#include "timetable/TimetableLine.h"
#include "world/World.h"

namespace verno {
namespace {

constexpr std::int32_t kLooseUnitLength = 2;  // a locomotive or a vehicle: 20 m

// Slot 0 means that the link names no slot of this table; callers test the slot, not the letter.
ShuntRoute RouteOfLink(char table, std::int32_t link, std::int32_t base) {
  const std::size_t slot = SlotInLink(link, base, TableSlots(table));
  return slot != 0 ? ShuntRoute{table, slot} : ShuntRoute{};
}

// Where a signal's unit stands: the track behind the signal, and the end of it the signal
// faces, which is also the way the route runs.
struct SignalStart {
  ElementCode track = 0;
  bool left = false;
};
template <class Signal>
SignalStart StartOf(const Signal& s) {
  return {s.Neighbours[NeighbourSlot(s.Flags, kPairFirst)], FacesLeft(s.Flags)};
}
SignalStart StartOf(const World& world, ElementCode signal) {
  const auto [kind, index] = SplitCode(signal);
  if (kind == kMainSignalKind && world.layout.MainSignals.Has(index))
    return StartOf(world.layout.MainSignals[index]);
  if (kind == kShuntSignalKind && world.layout.ShuntSignals.Has(index))
    return StartOf(world.layout.ShuntSignals[index]);
  return {};
}

// The unit a signal's shunting route moves, and the texts of the route's two end tracks.
struct UnitMove {
  // Can be filled in although no unit was found, so Found() and not the slot tells whether both
  // text pointers may be used.
  ShuntRoute route;
  OccupancyText* start = nullptr;
  OccupancyText* end = nullptr;
  bool left = false;     // the route runs to the left
  std::size_t unit = 0;  // the unit's position on the start track, 0 = none
  bool Found() const { return unit != 0; }
  // Where the copy stands on the end track: the end the unit comes in by.
  std::size_t CopyAt() const { return EndEntry(*end, !left); }
};

UnitMove MoveOf(World& world, ElementCode signal) {
  UnitMove m;
  m.route = ShuntRouteOf(world, signal);
  if (m.route.slot == 0) return m;
  const SignalStart s = StartOf(world, signal);
  const RouteLine& line = ShuntRouteLine(world, m.route);
  m.start = OccupantsOf(world, s.track);
  m.end = OccupantsOf(world, CodeAt(line, CodeCount(line)));
  // Both ends must be station or boundary tracks, and two different ones, since the entry and its
  // copy are kept in separate texts.
  if (m.start == nullptr || m.end == nullptr || m.start == m.end) return m;
  m.left = s.left;
  // A route running left takes the unit at the left end of the start track, and the copy belongs
  // at the right end of the end track; running right, both are mirrored.
  m.unit = ShuntUnitAtEnd(*m.start, m.left);
  return m;
}

// An earlier move of the unit taken back: its copy (the same entry, marked the same) off the
// end track, the unit standing again.
void TakeBack(const UnitMove& m) {
  // A standing unit has no move to take back, so the end track is left alone.
  if (GroupChar(*m.start, m.unit, kGroupMoveChar) == kGroupStanding) return;
  const std::size_t copy = m.CopyAt();
  // The whole entry is compared, mark included. The start entry must therefore still carry its
  // moving mark here; resetting it first would make the two differ and leave the copy behind.
  if (copy != 0 && EntryAt(*m.end, copy) == EntryAt(*m.start, m.unit)) RemoveEntry(*m.end, copy);
  SetGroupChar(*m.start, m.unit, kGroupMoveChar, kGroupStanding);
}

template <class Table>
void SetMovementLength(Table& table, std::size_t slot, std::int32_t length) {
  // The length is held twice, in the line's text and in the slot's array, and both must change
  // together.
  SetRouteLineValue(table.Lines[slot], kLengthFromEnd, length);
  table.SlotTrainLength[slot] = length;
}

}  // namespace

ShuntRoute ShuntRouteOf(const World& world, ElementCode signal) {
  const auto [kind, index] = SplitCode(signal);
  if (kind == kMainSignalKind && world.layout.MainSignals.Has(index))
    return RouteOfLink('H', world.layout.MainSignals[index].RouteLink, kMainShuntLink);
  if (kind == kShuntSignalKind && world.layout.ShuntSignals.Has(index))
    return RouteOfLink('P', world.layout.ShuntSignals[index].RouteLink, kShuntLink);
  return {};
}

// The slot must not be 0; MoveOf checks that before it calls this.
const RouteLine& ShuntRouteLine(const World& world, const ShuntRoute& route) {
  return route.table == 'H' ? world.routes.H.Lines[route.slot] : world.routes.P.Lines[route.slot];
}

OccupancyText* OccupantsOf(World& world, ElementCode track) {
  return const_cast<OccupancyText*>(OccupantsOf(std::as_const(world), track));
}

const OccupancyText* OccupantsOf(const World& world, ElementCode track) {
  const auto [kind, index] = SplitCode(track);
  if (kind == kStationTrackKind && world.layout.StationTracks.Has(index))
    return &world.layout.StationTracks[index].Occupants;
  if (kind == kBoundaryTrackKind && world.layout.BoundaryTracks.Has(index))
    return &world.layout.BoundaryTracks[index].Occupants;
  return nullptr;
}

std::int32_t ShuntUnitLength(const World& world, std::string_view text, std::size_t pos) {
  switch (EntryKindAt(text, pos)) {
    case EntryKind::ParkedSet: {
      const auto train = static_cast<std::size_t>(ParseNumber(EntryNumber(text, pos)));
      // The entry's number is the index of the train's record; a number without a record gives
      // length 0.
      return world.trains.TrainTable.Has(train) ? TrainLengthOf(world.trains.TrainTable[train].Line) : 0;
    }
    case EntryKind::LooseVehicle:
      return kLooseUnitLength;
    case EntryKind::ShuntingGroup:
      return GroupLength(text, pos);
    default:
      return 0;
  }
}

bool MoveShuntingGroup(World& world, ElementCode signal) {
  const UnitMove m = MoveOf(world, signal);
  if (!m.Found()) return false;
  // Comes before the room check because removing an earlier copy frees its place.
  TakeBack(m);
  // Without room for one more entry the unit stays standing and the route's length is not touched.
  if (m.end->Length() + kEntryLength > OccupancyText::kCapacity) return false;
  // The mark is set before the entry is copied, so that both carry it; TakeBack finds the copy by
  // that equality.
  SetGroupChar(*m.start, m.unit, kGroupMoveChar, MovingMark(m.left));
  const std::string copy(EntryAt(*m.start, m.unit));
  if (m.left) {
    m.end->Append(copy);
  } else {
    m.end->Insert(copy, 1);
  }
  const std::int32_t length = ShuntUnitLength(world, *m.start, m.unit);
  if (m.route.table == 'H') {
    SetMovementLength(world.routes.H, m.route.slot, length);
  } else {
    SetMovementLength(world.routes.P, m.route.slot, length);
  }
  // Equal only when the end track's text was empty before the copy went in.
  return m.end->View() == copy;
}

void ReturnShuntingGroup(World& world, ElementCode signal) {
  const UnitMove m = MoveOf(world, signal);
  if (m.Found()) TakeBack(m);
}

void RemoveDepartedUnit(OccupancyText& text, bool towardsLeft) {
  const std::size_t unit = ShuntUnitAtEnd(text, towardsLeft);
  // The mark must also match the direction: a unit at this end marked for the other way is not the
  // one that left.
  if (unit != 0 && GroupChar(text, unit, kGroupMoveChar) == MovingMark(towardsLeft)) RemoveEntry(text, unit);
}

void SettleArrivedUnit(OccupancyText& text, bool towardsLeft) {
  // A unit running left comes in at the right end, so the copy is looked for opposite to the
  // running direction.
  const std::size_t copy = ShuntUnitAtEnd(text, !towardsLeft);
  if (copy != 0 && GroupChar(text, copy, kGroupMoveChar) == MovingMark(towardsLeft))
    SetGroupChar(text, copy, kGroupMoveChar, kGroupStanding);
}

}  // namespace verno

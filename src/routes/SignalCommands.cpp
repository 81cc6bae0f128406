/*
 * Carries out the dispatcher's commands on a selected signal and finds a signal by its name. The
 * sign of RouteLink carries the state from one command to the next: positive for a route in force,
 * negative for one still locked behind a signal put to stop, 0 for none. Putting to stop and
 * cancelling both turn it negative, cancelling also books a delayed release with the station, and
 * clearing again turns it back. Work that needs the old link or the signal's old state, such as
 * taking back a shunted unit, comes before the turn.
 */
#include "routes/SignalCommands.h"

#include "panel/DiagramMarks.h"
#include "panel/ElementMenu.h"
#include "panel/NumberBoxes.h"
#include "panel/StationAreas.h"
#include "routes/Aspects.h"
#include "routes/PendingInterlocking.h"
#include "routes/RouteLinks.h"
#include "routes/RouteLocks.h"
#include "routes/RouteModel.h"
#include "routes/RouteSetting.h"
#include "routes/ShuntUnits.h"
#include "world/World.h"

namespace verno {
namespace {

// "RC" leaves a route alone once its train has gone further into it than this slot use.
constexpr std::uint8_t kLastCancellableUse = 2;
// Release classes of "RC": a free approach, an occupied one before a shunting, a train route.
constexpr std::size_t kFreeApproach = 1, kShuntApproach = 2, kTrainApproach = 3;
// The aspect of a main signal that shows a local area cleared: not put to stop by "STŮJ".
constexpr std::string_view kLocalAreaAspect = "0S";

bool IsOccupied(int state) {
  return state == Colour::Occupied || state == Colour::OccupiedShunting;
}

// The state of a track or block section, Colour::FreeTrack for anything else.
int SectionState(const World& world, ElementCode code) {
  // An element that is neither kind of section reads as free, so it never makes an approach count
  // as occupied.
  const auto [kind, n] = SplitCode(code);
  if (kind == kTrackSectionKind && world.layout.TrackSections.Has(n))
    return world.layout.TrackSections[n].State;
  if (kind == kBlockSectionKind && world.layout.BlockSections.Has(n))
    return world.layout.BlockSections[n].State;
  return Colour::FreeTrack;
}

// A link already negative, or 0, stays as it is, so holding a signal at stop twice does not bring
// its route back.
std::int32_t Negative(std::int32_t link) {
  return link > 0 ? -link : link;
}

// The signal goes to stop with its route still locked: the link negative, automatic mode off.
void HoldAtStop(World& world, std::uint16_t n) {
  MainSignal& s = world.layout.MainSignals[n];
  s.Aspect = kStopAspect;
  s.RouteLink = Negative(s.RouteLink);
  s.Flags &= static_cast<std::uint16_t>(~kSignalAutomatic);
  RedrawMainSignal(world, n, Colour::Stop);
}

// Books a signal into its station's delayed-release slot of the class; nothing when the signal
// is booked already or that slot is busy.
void BookRelease(World& world, char letter, ElementCode signal, std::size_t releaseClass) {
  // A name whose first letter is no station's books nothing.
  if (!world.layout.Stations.Has(StationIndex(letter))) return;
  Station& station = world.layout.Stations[StationIndex(letter)];
  for (const std::uint16_t booked : station.ReleaseSignals)
    if (booked == signal) return;
  // Each class has one slot per station; while it is taken, a second signal of that class is not
  // booked and the first keeps its due time.
  if (station.ReleaseSignals[releaseClass] != 0) return;
  station.ReleaseSignals[releaseClass] = signal;
  // Classes count from 1 and the delays from 0: class 2 takes kReleaseDelays[1], 600 tenths, so
  // the release falls due 60 s from now.
  station.ReleaseDue[releaseClass] = world.clock.SimTime + kReleaseDelays[releaseClass - 1];
  DrawReleaseBars(world, letter);
}

void PutMainToStop(World& world, std::uint16_t n) {
  MainSignal& s = world.layout.MainSignals[n];
  if (s.State == Colour::Stop || s.Aspect.View() == kLocalAreaAspect) return;
  // The unit is taken back first, since ReturnShuntingGroup finds its route through the signal's
  // link and the slot's line.
  if (LinkIn(s.RouteLink, kMainShuntLink)) {
    ReturnShuntingGroup(world, MakeCode(kMainSignalKind, n));
    ResetSlot(world, 'H', LinkSlot(s.RouteLink));
  } else if (LinkIn(s.RouteLink, kTrainLink) || LinkIn(s.RouteLink, kPassedLink)) {
    ResetSlot(world, 'V', LinkSlot(s.RouteLink));
  }
  // Only now may the link turn negative; the branches above still read the slot from it as it was.
  HoldAtStop(world, n);
  // With a block section behind the signal, the trains shown on the line track next to that
  // section are drawn anew.
  const auto [kind, block] = SplitCode(ElementBehind(world, MakeCode(kMainSignalKind, n)));
  if (kind == kBlockSectionKind && world.layout.BlockSections.Has(block)) {
    const auto [lineKind, line] = SplitCode(world.layout.BlockSections[block].Neighbours[1]);
    if (lineKind == kLineTrackKind && world.layout.LineTracks.Has(line))
      DrawLineTrackTrains(world, line, false);
  }
  RefreshDependants(world, n);
}

void CancelMainRoute(World& world, std::uint16_t n) {
  MainSignal& s = world.layout.MainSignals[n];
  if (s.RouteLink == 0) return;
  const char table = LinkTable(s.RouteLink);
  // Use 0 is a route without a train and 2 a departed one; from 3 on the head is further in and
  // the command does nothing.
  if (SlotUseOf(world, table, LinkSlot(s.RouteLink)) > kLastCancellableUse) return;
  const ElementCode behind = ElementBehind(world, MakeCode(kMainSignalKind, n));
  // Read before HoldAtStop, which redraws the signal at stop; the release class and the refresh at
  // the end both depend on the earlier state.
  const bool atStop = s.State == Colour::Stop;
  const auto [kind, section] = SplitCode(behind);
  const bool shuntedBehind = kind == kTrackSectionKind && world.layout.TrackSections.Has(section) &&
                             (world.layout.TrackSections[section].Flags & kSectionWhiteTwice) != 0;
  // An occupied section behind counts when the signal was cleared, or was put to stop with its
  // route locked (negative link). A signal at stop with a positive link counts as a free approach.
  // The section's shunting flag counts only while the signal is not at stop.
  const bool approachTaken =
      (IsOccupied(SectionState(world, behind)) && (!atStop || s.RouteLink < 0)) || (!atStop && shuntedBehind);
  // With the section behind occupied and the signal cleared, a train route gets class 3 and waits
  // 1800 tenths, 3 minutes; a shunting route gets class 2 and waits one minute. A free approach
  // waits 4.5 s.
  const std::size_t releaseClass = !approachTaken ? kFreeApproach
                                   : table == 'H' ? kShuntApproach
                                                  : kTrainApproach;
  if (table == 'H') ReturnShuntingGroup(world, MakeCode(kMainSignalKind, n));
  ResetSlot(world, table, LinkSlot(s.RouteLink));
  HoldAtStop(world, n);
  // The first character of the signal's name is its station's letter.
  BookRelease(world, s.Name.At(1), MakeCode(kMainSignalKind, n), releaseClass);
  // A signal that was at stop already has not changed for the others, so they need no refresh.
  if (!atStop) RefreshDependants(world, n);
}

void CancelShuntRoute(World& world, std::uint16_t n) {
  ShuntSignal& s = world.layout.ShuntSignals[n];
  if (s.RouteLink == 0 || SlotUseOf(world, 'P', LinkSlot(s.RouteLink)) > kLastCancellableUse) return;
  const ElementCode signal = MakeCode(kShuntSignalKind, n);
  // Taken before the signal is redrawn at stop. Only a cleared signal can have an occupied
  // approach here; one already at stop gets the short delay.
  const bool approachTaken =
      IsOccupied(SectionState(world, ElementBehind(world, signal))) && s.State == Colour::ProceedShunting;
  ReturnShuntingGroup(world, signal);
  ResetSlot(world, 'P', LinkSlot(s.RouteLink));
  s.RouteLink = Negative(s.RouteLink);
  RedrawShuntSignal(world, n, Colour::Stop);
  BookRelease(world, s.Name.At(1), signal, approachTaken ? kShuntApproach : kFreeApproach);
}

// A link put to stop for a route of the table at base: back positive. False for another link.
bool Restore(std::int32_t& link, std::int32_t base) {
  // The link is changed only when it is negative and in this table's range, so a caller can try
  // one base after another.
  if (link >= 0 || !LinkIn(link, base)) return false;
  link = -link;
  return true;
}

}  // namespace

void PutToStop(World& world, ElementCode signal) {
  const auto [kind, n] = SplitCode(signal);
  if (kind == kMainSignalKind && world.layout.MainSignals.Has(n)) {
    PutMainToStop(world, n);
  } else if (kind == kShuntSignalKind && world.layout.ShuntSignals.Has(n)) {
    ShuntSignal& s = world.layout.ShuntSignals[n];
    // A shunting signal that is not cleared has nothing to put to stop, and its link keeps its
    // sign.
    if (s.State == Colour::ProceedShunting) {
      ReturnShuntingGroup(world, signal);
      ResetSlot(world, 'P', LinkSlot(s.RouteLink));
      s.RouteLink = Negative(s.RouteLink);
      RedrawShuntSignal(world, n, Colour::Stop);
    }
  }
  // The menu closes even when the command changed nothing.
  CloseElementMenu(world);
}

void CancelRoute(World& world, ElementCode signal) {
  const auto [kind, n] = SplitCode(signal);
  if (kind == kMainSignalKind && world.layout.MainSignals.Has(n)) CancelMainRoute(world, n);
  if (kind == kShuntSignalKind && world.layout.ShuntSignals.Has(n)) CancelShuntRoute(world, n);
  CloseElementMenu(world);
}

void Reclear(World& world, ElementCode signal) {
  const auto [kind, n] = SplitCode(signal);
  if (kind == kMainSignalKind && world.layout.MainSignals.Has(n)) {
    std::int32_t& link = world.layout.MainSignals[n].RouteLink;
    // The link's range decides how the signal clears: as a train signal or for shunting. A link in
    // neither range stays negative and the signal stays at stop.
    if (Restore(link, kTrainLink)) {
      RedrawMainSignal(world, n, Colour::Proceed);
      ClearTrainSignal(world, n);
    } else if (Restore(link, kMainShuntLink)) {
      RedrawMainSignal(world, n, Colour::ProceedShunting);
      ClearShuntSignal(world, signal);
    }
  } else if (kind == kShuntSignalKind && world.layout.ShuntSignals.Has(n)) {
    if (Restore(world.layout.ShuntSignals[n].RouteLink, kShuntLink))
      RedrawShuntSignal(world, n, Colour::ProceedShunting);
  }
  CloseElementMenu(world);
}

void ToggleAutomatic(World& world, ElementCode signal) {
  const auto [kind, n] = SplitCode(signal);
  if (kind == kMainSignalKind && world.layout.MainSignals.Has(n)) {
    MainSignal& s = world.layout.MainSignals[n];
    if (s.Flags & kSignalAutomatic) {
      s.Flags &= static_cast<std::uint16_t>(~kSignalAutomatic);
      // Switching automatic mode off with the signal at stop also releases a train route in force;
      // with the signal at proceed the route stays set.
      if (s.RouteLink > 0 && LinkIn(s.RouteLink, kTrainLink) && s.State == Colour::Stop) {
        ReleaseRoute(world, signal);
      } else if (s.RouteLink > 0 && LinkIn(s.RouteLink, kPassedLink)) {
        // The slot is read first, so that the reset does not depend on what ReleaseRoute leaves in
        // the link.
        const std::size_t slot = LinkSlot(s.RouteLink);
        ReleaseRoute(world, signal);
        ResetSlot(world, 'V', slot);
      }
      // The state is unchanged; the redraw is for the automatic flag.
      RedrawMainSignal(world, n, s.State);
    } else if (s.State == Colour::Proceed) {
      // Automatic mode can be switched on only at a signal showing proceed, but off in any state.
      s.Flags |= kSignalAutomatic;
      RedrawMainSignal(world, n, s.State);
    }
  }
  CloseElementMenu(world);
}

ElementCode SignalByName(const World& world, std::string_view name) {
  const LayoutState& layout = world.layout;
  ElementCode shown = 0;
  int shownCount = 0;
  // Returns at once on a full name; matches without the station letter are only counted, across
  // both kinds of signal, because a full match may still follow.
  const auto look = [&](const auto& records, std::uint8_t kind) -> ElementCode {
    for (std::uint16_t i = 1; i <= records.Count(); ++i) {
      const std::string_view own = records[i].Name.View();
      if (own == name) return MakeCode(kind, i);
      // A one-letter name has no short form, so an empty search text does not match it here.
      if (own.size() > 1 && own.substr(1) == name) shown = MakeCode(kind, i), ++shownCount;
    }
    return 0;
  };
  if (const ElementCode c = look(layout.MainSignals, kMainSignalKind)) return c;
  if (const ElementCode c = look(layout.ShuntSignals, kShuntSignalKind)) return c;
  // With "AL1" alone, "L1" finds it; with "AL1" and "BL1" the count is 2 and the result 0, as the
  // station is not known.
  return shownCount == 1 ? shown : 0;
}

}  // namespace verno

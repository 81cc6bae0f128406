/*
 * Closes level crossings ahead of trains on set routes, opens them again when nothing holds them,
 * and clears a route's start signal once its crossings are ready. A route counts itself as a
 * holder of each crossing and keeps two letter lists, crossings asked to close and crossings
 * waited for. Requests pass through flags on the crossing record: a request starts a timer, and
 * the end of the timer makes the crossing closed. Each start signal carries a lead time in seconds
 * that can hold it at stop while a crossing closes. Hand commands and station holds use the same
 * flags.
 */
#include "routes/LevelCrossings.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "panel/DiagramMarks.h"
#include "panel/RecordFields.h"
#include "routes/Aspects.h"
#include "routes/CrossingApproach.h"
#include "routes/RouteModel.h"
#include "world/World.h"

namespace verno {
namespace {

constexpr char kTables[] = {'V', 'H', 'P'};
// Lead times are kept in whole seconds, so the margin of 60 tenths is needed here as 6 s.
constexpr std::int32_t kMarginSeconds = kClosingMargin / kTenthsPerSecond;
constexpr char kHandClose = 'U';
constexpr char kHandRelease = 'Z';
constexpr std::size_t kHandCommandLength = 2;

// RouteLink ranges of a signal's route: the thousands name the table.
constexpr std::int32_t kTrainLinkBase = 1000;
constexpr std::int32_t kMainShuntLinkBase = 2000;
constexpr std::int32_t kShuntLinkBase = 3000;
constexpr std::int32_t kPassedLinkBase = 5000;  // a train has passed, the route stays set
// Turns the link of a passed route back into a plain train link: 5007 - 4000 = 1007, slot 7 again.
constexpr std::int32_t kPassedLinkShift = 4000;
constexpr std::int32_t kLinkSlots = 1000;
constexpr std::uint8_t kTrainInRoute = 2;  // SlotUse above this: the train runs in the route

bool Has(std::uint16_t flags, std::uint16_t bits) {
  return (flags & bits) != 0;
}
void Clear(std::uint16_t& flags, std::uint16_t bits) {
  flags = static_cast<std::uint16_t>(flags & ~bits);
}
bool ClosedOrClosing(const LevelCrossing& c) {
  return Has(c.Flags, kCrossingClosed | kCrossingClosing);
}
bool TimerIdle(const LevelCrossing& c) {
  return c.StateTime == kNever;
}
// Read as signed, a count that was taken below zero (65535) becomes -1, and the tests for `<= 0`
// still see a crossing without holders.
std::int16_t Holders(LevelCrossing& c) {
  return static_cast<std::int16_t>(CrossingHolders(c));
}

// Every state change is drawn, unless the crossings are hidden by the run's setting.
void Show(World& world, std::uint16_t n) {
  // The setting affects the drawing only; the crossing's flags and timer have already changed and
  // go on working.
  if (world.settings.LevelCrossingsOn != 1) return;
  RedrawLevelCrossing(world, n, CrossingIdleColour(world.layout.LevelCrossings[n]));
}

// The end time is fixed once, here: at SimTime 1000 with a ClosingTime of 30 s it becomes 1300.
// Callers start only with an idle timer on a crossing neither closed nor closing, otherwise a
// running closing would begin anew.
void StartClosing(World& world, LevelCrossing& c) {
  c.StateTime = world.clock.SimTime + c.ClosingTime * kTenthsPerSecond;
  c.Flags |= kCrossingClosing;
  Clear(c.Flags, kCrossingCloseRequested);
}

// The closing has run its time: closed if it was closing.
void EndClosing(World& world, std::uint16_t n) {
  LevelCrossing& c = world.layout.LevelCrossings[n];
  // A timer that ends without the closing flag leaves the crossing open and only goes idle.
  if (Has(c.Flags, kCrossingClosing)) c.Flags |= kCrossingClosed;
  Clear(c.Flags, kCrossingClosing | kCrossingCloseRequested);
  c.StateTime = kNever;
  Show(world, n);
}

// The comparison is strict: a timer set to 1300 has not passed at SimTime 1300, only from 1301 on.
bool TimerPassed(const World& world, const LevelCrossing& c) {
  return !TimerIdle(c) && c.StateTime < world.clock.SimTime && !Has(c.Flags, kCrossingClosed);
}

// The crossing control's view of one route slot.
struct Slot {
  RouteLine* line = nullptr;
  std::uint8_t* use = nullptr;
  PString<3>* asked = nullptr;
  PString<3>* waiting = nullptr;
  std::uint8_t* flags = nullptr;
};

// The pointers lead into the route table itself, so writes through them change the slot directly.
// A slot out of range or without a used line gives a null `line`, which callers must test before
// they use the other pointers.
Slot SlotOf(World& world, char table, std::size_t slot) {
  Slot s;
  WithRouteTable(world.routes, table, [&](auto& t) {
    if (slot < 1 || slot > t.kSlots || !IsUsedLine(t.Lines[slot])) return;
    s = {&t.Lines[slot], &t.SlotUse[slot], &t.SlotCrossings[slot], &t.SlotCrossingsWaiting[slot],
         &t.SlotCrossingFlags[slot][0]};
  });
  return s;
}

// Index of a route line's start signal: the character after its codes (0 when missing).
std::uint16_t StartSignalIndex(std::string_view line) {
  const std::size_t at = CodeCount(line) * kCodeDigits;
  return at < line.size() ? static_cast<unsigned char>(line[at]) : 0;
}

// The lead time of a route's start signal: a main signal for the V and H tables, a shunting signal
// for P; null when the record is missing.
std::uint16_t* LeadTimeOf(World& world, char table, std::string_view line) {
  // The lead belongs to the signal's record and not to the slot, so the routes that start at one
  // signal share it.
  const std::uint16_t index = StartSignalIndex(line);
  LayoutState& layout = world.layout;
  if (table == 'P')
    return layout.ShuntSignals.Has(index) ? &CrossingLeadTime(layout.ShuntSignals[index]) : nullptr;
  return layout.MainSignals.Has(index) ? &CrossingLeadTime(layout.MainSignals[index]) : nullptr;
}

// The signal of `kind` (main or shunting) whose rear element is the route's last code (the route
// ends before it), 0 when none.
std::uint16_t SignalAfter(const World& world, std::string_view line, int kind) {
  const ElementCode end = CodeAt(line, CodeCount(line));
  const LayoutState& layout = world.layout;
  const bool main = kind == kMainSignalKind;
  const std::uint16_t count = main ? layout.MainSignalCount() : layout.ShuntSignalCount();
  for (std::uint16_t n = 1; n <= count; ++n) {
    const Neighbours4& links = main ? layout.MainSignals[n].Neighbours : layout.ShuntSignals[n].Neighbours;
    // The scan goes up by number and the first match wins.
    if (links[NeighbourSlot(layout, n, kind, kPairSecond)] == end) return n;
  }
  return 0;
}

struct RouteRef {
  char table = '\0';
  std::size_t slot = 0;
};

// The route set on beyond this one's end: a train route for a train route, a shunting route for a
// shunting route, whose signal shows proceed.
RouteRef FollowingRoute(const World& world, char table, std::string_view line) {
  const LayoutState& layout = world.layout;
  if (const std::uint16_t m = SignalAfter(world, line, kMainSignalKind); m != 0) {
    const MainSignal& s = layout.MainSignals[m];
    const std::int32_t link = s.RouteLink;
    // The link must lie strictly between the bases: 1007 gives V slot 7, while 1000 names no slot.
    // A passed route (5007) is above the range and is not followed.
    if (table == 'V' && s.State == Colour::Proceed && link > kTrainLinkBase && link < kMainShuntLinkBase)
      return {'V', static_cast<std::size_t>(link % kLinkSlots)};
    if (table != 'V' && s.State == Colour::ProceedShunting && link > kMainShuntLinkBase &&
        link < kShuntLinkBase)
      return {'H', static_cast<std::size_t>(link % kLinkSlots)};
  }
  // A shunting movement may also end at a shunting signal, so H and P routes go on to look for one
  // when the main signal gave nothing.
  if (table == 'V') return {};
  if (const std::uint16_t m = SignalAfter(world, line, kShuntSignalKind); m != 0) {
    const ShuntSignal& s = layout.ShuntSignals[m];
    if (s.State == Colour::ProceedShunting && s.RouteLink > kShuntLinkBase)
      return {'P', static_cast<std::size_t>(s.RouteLink % kLinkSlots)};
  }
  return {};
}

// The first code of a route that its train has not passed: the head stands on code SlotUse - 1
// once it runs in the route; before, the route from its first code beyond the signal.
std::size_t FirstCodeAhead(std::uint8_t use) {
  constexpr std::size_t kFirstBeyondSignal = 2;
  // With use 5 the head stands on code 4, which still counts as ahead; use 3 gives 2, and 0 to 2
  // give 2 as well because code 1 lies behind the signal.
  return use > kTrainInRoute ? std::max<std::size_t>(use - 1u, kFirstBeyondSignal) : kFirstBeyondSignal;
}

void RemoveLetter(PString<3>& letters, char letter) {
  if (const std::size_t at = letters.Pos(std::string_view(&letter, 1)); at != 0) letters.Delete(at, 1);
}

// Seconds the start signal's crossings still need for crossing n, given the train's approach.
std::int32_t LeadSeconds(const World& world, const LevelCrossing& c, std::int32_t approachSeconds) {
  // A running closing needs only its remaining time: 12 s left plus 6 s margin with the train 10 s
  // away gives 8. An open crossing with a ClosingTime of 30 s and the train 20 s away gives 30 + 6
  // - 20 = 16. A distant train makes the result negative, which the caller's maximum with 0
  // absorbs.
  if (Has(c.Flags, kCrossingClosing))
    return (c.StateTime - world.clock.SimTime) / kTenthsPerSecond + kMarginSeconds - approachSeconds;
  if (Has(c.Flags, kCrossingClosed)) return 0;
  return c.ClosingTime + kMarginSeconds - approachSeconds;
}

void AddLetter(PString<3>& letters, char letter) {
  if (!letters.Contains(std::string_view(&letter, 1))) letters.Append(letter);
}

// Clears the route's start signal once its crossings are ready; routes a train runs in are left.
void ClearStartSignal(World& world, char table, std::size_t slot, const Slot& s) {
  // The link must still name this very slot and the signal must still be at stop. Otherwise a
  // signal now used by another route, or one already cleared, would be cleared on behalf of this
  // one.
  if (*s.use > kTrainInRoute) return;
  const std::uint16_t n = StartSignalIndex(s.line->View());
  LayoutState& layout = world.layout;
  if (table == 'P') {
    if (!layout.ShuntSignals.Has(n)) return;
    const ShuntSignal& signal = layout.ShuntSignals[n];
    if (signal.RouteLink != kShuntLinkBase + static_cast<std::int32_t>(slot) || signal.Indication != '0')
      return;
    RedrawShuntSignal(world, n, Colour::ProceedShunting);
    ClearShuntSignal(world, MakeCode(kShuntSignalKind, n));
    return;
  }
  if (!layout.MainSignals.Has(n)) return;
  MainSignal& signal = layout.MainSignals[n];
  const auto own = static_cast<std::int32_t>(slot);
  if (table == 'H') {
    if (signal.RouteLink != kMainShuntLinkBase + own || signal.Aspect != "00") return;
    RedrawMainSignal(world, n, Colour::ProceedShunting);
    ClearShuntSignal(world, MakeCode(kMainSignalKind, n));
    return;
  }
  if (signal.State != Colour::Stop) return;
  // A route left set after its train has passed gets its ordinary link back before the test below,
  // so its signal can clear again for the next train.
  if (signal.RouteLink == kPassedLinkBase + own) signal.RouteLink -= kPassedLinkShift;
  if (signal.RouteLink != kTrainLinkBase + own) return;
  RedrawMainSignal(world, n, Colour::Proceed);
  ClearTrainSignal(world, n);
}

}  // namespace

// Walks the codes still ahead of the train and enters each crossing's letter in the slot's lists.
// Commit counts the route as a holder and sets the lists up; Periodic only asks for crossings not
// asked before and updates the signal's lead time. Closing itself starts in SlotCrossingStep or
// CrossingStep, which act on the request flag set here.
void RouteCrossings(World& world, char table, std::size_t slot, CrossingRequest mode) {
  const Slot s = SlotOf(world, table, slot);
  if (s.line == nullptr) return;
  // A renewed slot must count its holders again, so the periodic call becomes a commit and starts
  // with empty lists.
  if (mode == CrossingRequest::Periodic && *s.flags == kSlotCrossingsRenewed) {
    mode = CrossingRequest::Commit;
    *s.asked = "";
    *s.waiting = "";
  }
  const std::string_view line = s.line->View();
  std::uint16_t* lead = LeadTimeOf(world, table, line);
  if (lead == nullptr) return;
  const bool commit = mode == CrossingRequest::Commit;
  std::string seen;  // letters of the crossings met so far (a crossing may span several sections)
  bool closingFound = false;
  std::int32_t target = 0;
  for (std::size_t k = FirstCodeAhead(*s.use); k <= CodeCount(line); ++k) {
    const auto [kind, index] = SplitCode(CodeAt(line, k));
    const std::uint16_t n = kind == kTrackSectionKind ? CrossingOfSection(world, index) : 0;
    const char letter = CrossingLetter(n);
    if (n == 0 || seen.find(letter) != std::string::npos) continue;
    seen += letter;
    LevelCrossing& c = world.layout.LevelCrossings[n];
    // One holder per route and crossing, however many of its sections the route covers;
    // CrossingStep keeps the crossing shut while the count is above zero.
    if (commit) ++CrossingHolders(c);
    const bool asked = s.asked->Contains(std::string_view(&letter, 1));
    if (commit || !asked) {
      // In a periodic call a crossing that is already shut or closing only needs to be noted as
      // asked. A commit skips this case so that the letter also enters the waiting list and
      // SlotCrossingStep checks its state before the signal clears.
      if (!commit && ClosedOrClosing(c)) {
        AddLetter(*s.asked, letter);
      } else if (closingFound || CrossingMustCloseNow(world, table, slot, n)) {
        if (!ClosedOrClosing(c)) c.Flags |= kCrossingCloseRequested;
        AddLetter(*s.asked, letter);
        AddLetter(*s.waiting, letter);
      } else {
        // The train is still far off: the letter waits without being asked, so later periodic
        // calls test it again and the signal stays uncleared from here until then.
        AddLetter(*s.waiting, letter);
      }
    }
    // Updated after the crossing has been handled, so it affects only those farther along: once
    // one is closing or requested, the next ones are asked in the same pass even if the train is
    // not yet near them.
    closingFound = closingFound || Has(c.Flags, kCrossingClosing | kCrossingCloseRequested);
    const std::int32_t approach = CrossingApproach(world, table, slot, n).tenths / kTenthsPerSecond;
    target = std::max(target, LeadSeconds(world, c, approach));
  }
  if (!seen.empty()) {
    // The lead falls by at most one per call but rises at once: from 16, a target of 12 gives 15
    // and a target of 20 gives 20.
    const std::int32_t lowered = std::max<std::int32_t>(*lead - 1, 0);
    *lead = static_cast<std::uint16_t>(std::max(target, lowered));
  }
  // The slot is marked as counted before the following route is handled. Were it still marked
  // renewed, the next periodic call would commit again and add a second holder to each crossing.
  if (!commit) return;
  *s.flags = kSlotCrossingsCounted;
  // A route without crossings takes over what the next main signal still needs, less its own
  // running time: a lead of 40 s there and 25 s of travel leave 15 s here.
  if (const std::uint16_t next = SignalAfter(world, line, kMainSignalKind); seen.empty() && next != 0) {
    const std::int32_t travel =
        TravelTenths(world, line, 2, CodeCount(line), RouteApproachSpeed(world, table, slot)) /
        kTenthsPerSecond;
    const std::int32_t inherited = CrossingLeadTime(world.layout.MainSignals[next]) - travel;
    *lead = static_cast<std::uint16_t>(std::max<std::int32_t>(inherited, 0));
  }
  SlotCrossingStep(world, table, slot);
  // The train now comes through this route: the route beyond may have to ask sooner. It holds
  // its crossings already, so it is asked as in the periodic step.
  if (const RouteRef following = FollowingRoute(world, table, line); following.slot != 0) {
    // A periodic call ends before this point, so the chain stops after one route unless the
    // following slot is itself marked renewed.
    RouteCrossings(world, following.table, following.slot, CrossingRequest::Periodic);
    SlotCrossingStep(world, following.table, following.slot);
  }
}

// Moves the waited-for crossings on and clears the start signal when all of them are ready in the
// same call. With an empty waiting list it returns at once, so a route without crossings does not
// get its signal from here.
void SlotCrossingStep(World& world, char table, std::size_t slot) {
  const Slot s = SlotOf(world, table, slot);
  if (s.line == nullptr || s.waiting->Empty()) return;
  const std::uint16_t* lead = LeadTimeOf(world, table, s.line->View());
  const bool noLead = lead == nullptr || *lead == 0;
  bool allReady = true;
  for (const char letter : s.waiting->View()) {
    const std::uint16_t n = CrossingOfLetter(world, letter);
    if (n == 0) continue;
    LevelCrossing& c = world.layout.LevelCrossings[n];
    bool ready = false;
    if (TimerIdle(c) && !ClosedOrClosing(c) && Has(c.Flags, kCrossingCloseRequested)) {
      StartClosing(world, c);
      Show(world, n);
    }
    if (ClosedOrClosing(c)) Clear(c.Flags, kCrossingCloseRequested);
    if (Has(c.Flags, kCrossingClosed) && TimerIdle(c)) ready = true;
    // With no lead left the train's approach covers the rest of the closing, so the signal may
    // clear while the crossing is still closing.
    if (Has(c.Flags, kCrossingClosing) && noLead) ready = true;
    if (TimerPassed(world, c)) {
      EndClosing(world, n);
      ready = true;
    }
    // The mark makes the crossing ready for one slot only, since it is used up here.
    if (Has(c.Flags, kCrossingMarked)) {
      Clear(c.Flags, kCrossingMarked);
      ready = true;
    }
    allReady = allReady && ready;
  }
  // One crossing that is not ready keeps the whole list, and every letter is tested again at the
  // next call.
  if (!allReady) return;
  *s.waiting = "";
  ClearStartSignal(world, table, slot, s);
}

// Advances one crossing independently of any route. Opening comes first, so a request still
// pending on a crossing opened here can start a new closing in the same call.
void CrossingStep(World& world, std::uint16_t n) {
  if (!world.layout.LevelCrossings.Has(n)) return;
  LevelCrossing& c = world.layout.LevelCrossings[n];
  const bool byHand = Has(c.Flags, kCrossingClosedByHand);
  if (ClosedOrClosing(c) && Holders(c) <= 0 && !byHand && !Has(c.Flags, kCrossingHeld)) {
    Clear(c.Flags, kCrossingClosed | kCrossingClosing);
    c.StateTime = kNever;
    Show(world, n);
  }
  // Closing by hand becomes an ordinary request and runs through the same timer as one made by a
  // route.
  if (TimerIdle(c) && !ClosedOrClosing(c) && !Has(c.Flags, kCrossingCloseRequested) && byHand)
    c.Flags |= kCrossingCloseRequested;
  if (TimerIdle(c) && !ClosedOrClosing(c) && Has(c.Flags, kCrossingCloseRequested)) {
    StartClosing(world, c);
    Show(world, n);
  }
  if (ClosedOrClosing(c)) Clear(c.Flags, kCrossingCloseRequested);
  if (TimerPassed(world, c)) EndClosing(world, n);
  Clear(c.Flags, kCrossingMarked);
}

// Lowers holder counts that are higher than the track sections justify, so that CrossingStep can
// open the crossing. It counts sections, not routes, and therefore never raises a count: with 2
// holders, one section in use gives 1, but three leave it at 2.
void RecountHolders(World& world) {
  LayoutState& layout = world.layout;
  std::vector<std::int32_t> count(layout.LevelCrossingCount() + 1u, 0);
  for (std::uint16_t index = 1; index <= layout.TrackSectionCount(); ++index) {
    const std::uint16_t n = CrossingOfSection(world, index);
    if (n == 0) continue;
    const TrackSection& section = layout.TrackSections[index];
    if (section.State == Colour::FreeTrack || section.State == Colour::TrainRouteToOccupied) continue;
    if (section.State == Colour::TrainRoute && Has(section.Flags, kSectionGreenKept)) {
      // A route kept set for the trains of an automatic signal: counted once its train is near.
      const TableMatch route = FindInTable(world, 'V', MakeCode(kTrackSectionKind, index));
      if (route.slot == 0 || !CrossingMustCloseNow(world, 'V', route.slot, n)) continue;
    }
    ++count[n];
  }
  for (std::uint16_t n = 1; n <= layout.LevelCrossingCount(); ++n) {
    LevelCrossing& c = layout.LevelCrossings[n];
    // While a crossing is still closing its count is left alone.
    const bool closed = Has(c.Flags, kCrossingClosed) && !Has(c.Flags, kCrossingClosing);
    if (closed && count[n] < Holders(c)) CrossingHolders(c) = static_cast<std::uint16_t>(count[n]);
  }
}

// Only sets the flag; CrossingStep starts the closing and does not open the crossing while the
// flag is set.
void CloseCrossingByHand(World& world, std::uint16_t n) {
  if (!world.layout.LevelCrossings.Has(n)) return;
  world.layout.LevelCrossings[n].Flags |= kCrossingClosedByHand;
  Show(world, n);
}

void ReleaseHandClosing(World& world, std::uint16_t n) {
  if (!world.layout.LevelCrossings.Has(n)) return;
  LevelCrossing& c = world.layout.LevelCrossings[n];
  Clear(c.Flags, kCrossingClosedByHand);
  // With holders left or a station hold in force only the hand flag goes, and the crossing stays
  // as it is. Otherwise it opens here, and a pending request is dropped too so that it does not
  // close again.
  if (Holders(c) <= 0 && !Has(c.Flags, kCrossingHeld)) {
    Clear(c.Flags, kCrossingClosed | kCrossingClosing | kCrossingCloseRequested);
    c.StateTime = kNever;
  }
  Show(world, n);
}

// Takes exactly two characters, the action and the crossing letter: "UA" closes crossing 1 by
// hand, "ZC" releases crossing 3. False means that nothing was changed.
bool CrossingHandCommand(World& world, std::string_view segment) {
  if (segment.size() != kHandCommandLength) return false;
  const std::uint16_t n = CrossingOfLetter(world, segment[1]);
  if (n == 0) return false;
  if (segment[0] == kHandClose) {
    CloseCrossingByHand(world, n);
  } else if (segment[0] == kHandRelease) {
    ReleaseHandClosing(world, n);
  } else {
    return false;
  }
  return true;
}

// Takes the section's crossing off both lists of the slot, so the route no longer waits for it.
// The holder count is not touched here.
void ReleaseRouteCrossing(World& world, char table, std::size_t slot, std::uint16_t section) {
  const Slot s = SlotOf(world, table, slot);
  const char letter = CrossingLetter(CrossingOfSection(world, section));
  if (s.line == nullptr || letter == '\0') return;
  RemoveLetter(*s.asked, letter);
  RemoveLetter(*s.waiting, letter);
}

void CrossingHousekeeping(World& world, char station) {
  LayoutState& layout = world.layout;
  if (!layout.Stations.Has(StationIndex(station))) return;
  // The stack's first label is read only once a held crossing of the station is found: most
  // calls find none.
  std::optional<bool> stackEmpty;
  for (std::uint16_t n = 1; n <= layout.LevelCrossingCount(); ++n) {
    const LevelCrossing& seen = std::as_const(layout.LevelCrossings)[n];
    if (!Has(seen.Flags, kCrossingHeld) || StackStationAt(world.layout, seen.Name.At(1), seen.X) != station)
      continue;
    if (!stackEmpty) {
      const std::string_view label =
          std::as_const(layout.Stations)[StationIndex(station)].Stack.Entries[1].Label.View();
      stackEmpty = label.find_first_not_of(' ') == std::string_view::npos;
    }
    // A label on the stack keeps all the station's held crossings held. Once it is blank the hold
    // flag goes, and CrossingStep may open those without holders.
    if (!*stackEmpty) return;
    Clear(layout.LevelCrossings[n].Flags, kCrossingHeld);
    Show(world, n);
  }
}

void RouteCrossingRequests(World& world) {
  for (const char table : kTables) {
    for (std::size_t slot = 1; slot <= TableSlots(table); ++slot)
      RouteCrossings(world, table, slot, CrossingRequest::Periodic);
  }
  // The steps run only after all three tables have made their requests, so a crossing shared by
  // two routes is seen with the requests of both.
  for (const char table : kTables) {
    for (std::size_t slot = 1; slot <= TableSlots(table); ++slot) SlotCrossingStep(world, table, slot);
  }
}

void CrossingStateStep(World& world) {
  // Counting first lets a crossing whose last section has become free open in this same call.
  RecountHolders(world);
  for (std::uint16_t n = 1; n <= world.layout.LevelCrossingCount(); ++n) CrossingStep(world, n);
}

// Each crossing on the route must either be able to wait or be closed or closing already. Unlike
// SlotCrossingStep this changes nothing and looks at neither the waiting list nor the lead time.
bool CrossingsReadyForClearing(const World& world, char table, std::size_t slot) {
  const LayoutState& layout = world.layout;
  std::string_view line;
  WithRouteTable(world.routes, table, [&](const auto& t) {
    if (slot >= 1 && slot <= t.kSlots) line = t.Lines[slot].View();
  });
  for (std::size_t k = 1; k <= CodeCount(line); ++k) {
    const auto [kind, n] = SplitCode(CodeAt(line, k));
    if (kind != kTrackSectionKind) continue;
    const std::uint16_t c = CrossingOfSection(world, n);
    if (c == 0 || CrossingClosesInTime(world, table, slot, c)) continue;
    if ((layout.LevelCrossings[c].Flags & (kCrossingClosed | kCrossingClosing)) == 0) return false;
  }
  return true;
}

}  // namespace verno

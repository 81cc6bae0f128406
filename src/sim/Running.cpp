/*
 * Moves trains along the block sections of the lines and starts trains and shunting units into
 * routes already set. RunBlockSections lets a due head enter the next section, then frees the
 * section behind it once its tail has cleared, and books out a train that leaves the area.
 * StartRoutes follows the signals' route links to table slots and gives a ready train or unit a
 * start time and a speed there. On a section, EnteredAt plus RunTime is when the head is due and
 * TailClearAt is when the tail is gone; 0 means nothing is pending. Times are in tenths of a
 * second, and index 0 means no train.
 */
#include "sim/Running.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <utility>

#include "core/Cp1250.h"
#include "core/TextFields.h"
#include "data/Occupancy.h"
#include "panel/DiagramMarks.h"
#include "panel/MessageAreas.h"
#include "panel/NumberBoxes.h"
#include "routes/Aspects.h"
#include "routes/RouteModel.h"
#include "screen/Sound.h"
#include "sim/Offers.h"
#include "sim/PendingRunning.h"
#include "sim/Scoring.h"
#include "sim/Trains.h"
#include "timetable/TimetableLine.h"
#include "world/World.h"

namespace verno {
namespace {

// Neighbour slots of a block section: its line track, and the sections before and after it.
constexpr std::size_t kBlockLineSlot = 1;
constexpr std::size_t kBlockSlotWithDirection = 2;  // the next section when the line's direction bit is set
constexpr std::size_t kBlockSlotAgainst = 4;

// Route links of the signals, by table: the slot is the link's last three digits.
constexpr std::int32_t kTrainLinkFirst = 1001, kTrainLinkLast = 1999;
constexpr std::int32_t kPassedLinkFirst = 5001, kPassedLinkLast = 5999;  // a train passed, the route stays
constexpr std::int32_t kMainShuntLinkFirst = 2001, kMainShuntLinkLast = 2999;
constexpr std::int32_t kShuntLinkFirst = 3001, kShuntLinkLast = 3999;

// Time-keeping margins of the running speed, per mille.
constexpr int kMarginKnownDelay = 20;  // the delay is known, or a slow train
constexpr int kMarginHaltTrain = 70;   // 'z' trains and numbers from 7
constexpr int kMarginUnknown = 100;
constexpr int kSlowTrainSpeed = 16;  // m/s: at most this, a train without known delay keeps time well
// Gradient loss per mille of speed for each per mille uphill.
constexpr int kGradientLossPassenger = 30, kGradientLossOther = 40;
constexpr int kPerMille = 1000;
constexpr char kLightEngineDigit = '7';  // numbers from 7 run like light engines
constexpr std::string_view kShortStopLimit = "40000";

// Run times, tenths of a second.
constexpr std::int32_t kLastBlockRunTime = 10;  // the last section before the area boundary
// Used twice on the last section: once for the tail on the section before it, once more for the
// tail on the last section itself.
constexpr std::int32_t kLeaveMargin = 10;
constexpr std::int32_t kHaltStopLate = 650, kHaltStop = 800;
constexpr std::int32_t kWaitingGrowth = 10;      // a waiting head's run time grows a second a second
constexpr std::int32_t kBrakingDelayBase = 200;  // a following train that braked: 20 s ...
constexpr std::int32_t kBrakingDelayStep = 10;   // ... plus 0..9 s
constexpr int kWaitingSpeedPercent = 70;         // speed shown while the head waits
constexpr std::uint16_t kLineArrowBits = kLineArrowLeft | kLineArrowRight;

// Departures.
constexpr std::int32_t kHeldExtra = 100;        // the train was held at the signal
constexpr std::int32_t kWaitedFor = 200;        // waited more than 20 s ...
constexpr std::int32_t kWaitedExtraBase = 150;  // ... starts 15 s later
constexpr std::int32_t kReadyInTime = 30;       // the route was ready within 3 s of the stand's end
constexpr std::int32_t kLineStartDelay = 10;
constexpr std::int32_t kReadyStartBase = 110, kReadyStartStep = 5;  // the route was ready: 11..15.5 s
constexpr std::int32_t kWaitedStartBase = 80;                       // the train waited: 8..19 s
constexpr std::int32_t kStartStep = 10;                             // a random second
constexpr std::int32_t kStopStartExtra = 100;                       // after a scheduled stop
constexpr std::int32_t kWaivedStartDelay = 200;
constexpr std::int32_t kShuntReadyDelay = 60, kShuntWaitedBase = 100;
constexpr int kMediumRoute = 17, kFastRoute = 22;  // m/s, thresholds of the start-speed rules
constexpr int kFullPercent = 100;
constexpr std::int32_t kShuntWaitWithTrain = 480;   // a unit beside a train or not yet coupled
// Also a threshold: the cuts for trains running early apply above this speed and leave slower
// starts as they are.
constexpr std::uint8_t kHeldRouteSpeed = 11;        // m/s: a held or waiting train starts at most so
constexpr std::uint8_t kConsignmentSpeed = 6;       // m/s, an extraordinary consignment
constexpr std::uint8_t kConsignmentFreeSpeed = 18;  // routes from this speed do not slow it
constexpr std::uint8_t kShuntSpeed = 8;             // m/s

// Whole-number division drops the fraction, so 22 at 80 percent gives 17, not 17.6.
constexpr std::uint8_t Percent(int v, int percent) {
  return static_cast<std::uint8_t>(v * percent / kFullPercent);
}

char DirectionLetter(std::uint16_t signalFlags) {
  return FacesLeft(signalFlags) ? 'L' : 'S';
}

// Finds the section after (along) or before b in the line's running direction. The stored links
// are fixed, so the direction bit picks between them: bit set and along takes slot 2, bit clear
// and along takes slot 4, and going back swaps the two. A section without a line track counts as
// bit clear. The prepared index and the neighbour codes must give the same answer.
int BlockNeighbour(const World& world, int b, bool along) {
  if (b <= 0 || b > world.layout.BlockSectionCount()) return kNoBlock;
  if (world.layout.LineListsFit()) {
    const BlockLinks& links = world.layout.index.blocks[static_cast<std::size_t>(b)];
    const bool direction =
        links.line != 0 && (world.layout.LineTracks[links.line].LineFlags & kLineDirection) != 0;
    return direction == along ? links.withDirection : links.against;
  }
  const BlockSection& s = world.layout.BlockSections[static_cast<std::size_t>(b)];
  const std::uint16_t line = LineTrackOf(world, b);
  const bool direction = line != 0 && (world.layout.LineTracks[line].LineFlags & kLineDirection) != 0;
  const ElementCode code = s.Neighbours[direction == along ? kBlockSlotWithDirection : kBlockSlotAgainst];
  // An empty link means the line ends at the area boundary here, which makes a train leave; a link
  // to something that is not a block section is no neighbour at all.
  if (code == 0) return kLineLeavesArea;
  const SplitElement e = SplitCode(code);
  return e.kind == kBlockSectionKind ? e.index : kNoBlock;
}

// A train's head on the block section has run its time there.
bool HeadDue(const BlockSection& s, std::int32_t now) {
  // EnteredAt is set to 0 when the head moves on, so a section that holds just a tail is not due.
  // Entered at 5000 with a run time of 300, the head is due from 5300.
  return now >= s.EnteredAt + s.RunTime && s.EnteredAt != 0 && s.BlockTrain != 0;
}

// Whether ClearBlockTail can have anything to do at block section a: a tail is to clear on a or
// on a section beside it (either way, whatever the line's direction). True without the line
// lists (lists: LayoutState::LineListsFit, asked once by the caller).
bool TailClearingNear(const LayoutState& g, std::span<const BlockSection> blocks, bool lists, int a) {
  const auto pending = [&](int b) {
    // Sections count from 1 but the span from 0. The test b > 0 keeps the results for "no section"
    // and "outside the area" from being used as an index.
    return b > 0 && blocks[static_cast<std::size_t>(b) - 1].TailClearAt != 0;
  };
  if (pending(a) || !lists) return true;
  const BlockLinks& links = g.index.blocks[static_cast<std::size_t>(a)];
  return pending(links.withDirection) || pending(links.against);
}

// The main signals at both ends of a line track that show proceed get their aspects again.
void RecomputeLineSignals(World& world, std::uint16_t line) {
  // A signal at stop is left alone, as this refreshes aspects and must not clear a signal.
  for (const ElementCode code : world.layout.LineTracks[line].Neighbours) {
    const SplitElement e = SplitCode(code);
    if (e.kind == kMainSignalKind && world.layout.MainSignals[e.index].State == Colour::Proceed)
      UpdateTrainAspect(world, e.index);
  }
}

void FreeBlock(World& world, int b) {
  // BlockTrain is left as it was, because ClearBlockTail still compares it after this call.
  // Zeroing the three times is what keeps the section from being due or cleared a second time.
  BlockSection& s = world.layout.BlockSections[static_cast<std::size_t>(b)];
  RedrawBlockSection(world, static_cast<std::uint16_t>(b), Colour::FreeTrack);
  s.TailClearAt = s.EnteredAt = s.RunTime = 0;
}

// The train on the last block section of a line has left the area.
void LeaveArea(World& world, Platform& platform, int a) {
  BlockSection& s = world.layout.BlockSections[static_cast<std::size_t>(a)];
  // The train index is taken out first and the record is emptied last: the delay report, the
  // booking and the mark test all read the train's line, which ClearTrain removes. The line's list
  // and signals are updated even when no train is found on the section.
  const std::uint16_t k = s.BlockTrain;
  FreeBlock(world, a);
  if (const std::uint16_t line = LineTrackOf(world, a); line != 0) {
    RemoveFirstLineTrain(world, line);
    RecomputeLineSignals(world, line);
  }
  if (k != 0 && !world.trains.TrainTable[k].Line.Empty()) {
    ReportExitDelay(world, platform, k);
    BookTrain(world, k);
    if (TrainColumn(world, k, kSpecialMarkColumn) == kConsignmentMark) {
      ConsignmentLeft(world);
      BookTrain(world, k);
    }
    ClearTrain(world, k);
  }
  s.BlockTrain = 0;
}

// The letters of the train's route that it has not passed yet.
std::string RemainingRoute(const World& world, std::uint16_t train) {
  const std::string_view line = world.trains.TrainTable[train].Line;
  std::string letters;
  // Columns count from 1, so p may equal the line's length and the character is at p - 1. The
  // letter Z is left out even where it passes as a station letter.
  for (std::size_t p = kRouteColumn; p <= line.size(); p += kPackedGroupLength) {
    const char c = line[p - 1];
    if (IsStationLetter(c) && c != 'Z') letters += c;
  }
  return letters;
}

// Start delay and speed of a train leaving a station track (in, out: H); T when its stand ended.
std::int32_t StationStartDelay(World& world, std::uint16_t k, char station, const StationTrack& t,
                               std::int32_t T, std::size_t slot, std::uint8_t& H) {
  const TrainRecord& r = world.trains.TrainTable[k];
  // K holds for a train with stop minutes here, on a track where trains stop, with a number below
  // 40000. It adds 100 tenths to the delay and cuts the speed once more. A stopping train whose
  // route was ready in time therefore waits 210 to 255 tenths; if it is also early, a route speed
  // of 20 becomes 18 here and then 16 in the K branch.
  const bool shortStops = NumberBelow(world, k, kShortStopLimit);
  const bool K =
      StopMinutes(world, k, station) > 0 && (t.PlatformFlags & kTrackTrainsStop) != 0 && shortStops;
  std::int32_t d = 0;
  if (world.clock.SimTime - T <= kReadyInTime) {
    d = kReadyStartBase + kReadyStartStep * world.random.Range(0, 9);
    if (r.DelayMinutes < 0 && H > kHeldRouteSpeed && shortStops) H = Percent(H, H > kMediumRoute ? 90 : 92);
  } else {
    // The route came late, so the start takes 80 to 190 tenths, doubled to 160 to 380 for a train
    // without a stop here, which also loses 8, 20 or 30 percent of a speed above 8.
    d = kWaitedStartBase + kStartStep * world.random.Range(0, 11);
    if (!K) {
      d *= 2;
      if (H > kShuntSpeed) H = Percent(H, H < kMediumRoute ? 92 : H < kFastRoute ? 80 : 70);
    }
  }
  if (K) {
    d += kStopStartExtra;
    if (H > kFastRoute) {
      H = Percent(H, 50);
    } else if (H > kHeldRouteSpeed) {
      H = Percent(H, 90);
    }
  } else if (world.routes.V.SlotStepTime[slot] == kSlotTailHeld) {
    // A slot in the tail-held step starts without delay, but not for a stopping train, whose
    // branch comes first.
    d = 0;
  }
  // Comes last because the waiver mark overrides whatever delay was worked out above; the speed
  // cuts made on the way stay.
  if (TrainColumn(world, k, kWaiverColumn) == kWaiverMark) d = kWaivedStartDelay;
  return d;
}

// What WaitingTrain found out for a departure. A train of 0 means nobody may start now. A nonzero
// extra delays the start and also caps the speed in BoundRouteSpeed, and a standSpeed of 0
// switches off the averaging there.
struct Approach {
  std::uint16_t train = 0;
  std::int32_t readyAt = 0;  // T: when the train may start
  std::int32_t extra = 0;
  std::uint8_t standSpeed = 0;  // u
  std::uint16_t track = 0;      // the station track, 0 from the line
};

// The train waiting at signal s and when it may start; no train when it may not yet.
Approach WaitingTrain(World& world, const MainSignal& sig) {
  // The pair of neighbours on the signal's approach side decides the case: a line track with its
  // block section, or a station track with its track section. With any other pair the result stays
  // empty and nothing departs.
  Approach a;
  const SplitElement e1 = SplitCode(sig.Neighbours[NeighbourSlot(sig.Flags, kPairFirst)]);
  const SplitElement e2 = SplitCode(sig.Neighbours[NeighbourSlot(sig.Flags, kPairSecond)]);
  const std::int32_t now = world.clock.SimTime;
  if (e2.kind == kBlockSectionKind && e1.kind == kLineTrackKind) {
    const BlockSection& b = world.layout.BlockSections[e2.index];
    const std::int32_t T = b.EnteredAt + b.RunTime;
    if (b.Flags & kBlockWarned) a.extra = kHeldExtra;
    // Replaces the extra for a held train rather than adding to it. With T at 5000 the long wait
    // begins at 5201 and gives 150 to 270 tenths instead of 100.
    if (T + kWaitedFor < now) a.extra = kWaitedExtraBase + kStartStep * world.random.Range(0, 12);
    const LineTrack& line = world.layout.LineTracks[e1.index];
    const std::uint16_t k = line.Trains[1];
    // The direction bit must agree with the way the signal faces; otherwise the line's trains are
    // running away from this signal.
    const bool sameDirection = ((line.LineFlags & kLineDirection) != 0) == FacesLeft(sig.Flags);
    // T is 0 on a section that was never entered or has been freed, which would otherwise look
    // long overdue. Trains[1] is the first train in the line's list, so a later one cannot be
    // started before it.
    if (k == 0 || now < T || T == 0 || BlockFree(world, e2.index) || !sameDirection) return {};
    a.train = k;
    a.readyAt = T;
    a.standSpeed = TrainMaxSpeed(world, k);
  } else if (e2.kind == kTrackSectionKind && e1.kind == kStationTrackKind) {
    const StationTrack& t = world.layout.StationTracks[e1.index];
    const std::int32_t T = t.ArrivedAt + t.MinStand;
    if (t.TrainIndex == 0 || now < T || T == 0 ||
        world.layout.TrackSections[e2.index].State != Colour::Occupied)
      return {};
    a.train = t.TrainIndex;
    a.readyAt = T;
    // Bounded before the cast, since a value such as 300 would otherwise wrap round to 44.
    a.standSpeed = static_cast<std::uint8_t>(std::min<std::uint16_t>(t.ExitSpeed, UINT8_MAX));
    a.track = e1.index;
  }
  return a;
}

// Step 4 of a departure: the route speed bounded by the train, the train's length written.
std::uint8_t BoundRouteSpeed(World& world, std::size_t slot, std::uint16_t k, const Approach& a) {
  // H is returned and not yet written to the route line. A refused departure is tried again on
  // later calls, and each try must begin with the route's own speed, or the reductions would pile
  // up.
  TrainRouteTable& V = world.routes.V;
  RouteLine& line = V.Lines[slot];
  std::uint8_t w = TrainMaxSpeed(world, k);
  // Keeps the train's own top speed, taken before the consignment limit lowers w.
  V.SlotTrainSpeed[slot] = w;
  std::uint8_t H = RouteLineValue(line, kSpeedFromEnd);
  // This cap has to precede the consignment test. On a route of speed 20 a consignment is not
  // slowed to 6, but if the train was held, H drops to 11, falls below 18, and the limit of 6
  // applies.
  if (H > kHeldRouteSpeed && a.extra > 0) H = kHeldRouteSpeed;
  if (TrainColumn(world, k, kSpecialMarkColumn) == kConsignmentMark && H < kConsignmentFreeSpeed)
    w = kConsignmentSpeed;
  H = std::min(H, w);
  SetRouteLineValue(line, kLengthFromEnd, TrainLength(world, k));
  const std::uint8_t u = a.standSpeed;
  // Weights the speed allowed from the stand twice, so H 22 and u 10 give (22 + 20) / 3 = 14. A
  // speed not above u is kept.
  if (H > u && u != 0) H = static_cast<std::uint8_t>((H + 2 * u) / 3);
  return H;
}

// The wrong-direction check of a departure: false (and the message once per slot) when the
// route leads away from the train's remaining route.
bool DirectionAllowed(World& world, Platform& platform, std::size_t slot, std::uint16_t k, ElementCode end) {
  // Remembers per slot that the message was given, as this is asked again on later calls while the
  // route stands. A right direction resets it, so a later wrong route in the same slot is reported
  // again.
  std::int8_t& wrongWay = world.routes.V.SlotWrongWay[slot];
  if (!WrongDirection(world, k, end)) {
    wrongWay = 0;
    return true;
  }
  if (wrongWay != kWrongWayReported) {
    const std::string_view tail = " POSTAVENA CESTA NESPRÁVNÝM SMĚREM."_cz;
    WriteMessage(world, "PRO VL." + TrainNumberText(world, k) + std::string(tail));
    PlaySound(world, platform, Sound::Warning);
    wrongWay = kWrongWayReported;
  }
  return false;
}

}  // namespace

// ---- Block sections ---------------------------------------------------------------------------

char TrainColumn(const World& world, std::uint16_t train, std::size_t column) {
  return Column(world.trains.TrainTable[train].Line, column);
}

bool BlockOccupied(const World& world, int b) {
  if (b <= 0) return false;
  const std::uint8_t state = world.layout.BlockSections[static_cast<std::size_t>(b)].State;
  return state == Colour::Occupied || state == Colour::OccupiedShunting;
}

void RemoveFirstLineTrain(World& world, std::uint16_t line) {
  RemoveLineTrain(world, line, 1);
}

// Sets the free bit if no route is set over the line, no direction arrow is on and none of its
// sections is occupied. True also when the bit was set before; the caller then redraws the arrow.
// A line whose FirstBlock lies after LastBlock has nothing to check and counts as empty.
bool MarkLineFreeWhenEmpty(World& world, std::uint16_t line) {
  if (line == 0) return false;
  LineTrack& l = world.layout.LineTracks[line];
  if (l.LineFlags & kLineRouteSet || l.DrawFlags & kLineArrowBits) return false;
  for (int b = l.FirstBlock; b <= l.LastBlock; ++b)
    if (BlockOccupied(world, b)) return false;
  l.LineFlags |= kLineFree;
  return true;
}

// Gives 0 for a number outside the table and for a section whose line slot holds something else,
// so callers must test for 0 before indexing LineTracks.
std::uint16_t LineTrackOf(const World& world, int b) {
  if (b <= 0 || b > world.layout.BlockSectionCount()) return 0;
  if (world.layout.LineListsFit()) return world.layout.index.blocks[static_cast<std::size_t>(b)].line;
  const SplitElement e =
      SplitCode(world.layout.BlockSections[static_cast<std::size_t>(b)].Neighbours[kBlockLineSlot]);
  return e.kind == kLineTrackKind ? e.index : 0;
}

int NextBlock(const World& world, int b) {
  return BlockNeighbour(world, b, true);
}

int PrevBlock(const World& world, int b) {
  return BlockNeighbour(world, b, false);
}

// Not the opposite of BlockOccupied: a section in some other state is neither free nor occupied.
// Section 0, outside the line, counts as free and a negative one does not.
bool BlockFree(const World& world, int b) {
  if (b == 0) return true;
  if (b < 0) return false;
  const BlockSection& s = world.layout.BlockSections[static_cast<std::size_t>(b)];
  // A section with X 0 also counts as free when it holds no train, whatever its State says.
  return s.State == Colour::FreeTrack || (s.X == 0 && s.BlockTrain == 0);
}

std::string TrainNumberText(const World& world, std::uint16_t train) {
  return std::string(Trim(Columns(world.trains.TrainTable[train].Line, kNumberColumn, kNumberWidth)));
}

// Compares text, not values. It works because numbers stand right-aligned in a fixed width and a
// blank sorts before a digit, so " 9100" is below "40000".
bool NumberBelow(const World& world, std::uint16_t train, std::string_view limit) {
  return Columns(world.trains.TrainTable[train].Line, kNumberColumn, kNumberWidth) < limit;
}

// Takes the first character of the element's name or code as its station. Other kinds, such as
// line tracks and block sections, give a blank, which matches no station letter.
char StationOfElement(const World& world, ElementCode code) {
  const SplitElement e = SplitCode(code);
  const LayoutState& g = world.layout;
  switch (e.kind) {
    case kMainSignalKind:
      return g.MainSignals[e.index].Name.At(1);
    case kShuntSignalKind:
      return g.ShuntSignals[e.index].Name.At(1);
    case kTrackSectionKind:
      return g.TrackSections[e.index].Code.At(1);
    case kStationTrackKind:
      return g.StationTracks[e.index].Name.At(1);
    default:
      return ' ';
  }
}

// Takes the lower of the train's and the section's speed, then subtracts the time-keeping margin
// and the climb, both per mille. For a late passenger train at 25 m/s on a climb of 10, that is 25
// * (1000 - 300 - 20) / 1000 = 17.
std::uint8_t BlockSpeed(const World& world, std::uint16_t train, int b) {
  const TrainRecord& r = world.trains.TrainTable[train];
  const BlockSection& s = world.layout.BlockSections[static_cast<std::size_t>(b)];
  const int maxSpeed = TrainMaxSpeed(world, train);
  const int v = std::min<int>(maxSpeed, s.SpeedLimit);
  const bool lightEngine = TrainColumn(world, train, kNumberColumn) == kLightEngineDigit;
  int margin = kMarginUnknown;
  // kNoDelay is a marker, not a number of minutes, so it is kept out of the first test. Trains
  // running early fall through to the larger margins.
  if ((r.DelayMinutes >= 0 && r.DelayMinutes != kNoDelay) ||
      (r.DelayMinutes == kNoDelay && maxSpeed <= kSlowTrainSpeed)) {
    margin = kMarginKnownDelay;
  } else if (TrainColumn(world, train, kHaltColumn) == kHaltMark || lightEngine) {
    margin = kMarginHaltTrain;
  }
  const char direction = TrainColumn(world, train, kDirectionColumn);
  // The sign of the gradient counts in direction S, so it is a climb for S and a descent for L. A
  // train with any other direction letter loses speed on either sign.
  const bool downhill = (direction == 'S' && s.Gradient <= 0) || (direction == 'L' && s.Gradient >= 0);
  int gradient = 0;
  if (!downhill) {
    const bool light = NumberBelow(world, train, kPassengerLimit) || lightEngine;
    gradient = std::abs(s.Gradient) * (light ? kGradientLossPassenger : kGradientLossOther);
  }
  if (TrainColumn(world, train, kSpecialMarkColumn) == kNoGradientMark) gradient = 0;
  // A steep climb can take more than the whole speed: 30 per mille at a loss of 40 is 1200, so the
  // result is held at 0 and EffectiveSpeed then raises it to 1.
  return static_cast<std::uint8_t>(std::clamp(v * (kPerMille - gradient - margin) / kPerMille, 0, UINT8_MAX));
}

std::uint16_t EffectiveSpeed(const World& world, int v, std::uint16_t train) {
  return static_cast<std::uint16_t>(
      std::max(1, v * world.trains.TrainTable[train].SpeedPercent / kFullPercent));
}

// Hands a due head over to the next section. The train stays entered on both sections until
// ClearBlockTail frees the one behind, and the section left gets its TailClearAt here.
void AdvanceOnBlock(World& world, int a) {
  BlockSection& s = world.layout.BlockSections[static_cast<std::size_t>(a)];
  const std::int32_t now = world.clock.SimTime;
  const std::uint16_t k = s.BlockTrain;
  if (!HeadDue(s, now)) return;
  const std::uint16_t line = LineTrackOf(world, a);
  // Nothing is changed while the line is stopped, so the head stays due and moves on at the first
  // call after the bit is cleared.
  if (line != 0 && world.layout.LineTracks[line].LineFlags & kLineEmergencyReversal)
    return;  // stopped on the line
  const int n = NextBlock(world, a);
  if (n <= 0) return;
  BlockSection& next = world.layout.BlockSections[static_cast<std::size_t>(n)];
  if (next.Length == 0) return;
  TrainRecord& train = world.trains.TrainTable[k];
  // The speed is that of the section about to be entered, not of the one the head stands on.
  const std::int32_t r = EffectiveSpeed(world, BlockSpeed(world, k, n), k);
  if (!BlockFree(world, n)) {
    // The flag is still clear on the first refused try, so the speed shown drops once, for example
    // from 20 to 14. WaitingTrain reads the same flag later to start the train more slowly.
    if (!(s.Flags & kBlockWarned)) train.RunSpeed = Percent(r, kWaitingSpeedPercent);
    s.Flags |= kBlockWarned;
    // The due time keeps pace with the clock: due at 5300 and still blocked at the next second
    // pulse, the head becomes due at 5310 and is tried again then.
    if (world.clock.SecondPulse) s.RunTime += kWaitingGrowth;
    return;
  }
  RedrawBlockSection(world, static_cast<std::uint16_t>(n), Colour::Occupied);
  next.EnteredAt = now;
  next.BlockTrain = k;
  train.RunSpeed = r;
  const std::int32_t len = TrainLength(world, k);
  // A halt is made by a train with the halt mark, on a section with a halt, unless the train is
  // being pushed.
  const bool halt = TrainColumn(world, k, kHaltColumn) == kHaltMark && (next.Flags & kBlockHalt) != 0 &&
                    TrainColumn(world, k, kPushedColumn) != kPushedMark;
  if (NextBlock(world, n) == kLineLeavesArea) {
    next.RunTime = kLastBlockRunTime;
    // The last two sections clear one after the other. With a pass time of 150 at 5000, the
    // section behind clears at 5160 and the last one at 5170, which is when the train leaves the
    // area.
    s.TailClearAt = now + PassTime(len, r) + kLeaveMargin;
    next.TailClearAt = s.TailClearAt + kLeaveMargin;
  } else {
    next.RunTime =
        BlockRunTime(next.Length, r) + (halt ? (train.DelayMinutes > 0 ? kHaltStopLate : kHaltStop) : 0);
    s.TailClearAt = now + PassTime(len, r);
  }
  // Marks that the head is gone. Without this the section would stay due and push the same train
  // forward again; BlockTrain stays, as the tail is still here.
  s.EnteredAt = 0;
}

// Frees the section behind a when its tail time has passed, and a itself when the line ends there.
// Being called for the section in front lets it compare the trains on both before the rear one is
// emptied.
void ClearBlockTail(World& world, Platform& platform, int a) {
  const std::int32_t now = world.clock.SimTime;
  BlockSection& s = world.layout.BlockSections[static_cast<std::size_t>(a)];
  const int p = PrevBlock(world, a);
  bool freed = false;
  if (p > 0) {
    BlockSection& prev = world.layout.BlockSections[static_cast<std::size_t>(p)];
    if (prev.TailClearAt > 0 && prev.TailClearAt < now) {
      FreeBlock(world, p);
      // The train is taken off the rear section if it is the one now on a; a different train index
      // is kept.
      if (prev.BlockTrain == s.BlockTrain) prev.BlockTrain = 0;
      // Cleared so that the next train on this section does not count as held at once.
      prev.Flags &= static_cast<std::uint16_t>(~kBlockWarned);
      freed = true;
    }
  }
  if (NextBlock(world, a) == kLineLeavesArea && s.TailClearAt != 0 && now >= s.TailClearAt) {
    LeaveArea(world, platform, a);
    freed = true;
  }
  if (!freed) return;
  // A train whose head is on the section behind p gets 20 to 29 s more run time, as if it had
  // braked behind the train in front. EnteredAt of at least 1 rules out a section where just a
  // tail remains.
  if (p > 0) {
    const int q = PrevBlock(world, p);
    if (q > 0) {
      BlockSection& follower = world.layout.BlockSections[static_cast<std::size_t>(q)];
      if (follower.State == Colour::Occupied && follower.EnteredAt >= 1)
        follower.RunTime += kBrakingDelayBase + kBrakingDelayStep * world.random.Range(0, 9);
    }
  }
  // The section behind may not exist, as at the start of a line, and then a names the line.
  const std::uint16_t line = LineTrackOf(world, p > 0 ? p : a);
  if (MarkLineFreeWhenEmpty(world, line)) DrawLineTrackArrow(world, line);
}

void RunBlockSections(World& world, Platform& platform) {
  const LayoutState& g = world.layout;
  const int count = g.BlockSectionCount();
  const std::span<const BlockSection> blocks = g.BlockSections.Records();
  const bool lists = g.LineListsFit();
  // A section entered in this pass has EnteredAt equal to the present time, so with a run time
  // above 0 the same head cannot move twice in one pass. The tests made here repeat conditions of
  // the two calls to save work; if those conditions widen, these must widen too.
  for (int a = 1; a <= count; ++a) {
    if (HeadDue(blocks[static_cast<std::size_t>(a) - 1], world.clock.SimTime)) AdvanceOnBlock(world, a);
    if (TailClearingNear(g, blocks, lists, a)) ClearBlockTail(world, platform, a);
  }
}

// ---- Departures ---------------------------------------------------------------------------------

// The signals are looked at through their records read only; a departure is tried only where
// the route link says a route starts there. A walk that found no such signal is left out until
// the signals' records may have changed.
void StartRoutes(World& world, Platform& platform) {
  const LayoutState& g = world.layout;
  IdleSignalWalks& idle = world.trains.idleWalks;
  // Both change counts must still match the ones stored after a walk that found nothing, since a
  // new route link in either table can create work.
  if (idle.departuresMain == g.MainSignals.Changes() && idle.departuresShunt == g.ShuntSignals.Changes())
    return;
  const auto within = [](std::int32_t link, std::int32_t first, std::int32_t last) {
    return link >= first && link <= last;
  };
  bool acted = false;
  const std::span<const MainSignal> mains = g.MainSignals.Records();
  for (std::size_t i = 0; i < mains.size(); ++i) {
    // Links 1007 and 5007 both lead to slot 7 of the train routes; the thousands tell whether a
    // train has already passed.
    const std::int32_t link = mains[i].RouteLink;
    if (!within(link, kTrainLinkFirst, kTrainLinkLast) && !within(link, kPassedLinkFirst, kPassedLinkLast))
      continue;
    acted = true;
    DepartIntoTrainRoute(world, platform, static_cast<std::uint16_t>(i + 1));
  }
  for (std::size_t i = 0; i < mains.size(); ++i) {
    if (!within(mains[i].RouteLink, kMainShuntLinkFirst, kMainShuntLinkLast)) continue;
    acted = true;
    DepartIntoShuntRoute(world, static_cast<std::uint16_t>(i + 1), ShuntTable::H);
  }
  const std::span<const ShuntSignal> shunts = g.ShuntSignals.Records();
  for (std::size_t i = 0; i < shunts.size(); ++i) {
    if (!within(shunts[i].RouteLink, kShuntLinkFirst, kShuntLinkLast)) continue;
    acted = true;
    DepartIntoShuntRoute(world, static_cast<std::uint16_t>(i + 1), ShuntTable::P);
  }
  // A signal with a route counts as acted on even if nothing could leave yet. A train becomes
  // ready as time goes by, without any signal changing, so the walk has to be repeated until no
  // such link is left.
  idle.departuresMain = acted ? IdleSignalWalks::kNotIdle : g.MainSignals.Changes();
  idle.departuresShunt = acted ? IdleSignalWalks::kNotIdle : g.ShuntSignals.Changes();
}

// Starts the waiting train into the route set from main signal s: finds the train, bounds its
// speed, checks that it may go, then fixes start time and speed in the slot. A failed check
// returns with SlotUse still 0, so the departure is tried again on a later call.
void DepartIntoTrainRoute(World& world, Platform& platform, std::uint16_t s) {
  const MainSignal& sig = world.layout.MainSignals[s];
  const auto slot = LinkSlot(sig.RouteLink);
  TrainRouteTable& V = world.routes.V;
  if (sig.State != Colour::Proceed || slot == 0 || slot > TrainRouteTable::kSlots || V.SlotUse[slot] != 0)
    return;
  if (V.Lines[slot] == kFreeRouteLine) return;
  const Approach a = WaitingTrain(world, sig);
  const std::uint16_t k = a.train;
  if (k == 0) return;
  std::uint8_t H = BoundRouteSpeed(world, slot, k, a);
  RouteLine& line = V.Lines[slot];
  const std::size_t codes = CodeCount(line);
  // The last two codes are needed below: the end of the route and the element before it.
  if (codes < 2) return;
  const ElementCode end = CodeAt(line, codes);

  if (a.track != 0) {
    const PString<100>& occupants = world.layout.StationTracks[a.track].Occupants;
    const std::size_t P = TrainPlaceOf(occupants);
    // Nothing may stand between the train and the signal. Facing left, the train must be first
    // among the occupants; facing right, it must be at their end.
    if (P == 0 || (FacesLeft(sig.Flags) && P >= 2) || (!FacesLeft(sig.Flags) && P < occupants.Length()))
      return;
  }
  // Asked before the direction check, because that one writes a message and sounds a warning,
  // which a train not ready to leave should not cause.
  if (!MayDepart(world, s, k)) return;
  if (!DirectionAllowed(world, platform, slot, k, end)) return;

  const bool early = world.trains.TrainTable[k].DelayMinutes < 0;
  std::int32_t d = kLineStartDelay;
  if (a.track != 0) {
    const StationTrack& t = world.layout.StationTracks[a.track];
    d = StationStartDelay(world, k, t.Name.At(1), t, a.readyAt, slot, H);
  } else if (early && H > kHeldRouteSpeed) {
    // An early train coming from the line is slowed as well: 22 becomes 19 and 25 becomes 20.
    H = Percent(H, H <= kFastRoute ? 90 : 80);
  }
  const SplitElement last = SplitCode(CodeAt(line, codes - 1));
  // When a fast route leads onto a line and the section after its first one is occupied, the speed
  // is halved, so 24 becomes 12.
  if (H >= kFastRoute && last.kind == kBlockSectionKind && NextBlock(world, last.index) > 0 &&
      world.layout.BlockSections[static_cast<std::size_t>(NextBlock(world, last.index))].State ==
          Colour::Occupied)
    H = Percent(H, 50);
  // At 6000 with a delay of 130 and an extra of 100 the train starts at 6230. Setting SlotUse to 2
  // ends the tries, so the random delay is drawn for the last time here.
  V.SlotStartTime[slot] = world.clock.SimTime + d + a.extra;
  V.SlotUse[slot] = 2;
  const bool endsAtSlowStation =
      SplitCode(end).kind == kStationTrackKind &&
      StationRuleHolds(world.layout, StationRule::SlowStart, StationOfElement(world, end));
  // Speeds of 9 to 11 fall to 8 when the slow-start rule holds for the station of the signal or of
  // the track where the route ends.
  if ((StationRuleHolds(world.layout, StationRule::SlowStart, sig.Name.At(1)) || endsAtSlowStation) &&
      H >= 9 && H <= kHeldRouteSpeed)
    H = kShuntSpeed;
  SetRouteLineValue(line, kSpeedFromEnd, H);
  V.SlotSpeed[slot] = H;
}

// Tests the train's own state and direction; direction A fits a signal facing either way. The
// signal's link must lead to a valid slot with a route, which DepartIntoTrainRoute has checked
// before.
bool MayDepart(const World& world, std::uint16_t s, std::uint16_t train) {
  const MainSignal& sig = world.layout.MainSignals[s];
  const char direction = TrainColumn(world, train, kDirectionColumn);
  if (TrainColumn(world, train, kStandStateColumn) != 'T') return false;
  if (direction != 'A' && direction != DirectionLetter(sig.Flags)) return false;
  const SplitElement e1 = SplitCode(sig.Neighbours[NeighbourSlot(sig.Flags, kPairFirst)]);
  if (e1.kind != kStationTrackKind ||
      !(world.layout.StationTracks[e1.index].PlatformFlags & kTrackTrainsStop))
    return true;
  const char station = sig.Name.At(1);
  const char mark = TrainColumn(world, train, kSpecialMarkColumn);
  const auto slot = LinkSlot(sig.RouteLink);
  const RouteLine& line = world.routes.V.Lines[slot];
  const char far = StationOfElement(world, CodeAt(line, CodeCount(line)));
  // Holds back a train whose mark names this station when the route also ends in this station,
  // unless the countdown column is P. A route ending on a line has a blank for its far station and
  // so is not held by this.
  return !(mark == station && far == station && TrainColumn(world, train, kCountdownColumn) != 'P');
}

bool WrongDirection(const World& world, std::uint16_t train, ElementCode endCode) {
  if (TrainColumn(world, train, kPushedColumn) == kPushedMark ||
      TrainColumn(world, train, kWaiverColumn) == kWaiverMark)
    return false;
  const SplitElement e = SplitCode(endCode);
  const std::string route = RemainingRoute(world, train);
  if (e.kind == kLineTrackKind) {
    // Right when the route runs over the line: one of its end stations, then the other.
    const PString<3>& code = world.layout.LineTracks[e.index].TrackCode;
    const auto inOrder = [&](char first, char second) {
      // The two letters need not be neighbours in the route: with end stations K and M, the route
      // HKLM passes, while a route with K alone does not.
      const std::size_t p = route.find(first);
      return p != std::string::npos && route.find(second, p + 1) != std::string::npos;
    };
    return !inOrder(code.At(1), code.At(3)) && !inOrder(code.At(3), code.At(1));
  }
  if (e.kind == kStationTrackKind) {
    const PString<2>& marks = world.layout.StationTracks[e.index].Marks;
    bool anyMark = false;
    for (const char c : marks.View()) {
      if (!IsStationLetter(c)) continue;
      anyMark = true;
      if (route.find(c) != std::string::npos) return false;
    }
    // A track without station letters in its marks is open to every direction; with letters,
    // reaching this point means none of them is on the route.
    return anyMark;
  }
  return false;
}

namespace {

// When the shunting unit at the signal's end of its track (a station track or a boundary
// track such as the depot's) may start: T, with the entry's direction mark set; 0 when it may not.
template <class Signal>
std::int32_t ShuntUnitReady(World& world, const Signal& sig) {
  const SplitElement e1 = SplitCode(sig.Neighbours[NeighbourSlot(sig.Flags, kPairFirst)]);
  const SplitElement e2 = SplitCode(sig.Neighbours[NeighbourSlot(sig.Flags, kPairSecond)]);
  if (e2.kind != kTrackSectionKind) return 0;
  const bool left = FacesLeft(sig.Flags);
  const std::int32_t now = world.clock.SimTime;
  PString<100>* occupants = nullptr;
  std::size_t entry = 0;
  std::int32_t T = 0;
  if (e1.kind == kStationTrackKind) {
    StationTrack& t = world.layout.StationTracks[e1.index];
    occupants = &t.Occupants;
    entry = ShuntUnitAtEnd(t.Occupants, left);
    // kNever means that no time is set for the track; any other time still to come holds the unit
    // back.
    if (entry == 0 || (t.StateTime != kNever && t.StateTime > now)) return 0;
    const bool beside = t.TrainIndex != 0 || (FirstGroup(t.Occupants) != 0 && t.Occupants.Contains("_"));
    // The random part is drawn anew on each call, so a unit due from 5000 leaves at the first call
    // whose draw has already passed, and no draw holds it after 5110.
    T = t.ArrivedAt + t.MinStand + (beside ? kShuntWaitWithTrain : 0) +
        kStartStep * world.random.Range(0, 11);
  } else if (e1.kind == kBoundaryTrackKind) {
    BoundaryTrack& b = world.layout.BoundaryTracks[e1.index];
    occupants = &b.Occupants;
    entry = ShuntUnitAtEnd(b.Occupants, left);
    if (entry == 0) return 0;
    T = b.EnteredAt + b.StandTime;
  } else {
    return 0;
  }
  const char way = MovingMark(left);
  // A standing unit is marked before its time is tested, so the mark is set even when the answer
  // is still 0. A unit already marked for the other way keeps its mark and is refused below.
  if (GroupChar(*occupants, entry, kGroupMoveChar) == kGroupStanding)
    SetGroupChar(*occupants, entry, kGroupMoveChar, way);
  if (now < T || T == 0 || world.layout.TrackSections[e2.index].State != Colour::Occupied ||
      GroupChar(*occupants, entry, kGroupMoveChar) != way)
    return 0;
  return T;
}

// Serves both shunting tables with the same steps. Like a train's departure it works once per
// slot, since SlotUse 2 blocks the next call, but the speed is fixed and no timetable is
// consulted.
template <class Signal, class Table>
void DepartShunt(World& world, const Signal& sig, Table& table) {
  const auto slot = LinkSlot(sig.RouteLink);
  if (sig.State != Colour::ProceedShunting || slot == 0 || slot > table.kSlots || table.SlotUse[slot] != 0)
    return;
  const std::int32_t T = ShuntUnitReady(world, sig);
  if (T == 0) return;
  const std::int32_t now = world.clock.SimTime;
  // Within 3 s of being ready the unit starts after 6 s, otherwise after 10 to 19 s.
  const std::int32_t d =
      now - T <= kReadyInTime ? kShuntReadyDelay : kShuntWaitedBase + kStartStep * world.random.Range(0, 9);
  const RouteLine& line = table.Lines[slot];
  if (SplitCode(CodeAt(line, CodeCount(line) - 1)).kind != kTrackSectionKind) return;
  table.SlotStartTime[slot] = now + d;
  table.SlotUse[slot] = 2;
  table.SlotSpeed[slot] = kShuntSpeed;
}

}  // namespace

// The table decides which signals s counts in: H goes with the main signals and P with the
// shunting signals, so the same number means a different signal in each.
void DepartIntoShuntRoute(World& world, std::uint16_t s, ShuntTable table) {
  if (table == ShuntTable::H) {
    DepartShunt(world, world.layout.MainSignals[s], world.routes.H);
  } else {
    DepartShunt(world, world.layout.ShuntSignals[s], world.routes.P);
  }
}

}  // namespace verno

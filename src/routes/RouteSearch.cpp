#include "routes/RouteSearch.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <vector>

#include "core/TextFields.h"
#include "data/LayoutState.h"
#include "routes/RouteModel.h"
#include "world/World.h"

namespace verno {
namespace {

// The walk gives up on a branch once its text would reach this many characters.
constexpr std::size_t kGiveUpLength = kRoutePathLimit + 1;

// The slot pair a walk follows: side A (slots 1, 2) or side B (slots 3, 4), as the slot
// number before the pair's through link.
constexpr int kSideA = 0;
constexpr int kSideB = 2;
constexpr int OtherSide(int side) {
  return (side + 2) % 4;
}
constexpr std::size_t ThroughSlot(int side) {
  return static_cast<std::size_t>(side) + 1;
}
constexpr std::size_t BranchSlot(int side) {
  return static_cast<std::size_t>(side) + 2;
}
// The slot of a station or boundary track that holds the signal at the end a walk reaches.
constexpr std::size_t TrackEndSlot(int side) {
  return side == kSideA ? 1 : 4;
}

// How far from the target height a branch may lie and still be taken by its shape; how far
// in x from the end's walk-back a section at the target height still counts as level.
constexpr int kShapeReach = 8;
constexpr int kLevelReachX = 10;
// At most this many signals besides the clicked one make a chain through parallel signals.
constexpr std::size_t kMaxParallels = 3;
// The signal numbers collected by that chain go in this many characters before the label's end,
// and a "~" marker is replaced together with the characters before it.
constexpr std::size_t kLabelTail = 4;
constexpr std::size_t kMarkerSpan = 4;

// Shape numbers of track sections whose Shape begins with "0", as bit sets.
using ShapeBits = std::uint32_t;
constexpr ShapeBits Shapes(std::initializer_list<int> shapes) {
  ShapeBits bits = 0;
  for (const int s : shapes) bits |= ShapeBits{1} << s;
  return bits;
}
constexpr ShapeBits kThroughShapes = Shapes({1, 3, 5, 7, 17, 21});
constexpr ShapeBits kShapeSetA = Shapes({2, 3, 9, 12, 17, 19, 22, 24});
constexpr ShapeBits kShapeSetB = Shapes({1, 4, 10, 11, 18, 20, 21, 23});
constexpr ShapeBits kShapeSetC = Shapes({6, 7, 13, 16, 19, 20, 21, 22});
constexpr ShapeBits kShapeSetD = Shapes({5, 8, 14, 15, 17, 18, 23, 24});
constexpr int kLastShape = 24;

// A path of this many codes has reached the give-up length: the pass cannot succeed any more.
constexpr bool TooLong(std::size_t codes) {
  return codes * kCodeDigits >= kGiveUpLength;
}

enum class Heading : std::uint8_t { Level, Up, Down };
enum class Leg : std::uint8_t { Through, Branch };
enum class YTest : std::uint8_t { AtLeast, AtMost };  // the candidate's y against the target y

// Where the target lies above or below the walk: which leg is taken by default (when its y
// passes the test and it is in the band), and the shapes by which the other leg replaces it
// when it lies near the target height. The other leg is also the one a via at its height takes.
struct SteeringRow {
  Heading heading;
  int side;
  Leg preferred;
  YTest test;
  ShapeBits otherShapes;
};
constexpr SteeringRow kSteering[] = {
    {Heading::Up, kSideB, Leg::Through, YTest::AtLeast, kShapeSetB},
    {Heading::Down, kSideB, Leg::Branch, YTest::AtMost, kShapeSetA},
    {Heading::Down, kSideA, Leg::Through, YTest::AtMost, kShapeSetC},
    {Heading::Up, kSideA, Leg::Branch, YTest::AtLeast, kShapeSetD},
};

std::uint8_t KindOf(ElementCode code) {
  return SplitCode(code).kind;
}

class RouteWalk {
 public:
  RouteWalk(const LayoutState& layout, ElementCode start, ElementCode end, ElementCode via)
      : g_(layout), end_(end), via_(via) {
    shunting_ = start > MakeCode(kShuntSignalKind, 0);
    start_ = shunting_ ? static_cast<ElementCode>(start - kShuntStartOffset) : start;
  }

  std::optional<RoutePath> Run() {
    if (!Prepare()) return std::nullopt;
    for (const int pass : {1, 2}) {
      if (RunPass(pass)) return Finished();
    }
    return std::nullopt;
  }

 private:
  bool Prepare();
  bool RunPass(int pass);
  void Step(ElementCode e, int side);
  void DropDeadEnds(ElementCode& t, ElementCode& b, int side) const;
  bool Completes(ElementCode t, ElementCode b, int side) const;
  Heading HeadingAt(ElementCode e, int targetY) const;
  ElementCode Choose(ElementCode e, ElementCode t, ElementCode b, int side, int targetY) const;
  ElementCode ChooseSteered(const SteeringRow& row, ElementCode t, ElementCode b, int targetY) const;
  ElementCode ChooseLevel(ElementCode t, ElementCode b) const;
  ScreenPoint WalkBack(ElementCode from, int side) const;
  ElementCode SingleBackLink(ElementCode e, int side) const;
  RoutePath Finished() const;

  ElementCode Link(ElementCode code, std::size_t slot) const {
    const Neighbours4* links = LinksOf(g_, code);
    return links ? (*links)[slot] : ElementCode{0};
  }
  int Y(ElementCode code) const { return PositionOf(g_, code).y; }
  bool Walkable(ElementCode code) const {
    const std::uint8_t kind = KindOf(code);
    return (kind == kTrackSectionKind || kind == kViaPointKind) && g_.HasElement(code);
  }
  bool SwapsSides(ElementCode code) const {
    const auto [kind, index] = SplitCode(code);
    return kind == kTrackSectionKind && g_.TrackSections.Has(index) &&
           (g_.TrackSections[index].Flags & kSectionSwapsSides) != 0;
  }
  // The shape number of a section whose Shape begins with "0" (1..24), else 0.
  int ShapeNumber(ElementCode code) const {
    const auto [kind, index] = SplitCode(code);
    if (kind != kTrackSectionKind || !g_.TrackSections.Has(index)) return 0;
    const TrackSection& section = g_.TrackSections[index];
    if (section.Shape.At(1) != '0') return 0;
    const int shape = ParseNumber(section.Shape.View());
    return shape >= 1 && shape <= kLastShape ? shape : 0;
  }
  bool InSet(ElementCode code, ShapeBits set) const {
    const int shape = ShapeNumber(code);
    return shape != 0 && (set & (ShapeBits{1} << shape)) != 0;
  }
  bool ThroughPreferred(ElementCode code) const {
    const auto [kind, index] = SplitCode(code);
    if (kind == kViaPointKind) return g_.ViaPoints.Has(index);
    if (kind != kTrackSectionKind || !g_.TrackSections.Has(index)) return false;
    return g_.TrackSections[index].Shape.At(1) == 'R' || InSet(code, kThroughShapes);
  }
  bool InBand(ElementCode code) const {
    if (code == 0) return false;
    if (pass_ == 1) return Y(code) >= bandLow_ && Y(code) <= bandHigh_;
    return !shunting_ || via_ != 0;
  }
  bool ViaPending() const { return via_ != 0 && viaInPath_ == 0; }

  void Push(ElementCode code) {
    path_.push_back(code);
    if (via_ != 0 && code == via_) ++viaInPath_;
  }
  void Pop() {
    if (via_ != 0 && path_.back() == via_) --viaInPath_;
    path_.pop_back();
  }

  const LayoutState& g_;
  ElementCode start_ = 0, end_ = 0, via_ = 0;
  bool shunting_ = false;
  int startSide_ = kSideB;
  int bandLow_ = 0, bandHigh_ = 0;
  ScreenPoint target_;  // the end's walk-back: the height steered to and the x of the level test
  int viaY_ = 0;
  int pass_ = 1;
  std::vector<ElementCode> path_;
  int viaInPath_ = 0;
  bool viaSeen_ = false, found_ = false, abandoned_ = false;
};

bool RouteWalk::Prepare() {
  const auto [kind, index] = SplitCode(start_);
  std::uint16_t flags = 0;
  if (kind == kMainSignalKind && g_.MainSignals.Has(index)) {
    flags = g_.MainSignals[index].Flags;
  } else if (kind == kShuntSignalKind && g_.ShuntSignals.Has(index)) {
    flags = g_.ShuntSignals[index].Flags;
  } else {
    return false;
  }
  startSide_ = FacesLeft(flags) ? kSideA : kSideB;
  const ScreenPoint startBack = WalkBack(start_, OtherSide(startSide_));
  target_ = WalkBack(end_, startSide_);
  viaY_ = Y(via_);
  std::vector<int> heights{Y(start_), Y(end_), startBack.y, target_.y};
  if (via_ != 0) heights.push_back(viaY_);
  const auto [low, high] = std::minmax_element(heights.begin(), heights.end());
  bandLow_ = *low, bandHigh_ = *high;
  path_.reserve(kGiveUpLength / kCodeDigits + 2);
  return true;
}

// The single block or track section whose through link on the other pair leads back to e.
ElementCode RouteWalk::SingleBackLink(ElementCode e, int side) const {
  const std::size_t slot = ThroughSlot(OtherSide(side));
  ElementCode found = 0;
  int count = 0;
  const auto look = [&](const auto& array, std::uint8_t kind) {
    for (std::uint16_t i = 1; i <= array.Count() && count < 2; ++i) {
      if (array[i].Neighbours[slot] == e) found = MakeCode(kind, i), ++count;
    }
  };
  look(g_.BlockSections, kBlockSectionKind);
  look(g_.TrackSections, kTrackSectionKind);
  return count == 1 ? found : ElementCode{0};
}

// Follows through links from `from` on a pair until the track branches or leaves the sections
// and via points; the position of the last section or via point reached, else from's own.
ScreenPoint RouteWalk::WalkBack(ElementCode from, int side) const {
  ScreenPoint last = PositionOf(g_, from);
  ElementCode e = from;
  // A chain visits each section and via point at most once unless it runs in a circle.
  const std::size_t limit = std::size_t{g_.TrackSectionCount()} + g_.ViaPointCount() + 1;
  for (std::size_t steps = 0; e != 0 && steps <= limit; ++steps) {
    if (Walkable(e)) last = PositionOf(g_, e);
    if (SwapsSides(e)) side = OtherSide(side);
    ElementCode next = Link(e, ThroughSlot(side));
    if (Link(e, BranchSlot(side)) != 0) break;
    if (next == 0) next = SingleBackLink(e, side);
    if (!Walkable(next)) break;
    e = next;
  }
  return last;
}

bool RouteWalk::RunPass(int pass) {
  pass_ = pass;
  path_.clear();
  viaInPath_ = 0;
  viaSeen_ = found_ = abandoned_ = false;
  Step(start_, startSide_);
  return found_;
}

void RouteWalk::DropDeadEnds(ElementCode& t, ElementCode& b, int side) const {
  const std::uint8_t branchKind = KindOf(b);
  bool drop = false;
  if (shunting_) {
    drop = (branchKind == kStationTrackKind || branchKind == kBoundaryTrackKind) && t != end_;
  } else if (t == end_) {
    drop = (branchKind == kStationTrackKind && KindOf(Link(b, TrackEndSlot(side))) == kShuntSignalKind) ||
           branchKind == kBoundaryTrackKind;
  }
  if (drop) t = b = 0;
}

// The walk stands before the end, with the track the route ends on beside it.
bool RouteWalk::Completes(ElementCode t, ElementCode b, int side) const {
  if (t != end_ || b == 0 || (via_ != 0 && !viaSeen_)) return false;
  const ElementCode beyond = Link(b, TrackEndSlot(side));
  switch (KindOf(b)) {
    case kLineTrackKind:
      return true;
    case kStationTrackKind:
      return KindOf(beyond) == kMainSignalKind || KindOf(beyond) == kShuntSignalKind;
    case kBoundaryTrackKind:
      return shunting_ && (beyond == 0 || KindOf(beyond) == kShuntSignalKind);
    default:
      return false;
  }
}

// The target at e's own height is level on either side, so up and down need no side.
Heading RouteWalk::HeadingAt(ElementCode e, int targetY) const {
  const ScreenPoint p = PositionOf(g_, e);
  const int dy = targetY - p.y;
  const int dx = std::abs(target_.x - p.x);
  if (dy == 0 || (target_.y == p.y && dx > kLevelReachX)) return Heading::Level;
  return dy < 0 ? Heading::Up : Heading::Down;
}

ElementCode RouteWalk::ChooseSteered(const SteeringRow& row, ElementCode t, ElementCode b,
                                     int targetY) const {
  const ElementCode preferred = row.preferred == Leg::Through ? t : b;
  const ElementCode other = row.preferred == Leg::Through ? b : t;
  ElementCode w = 0;
  if (preferred != 0 && InBand(preferred)) {
    const int y = Y(preferred);
    if (row.test == YTest::AtLeast ? y >= targetY : y <= targetY) w = preferred;
  }
  if (Walkable(t) && Walkable(b) && std::abs(Y(other) - targetY) < kShapeReach &&
      InSet(other, row.otherShapes))
    w = other;
  if (ViaPending() && Walkable(other) && Y(other) == viaY_) w = other;
  return w;
}

ElementCode RouteWalk::ChooseLevel(ElementCode t, ElementCode b) const {
  if (Walkable(t) && Walkable(b)) {
    if (ThroughPreferred(b)) return b;
    if (ThroughPreferred(t)) return t;
    if (InSet(b, kShapeSetB)) return b;
    if (InSet(b, kShapeSetA)) return t;
  }
  if (InBand(b)) return b;
  if (InBand(t)) return t;
  return 0;
}

ElementCode RouteWalk::Choose(ElementCode e, ElementCode t, ElementCode b, int side, int targetY) const {
  if (Walkable(t) && !Walkable(b)) return t;
  const Heading heading = HeadingAt(e, targetY);
  if (heading == Heading::Level) return ChooseLevel(t, b);
  for (const SteeringRow& row : kSteering) {
    if (row.heading == heading && row.side == side) return ChooseSteered(row, t, b, targetY);
  }
  return 0;
}

void RouteWalk::Step(ElementCode e, int side) {
  Push(e);
  if (TooLong(path_.size())) {
    path_.clear();
    abandoned_ = true;
    return;
  }
  if (SwapsSides(e)) side = OtherSide(side);
  ElementCode t = Link(e, ThroughSlot(side));
  ElementCode b = Link(e, BranchSlot(side));
  DropDeadEnds(t, b, side);
  if (via_ != 0 && (t == via_ || b == via_)) viaSeen_ = true;
  if (Completes(t, b, side)) {
    if (TooLong(path_.size() + 2)) {
      path_.clear();
      abandoned_ = true;
      return;
    }
    Push(t), Push(b);
    found_ = true;
    return;
  }
  const int targetY = ViaPending() ? viaY_ : target_.y;
  const ElementCode w = Choose(e, t, b, side, targetY);
  // With nothing chosen the through leg is the one left to try.
  const ElementCode alternative = w != 0 && w == t ? b : t;
  if (Walkable(w)) Step(w, side);
  if (found_ || abandoned_) return;
  if (Walkable(alternative)) Step(alternative, side);
  if (found_ || abandoned_) return;
  Pop();
  if (via_ != 0 && viaInPath_ == 0) viaSeen_ = false;
}

RoutePath RouteWalk::Finished() const {
  std::string text;
  for (const ElementCode code : path_) {
    if (KindOf(code) != kViaPointKind) text += CodeText(code);
  }
  text += static_cast<char>(SplitCode(start_).index);
  return RoutePath(text);
}

// The signal's number: its name without the station letter and the letters before the digits.
std::string_view SignalNumber(const MainSignal& signal) {
  std::string_view name = signal.Name.View();
  while (!name.empty() &&
         ((name.front() >= 'A' && name.front() <= 'Z') || (name.front() >= 'a' && name.front() <= 'z')))
    name.remove_prefix(1);
  return name;
}

// The clicked main signal and up to three of its station at the same height facing the same
// way, in the order a train passes them.
std::vector<std::uint16_t> ParallelSignals(const LayoutState& g, std::uint16_t clicked) {
  const MainSignal& start = g.MainSignals[clicked];
  std::vector<std::uint16_t> signals{clicked};
  for (std::uint16_t i = 1; i <= g.MainSignalCount() && signals.size() <= kMaxParallels; ++i) {
    const MainSignal& s = g.MainSignals[i];
    if (i != clicked && s.Name.At(1) == start.Name.At(1) && s.Y == start.Y &&
        FacesLeft(s.Flags) == FacesLeft(start.Flags))
      signals.push_back(i);
  }
  const bool largerXFirst = FacesLeft(start.Flags) != ((start.Flags & kSignalMirrored) != 0);
  std::stable_sort(signals.begin(), signals.end(), [&](std::uint16_t a, std::uint16_t b) {
    return largerXFirst ? g.MainSignals[a].X > g.MainSignals[b].X : g.MainSignals[a].X < g.MainSignals[b].X;
  });
  return signals;
}

// A "~" marker goes with the characters before it and becomes "1"; without one the numbers of
// the signals passed go in before the label's last characters.
void MarkParallelsInLabel(PString<60>& label, std::string_view numbers) {
  // Built by appending: an in-place replace or insert here is what GCC 12 at -O3 takes for an
  // overlapping copy (-Wrestrict).
  const std::string_view text = label.View();
  const std::size_t marker = text.find('~');
  std::size_t cut = 0, resume = 0;
  std::string_view middle;
  if (marker != std::string_view::npos) {
    cut = marker + 1 >= kMarkerSpan ? marker + 1 - kMarkerSpan : 0;
    resume = marker + 1;
    middle = "1";
  } else {
    cut = resume = text.size() >= kLabelTail ? text.size() - kLabelTail : 0;
    middle = numbers;
  }
  std::string marked(text.substr(0, cut));
  marked.append(middle).append(text.substr(resume));
  label = marked;
}

}  // namespace

std::optional<RoutePath> SearchRoute(const LayoutState& layout, ElementCode start, ElementCode end,
                                     ElementCode via) {
  return RouteWalk(layout, start, end, via).Run();
}

bool FindRoute(World& world, ElementCode start, ElementCode end, std::size_t slot, ElementCode via) {
  RoutePath& segment = world.routes.composing.PendingSegments[slot];
  const std::optional<RoutePath> path = SearchRoute(world.layout, start, end, via);
  segment = path.value_or(RoutePath{});
  return path.has_value();
}

bool FindRouteViaParallels(World& world, ElementCode start, ElementCode end) {
  const LayoutState& g = world.layout;
  RouteComposing& composing = world.routes.composing;
  const auto [kind, clicked] = SplitCode(start);
  if (kind != kMainSignalKind || !g.MainSignals.Has(clicked)) return false;
  const std::vector<std::uint16_t> signals = ParallelSignals(g, clicked);
  if (signals.front() != clicked) return false;
  std::string numbers;
  for (std::size_t k = 0; k < signals.size(); ++k) {
    const std::size_t slot = k + 1;
    const bool last = k + 1 == signals.size();
    const ElementCode to =
        last ? end
             : g.MainSignals[signals[k + 1]]
                   .Neighbours[NeighbourSlot(g.MainSignals[signals[k + 1]].Flags, kPairSecond)];
    if (!FindRoute(world, MakeCode(kMainSignalKind, signals[k]), to, slot, composing.SegmentVia[slot])) {
      for (std::size_t s = 1; s <= slot; ++s) composing.PendingSegments[s] = RoutePath{};
      return false;
    }
    if (k > 0) numbers += std::string(SignalNumber(g.MainSignals[signals[k]])) + " ";
  }
  MarkParallelsInLabel(composing.CommandLabel, numbers);
  return true;
}

}  // namespace verno

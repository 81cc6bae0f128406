#include "routes/CrossingApproach.h"

#include <algorithm>

#include "routes/RouteModel.h"
#include "routes/RouteState.h"
#include "world/World.h"

namespace verno {
namespace {

// A block section shorter than this (units of 100 m) does not cover the approach alone: the one
// before it is looked at too.
constexpr std::int32_t kShortBlockSection = 10;
// Routes chained end to start that the approach follows back before it gives up.
constexpr int kChainDepth = 3;
constexpr std::int32_t kTrackSectionMetres = 10;  // a track section's length unit
constexpr std::int32_t kBlockSectionMetres = 100;
// SlotUse from which a train runs in the route: it has passed the start signal.
constexpr std::uint8_t kTrainInRoute = 2;

bool IsOccupied(int state) {
  return state == Colour::Occupied || state == Colour::OccupiedShunting;
}

bool IsLocked(int state) {
  return state == Colour::TrainRoute || state == Colour::TrainRouteToOccupied ||
         state == Colour::ShuntingRoute;
}

// What the approach needs of one route slot.
struct SlotView {
  std::string_view line;
  std::uint8_t use = 0;
  std::int32_t startTime = 0;
  std::uint8_t speed = 0;
};

SlotView ViewSlot(const World& world, char table, std::size_t slot) {
  SlotView view;
  WithRouteTable(world.routes, table, [&](const auto& t) {
    if (slot < 1 || slot > t.kSlots || !IsUsedLine(t.Lines[slot])) return;
    view = {t.Lines[slot].View(), t.SlotUse[slot], t.SlotStartTime[slot], t.SlotSpeed[slot]};
  });
  return view;
}

constexpr char kTables[] = {'V', 'H', 'P'};

std::int32_t ElementMetres(const LayoutState& layout, ElementCode code) {
  const auto [kind, index] = SplitCode(code);
  if (kind == kTrackSectionKind && layout.TrackSections.Has(index))
    return layout.TrackSections[index].Length * kTrackSectionMetres;
  if (kind == kBlockSectionKind && layout.BlockSections.Has(index))
    return layout.BlockSections[index].Length * kBlockSectionMetres;
  return 0;
}

// The run over a block section at its speed (one more m/s while a train runs on it).
std::int32_t BlockRunTenths(const BlockSection& block) {
  const std::int32_t speed = block.SpeedLimit + ((block.Flags & kBlockTrainRunning) ? 1 : 0);
  return block.Length * kBlockSectionMetres * kTenthsPerSecond / std::max<std::int32_t>(speed, 1);
}

// The head on `block` reaches its end at EnteredAt + RunTime: what is left of that run (none once
// the head waits at the end). Without a head on record, the run over the whole section.
std::int32_t HeadTenthsLeft(const World& world, const BlockSection& block) {
  if (block.EnteredAt == 0) return BlockRunTenths(block);
  return std::max(0, block.EnteredAt + block.RunTime - world.clock.SimTime);
}

TrainApproach FromBlockSection(const World& world, std::uint16_t index) {
  const LayoutState& layout = world.layout;
  const BlockSection& block = layout.BlockSections[index];
  if (IsOccupied(block.State)) return {true, HeadTenthsLeft(world, block)};
  if (block.Length >= kShortBlockSection) return {};
  for (const std::size_t side : {2u, 4u}) {
    const auto [kind, before] = SplitCode(block.Neighbours[side]);
    if (kind != kBlockSectionKind || !layout.BlockSections.Has(before)) continue;
    const BlockSection& previous = layout.BlockSections[before];
    if (IsOccupied(previous.State)) return {true, BlockRunTenths(block) + HeadTenthsLeft(world, previous)};
  }
  return {};
}

// The head of a moving route on `code`: the time until it leaves the element (a train standing
// there needs none).
TrainApproach FromOccupiedSection(const World& world, ElementCode code) {
  for (const char table : kTables) {
    for (std::size_t slot = 1; slot <= TableSlots(table); ++slot) {
      const SlotView view = ViewSlot(world, table, slot);
      if (view.use <= kTrainInRoute || CodeAt(view.line, view.use - 1u) != code || view.speed == 0) continue;
      const std::int32_t leaves =
          view.startTime + ElementMetres(world.layout, code) * kTenthsPerSecond / view.speed;
      return {true, std::max(0, leaves - world.clock.SimTime)};
    }
  }
  return {true, 0};
}

TrainApproach Approach(const World& world, ElementCode behind, int depth);

// A train coming through the set route that ends on `code`.
TrainApproach FromRouteEndingAt(const World& world, ElementCode code, int depth) {
  for (const char table : kTables) {
    for (std::size_t slot = 1; slot <= TableSlots(table); ++slot) {
      const SlotView view = ViewSlot(world, table, slot);
      const std::size_t n = CodeCount(view.line);
      if (n < 2 || CodeAt(view.line, n) != code) continue;
      const std::int32_t speed = RouteApproachSpeed(world, table, slot);
      if (view.use >= kTrainInRoute) return {true, TravelTenths(world, view.line, view.use, n, speed)};
      const TrainApproach toStart = Approach(world, CodeAt(view.line, 1), depth + 1);
      if (!toStart.approaching) return {};
      return {true, toStart.tenths + TravelTenths(world, view.line, 2, n, speed)};
    }
  }
  return {};
}

TrainApproach Approach(const World& world, ElementCode behind, int depth) {
  const LayoutState& layout = world.layout;
  const auto [kind, index] = SplitCode(behind);
  if (kind == kBlockSectionKind && layout.BlockSections.Has(index)) return FromBlockSection(world, index);
  if (kind != kTrackSectionKind || !layout.TrackSections.Has(index)) return {};
  const int state = layout.TrackSections[index].State;
  if (IsOccupied(state)) return FromOccupiedSection(world, behind);
  if (IsLocked(state) && depth < kChainDepth) return FromRouteEndingAt(world, behind, depth);
  return {};
}

// Position (1-based) of the first section of `crossing` among the route's codes from 2 on.
std::size_t CrossingPosition(const World& world, std::string_view line, std::uint16_t crossing) {
  for (std::size_t k = 2; k <= CodeCount(line); ++k) {
    const auto [kind, index] = SplitCode(CodeAt(line, k));
    if (kind == kTrackSectionKind && CrossingOfSection(world, index) == crossing) return k;
  }
  return 0;
}

}  // namespace

std::uint16_t CrossingOfSection(const World& world, std::uint16_t n) {
  if (!world.layout.TrackSections.Has(n)) return 0;
  const TrackSection& s = world.layout.TrackSections[n];
  if (s.EndLinkA != 0 || s.EndLinkB <= 0 || !world.layout.LevelCrossings.Has(s.EndLinkB)) return 0;
  return static_cast<std::uint16_t>(s.EndLinkB);
}

char CrossingLetter(std::uint16_t n) {
  return n >= 1 && n <= 26 ? static_cast<char>('A' + n - 1) : '\0';
}

std::uint16_t CrossingOfLetter(const World& world, char letter) {
  if (letter < 'A' || letter > 'Z') return 0;
  const auto n = static_cast<std::uint16_t>(letter - 'A' + 1);
  return world.layout.LevelCrossings.Has(n) ? n : 0;
}

TrainApproach ApproachToSignal(const World& world, ElementCode behind) {
  return Approach(world, behind, 0);
}

std::int32_t CrossingApproachSeconds(const World& world, ElementCode from) {
  return ApproachToSignal(world, from).tenths / kTenthsPerSecond;
}

std::int32_t TravelTenths(const World& world, std::string_view line, std::size_t from, std::size_t to,
                          std::int32_t speed) {
  std::int32_t metres = 0;
  for (std::size_t k = std::max<std::size_t>(from, 1); k <= to; ++k)
    metres += ElementMetres(world.layout, CodeAt(line, k));
  return metres * kTenthsPerSecond / std::max<std::int32_t>(speed, 1);
}

std::int32_t RouteApproachSpeed(const World& world, char table, std::size_t slot) {
  if (table != 'V' || slot < 1 || slot > kTrainRouteSlots) return kShuntingApproachSpeed;
  const std::int32_t lowest = world.routes.V.SlotMinSpeed[slot];
  return lowest > 0 ? lowest : SlotMinSpeedOf(world, world.routes.V.Lines[slot].View());
}

TrainApproach CrossingApproach(const World& world, char table, std::size_t slot, std::uint16_t crossing) {
  const SlotView view = ViewSlot(world, table, slot);
  const std::size_t at = CrossingPosition(world, view.line, crossing);
  if (at == 0) return {};
  const std::int32_t speed = RouteApproachSpeed(world, table, slot);
  if (view.use >= kTrainInRoute) {
    // The head has passed the signal: what lies between it and the crossing.
    return {true, view.use >= at ? 0 : TravelTenths(world, view.line, view.use, at - 1, speed)};
  }
  const TrainApproach toSignal = ApproachToSignal(world, CodeAt(view.line, 1));
  return {toSignal.approaching, toSignal.tenths + TravelTenths(world, view.line, 2, at - 1, speed)};
}

bool CrossingMustCloseNow(const World& world, char table, std::size_t slot, std::uint16_t crossing) {
  if (!world.layout.LevelCrossings.Has(crossing)) return false;
  const TrainApproach approach = CrossingApproach(world, table, slot, crossing);
  const std::int32_t closing = world.layout.LevelCrossings[crossing].ClosingTime * kTenthsPerSecond;
  return approach.approaching && approach.tenths < closing + kClosingMargin;
}

bool CrossingClosesInTime(const World& world, char table, std::size_t slot, std::uint16_t crossing) {
  return !CrossingMustCloseNow(world, table, slot, crossing);
}

bool IsCrossingReleaseSection(const World& world, std::uint16_t crossing, std::uint16_t section) {
  if (crossing == 0 || CrossingOfSection(world, section) != crossing) return false;
  return FindInTable(world, 'V', MakeCode(kTrackSectionKind, section)).position > 1;
}

}  // namespace verno

#pragma once
// Routes while they are composed and once they are set: the dispatcher's pending command,
// and the three set-route tables "V" (train routes), "H" (shunting routes from main
// signals) and "P" (shunting routes from shunting signals). The per-station command stacks
// live in the Station records (data/CommandStack.h).

#include <array>
#include <cstdint>

#include "core/PString.h"
#include "data/CommandStack.h"
#include "data/LayoutArray.h"

namespace verno {

// A set route: its codes, the start signal's index, the route speed and the movement's
// length, one character each. "*" = free slot.
using RouteLine = PString<160>;
inline const RouteLine kFreeRouteLine{"*"};

inline constexpr std::size_t kTrainRouteSlots = 60;
inline constexpr std::size_t kMainShuntRouteSlots = 60;
inline constexpr std::size_t kShuntRouteSlots = 40;
inline constexpr std::int8_t kWrongWayReported = -1;
inline constexpr std::int32_t kSlotTailHeld = 255;  // SlotStepTime: the tail does not start

// One set-route table. TrainRoutes marks the V table, which alone keeps the train's maximum
// speed and the route's lowest section speed per slot.
template <std::size_t N, bool TrainRoutes>
struct RouteTable {
  static constexpr std::size_t kSlots = N;

  SlotArray<RouteLine, N> Lines;
  SlotArray<std::uint8_t, N> SlotUse{};          // 0 set, no train yet; 2 departed; then the head's next code
  SlotArray<std::uint8_t, N> SlotTail{};         // next code the tail leaves, 0 before it leaves code 1
  SlotArray<std::int32_t, N> SlotStartTime{};    // SimTime the head entered its element
  SlotArray<std::int32_t, N> SlotStepTime{};     // SimTime of the last tail step; 255 holds the tail
  SlotArray<std::uint8_t, N> SlotSpeed{};        // m/s
  SlotArray<std::uint8_t, N> SlotTrainSpeed{};   // m/s, V only
  SlotArray<std::int32_t, N> SlotCovered{};      // tens of metres of the route under the train
  SlotArray<std::int32_t, N> SlotTrainLength{};  // tens of metres
  SlotArray<std::int32_t, N> SlotMinSpeed{};     // m/s, lowest section limit (44 at most), V only
  SlotArray<PString<3>, N> SlotCrossings;        // letters of crossings asked to close
  SlotArray<PString<3>, N> SlotCrossingsWaiting;  // letters of crossings still closing
  SlotArray<std::array<std::uint8_t, 2>, N> SlotCrossingFlags{};
  // V only, not in the saved image: kWrongWayReported once the train waiting for the route
  // was told that it points the wrong way.
  SlotArray<std::int8_t, N> SlotWrongWay{};

  RouteTable() {
    for (RouteLine& line : Lines) line = kFreeRouteLine;
  }
};

using TrainRouteTable = RouteTable<kTrainRouteSlots, true>;
using MainShuntRouteTable = RouteTable<kMainShuntRouteSlots, false>;
using ShuntRouteTable = RouteTable<kShuntRouteSlots, false>;

// Saved-state image: the lines, then each per-slot array over all slots. The V table keeps
// 34 bytes per slot, the H and P tables 29; the start and step times are one 8-byte array.
template <class Io, std::size_t N, bool TrainRoutes>
void Fields(Io& io, RouteTable<N, TrainRoutes>& t) {
  io(t.Lines.items);
  auto times = [&] {
    for (std::size_t s = 1; s <= N; ++s) io(t.SlotStartTime[s]), io(t.SlotStepTime[s]);
  };
  auto flag = [&](std::size_t k) {
    for (std::size_t s = 1; s <= N; ++s) io(t.SlotCrossingFlags[s][k]);
  };
  if constexpr (TrainRoutes) {
    io(t.SlotUse.items), io(t.SlotTail.items), times(), io(t.SlotMinSpeed.items), io(t.SlotCrossings.items);
    io(t.SlotSpeed.items), io(t.SlotTrainSpeed.items), io(t.SlotCovered.items), io(t.SlotTrainLength.items);
    io(t.SlotCrossingsWaiting.items), flag(0), flag(1);
  } else {
    times(), io(t.SlotUse.items), io(t.SlotCrossings.items), io(t.SlotTail.items), io(t.SlotSpeed.items);
    io(t.SlotCrossingsWaiting.items), io(t.SlotCovered.items), io(t.SlotTrainLength.items), flag(0), flag(1);
  }
}

// The route the dispatcher is composing with the mouse.
struct RouteComposing {
  SlotArray<RoutePath, 4> PendingSegments;     // segment n: from click n to click n + 1
  SlotArray<std::uint16_t, 4> ClickedCodes{};  // route class in the thousands, then the element index
  SlotArray<std::uint16_t, 4> SegmentVia{};    // via point of each segment, 0 = none
  std::uint8_t ClickCounter = 1;               // 1..5
  std::uint8_t RouteClass = 0;                 // kTrainRoute, kShuntFromMainSignal, kShuntFromShuntSignal
  char StartStation = ' ';                     // letter of the start signal's station
  bool StartFacesLeft = false;                 // direction bit of the start signal
  PString<60> CommandLabel;                    // "VL.CESTA " / "P.CESTA " + station + clicked names
};

struct RouteState {
  TrainRouteTable V;
  MainShuntRouteTable H;
  ShuntRouteTable P;
  RouteComposing composing;
  // The stack work: the station whose turn comes next (1 = "A"), and the SimTime at which a route
  // check last turned a line track's direction (at most one turn a second).
  std::uint16_t NextStackStation = 1;
  std::int32_t LineTurnTime = 0;
};

// Calls fn with the table of the letter ('V', 'H' or 'P'); false when the letter names none.
template <class RouteStateT, class Fn>
bool WithRouteTable(RouteStateT& routes, char table, Fn&& fn) {
  switch (table) {
    case 'V':
      fn(routes.V);
      return true;
    case 'H':
      fn(routes.H);
      return true;
    case 'P':
      fn(routes.P);
      return true;
    default:
      return false;
  }
}

// A line that holds a route (not free, "*").
inline bool IsUsedLine(const RouteLine& line) {
  return !line.Empty() && line != kFreeRouteLine;
}

}  // namespace verno

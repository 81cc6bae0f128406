// The signal commands: put to stop, cancel with a delay, clear again, automatic mode.
#include "routes/SignalCommands.h"

#include <gtest/gtest.h>

#include <string>

#include "StationFixture.h"
#include "routes/RouteLinks.h"
#include "routes/RouteSetting.h"
#include "world/World.h"

namespace verno {
namespace {

using testing::SetRoute;
using testing::StationWorld;

struct Route {
  const char* name;
  std::string_view codes;
  int routeClass;
  ElementCode start;
  char table;
  std::int32_t link;  // once set
};
constexpr Route kTrainRoute1{"train route", testing::kEntryToTrack1, kTrainRoute, 1001, 'V', kTrainLink + 1};
constexpr Route kMainShunt{"shunting route from a main signal",
                           testing::kEntryToTrack2,
                           kShuntFromMainSignal,
                           1001,
                           'H',
                           kMainShuntLink + 1};
constexpr Route kShunt{"shunting route from a shunting signal",
                       testing::kTrack2ToDepot,
                       kShuntFromShuntSignal,
                       2001,
                       'P',
                       kShuntLink + 1};

// The station with the route set, its points laid first.
std::unique_ptr<World> WithRoute(const Route& r) {
  auto world = StationWorld();
  world->layout.Points[1].Position = r.codes == testing::kEntryToTrack1 ? kPointMinus : kPointPlus;
  SetRoute(*world, r.codes, r.routeClass);
  EXPECT_EQ(RouteLineOf(*world, r.table, 1).size() > 1, true) << r.name << " is set";
  return world;
}

std::int32_t& LinkOf(World& world, ElementCode signal) {
  const auto [kind, n] = SplitCode(signal);
  return kind == kMainSignalKind ? world.layout.MainSignals[n].RouteLink
                                 : world.layout.ShuntSignals[n].RouteLink;
}
int StateOf(World& world, ElementCode signal) {
  const auto [kind, n] = SplitCode(signal);
  return kind == kMainSignalKind ? world.layout.MainSignals[n].State : world.layout.ShuntSignals[n].State;
}

// "RC" books the signal into the release slot of its class; the route goes once the delay has
// passed: 4.5 s with a free approach, 1 min before a shunting route, 3 min before a train route.
TEST(CancelRoute, ReleasesAfterTheDelayOfItsApproach) {
  struct Case {
    Route route;
    std::uint16_t occupied;  // the element behind the signal made occupied (a code), 0 = free
    std::size_t slot;
    std::int32_t delay;
  };
  const Case cases[] = {
      {kTrainRoute1, 0, 1, 45}, {kTrainRoute1, 3001, 3, 1800},
      {kMainShunt, 0, 1, 45},   {kMainShunt, 3001, 2, 600},
      {kShunt, 0, 1, 45},       {kShunt, 4005, 2, 600},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.route.name) + (c.occupied ? ", approach occupied" : ", approach free"));
    auto world = WithRoute(c.route);
    if (c.occupied / 1000 == kBlockSectionKind)
      world->layout.BlockSections[c.occupied % 1000].State = Colour::Occupied;
    if (c.occupied / 1000 == kTrackSectionKind)
      world->layout.TrackSections[c.occupied % 1000].State = Colour::Occupied;
    const std::int32_t booked = world->clock.SimTime;
    CancelRoute(*world, c.route.start);
    EXPECT_EQ(LinkOf(*world, c.route.start), -c.route.link);
    EXPECT_EQ(StateOf(*world, c.route.start), Colour::Stop);
    const Station& station = world->layout.Stations[1];
    for (std::size_t s = 1; s <= 3; ++s) {
      EXPECT_EQ(station.ReleaseSignals[s], s == c.slot ? c.route.start : 0) << s;
      EXPECT_EQ(station.ReleaseDue[s], s == c.slot ? booked + c.delay : kNever) << s;
    }

    // A second "RC" while the slot is busy does not start the delay again.
    world->clock.SimTime += 20;
    CancelRoute(*world, c.route.start);
    EXPECT_EQ(station.ReleaseDue[c.slot], booked + c.delay);

    world->clock.SimTime = booked + c.delay;
    WorkStacks(*world);
    EXPECT_EQ(LinkOf(*world, c.route.start), -c.route.link) << "not yet";
    world->clock.SimTime += 1;
    WorkStacks(*world);
    EXPECT_EQ(LinkOf(*world, c.route.start), 0);
    EXPECT_EQ(RouteLineOf(*world, c.route.table, 1), "*");
    EXPECT_EQ(station.ReleaseSignals[c.slot], 0);
  }
}

// A route a train has gone further into is not cancelled.
TEST(CancelRoute, NotOnceTheTrainIsFurtherIn) {
  auto world = WithRoute(kTrainRoute1);
  world->routes.V.SlotUse[1] = 3;
  CancelRoute(*world, 1001);
  EXPECT_EQ(world->layout.MainSignals[1].RouteLink, kTrainLink + 1);
  EXPECT_EQ(world->layout.Stations[1].ReleaseSignals[1], 0);
}

// "STŮJ" puts the signal to stop with its route locked and the slot's train use forgotten; "DN"
// clears it again.
TEST(PutToStopAndReclear, HoldTheRouteAndClearItAgain) {
  struct Case {
    Route route;
    int cleared;  // the signal's state set and after "DN"
  };
  const Case cases[] = {{kTrainRoute1, Colour::Proceed},
                        {kMainShunt, Colour::ProceedShunting},
                        {kShunt, Colour::ProceedShunting}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.route.name);
    auto world = WithRoute(c.route);
    EXPECT_EQ(StateOf(*world, c.route.start), c.cleared);
    if (c.route.table == 'V') world->routes.V.SlotUse[1] = 2;
    if (c.route.table == 'P') world->routes.P.SlotUse[1] = 2;
    PutToStop(*world, c.route.start);
    EXPECT_EQ(LinkOf(*world, c.route.start), -c.route.link);
    EXPECT_EQ(StateOf(*world, c.route.start), Colour::Stop);
    EXPECT_EQ(SlotUseOf(*world, c.route.table, 1), 0);
    EXPECT_NE(RouteLineOf(*world, c.route.table, 1), "*") << "the route stays";
    if (SplitCode(c.route.start).kind == kMainSignalKind) {
      EXPECT_EQ(world->layout.MainSignals[1].Aspect, "00");
    }

    Reclear(*world, c.route.start);
    EXPECT_EQ(LinkOf(*world, c.route.start), c.route.link);
    EXPECT_EQ(StateOf(*world, c.route.start), c.cleared);
  }
}

// A shunting unit set off by the clearing stands again when its signal is put to stop or its
// route cancelled: its copy leaves the depot.
TEST(PutToStopAndCancel, TakeTheShuntingUnitBack) {
  using Command = void (*)(World&, ElementCode);
  const std::pair<const char*, Command> commands[] = {{"put to stop", PutToStop}, {"cancelled", CancelRoute}};
  for (const auto& [what, command] : commands) {
    SCOPED_TRACE(what);
    auto world = StationWorld();
    StationTrack& a2 = world->layout.StationTracks[2];
    const BoundaryTrack& depot = world->layout.BoundaryTracks[1];
    a2.Occupants = "#=00007*=   Z1";
    SetRoute(*world, kShunt.codes, kShunt.routeClass);
    ASSERT_EQ(StateOf(*world, kShunt.start), Colour::ProceedShunting);
    ASSERT_EQ(a2.Occupants, "#=00007*>   Z1");
    ASSERT_EQ(depot.Occupants, "*>   Z1");
    command(*world, kShunt.start);
    EXPECT_EQ(a2.Occupants, "#=00007*=   Z1");
    EXPECT_EQ(depot.Occupants, "");
  }
}

// "STŮJ" leaves a signal at stop alone; "DN" a signal whose route was never put to stop.
TEST(PutToStopAndReclear, NothingForASignalThatIsNotHeld) {
  auto world = StationWorld();
  world->layout.LineTracks[2].LineFlags = kLineFree;
  world->layout.BlockSections[2].State = Colour::Occupied;
  SetRoute(*world, testing::kExitToLine, kTrainRoute);  // onto an occupied block: at stop
  PutToStop(*world, 1002);
  EXPECT_EQ(world->layout.MainSignals[2].RouteLink, kOntoOccupiedBlock + kTrainLink + 1);
  Reclear(*world, 1002);
  EXPECT_EQ(world->layout.MainSignals[2].State, Colour::Stop);
}

// "AS" switches automatic mode on at a signal showing proceed; off, it releases a route whose
// signal a train has put to stop or passed.
TEST(ToggleAutomatic, OnAndOff) {
  struct Case {
    const char* name;
    bool automatic;         // before "AS"
    int state;              // the signal's state before "AS"
    std::int32_t linkBase;  // the route's link before "AS": kTrainLink or kPassedLink
    bool automaticAfter;
    bool released;
  };
  const Case cases[] = {
      {"on at proceed", false, Colour::Proceed, kTrainLink, true, false},
      {"not on at stop", false, Colour::Stop, kTrainLink, false, false},
      {"off at proceed: the route stays", true, Colour::Proceed, kTrainLink, false, false},
      {"off at stop: the route goes", true, Colour::Stop, kTrainLink, false, true},
      {"off after a train passed: the route goes", true, Colour::Proceed, kPassedLink, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto world = WithRoute(kTrainRoute1);
    MainSignal& signal = world->layout.MainSignals[1];
    if (c.automatic) signal.Flags |= kSignalAutomatic;
    signal.State = static_cast<std::uint16_t>(c.state);
    signal.RouteLink = c.linkBase + 1;
    world->routes.V.SlotUse[1] = c.linkBase == kPassedLink ? 2 : 0;
    ToggleAutomatic(*world, 1001);
    EXPECT_EQ((signal.Flags & kSignalAutomatic) != 0, c.automaticAfter);
    EXPECT_EQ(signal.RouteLink == 0, c.released);
    EXPECT_EQ(RouteLineOf(*world, 'V', 1) == "*", c.released);
    EXPECT_EQ(world->routes.V.SlotUse[1], c.linkBase == kPassedLink && !c.released ? 2 : 0);
  }
}

// A signal is named as the panel shows it, or with its station letter first.
TEST(SignalByName, ShownNamesAndFullNames) {
  auto world = StationWorld();
  const std::pair<std::string_view, ElementCode> cases[] = {
      {"A1S", 1001}, {"1S", 1001}, {"1L", 1002}, {"ASe2", 2001},
      {"Se2", 2001}, {"A1", 0},    {"", 0},      {"X1S", 0},
  };
  for (const auto& [name, code] : cases) EXPECT_EQ(SignalByName(*world, name), code) << name;
}

}  // namespace
}  // namespace verno

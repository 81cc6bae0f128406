// Speed codes and aspects, the refinement by the next signal, and signals clearing and closing
// for routes set in the tables.
#include "routes/Aspects.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/TextFields.h"
#include "panel/DiagramMarks.h"
#include "panel/PanelFixture.h"
#include "panel/RecordFields.h"
#include "routes/RouteModel.h"
#include "world/World.h"

namespace verno {
namespace {

constexpr std::uint16_t kNoLamps = 0;
constexpr std::uint16_t kLamp40 = kSignalShows40;
constexpr std::uint16_t kLamps30 = kSignalShows40 | kSignalShows30;
constexpr std::uint16_t kAllLamps = kSignalAspects;

TEST(SpeedCodeTest, LimitsMapToTheirCodesAndUnknownLimitsToStop) {
  const std::pair<int, int> cases[] = {{0, 0},    {30, 8},   {40, 11},  {60, 17},  {80, 22},
                                       {100, 28}, {120, 33}, {140, 39}, {160, 44}, {50, 0}};
  for (const auto& [kmh, code] : cases) EXPECT_EQ(SpeedCode(kmh), code) << kmh << " km/h";
}

TEST(BasicAspectTest, ShortAndLongRoutesBySpeedCodeAndLamps) {
  struct Case {
    int code;
    std::int32_t metres;
    std::uint16_t flags;
    std::string_view aspect;
  };
  const Case cases[] = {
      // Shorter than the braking distance: 30, 40 or 50 by the lamps, whatever the speed.
      {0, 999, kAllLamps, "00"},
      {8, 999, kNoLamps, "30"},
      {17, 999, kLamp40, "40"},  // a 60 km/h route without the white lamp
      {17, 999, kLamps30, "30"},
      {17, 999, kNoLamps, "50"},
      {44, 400, kLamp40, "40"},
      {39, 400, kAllLamps, ""},  // 140 km/h has no short-route aspect
      // From the braking distance on: the speed where the signal has its lamp, else track speed.
      {0, 1000, kAllLamps, "00"},
      {11, 1000, kLamp40, "40"},
      {11, 1000, kNoLamps, ""},
      {17, 1500, kSignalShows60, "60"},
      {17, 1500, kNoLamps, "T0"},
      {22, 1500, kSignalShows80, "80"},
      {22, 1500, kAllLamps & ~kSignalShows80, "T0"},  // no lamp for 80
      {28, 1500, kSignalShows100, "A0"},
      {28, 1500, kSignalShows80, "T0"},
      {33, 1500, kSignalShows120, "C0"},
      {33, 1500, kNoLamps, "T0"},
      {8, 1500, kAllLamps, "T0"},
      {39, 1500, kAllLamps, "T0"},
      {44, 1500, kAllLamps, "T0"},
  };
  for (const Case& c : cases) {
    const AspectRoute route{c.code, 0, c.metres};
    EXPECT_EQ(BasicAspect(c.flags, route), c.aspect)
        << "code " << c.code << ", " << c.metres << " m, flags " << c.flags;
  }
}

TEST(NextAspectLetterTest, EveryKindOfNextAspect) {
  const std::pair<std::string_view, char> cases[] = {
      {"30", '3'}, {"34", '4'}, {"3T", '4'}, {"40", '4'}, {"6A", '6'}, {"80", '8'}, {"A0", 'A'}, {"CT", 'C'},
      {"TT", 'T'}, {"50", '0'}, {"5T", 'T'}, {"R4", 'X'}, {"XT", 'T'}, {"00", '0'}, {"0P", '0'}, {"", '0'}};
  for (const auto& [aspect, letter] : cases) EXPECT_EQ(NextAspectLetter(aspect), letter) << aspect;
}

// The whole refinement step: own aspect x next aspect x the lamps that decide.
TEST(RefinedAspectTest, TableOfOwnAspectNextAspectAndLamps) {
  struct Case {
    std::string_view own;
    std::string_view next;
    std::uint16_t flags;
    std::string_view refined;
  };
  const Case cases[] = {
      // A next signal at stop keeps the speed and announces stop.
      {"T0", "00", kAllLamps, "T0"},
      {"50", "00", kAllLamps, "50"},
      {"60", "0P", kAllLamps, "60"},
      // Restricting next signals: stop-or-unlimited lowers to 30 with both lamps, else reduced.
      {"00", "30", kLamps30, "33"},
      {"00", "40", kLamp40, "R4"},
      {"00", "34", kNoLamps, "R4"},
      // ... the speeds above 40 lower to 40 with the lower yellow, else stay.
      {"T0", "40", kLamp40, "44"},
      {"T0", "30", kNoLamps, "T3"},
      {"A0", "40", kLamp40 | kSignalShows100, "44"},
      {"A0", "40", kSignalShows100, "A4"},
      {"C0", "30", kLamp40, "43"},
      {"80", "34", kLamp40, "44"},
      {"60", "40", kNoLamps, "64"},
      {"50", "30", kLamp40, "43"},
      {"50", "40", kNoLamps, "54"},
      // ... 30 and 40 are low enough already; reduced stays reduced.
      {"30", "40", kAllLamps, "34"},
      {"40", "30", kAllLamps, "43"},
      {"R0", "40", kAllLamps, "R4"},
      // A track-speed signal shows a next 60, 80 or 100 by its strips.
      {"T0", "60", kSignalShows60, "66"},
      {"T0", "60", kNoLamps, "T6"},
      {"T0", "8T", kSignalShows80, "88"},
      {"T0", "80", kSignalShows60, "T8"},
      {"T0", "A0", kSignalShows100, "AA"},
      {"T0", "AT", kSignalShows80, "TA"},
      {"T0", "C0", kAllLamps, "TC"},
      {"T0", "TT", kAllLamps, "TT"},
      {"T0", "R0", kAllLamps, "TX"},
      // A speed below track speed keeps its own speed for a faster next signal.
      {"60", "A0", kAllLamps, "6A"},
      {"A0", "T0", kAllLamps, "AT"},
      {"C0", "60", kAllLamps, "C6"},
      {"80", "XT", kAllLamps, "8T"},
      // 50 and reduced become track speed when the next signal lets the train run on.
      {"50", "60", kNoLamps, "T6"},
      {"50", "TT", kAllLamps, "TT"},
      {"R0", "A0", kNoLamps, "TA"},
      {"R0", "R4", kNoLamps, "TX"},
      // Stop-or-unlimited stays for a next signal that does not restrict; "other" stays.
      {"00", "T0", kAllLamps, "0T"},
      {"X0", "40", kAllLamps, "X4"},
      // A signal with no lamp for its route keeps its empty aspect.
      {"", "40", kAllLamps, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(RefinedAspect(c.own, c.next, c.flags).View(), c.refined)
        << c.own << " before " << c.next << ", flags " << c.flags;
}

// ---- Signals of the fixture's two stations ------------------------------------------------

constexpr std::uint16_t kEntryA = 1;  // AS: into A1, 400 m at 60 km/h
constexpr std::uint16_t kExitA = 2;   // AS1: onto the line, 1300 m at 100 km/h
constexpr std::uint16_t kEntryB = 3;  // BS: into B1, 400 m at 80 km/h
constexpr std::uint16_t kExitB = 4;   // BS1
constexpr std::uint16_t kShuntA = 1;  // ASe1
constexpr std::uint16_t kLineBlock = 1;

constexpr char kSpeed30 = 8;    // m/s
constexpr char kSpeed40 = 11;   // m/s
constexpr char kSpeed100 = 28;  // m/s
constexpr char kLength500 = '2';

std::string Line(std::initializer_list<int> codes, std::uint16_t start, char speed) {
  std::string line;
  for (const int c : codes) line += ZeroPadded(c, kCodeDigits);
  return line + static_cast<char>(start) + speed + kLength500;
}

class SignalsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Commit('V', 1, Line({1001, 4001, 4002, 5001}, kEntryA, kSpeed40));
    Commit('V', 2, Line({1002, 4003, 3001, 6001}, kExitA, kSpeed100));
    Commit('V', 3, Line({1003, 4004, 4005, 5002}, kEntryB, kSpeed40));
  }

  void Commit(char table, std::size_t slot, const std::string& line) {
    ASSERT_TRUE(CommitRouteLine(*world, table, slot, line));
  }
  // A set train route whose signal still shows stop, as the route setting leaves it.
  void SetTrainRoute(std::uint16_t signal, std::size_t slot) {
    Signal(signal).RouteLink = 1000 + static_cast<std::int32_t>(slot);
  }

  MainSignal& Signal(std::uint16_t n) { return world->layout.MainSignals[n]; }
  std::string AspectOf(std::uint16_t n) { return Signal(n).Aspect.Str(); }
  char SpeedCharacter(std::size_t slot) {
    const RouteLine& line = world->routes.V.Lines[slot];
    return line.At(line.Length() - 1);
  }

  std::unique_ptr<World> world = testing::WorldWithFixture("aspects.dat");
};

TEST_F(SignalsTest, RouteSpeedAndLengthForTheAspect) {
  const AspectRoute entry = AspectRouteOf(*world, world->routes.V.Lines[1]);
  EXPECT_EQ(entry.speedCode, 17);
  EXPECT_EQ(entry.metres, 400);
  const AspectRoute exit = AspectRouteOf(*world, world->routes.V.Lines[2]);
  EXPECT_EQ(exit.speedCode, 28);
  EXPECT_EQ(exit.metres, 1300);

  // A section marked "G" sets the braking distance, as does a "G" in the line track's code.
  world->layout.TrackSections[1].Code = "G01";
  EXPECT_EQ(AspectRouteOf(*world, world->routes.V.Lines[1]).metres, 1000 + 200);
  world->layout.LineTracks[1].TrackCode = "AGB";
  world->layout.BlockSections[kLineBlock].Length = 1;
  EXPECT_EQ(AspectRouteOf(*world, world->routes.V.Lines[2]).metres, 1000);
}

TEST_F(SignalsTest, FarEndSignalsAreTheExitOfTheTrackAndTheEntryAtTheLinesEnd) {
  EXPECT_EQ(FarEndSignal(*world, world->routes.V.Lines[1]), kExitA);
  EXPECT_EQ(FarEndSignal(*world, world->routes.V.Lines[2]), kEntryB);
  EXPECT_EQ(FarEndSignal(*world, world->routes.V.Lines[3]), kExitB);
}

TEST_F(SignalsTest, ClearingShowsThePlainAspectBeforeASignalAtStop) {
  SetTrainRoute(kEntryA, 1);
  RedrawMainSignal(*world, kEntryA, Colour::Proceed);
  ClearTrainSignal(*world, kEntryA);
  // 400 m at 60 km/h on a signal with the lower yellow only.
  EXPECT_EQ(AspectOf(kEntryA), "40");
  EXPECT_EQ(NextSignal(Signal(kEntryA)), kExitA);
  EXPECT_EQ(Signal(kEntryA).State, Colour::Proceed);
  // Unrefined, the route keeps its route speed: 30 km/h, shorter than the braking distance.
  EXPECT_EQ(SpeedCharacter(1), kSpeed30);
}

TEST_F(SignalsTest, ClearingRefinesByTheNextSignalAndRefreshesItsDependants) {
  SetTrainRoute(kEntryA, 1);
  SetTrainRoute(kExitA, 2);
  ClearingCheck(*world, 'V');

  // The exit shows 100 before a stop; the entry, cleared first, was refreshed by it.
  EXPECT_EQ(AspectOf(kExitA), "A0");
  EXPECT_EQ(AspectOf(kEntryA), "4A");
  EXPECT_EQ(SpeedCharacter(1), kSpeed40);

  // B's entry clears: the exit before it is refreshed and lowered to 40 before a 40.
  SetTrainRoute(kEntryB, 3);
  ClearingCheck(*world, 'V');
  EXPECT_EQ(AspectOf(kEntryB), "40");
  EXPECT_EQ(AspectOf(kExitA), "44");
  EXPECT_EQ(SpeedCharacter(2), kSpeed40);
  EXPECT_EQ(AspectOf(kEntryA), "4A") << "dependants of dependants wait for the periodic refresh";

  RefreshAspects(*world);
  EXPECT_EQ(AspectOf(kEntryA), "44");
}

TEST_F(SignalsTest, ClosingShowsStopForgetsTheNextSignalAndClosesTheChain) {
  for (std::uint16_t s : {kEntryA, kExitA, kEntryB}) SetTrainRoute(s, s);
  ClearingCheck(*world, 'V');
  ASSERT_EQ(AspectOf(kExitA), "44");

  CloseTrainSignal(*world, kExitA);
  EXPECT_EQ(AspectOf(kExitA), "00");
  EXPECT_EQ(NextSignal(Signal(kExitA)), 0);
  // The route speed character is that of the route again: 100 km/h over 1300 m.
  EXPECT_EQ(SpeedCharacter(2), kSpeed100);
  // The entry before it now announces stop.
  EXPECT_EQ(AspectOf(kEntryA), "40");
  // The route ended on an empty line: the announcement had moved on to B's entry, which closes too.
  EXPECT_EQ(AspectOf(kEntryB), "00");
  EXPECT_EQ(NextSignal(Signal(kEntryB)), 0);
}

TEST_F(SignalsTest, ClearingMovesOnToTheFarEndSignalOfAnEmptyLineOnly) {
  SetTrainRoute(kEntryB, 3);
  ClearingCheck(*world, 'V');
  SetTrainRoute(kExitA, 2);
  RedrawMainSignal(*world, kExitA, Colour::Proceed);

  // B's entry shows an aspect out of date; clearing the exit onto the line clears it anew only
  // while no train is listed on the line.
  world->layout.LineTracks[1].Trains[1] = 7;
  Signal(kEntryB).Aspect = "TT";
  ClearTrainSignal(*world, kExitA);
  EXPECT_EQ(AspectOf(kEntryB), "TT");

  world->layout.LineTracks[1].Trains[1] = 0;
  ClearTrainSignal(*world, kExitA);
  EXPECT_EQ(AspectOf(kEntryB), "40");
}

TEST_F(SignalsTest, ClearingAfterATrainHasPassedTakesThePassOffTheLink) {
  Signal(kExitA).RouteLink = 5002;
  RedrawMainSignal(*world, kExitA, Colour::Proceed);
  ClearTrainSignal(*world, kExitA);
  EXPECT_EQ(Signal(kExitA).RouteLink, 1002);
  EXPECT_EQ(AspectOf(kExitA), "A0");
}

TEST_F(SignalsTest, ClosingASignalPutToStopResetsItsRouteSpeed) {
  SetTrainRoute(kExitA, 2);
  SetTrainRoute(kEntryB, 3);
  ClearingCheck(*world, 'V');
  ASSERT_EQ(SpeedCharacter(2), kSpeed40);
  Signal(kExitA).RouteLink = -1002;
  CloseTrainSignal(*world, kExitA);
  EXPECT_EQ(SpeedCharacter(2), kSpeed100);
}

TEST_F(SignalsTest, ClosingASignalAtStopShowsStop) {
  Signal(kEntryA).Aspect = "40";
  CloseTrainSignal(*world, kEntryA);
  EXPECT_EQ(AspectOf(kEntryA), "00");
}

TEST_F(SignalsTest, ClearingCheckWaitsForAClearableLinkAndThenClears) {
  // The route ends on an occupied block section: its signal waits.
  Signal(kExitA).RouteLink = 11002;
  ClearingCheck(*world, 'V');
  EXPECT_EQ(Signal(kExitA).State, Colour::Stop);
  EXPECT_EQ(AspectOf(kExitA), "00");

  SetTrainRoute(kExitA, 2);
  Signal(kExitA).StateTime = 1234;
  ClearingCheck(*world, 'V');
  EXPECT_EQ(Signal(kExitA).State, Colour::Proceed);
  EXPECT_EQ(AspectOf(kExitA), "A0");
  EXPECT_EQ(Signal(kExitA).StateTime, kNever);
}

TEST_F(SignalsTest, ClearingCheckLeavesSignalsItMustNotClear) {
  struct Case {
    const char* what;
    std::int32_t link;
    std::uint16_t state;
    std::uint8_t slotUse;
    bool clears;
  };
  const Case cases[] = {
      {"set, no train yet", 1002, Colour::Stop, 0, true},
      {"a train has entered", 1002, Colour::Stop, 2, true},
      {"the train is under way in it", 1002, Colour::Stop, 3, false},
      {"already showing proceed", 1002, Colour::Proceed, 0, false},
      {"put to stop by the dispatcher", -1002, Colour::Stop, 0, false},
      {"a train has passed", 5002, Colour::Stop, 0, false},
      {"a shunting route", 2002, Colour::Stop, 0, false},
      {"a free slot", 1009, Colour::Stop, 0, false},
  };
  for (const Case& c : cases) {
    world = testing::WorldWithFixture("aspects.dat");
    Commit('V', 2, Line({1002, 4003, 3001, 6001}, kExitA, kSpeed100));
    Signal(kExitA).RouteLink = c.link;
    Signal(kExitA).State = c.state;
    world->routes.V.SlotUse[2] = c.slotUse;
    ClearingCheck(*world, 'V');
    EXPECT_EQ(AspectOf(kExitA) == "A0", c.clears) << c.what;
  }
}

TEST_F(SignalsTest, ShuntingRoutesClearWithTheShuntingAspect) {
  Commit('H', 1, Line({1001, 4001, 4002, 5001}, kEntryA, kSpeed40));
  Commit('P', 1, Line({2001, 4001}, kShuntA, kSpeed40));
  Signal(kEntryA).RouteLink = 2001;
  world->layout.ShuntSignals[kShuntA].RouteLink = 3001;

  ClearingCheck(*world, 'V');
  EXPECT_EQ(AspectOf(kEntryA), "00") << "the V check leaves shunting routes alone";
  ClearingChecks(*world);
  EXPECT_EQ(AspectOf(kEntryA), "0P");
  EXPECT_EQ(Signal(kEntryA).State, Colour::ProceedShunting);
  const ShuntSignal& shunt = world->layout.ShuntSignals[kShuntA];
  EXPECT_EQ(shunt.Indication, kShuntShowsProceed);
  EXPECT_EQ(shunt.State, Colour::ProceedShunting);

  CloseShuntSignal(*world, MakeCode(kMainSignalKind, kEntryA));
  CloseShuntSignal(*world, MakeCode(kShuntSignalKind, kShuntA));
  EXPECT_EQ(AspectOf(kEntryA), "00");
  EXPECT_EQ(shunt.Indication, kShuntAtStop);
}

TEST_F(SignalsTest, RefreshAspectsFollowsAChangedNextSignalWhileTheLineIsClear) {
  SetTrainRoute(kExitA, 2);
  SetTrainRoute(kEntryB, 3);
  ClearingCheck(*world, 'V');
  ASSERT_EQ(AspectOf(kExitA), "44");

  // B's entry route becomes fast and long: 2 x 500 m at 160 km/h, track speed before its exit.
  for (std::uint16_t section : {4, 5}) {
    world->layout.TrackSections[section].Length = 50;
    world->layout.TrackSections[section].Flags = 0x20;
  }
  // While a train is on the line's block section the exit keeps what it shows; B's entry
  // follows its own route.
  world->layout.BlockSections[kLineBlock].State = Colour::Occupied;
  RefreshAspects(*world);
  EXPECT_EQ(AspectOf(kEntryB), "T0");
  EXPECT_EQ(AspectOf(kExitA), "44");

  // The line clear again: the exit announces track speed and runs at its own 100.
  world->layout.BlockSections[kLineBlock].State = Colour::FreeTrack;
  RefreshAspects(*world);
  EXPECT_EQ(AspectOf(kExitA), "AT");
  EXPECT_EQ(SpeedCharacter(2), kSpeed100);

  // B's entry put to stop: the exit announces stop at the next refresh.
  RedrawMainSignal(*world, kEntryB, Colour::Stop);
  CloseTrainSignal(*world, kEntryB);
  EXPECT_EQ(AspectOf(kExitA), "A0") << "closing refreshes the dependants at once";
  EXPECT_EQ(SpeedCharacter(2), kSpeed100);
}

}  // namespace
}  // namespace verno

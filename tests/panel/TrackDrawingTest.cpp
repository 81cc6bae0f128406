/*
 * Checks what recolouring a track section does to the screen and to the layout behind it: the
 * section's state and flag word, the hold and holder count of level crossings, the locks and
 * indicators of points, and the occupancy shown for tracks. Each test loads a world from a few
 * area records or a fixture file, writes the starting state straight into the layout, calls a
 * drawing or bookkeeping function and compares fields and pixels. Records are addressed by their
 * place among those of their kind, counted from 1, so section 2 is the second 4xxx line and not a
 * section numbered 2. Most of the work runs through RedrawTrackSection, whose effects also depend
 * on the panel's mode switches, such as a full redraw or a restore in progress.
 */
#include "panel/TrackDrawing.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "PanelFixture.h"
#include "panel/DiagramMarks.h"
#include "panel/NumberBoxes.h"
#include "panel/Panel.h"
#include "panel/RecordFields.h"
#include "screen/Draw.h"
#include "world/World.h"

namespace verno {
namespace {

using testing::operator+;
using testing::Line;
using testing::PixelSet;
using testing::PixelsOf;
using testing::WorldWith;
using testing::WorldWithFixture;

// ---- Shapes ----------------------------------------------------------------------------------

// The hit test relies on the extent covering exactly the columns the shape draws in its colour.
TEST(TrackShapes, ExtentIsTheColumnsDrawnInTheSectionColour) {
  auto world = WorldWithFixture("shapes.dat");
  // Keeps the loop from passing on a fixture that was loaded only in part or not at all.
  ASSERT_EQ(world->layout.TrackSectionCount(), 45);
  for (std::uint16_t i = 1; i <= world->layout.TrackSectionCount(); ++i) {
    // The screen is wiped for every section, so the pixels found afterwards belong to this one
    // alone.
    FilledBox(*world, 0, 0, 799, 599, Colour::Background);
    RedrawTrackSection(*world, i, Colour::Occupied);
    const PixelSet drawn = PixelsOf(*world, Colour::Occupied);
    const SectionExtent extent = TrackSectionExtent(world->layout.TrackSections[i]);
    const std::string shape = world->layout.TrackSections[i].Shape.Str();
    // The empty mark must agree with the screen both ways: set when nothing is drawn, clear as
    // soon as one pixel is.
    ASSERT_EQ(extent.empty, drawn.empty()) << shape;
    if (drawn.empty()) continue;
    // Both start at the opposite edge of the screen, so the first pixel looked at sets both.
    int left = 799, right = 0;
    for (const auto& [x, y] : drawn) left = std::min(left, x), right = std::max(right, x);
    EXPECT_EQ(extent.left, left) << shape;
    EXPECT_EQ(extent.right, right) << shape;
  }
}

TEST(TrackShapes, StraightPiecesAndShapeCodes) {
  auto world = WorldWith(
      " 4001,100,100,R05,0,0,0,A1,0,0,0,0,0,0,5,0\n"
      " 4002,100,100,S04,0,0,0,A2,0,0,0,0,0,0,5,0\n"
      " 4003,100,100,D02,0,0,0,A3,0,0,0,0,0,0,5,0\n"
      " 4004,100,100,U02,0,0,0,A4,0,0,0,0,0,0,5,0\n"
      " 4005,100,100,012,0,0,0,A5,0,0,0,0,0,0,5,0\n");
  // The pieces all start at (100, 100) and would overlap, so each is drawn on a cleared screen.
  const auto drawn = [&](std::uint16_t n) {
    FilledBox(*world, 0, 0, 799, 599, Colour::Background);
    RedrawTrackSection(*world, n, Colour::TrainRoute);
    return PixelsOf(*world, Colour::TrainRoute);
  };
  // For R and S the number is the length in pixels, to the right or downwards: R05 covers x 100 to
  // 104.
  EXPECT_EQ(drawn(1), Line(100, 100, 104, 100));
  EXPECT_EQ(drawn(2), Line(100, 100, 100, 103));
  // D02 goes down in two runs of three pixels, the second one column to the right; U02 is the same
  // upwards.
  EXPECT_EQ(drawn(3), Line(100, 100, 100, 102) + Line(101, 103, 101, 105));
  EXPECT_EQ(drawn(4), Line(100, 100, 100, 98) + Line(101, 97, 101, 95));
  // A shape written in digits gives its number, one that starts with a letter gives 0.
  EXPECT_EQ(ShapeCode(world->layout.TrackSections[5]), 12);
  EXPECT_EQ(ShapeCode(world->layout.TrackSections[1]), 0);
}

// Codes above 40, unknown letters and a straight piece of length 0 draw nothing but the chain.
TEST(TrackShapes, ShapesThatDrawNothingStillDrawTheirChain) {
  for (const char* shape : {"041", "099", "000", "X12", "A0", "R00"}) {
    auto world = WorldWith(std::string(" 4001,100,100,") + shape +
                           ",4,4,1,A1,0,0,0,0,0,0,5,0\n"
                           " L001,90,110,120,110,8,0\n");
    RedrawTrackSection(*world, 1, Colour::TrainRoute);
    // The line of L001 is all there is on the screen, so the shape itself added no pixel.
    EXPECT_EQ(PixelsOf(*world), Line(90, 110, 120, 110)) << shape;
    // The state is recorded even though the shape shows nothing of it.
    EXPECT_EQ(world->layout.TrackSections[1].State, Colour::TrainRoute) << shape;
    // The extent describes the shape only; the columns of the chain do not count.
    EXPECT_TRUE(TrackSectionExtent(world->layout.TrackSections[1]).empty) << shape;
  }
}

// With one section loaded, 0 and 2 are the numbers just below and just above the valid range.
TEST(TrackShapes, NumbersOutsideTheTableDrawNothing) {
  auto world = WorldWith(" 4001,100,100,R05,0,0,0,A1,0,0,0,0,0,0,5,0\n");
  RedrawTrackSection(*world, 0, Colour::TrainRoute);
  RedrawTrackSection(*world, 2, Colour::TrainRoute);
  EXPECT_TRUE(PixelsOf(*world).empty());
}

// ---- Flag-word bookkeeping -----------------------------------------------------------------------

struct FlagCase {
  const char* name;
  // GoogleTest finds this by argument lookup and prints the case's name instead of its raw bytes.
  friend void PrintTo(const FlagCase& c, std::ostream* os) { *os << c.name; }
  // Applied one after the other, as each result depends on the flags the colours before it left.
  std::vector<int> colours;
  std::uint16_t startFlags;
  // The flag word and state expected after the last colour.
  std::uint16_t flags;
  std::uint8_t state;
};

class SectionFlags : public ::testing::TestWithParam<FlagCase> {};

constexpr std::uint8_t kFree = Colour::FreeTrack, kTrain = Colour::TrainRoute,
                       kToOccupied = Colour::TrainRouteToOccupied, kShunt = Colour::ShuntingRoute,
                       kClosed = Colour::Closed, kPost = Colour::LocalPost, kOccupied = Colour::Occupied;
constexpr std::uint16_t kGreen = kSectionGreenSeen, kWhite = kSectionWhiteOnce, kTwice = kSectionWhiteTwice;
constexpr std::uint16_t kLow = kSectionSwapsSides | 1;  // bits from the file

TEST_P(SectionFlags, RedrawsKeepTheFlagWord) {
  const FlagCase& c = GetParam();
  auto world = WorldWith(" 4001,100,100,R05,0,0,0,A1,0,0,0,0,0,0,5,0\n");
  TrackSection& section = world->layout.TrackSections[1];
  // Set before the first redraw, so a case can start with bits that the colours must not touch.
  section.Flags = c.startFlags;
  for (const int colour : c.colours) RedrawTrackSection(*world, 1, colour);
  EXPECT_EQ(section.Flags, c.flags);
  EXPECT_EQ(section.State, c.state);
  // The shape must be in the colour of the recorded state, which is not always the last one asked
  // for: a section still held white stays white.
  EXPECT_EQ(PixelsOf(*world, c.state), Line(100, 100, 104, 100));
}

// Both train colours set the green bit, a closure the yellow one, and a local post or shunting
// route counts as white. A second white adds kSectionWhiteTwice, and turning free takes one white
// back: two shunting routes and one release go from 0 to once, to once and twice, and back to
// once. Only the next release makes the section free. Occupied changes the state but no flag.
INSTANTIATE_TEST_SUITE_P(
    Sequences, SectionFlags,
    ::testing::Values(FlagCase{"TrainRoute", {kTrain}, 0, kGreen, kTrain},
                      FlagCase{"SecondTrainColour", {kToOccupied}, 0, kGreen, kToOccupied},
                      FlagCase{"Closure", {kClosed}, 0, kSectionYellowSeen, kClosed},
                      FlagCase{"LocalPost", {kPost}, 0, kWhite, kPost},
                      FlagCase{"WhiteOnce", {kShunt}, 0, kWhite, kShunt},
                      FlagCase{"WhiteTwice", {kShunt, kShunt}, 0, kWhite | kTwice, kShunt},
                      FlagCase{"LocalPostThenWhite", {kPost, kShunt}, 0, kWhite | kTwice, kShunt},
                      // Two shunting routes, one released: stays white, only kSectionWhiteTwice is dropped.
                      FlagCase{"WhiteTwiceReleasedOnce", {kShunt, kShunt, kFree}, 0, kWhite, kShunt},
                      FlagCase{"WhiteTwiceReleasedTwice", {kShunt, kShunt, kFree, kFree}, 0, 0, kFree},
                      FlagCase{"FreeKeepsTheLowBits", {kTrain, kClosed, kFree}, kLow, kLow, kFree},
                      FlagCase{"OccupiedLeavesTheFlags", {kTrain, kOccupied}, 0, kGreen, kOccupied}),
    [](const ::testing::TestParamInfo<FlagCase>& info) { return std::string(info.param.name); });

TEST(SectionFlagsDuring, FullRedrawAndRestoreLeaveTheRouteBits) {
  auto world = WorldWith(" 4001,100,100,R05,0,0,0,A1,0,0,0,0,0,0,5,0\n");
  TrackSection& section = world->layout.TrackSections[1];
  // A full redraw paints colours that are already in force, so it must not enter them in the flag
  // word as new routes.
  world->panel.FullRedrawInProgress = true;
  RedrawTrackSection(*world, 1, Colour::TrainRoute);
  EXPECT_EQ(section.Flags, 0);
  world->panel.FullRedrawInProgress = false;
  world->panel.RestoringState = true;
  RedrawTrackSection(*world, 1, Colour::ShuntingRoute);
  EXPECT_EQ(section.Flags, 0);
  RedrawTrackSection(*world, 1, Colour::LocalPost);  // only white is left alone while restoring
  EXPECT_EQ(section.Flags, kSectionWhiteOnce);
}

// ---- Level crossings -----------------------------------------------------------------------------

// Station A (stack mode from the test) with main signal 1001 facing right; behind it (slot 2)
// the approach section 4001; its route runs over 4002, the crossing section of X001, and 4003,
// which is the straight leg of point 1.
constexpr const char* kCrossingArea =
    " 9001,100,40,LHO,1,0,A01\n"
    " 1001,120,100,S,xxx,AS,0,4001,4002,0,0\n"
    " 4001,100,100,R10,0,0,0,A01,0,0,0,0,0,0,10,0\n"
    " 4002,130,100,R10,0,0,0,A02,0,0,0,0,0,1,10,0\n"
    " 4003,140,100,001,0,5,0,A03,0,0,0,0,1,0,5,0\n"
    " X001,134,95,P1,0,20,0\n"
    " R001,1,0,V1\n"
    " V001,3,1\n";

// Holds the world of kCrossingArea, with nothing stacked until StackRoute is called. Tests set the
// crossing's flags and the state of the approach themselves before they recolour section 2.
struct CrossingWorld {
  std::unique_ptr<World> world = WorldWith(kCrossingArea);
  LevelCrossing& crossing() { return world->layout.LevelCrossings[1]; }
  // The first stacked command: the route from 1001 over 4002 and 4003.
  void StackRoute(std::uint8_t routeClass = 1) {
    CommandEntry& entry = world->layout.Stations[1].Stack.Entries[1];
    // Four-character numbers without separators: the signal 1001, then the sections 4002 and 4003,
    // closed by a byte of value 1. The approach 4001 is not among them; it has to be found from
    // the signal.
    entry.Segments[1] = "100140024003\x01";
    entry.RouteClass = routeClass;
  }
};

TEST(CrossingHold, HeldWhileTheApproachIsOccupiedAndDroppedWhenItIsFree) {
  CrossingWorld c;
  c.StackRoute();
  c.crossing().Flags = kCrossingClosed;                       // closed
  c.world->layout.TrackSections[1].State = Colour::Occupied;  // a train stands in front of the signal
  // The hold is decided when the crossing section turns free. Here the crossing is closed, a route
  // over it is stacked and its approach is occupied, so the hold is set.
  RedrawTrackSection(*c.world, 2, Colour::FreeTrack);
  EXPECT_EQ(c.crossing().Flags, kCrossingClosed | kCrossingHeld);
  EXPECT_EQ(CrossingColour(c.crossing()), Colour::CrossingHeld);
  EXPECT_FALSE(PixelsOf(*c.world, Colour::CrossingHeld).empty());

  c.world->layout.TrackSections[1].State = Colour::FreeTrack;
  // The same call with a free approach takes the hold away again, although the command is still
  // stacked.
  RedrawTrackSection(*c.world, 2, Colour::FreeTrack);
  EXPECT_EQ(c.crossing().Flags, kCrossingClosed);
  EXPECT_EQ(CrossingColour(c.crossing()), Colour::Idle);
  // The crossing has to be redrawn along with the flag, or the old colour would stay on the
  // screen.
  EXPECT_TRUE(PixelsOf(*c.world, Colour::CrossingHeld).empty());
}

TEST(CrossingHold, HandClosedCrossingShowsWhite) {
  CrossingWorld c;
  c.StackRoute();
  c.crossing().Flags = kCrossingClosed | kCrossingClosedByHand;
  c.world->layout.TrackSections[1].State = Colour::Occupied;
  RedrawTrackSection(*c.world, 2, Colour::FreeTrack);
  // The hold is recorded here as well; the colour for closing by hand merely takes precedence over
  // it.
  EXPECT_EQ(c.crossing().Flags, kCrossingClosed | kCrossingClosedByHand | kCrossingHeld);
  EXPECT_EQ(CrossingColour(c.crossing()), Colour::ClosedByHand);
}

TEST(CrossingHold, SettingARouteOverTheSectionDropsTheHold) {
  for (const int colour : {Colour::TrainRouteToOccupied, Colour::TrainRoute, Colour::ShuntingRoute}) {
    CrossingWorld c;
    // No command is stacked here: the route colour alone has to end the hold.
    c.crossing().Flags = kCrossingClosed | kCrossingHeld;
    RedrawLevelCrossing(*c.world, 1, Colour::CrossingHeld);
    RedrawTrackSection(*c.world, 2, colour);
    EXPECT_EQ(c.crossing().Flags, kCrossingClosed) << colour;
    EXPECT_EQ(CrossingColour(c.crossing()), Colour::Idle) << colour;
  }
}

TEST(CrossingHold, NotDecidedWithoutACloseCrossingOrDuringStartUp) {
  // An open crossing is never held.
  CrossingWorld open;
  open.StackRoute();
  open.world->layout.TrackSections[1].State = Colour::Occupied;
  RedrawTrackSection(*open.world, 2, Colour::FreeTrack);
  EXPECT_EQ(open.crossing().Flags, 0);

  // While the program starts up, a section turning free leaves the hold alone.
  CrossingWorld starting;
  starting.StackRoute();
  // Nothing occupies the approach, which is the situation that drops the hold in the first test of
  // this group; here StartUp must prevent that.
  starting.crossing().Flags = kCrossingClosed | kCrossingHeld;
  starting.world->panel.StartUp = true;
  RedrawTrackSection(*starting.world, 2, Colour::FreeTrack);
  EXPECT_EQ(starting.crossing().Flags, kCrossingClosed | kCrossingHeld);
}

// A point held by two routes keeps the hold from being set; an occupied approach of a
// shunting command makes the check urgent.
TEST(CrossingHold, PointsHeldByTwoRoutesKeepTheHoldUnchanged) {
  CrossingWorld c;
  c.StackRoute();
  c.crossing().Flags = kCrossingClosed;
  c.world->layout.TrackSections[1].State = Colour::Occupied;
  // Section 4003 of the stacked route is a leg of point 1, so this lock concerns the route.
  c.world->layout.PointEnds[1].Lock = 2;
  RedrawTrackSection(*c.world, 2, Colour::FreeTrack);
  EXPECT_EQ(c.crossing().Flags, kCrossingClosed);
  // The same count with kLockHeldTwice stands for one route that passes both legs, not for two
  // routes, and so does not prevent the hold.
  c.world->layout.PointEnds[1].Lock = kLockHeldTwice | 2;
  RedrawTrackSection(*c.world, 2, Colour::FreeTrack);
  EXPECT_EQ(c.crossing().Flags, kCrossingClosed | kCrossingHeld);
}

TEST(CrossingHolders, ASectionTurningFreeCountsOneHolderLess) {
  struct Case {
    const char* name;
    void (*setUp)(World&);
    std::uint16_t holders;
  };
  // Only the first case counts down from 2 to 1. Each of the others changes a single switch, and
  // that alone must keep the count at 2.
  const Case cases[] = {
      {"free", [](World&) {}, 1},
      {"route release keeping its crossings", [](World& w) { w.panel.ReleaseKeepsCrossings = true; }, 2},
      {"crossing count off", [](World& w) { w.panel.CrossingCountOn = false; }, 2},
      {"full redraw", [](World& w) { w.panel.FullRedrawInProgress = true; }, 2},
      {"restoring", [](World& w) { w.panel.RestoringState = true; }, 2},
  };
  for (const Case& c : cases) {
    CrossingWorld w;
    // CrossingHolders returns a reference, so the count can be set through it.
    CrossingHolders(w.crossing()) = 2;
    c.setUp(*w.world);
    RedrawTrackSection(*w.world, 2, Colour::FreeTrack);
    EXPECT_EQ(CrossingHolders(w.crossing()), c.holders) << c.name;
  }
  CrossingWorld none;
  RedrawTrackSection(*none.world, 2, Colour::FreeTrack);
  EXPECT_EQ(CrossingHolders(none.crossing()), 0);  // never below zero
}

// ---- Point locks -----------------------------------------------------------------------------------

// Point 1 has ends 1 and 2 (the second linked negatively); sections 4001 and 4002 are its two
// legs, 4003 a leg of point 2.
constexpr const char* kLockArea =
    " 4001,100,100,001,0,5,0,A1,0,0,0,0,1,0,5,0\n"
    " 4002,100,100,002,0,3,0,A2,0,0,0,0,-1,0,5,0\n"
    " 4003,200,100,001,0,5,0,A3,0,0,0,0,2,0,5,0\n"
    " R001,1,-2,V1\n"
    " R002,3,0,V2\n"
    " V001,1,1\n"
    " V002,1,4\n"
    " V003,3,1\n";

TEST(PointLocks, CountingOneRouteOverBothLegsMarksTheEndsHeldTwice) {
  auto world = WorldWith(kLockArea);
  auto& ends = world->layout.PointEnds;
  // Begins a new route for the counting: ends counted from here on are remembered until the next
  // call.
  ForgetCountedPointEnds(*world);
  // Section 1 is a leg of point 1, and the lock goes to both ends of that point.
  UpdatePointLocks(*world, 1, Colour::TrainRoute);
  EXPECT_EQ(ends[1].Lock, 1);
  EXPECT_EQ(ends[2].Lock, 1);
  UpdatePointLocks(*world, 2, Colour::TrainRoute);
  // Section 2 leads over the same point with no new route begun, so the ends are met again: the
  // count becomes 2 and the mark says that one route caused it.
  EXPECT_EQ(ends[1].Lock, kLockHeldTwice | 2);
  EXPECT_EQ(ends[3].Lock, 0);
  // A count of 2 carrying the mark is still a single route, so the points count as free.
  EXPECT_TRUE(PointsFreeForRoute(*world, "40014002"));

  // Released section by section: held twice and 2, 1, then 0 which counts as free.
  UpdatePointLocks(*world, 1, Colour::FreeTrack);
  // Each release takes one off the count; the mark stays until the count reaches 0.
  EXPECT_EQ(ends[1].Lock, kLockHeldTwice | 1);
  UpdatePointLocks(*world, 2, Colour::FreeTrack);
  EXPECT_EQ(ends[1].Lock, 0);
  // A release too many leaves the lock at 0 instead of wrapping below it.
  UpdatePointLocks(*world, 2, Colour::FreeTrack);
  EXPECT_EQ(ends[1].Lock, 0);
}

TEST(PointLocks, TwoRoutesHoldThePointAndASectionInARouteIsNotCountedAgain) {
  auto world = WorldWith(kLockArea);
  auto& ends = world->layout.PointEnds;
  ForgetCountedPointEnds(*world);
  UpdatePointLocks(*world, 1, Colour::TrainRoute);
  // This call makes the difference to the test above: section 2 now belongs to a second route, so
  // the count of 2 comes without the mark.
  ForgetCountedPointEnds(*world);
  UpdatePointLocks(*world, 2, Colour::ShuntingRoute);
  EXPECT_EQ(ends[1].Lock, 2);
  // Section 4001 is in the way with its point held by two routes; point 2 under 4003 is still
  // unlocked.
  EXPECT_FALSE(PointsFreeForRoute(*world, "40034001"));
  // The section is occupied: its points do not count against the route.
  world->layout.TrackSections[1].State = Colour::Occupied;
  EXPECT_TRUE(PointsFreeForRoute(*world, "40034001"));

  // A section that already has a route colour is not counted, so the locks must be updated before
  // the section is recoloured.
  world->layout.TrackSections[3].State = Colour::TrainRoute;
  UpdatePointLocks(*world, 3, Colour::TrainRoute);
  EXPECT_EQ(ends[3].Lock, 0);
}

// ---- Point indicators -----------------------------------------------------------------------------

struct IndicatorCase {
  const char* name;
  friend void PrintTo(const IndicatorCase& c, std::ostream* os) { *os << c.name; }
  const char* shape;
  int endType;
  int link;      // sign of the point's link to its end
  int position;  // 1 '+', 2 '-', 3 moving
  int x, y;      // the indicator's first pixel
  int c, v;      // its steps
  int shows;     // the position the pixels show
};

class PointIndicator : public ::testing::TestWithParam<IndicatorCase> {};

// The first pixel and the one two steps along are lit in every case. Plus leaves out the pixel
// beside the first in the vertical direction, minus the middle one of the row, and a moving point
// shows all four. PlusOnShape1 lights (101, 100), (102, 100) and (103, 100) and leaves (101, 99)
// dark.
TEST_P(PointIndicator, DrawsFourPixelsShowingThePosition) {
  const IndicatorCase& c = GetParam();
  auto world = WorldWith(std::string(" 4001,100,100,") + c.shape + ",3,3,0,A1,0,0,0,0,1,0,5,0\n R001," +
                         (c.link < 0 ? "-1" : "1") + ",0,V1\n V001,1," + std::to_string(c.endType) + "\n");
  world->layout.Points[1].Position = static_cast<std::uint8_t>(c.position);
  RedrawPointIndicator(*world, 1);
  const auto at = [&](int x, int y) { return PixelColourIndex(*world, x, y); };
  EXPECT_EQ(at(c.x, c.y), Colour::Idle);
  EXPECT_EQ(at(c.x + 2 * c.c, c.y), Colour::Idle);
  EXPECT_EQ(at(c.x + c.c, c.y), c.shows == 2 ? Colour::Background : Colour::Idle);
  EXPECT_EQ(at(c.x, c.y + c.v), c.shows == 1 ? Colour::Background : Colour::Idle);
  // Three pixels for a settled point and four for a moving one. The section itself is not drawn
  // here, so a stray pixel would be counted too.
  EXPECT_EQ(PixelsOf(*world).size() + (c.shows == 3 ? 0 : 1), 4u);
}

// The end type gives the direction of the steps: 1 right and up, 2 left and up, 3 left and down, 4
// right and down. A negative link swaps plus and minus, and shapes 10, 13 and 16 swap them once
// more, so Shape13BothSwaps shows plus as plus again.
INSTANTIATE_TEST_SUITE_P(
    Cases, PointIndicator,
    ::testing::Values(IndicatorCase{"PlusOnShape1", "001", 1, 1, 1, 101, 100, 1, -1, 1},
                      IndicatorCase{"MinusOnShape1", "001", 1, 1, 2, 101, 100, 1, -1, 2},
                      IndicatorCase{"MovingOnShape1", "001", 1, 1, 3, 101, 100, 1, -1, 3},
                      IndicatorCase{"NegativeLinkSwaps", "001", 1, -1, 1, 101, 100, 1, -1, 2},
                      IndicatorCase{"NegativeLinkSwapsMinus", "003", 4, -1, 2, 101, 100, 1, 1, 1},
                      IndicatorCase{"Shape7EndType3", "007", 3, 1, 1, 99, 100, -1, 1, 1},
                      IndicatorCase{"Shape10SwapsAgain", "010", 1, 1, 1, 102, 95, 1, -1, 2},
                      IndicatorCase{"Shape13BothSwaps", "013", 2, -1, 1, 98, 95, -1, -1, 1},
                      IndicatorCase{"Shape16", "016", 3, 1, 2, 98, 105, -1, 1, 1},
                      IndicatorCase{"CrossingPointType1", "021", 1, 1, 2, 103, 100, 1, -1, 2},
                      IndicatorCase{"CrossingPointType2", "017", 2, 1, 1, 102, 100, -1, -1, 1},
                      IndicatorCase{"StraightPieceNoOffset", "R05", 4, 1, 1, 100, 100, 1, 1, 1}),
    [](const ::testing::TestParamInfo<IndicatorCase>& info) { return std::string(info.param.name); });

// Throwing a point flashes a grey block; when the movement ends the block is restored and the
// indicator shows the new position, as if drawn afresh.
TEST(PointMovement, FlashAndSettleLeaveTheLivePictureOfTheNewPosition) {
  testing::RecordingPlatform platform;
  // Two equal worlds: one goes through the movement, the other is drawn directly in the new
  // position for comparison.
  auto thrown = WorldWithFixture("points.dat");
  auto fresh = WorldWithFixture("points.dat");
  // The sections are drawn first, because the flash covers track pixels that have to come back
  // afterwards.
  for (World* w : {thrown.get(), fresh.get()}) {
    for (std::uint16_t i = 1; i <= w->layout.TrackSectionCount(); ++i)
      RedrawTrackSection(*w, i, Colour::FreeTrack);
    w->clock.SimTime = 1000;
  }
  Point& point = thrown->layout.Points[1];
  RedrawPointIndicator(*thrown, 1);
  point.Position = kPointMoving | kPointTargetMinus;
  // The time the movement ends, 50 after the current SimTime.
  point.MoveTime = 1050;
  RedrawPointIndicatorFlash(*thrown, 1);
  const PixelSet moving = PixelsOf(*thrown, Colour::Idle);

  AdvancePoints(*thrown, platform);  // not yet due
  EXPECT_EQ(point.Position, kPointMoving | kPointTargetMinus);
  EXPECT_EQ(PixelsOf(*thrown, Colour::Idle), moving);

  thrown->clock.SimTime = 1051;
  AdvancePoints(*thrown, platform);
  EXPECT_EQ(point.Position, kPointMinus);
  // Finishing takes two steps: this one leaves the time one below the largest 32-bit value, the
  // next one raises it to that value.
  EXPECT_EQ(point.MoveTime, 2147483646);
  fresh->layout.Points[1].Position = kPointMinus;
  RedrawPointIndicator(*fresh, 1);
  // Compares the whole screen, so any rest of the grey block would be noticed.
  EXPECT_EQ(thrown->screen.surface.IndexPlane(), fresh->screen.surface.IndexPlane());

  AdvancePoints(*thrown, platform);
  EXPECT_EQ(point.MoveTime, 2147483647);
  EXPECT_EQ(point.Position, kPointMinus);
}

TEST(PointMovement, EndsOnlyWithATargetAndClearsTheMoveMark) {
  testing::RecordingPlatform platform;
  auto world = WorldWithFixture("points.dat");
  world->clock.SimTime = 2000;
  Point& noTarget = world->layout.Points[1];
  noTarget.Position = kPointPlus;
  // Long past, yet without a target there is no movement to end, and both fields must stay as they
  // are.
  noTarget.MoveTime = 100;
  Point& flagged = world->layout.Points[2];
  flagged.Position = kPointMoveMark | kPointTargetPlus | kPointMoving;
  flagged.MoveTime = 1999;
  AdvancePoints(*world, platform);
  EXPECT_EQ(noTarget.Position, kPointPlus);
  EXPECT_EQ(noTarget.MoveTime, 100);
  // The mark, the target and the moving bit are all gone; only the plain position is left.
  EXPECT_EQ(flagged.Position, kPointPlus);
}

// While every point is at rest the step returns at once; a point thrown after that is still seen,
// as the throw reaches it through the layout.
TEST(PointMovement, APointThrownWhileAllWereAtRestStillMoves) {
  testing::RecordingPlatform platform;
  auto world = WorldWithFixture("points.dat");
  world->clock.SimTime = 2000;
  // This step finds every point at rest and clears the table's change mark, so the next one can
  // return early.
  AdvancePoints(*world, platform);
  EXPECT_FALSE(world->layout.Points.MayHaveChanged()) << "all at rest: looked at";
  AdvancePoints(*world, platform);
  // Fetching the element through the non-const table sets the change mark again. A reference kept
  // from before the quiet steps would not do that.
  Point& point = world->layout.Points[2];
  point.Position = kPointMoveMark | kPointTargetMinus | kPointMoving;
  point.MoveTime = 2100;
  world->clock.SimTime = 2101;
  AdvancePoints(*world, platform);
  const LayoutArray<Point>& points = world->layout.Points;  // read without counting as a change
  EXPECT_EQ(points[2].Position, kPointMinus);
  EXPECT_TRUE(points.MayHaveChanged()) << "its end is reset at the next step";
  AdvancePoints(*world, platform);
  EXPECT_EQ(points[2].MoveTime, 2147483647);
  EXPECT_FALSE(points.MayHaveChanged());
}

// At the very start (SimTime 650) and while a state is restored the settled indicator is drawn
// without the block.
TEST(PointMovement, NoHighlightBeforeTheRunHasStarted) {
  auto world = WorldWithFixture("points.dat");
  world->clock.SimTime = 650;
  RedrawPointIndicatorFlash(*world, 1);
  // Three pixels are the settled indicator alone; a block would add more.
  EXPECT_EQ(PixelsOf(*world).size(), 3u);
  // By this time the start is over, so only RestoringState can hold the block back.
  world->clock.SimTime = 700;
  world->panel.RestoringState = true;
  RedrawPointIndicatorFlash(*world, 1);
  EXPECT_EQ(PixelsOf(*world).size(), 3u);
}

// ---- Occupancy refresh ----------------------------------------------------------------------------

// Station track 5001 beside section 4002 and boundary track 7001 beside section 4003, as the
// shunting signals between them link them at load; section 4001 has 4002 and 5001 as its
// neighbours 3 and 4.
constexpr const char* kOccupancyArea =
    " 2001,108,90,S,A1,5001,4002,0,0\n"
    " 2002,198,90,S,B1,7001,4003,0,0\n"
    " 4001,100,100,R05,0,0,0,A1,0,0,4002,5001,0,0,5,0\n"
    " 4002,110,100,R20,0,0,0,A2,0,0,0,0,0,0,5,0\n"
    " 4003,200,100,R10,0,0,0,B1,0,0,0,0,0,0,5,0\n"
    " 5001,112,97,A1,0,,,\n"
    " 7001,210,100,SOUSED\n";

TEST(Occupancy, TracksWithWholeEntriesShowTheirSectionRed) {
  auto world = WorldWith(kOccupancyArea);
  LayoutState& layout = world->layout;
  // The links come from the signal records; without them the refresh could not tell which section
  // belongs to a track.
  ASSERT_EQ(layout.StationTracks[1].Neighbours[2], 4002);
  ASSERT_EQ(layout.BoundaryTracks[1].Neighbours[2], 4003);
  // An entry is seven characters wide, blanks included, so this is one whole entry while the six
  // characters below are none.
  layout.StationTracks[1].Occupants = "  SPR  ";
  layout.BoundaryTracks[1].Occupants = "123456";  // not a whole entry
  RefreshOccupancyIndication(*world);
  EXPECT_EQ(layout.TrackSections[2].State, Colour::Occupied);
  EXPECT_EQ(layout.TrackSections[3].State, Colour::FreeTrack);
  EXPECT_EQ(PixelsOf(*world, Colour::Occupied), Line(110, 100, 129, 100));

  layout.BoundaryTracks[1].Occupants = "12345  67890  ";
  // The state is still free at this point; the flag alone has to keep the section from turning
  // red.
  layout.TrackSections[3].Flags = kSectionWhiteOnce;  // a shunting route is set over it
  RefreshOccupancyIndication(*world);
  EXPECT_EQ(layout.TrackSections[3].State, Colour::FreeTrack);
  layout.TrackSections[3].Flags = 0;
  RefreshOccupancyIndication(*world);
  EXPECT_EQ(layout.TrackSections[3].State, Colour::Occupied);
}

TEST(Occupancy, ExpectedTrainIsForgottenUnlessTheSectionIsRedOrGreen) {
  auto world = WorldWith(kOccupancyArea);
  LayoutState& layout = world->layout;
  StationTrack& track = layout.StationTracks[1];
  track.ExpectedTrain = 7;
  // Green means a train route is set, so the expected train may still arrive.
  layout.TrackSections[2].State = Colour::TrainRoute;
  RefreshOccupancyIndication(*world);
  EXPECT_EQ(track.ExpectedTrain, 7);
  // Under a shunting route no train is expected, and the number is reset to 0.
  layout.TrackSections[2].State = Colour::ShuntingRoute;
  RefreshOccupancyIndication(*world);
  EXPECT_EQ(track.ExpectedTrain, 0);
}

TEST(Occupancy, SecondTrainColourInFrontOfAStationTrackGoesBackToFree) {
  auto world = WorldWith(kOccupancyArea);
  TrackSection& front = world->layout.TrackSections[2];
  front.State = Colour::TrainRouteToOccupied;
  front.Flags = kSectionGreenSeen;  // coloured as a train route since it was free: stays
  RefreshOccupancyIndication(*world);
  EXPECT_EQ(front.State, Colour::TrainRouteToOccupied);
  // Without the green bit nothing accounts for the second train colour any more, and the refresh
  // takes it back.
  front.Flags = 0;
  RefreshOccupancyIndication(*world);
  EXPECT_EQ(front.State, Colour::FreeTrack);
  // The section, and over it the track's name with its base line in its box (x 112..142).
  auto nameOnly = WorldWith(kOccupancyArea);
  // Drawn alone in a second world to learn the pixels of the name. The section covers x 110 to 129
  // and the name's box starts at 112, so only 110 and 111 of its line remain visible.
  DrawStationTrackName(*nameOnly, 1);
  EXPECT_EQ(PixelsOf(*world, Colour::FreeTrack),
            Line(110, 100, 111, 100) + PixelsOf(*nameOnly, Colour::FreeTrack));
}

}  // namespace
}  // namespace verno

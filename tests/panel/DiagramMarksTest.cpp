/*
 * Checks the marks of the track diagram by reading back the pixels they leave. Apart from the flag
 * table for post colours, a test builds a world from text records, calls a drawing function and
 * compares the pixels of one colour, or of every colour but the background, with an expected set.
 * A record's code ends in the element's number, counted from 1, so 1001 fills MainSignals[1].
 * State and colour stay in the world between calls, so several tests depend on call order: a
 * second call may erase, blink or stay silent because of what the first one stored.
 */
#include "panel/DiagramMarks.h"

#include <gtest/gtest.h>

#include <string>

#include "PanelFixture.h"
#include "panel/RecordFields.h"
#include "panel/TrackDrawing.h"
#include "routes/RouteModel.h"
#include "screen/Draw.h"
#include "world/World.h"

namespace verno {
namespace {

using testing::operator+;
using testing::Line;
using testing::PixelSet;
using testing::PixelsOf;
using testing::RecordingPlatform;
using testing::WorldWith;

// ---- Signals -------------------------------------------------------------------------------------

TEST(MainSignal, StoresItsStateAndForgetsTheCrossingLeadTimeAtStop) {
  auto world = WorldWith(" 1001,100,100,S,xxx,AS,0,0,0,0,0\n");
  MainSignal& signal = world->layout.MainSignals[1];
  CrossingLeadTime(signal) = 12;
  RedrawMainSignal(*world, 1, Colour::ProceedShunting);
  EXPECT_EQ(signal.State, Colour::ProceedShunting);
  EXPECT_EQ(CrossingLeadTime(signal), 12);
  RedrawMainSignal(*world, 1, Colour::Stop);
  EXPECT_EQ(signal.State, Colour::Stop);
  // Stop clears the lead time, while the shunting aspect above left the 12 in place.
  EXPECT_EQ(CrossingLeadTime(signal), 0);
  // Redrawn in another colour, nothing of the old one is left.
  EXPECT_TRUE(PixelsOf(*world, Colour::ProceedShunting).empty());
  EXPECT_EQ(PixelsOf(*world, Colour::Stop).size(), 18u);
}

// Proceed for a train route rewrites the route line's speed character (the last but one) from
// the route's sections.
TEST(MainSignal, ProceedRecomputesTheSpeedCharacterOfItsRoute) {
  auto world = WorldWith(
      " 1001,100,100,S,xxx,AS,0,0,0,0,0\n"
      " 4001,110,100,R10,0,0,0,A1,0,0,0,0,0,0,90,8\n"
      " 4002,120,100,R10,0,0,0,A2,0,0,0,0,0,0,20,2\n");
  world->layout.MainSignals[1].RouteLink = 1003;
  RouteLine& line = world->routes.V.Lines[3];
  // Positions count from 1: twelve digits, the \x01 byte, then 'X' at 14 and 'z' at 15. The hex
  // escape ends at 'X' because that is no hex digit; a letter from A to F there would be read into
  // it.
  line = "100140014002\x01Xz";
  RedrawMainSignal(*world, 1, Colour::ProceedShunting);
  EXPECT_EQ(line.At(14), 'X');
  RedrawMainSignal(*world, 1, Colour::Proceed);
  // The expected value comes from the same speed functions, so the next check, that 'X' is gone,
  // is what proves the line was rewritten.
  EXPECT_EQ(line.At(14), RouteSpeedCharacter(RouteSpeedKmh(*world, "100140014002", kTrainRoute)));
  EXPECT_NE(line.At(14), 'X');
  // Only position 14 may change: the character after it and the length of 15 stay.
  EXPECT_EQ(line.At(15), 'z');
  EXPECT_EQ(line.Length(), 15u);
}

TEST(ShuntSignal, DrawsTwoArmsTowardsItsSide) {
  auto world = WorldWith(" 2001,100,100,S,AB1,0,0,0,0\n 2002,200,100,L,AB1,0,0,0,0\n");
  RedrawShuntSignal(*world, 1, Colour::ProceedShunting);
  RedrawShuntSignal(*world, 2, Colour::Stop);
  // The point is the signal's own position and each arm runs two pixels diagonally from it: to x
  // 98 for side S, to x 202 for side L.
  EXPECT_EQ(PixelsOf(*world, Colour::ProceedShunting),
            PixelSet({{100, 100}, {99, 99}, {98, 98}, {99, 101}, {98, 102}}));
  EXPECT_EQ(PixelsOf(*world, Colour::Stop),
            PixelSet({{200, 100}, {201, 99}, {202, 98}, {201, 101}, {202, 102}}));
  EXPECT_EQ(world->layout.ShuntSignals[1].State, Colour::ProceedShunting);
}

// ---- Block sections ------------------------------------------------------------------------------

TEST(BlockSection, AtYZeroOnlyTheStateIsStored) {
  // Section 1 has y 0 and names section 2 as drawn with it. Section 2 has a place on the panel,
  // yet it must keep its free state.
  auto world = WorldWith(
      " 3001,100,0,0,2,1,20,10,0,0,0,0,0\n"
      " 3002,120,100,0,0,0,20,10,0,0,0,0,0\n"
      " L001,100,110,120,110,8,0\n");
  RedrawBlockSection(*world, 1, Colour::Occupied);
  EXPECT_EQ(world->layout.BlockSections[1].State, Colour::Occupied);
  EXPECT_EQ(world->layout.BlockSections[2].State, Colour::FreeTrack);
  EXPECT_TRUE(PixelsOf(*world).empty());
}

TEST(BlockSection, DrawsTheSectionDrawnWithItEvenWhenTheyNameEachOther) {
  // The fifth fields, 2 and 1, make the sections name each other. One call must draw both and
  // still end, so the partner may not pass the redraw back without limit.
  auto world = WorldWith(
      " 3001,100,100,4,2,0,20,10,0,0,0,0,0\n"
      " 3002,140,100,0,1,0,20,10,0,0,0,0,0\n");
  RedrawBlockSection(*world, 1, Colour::TrainRoute);
  EXPECT_EQ(PixelsOf(*world, Colour::TrainRoute), Line(88, 100, 116, 100) + Line(140, 100, 144, 100));
  EXPECT_EQ(world->layout.BlockSections[2].State, Colour::TrainRoute);
}

TEST(HaltMarks, DrawnBesideTheLineAndErasedWhenOff) {
  auto world = WorldWith(
      " 6001,20,50,0,0,0,1,2,A1B,0\n"
      " 6002,20,60,0,0,0,3,3,A0B,0\n"
      " 3001,100,100,1,0,0,20,10,0,6001,0,0,0\n"
      " 3002,140,100,9,0,0,20,10,0,6001,0,0,0\n"
      " 3003,180,100,1,0,0,20,10,0,6002,0,0,0\n");
  DrawHaltMarks(*world);
  // The mark lies two pixels below the line for shape 1 (y 102) and two above for shape 9 (y 98).
  // Section 3 has shape 1 as well but belongs to track 6002, and gets none.
  EXPECT_EQ(PixelsOf(*world, Colour::Mark), Line(100, 102, 104, 102) + Line(140, 98, 144, 98));
  // The same function erases: with the switch off it clears the marks drawn before.
  world->panel.HaltMarksOn = false;
  DrawHaltMarks(*world);
  EXPECT_TRUE(PixelsOf(*world).empty());
}

// ---- Level crossings -----------------------------------------------------------------------------

TEST(LevelCrossing, OneTrackDrawsOnePairOfElevenPixelBars) {
  auto world = WorldWith(" X001,100,100,P1,0,30,0\n X002,200,100,P2,1,30,0\n");
  RedrawLevelCrossing(*world, 1, Colour::Idle);
  EXPECT_EQ(PixelsOf(*world, Colour::Idle), Line(100, 100, 100, 110) + Line(102, 100, 102, 110));
  // Over two tracks with nothing between them the bars run on.
  RedrawLevelCrossing(*world, 2, Colour::ClosedByHand);
  // Two tracks give 23 rows, 100 to 122: twice eleven plus the row between, which is filled too.
  EXPECT_EQ(PixelsOf(*world, Colour::ClosedByHand), Line(200, 100, 200, 122) + Line(202, 100, 202, 122));
  EXPECT_EQ(CrossingColour(world->layout.LevelCrossings[2]), Colour::ClosedByHand);
}

TEST(LevelCrossing, HeldShowsCyanAndClosedCutsTheBarsAtTheTrack) {
  auto world = WorldWith(" X001,100,100,P1,0,30,0\n 4001,95,99,R09,0,0,0,A1,0,0,0,0,0,1,5,0\n");
  LevelCrossing& crossing = world->layout.LevelCrossings[1];
  // The held flag outranks the colour passed in: Idle is asked for, CrossingHeld is stored and
  // drawn.
  crossing.Flags = kCrossingClosed | kCrossingHeld;
  RedrawTrackSection(*world, 1, Colour::FreeTrack);
  RedrawLevelCrossing(*world, 1, Colour::Idle);
  EXPECT_EQ(CrossingColour(crossing), Colour::CrossingHeld);
  // The bars start at y 102 instead of 100, leaving nine of the eleven rows.
  EXPECT_EQ(PixelsOf(*world, Colour::CrossingHeld), Line(100, 102, 100, 110) + Line(102, 102, 102, 110));
}

TEST(LevelCrossing, ClosingCrossingsBlinkOnTheBlinkPulse) {
  auto world = WorldWith(" X001,100,100,P1,0,30,0\n X002,200,100,P2,0,30,0\n");
  LayoutState& layout = world->layout;
  layout.LevelCrossings[1].Flags = kCrossingClosing;
  layout.LevelCrossings[2].Flags = kCrossingClosing | kCrossingClosedByHand;
  // Blinking goes by the stored colour, so crossing 1 needs a known start.
  CrossingColour(layout.LevelCrossings[1]) = Colour::Idle;
  BlinkLevelCrossings(*world);  // no pulse
  EXPECT_EQ(CrossingColour(layout.LevelCrossings[1]), Colour::Idle);
  world->clock.BlinkPulse = true;
  BlinkLevelCrossings(*world);
  EXPECT_EQ(CrossingColour(layout.LevelCrossings[1]), Colour::Background);
  // Crossing 2 was not yet in its lit colour, so the first pulse lights it while crossing 1 goes
  // dark. From then on they alternate in opposite phase.
  EXPECT_EQ(CrossingColour(layout.LevelCrossings[2]), Colour::ClosedByHand);
  // The pulse is still set: blinking reads it without clearing it, so each call during a pulse
  // swaps the colours again.
  BlinkLevelCrossings(*world);
  EXPECT_EQ(CrossingColour(layout.LevelCrossings[1]), Colour::Idle);
  EXPECT_EQ(CrossingColour(layout.LevelCrossings[2]), Colour::Background);
}

TEST(LevelCrossing, TheSettingShowsOrHidesThemAndCutsTheSectionLinks) {
  constexpr const char* kArea =
      " X001,100,100,P1,0,30,0\n X002,200,100,P2,0,30,0\n"
      " 4001,95,99,R09,0,0,0,A1,0,0,0,0,0,1,5,0\n"
      " 4002,195,99,001,0,5,0,A2,0,0,0,0,1,2,5,0\n";
  auto on = WorldWith(kArea);
  on->layout.LevelCrossings[2].Flags = kCrossingClosedByHand;
  ShowLevelCrossingStates(*on);
  EXPECT_EQ(CrossingColour(on->layout.LevelCrossings[1]), Colour::Idle);
  EXPECT_EQ(CrossingColour(on->layout.LevelCrossings[2]), Colour::ClosedByHand);
  EXPECT_EQ(on->layout.TrackSections[1].EndLinkB, 1);

  // A fresh world, because the call changes the sections' links as well as the colours.
  auto off = WorldWith(kArea);
  off->settings.LevelCrossingsOn = 0;
  ShowLevelCrossingStates(*off);
  EXPECT_EQ(CrossingColour(off->layout.LevelCrossings[1]), Colour::Background);
  EXPECT_EQ(off->layout.TrackSections[1].EndLinkB, 0);
  EXPECT_EQ(off->layout.TrackSections[2].EndLinkB, 2);  // a point link, not a crossing
  EXPECT_TRUE(PixelsOf(*off).empty());
}

// ---- Via points ----------------------------------------------------------------------------------

TEST(ViaPoints, ShowingThemWhileShownHidesThem) {
  // Via point 3 lies at 0,0 and must leave no pixels.
  auto world = WorldWith(" 8001,100,100,S,V1,0,0,0,0\n 8002,120,100,S,V2,0,0,0,0\n 8003,0,0,S,V3,0,0,0,0\n");
  world->clock.SimTime = 1000;
  ShowViaPoints(*world, true);
  EXPECT_EQ(PixelsOf(*world, Colour::ViaPointShown), Line(100, 98, 100, 102) + Line(120, 98, 120, 102));
  // The marks are due to go 300 after the time of showing: 1000 + 300.
  EXPECT_EQ(world->panel.ViaPointsHideTime, 1300);
  world->clock.SimTime = 1100;
  ShowViaPoints(*world, true);
  EXPECT_TRUE(PixelsOf(*world).empty());
  // The second call hides and sets no new time, which would have been 1400.
  EXPECT_EQ(world->panel.ViaPointsHideTime, 1300);
}

TEST(ViaPoints, MarkingOneForARouteHidesTheOthers) {
  auto world = WorldWith(" 8001,100,100,S,V1,0,0,0,0\n 8002,120,100,S,V2,0,0,0,0\n");
  ShowViaPoints(*world, true);
  RedrawViaPoint(*world, 2, Colour::ShuntingRoute);
  // Point 1 was shown too; only the five pixels of point 2, y 98 to 102, may remain.
  EXPECT_EQ(PixelsOf(*world), Line(120, 98, 120, 102));
  EXPECT_EQ(PixelsOf(*world, Colour::ShuntingRoute).size(), 5u);
}

// ---- Local control posts -------------------------------------------------------------------------

TEST(AuxPost, ColourFollowsTheFlagWord) {
  constexpr int kIdle = Colour::Idle, kActive = Colour::LocalPost, kRelease = Colour::ReleaseRequested;
  // Bit 8 decides first, then bit 1 or 2; bit 4 has no effect on the colour. So 12 (8 + 4) is a
  // release request, 6 (4 + 2) is active and 4 alone is idle.
  const std::pair<std::uint16_t, int> cases[] = {{0, kIdle},     {1, kActive},  {2, kActive},  {3, kActive},
                                                 {5, kActive},   {8, kRelease}, {9, kRelease}, {10, kRelease},
                                                 {11, kRelease}, {4, kIdle},    {6, kActive},  {7, kActive},
                                                 {12, kRelease}, {13, kRelease}};
  for (const auto& [flags, colour] : cases) EXPECT_EQ(AuxPostColour(flags), colour) << flags;
}

TEST(AuxPost, RedrawnInItsColourOnlyTheCallMarkChangesAndAReleaseRequestSounds) {
  auto world = WorldWith(" K001,100,100,0,1,ST1\n");
  RecordingPlatform platform;
  AuxPost& post = world->layout.AuxPosts[1];
  post.Flags = kPostReleaseRequested;
  RedrawAuxPost(*world, platform, 1);
  const PixelSet hut = PixelsOf(*world, Colour::ReleaseRequested);
  EXPECT_FALSE(hut.empty());
  EXPECT_EQ(platform.waves.size(), 1u);
  EXPECT_EQ(platform.waves[0].filename(), "zv8.wav");

  post.Flags = kPostReleaseRequested |
               kPostCalled;  // a call raised as well: the "!" appears, the hut is not drawn again
  RedrawAuxPost(*world, platform, 1);
  const PixelSet withMark = PixelsOf(*world, Colour::ReleaseRequested);
  EXPECT_GT(withMark.size(), hut.size());
  // Added pixels may lie only in the mark's corner, up and to the right of the post at 100,100.
  for (const auto& [x, y] : withMark)
    EXPECT_TRUE(hut.count({x, y}) || (x >= 103 && y <= 93)) << x << ',' << y;
  // The colour did not change, so the sound is not played again.
  EXPECT_EQ(platform.waves.size(), 1u);

  post.Flags = kPostReleaseRequested;
  RedrawAuxPost(*world, platform, 1);
  // Dropping the call removes the mark and leaves exactly the first hut.
  EXPECT_EQ(PixelsOf(*world, Colour::ReleaseRequested), hut);
}

// ---- Gauges and frames ---------------------------------------------------------------------------

TEST(VehicleGauge, BlueWidthIsTheValueAgainstTheReference) {
  struct Case {
    std::int32_t value, reference;
    int blue;
  };
  // Shares of the 41 columns are rounded down: 3/4 gives 30.75, so 30, and 1/3 gives 13.67, so 13.
  // A value of 0 fills the gauge, a reference of 0 leaves no blue, and 8 against 4 stops at 41.
  for (const Case c : {Case{3, 4, 30}, Case{0, 5, 41}, Case{5, 0, 0}, Case{8, 4, 41}, Case{1, 3, 13}}) {
    auto world = WorldWith(" G001,100,100,20,0,0\n");
    DrawVehicleGauge(*world, 1, c.value, c.reference, false);
    const PixelSet blue = PixelsOf(*world, Colour::Gauge);
    EXPECT_EQ(blue.size(), static_cast<std::size_t>(c.blue * 7)) << c.value << '/' << c.reference;
    // The columns that are not blue are drawn in the idle colour, so both together cover 41 by 7
    // pixels.
    EXPECT_EQ(blue.size() + PixelsOf(*world, Colour::Idle).size(), 41u * 7) << c.value << '/' << c.reference;
    // The last argument erases the whole gauge, whatever the values.
    DrawVehicleGauge(*world, 1, 0, 0, true);
    EXPECT_TRUE(PixelsOf(*world).empty());
  }
}

TEST(SelectionFrame, OffErasesWhatOnDrew) {
  auto world = WorldWith(
      " 1001,100,100,S,xxx,AS,0,0,0,0,0\n 1002,140,100,L,xxx,AL,0,0,0,0,0\n 2001,180,100,L,AB1,0,0,0,0\n");
  // The thousands choose the frame: 1 is a main signal as route start, 2 a main signal as route
  // end, 3 a shunt signal as route end. So 2002 frames main signal 2, although only one shunt
  // signal exists.
  const std::pair<std::uint16_t, int> frames[] = {
      {1001, Colour::RouteStartFrame}, {2002, Colour::RouteEndFrame}, {3001, Colour::RouteEndFrame}};
  for (const auto& [code, colour] : frames) {
    DrawSelectionFrame(*world, code, true);
    EXPECT_FALSE(PixelsOf(*world, colour).empty()) << code;
    DrawSelectionFrame(*world, code, false);
    // The signals themselves were never drawn, so erasing must leave an empty panel, ready for the
    // next code.
    EXPECT_TRUE(PixelsOf(*world).empty()) << code;
  }
  // Codes that must draw nothing: 4001 is of a kind without a frame, and 3002 names a second shunt
  // signal where there is just one.
  DrawSelectionFrame(*world, 4001, true);
  DrawSelectionFrame(*world, 3002, true);
  EXPECT_TRUE(PixelsOf(*world).empty());
}

}  // namespace
}  // namespace verno

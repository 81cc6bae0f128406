/*
 * Checks the panel drawing code by running it on small worlds and comparing the resulting pixel
 * sets, palette entries and stored states with expected values. Most tests load a topology text or
 * fixture, set the states by hand, call one drawing function or the full redraw, and then read the
 * surface back through palette indexes. Since black counts as undrawn, comparing whole sets
 * catches stray pixels as well as missing ones. Several expected pictures are built by calling the
 * smaller drawing functions on a second world, so those tests check how the full redraw combines
 * the parts, not the parts' own shapes.
 */
#include "panel/Panel.h"

#include <gtest/gtest.h>

#include <string>

#include "PanelFixture.h"
#include "panel/DiagramMarks.h"
#include "panel/MessageAreas.h"
#include "panel/NumberBoxes.h"
#include "panel/TrackDrawing.h"
#include "screen/Draw.h"
#include "world/World.h"

namespace verno {
namespace {

using testing::operator+;
using testing::Line;
using testing::Pixel;
using testing::PixelSet;
using testing::PixelsOf;
using testing::RecordingPlatform;
using testing::WorldWith;
using testing::WorldWithFixture;

// ---- Segment chains --------------------------------------------------------------------------------

constexpr const char* kChains =
    " L001,100,100,110,100,8,2\n"
    " L002,110,100,110,110,8,3\n"
    " L003,110,110,120,110,8,0\n"
    " L004,200,100,210,100,8,0\n"
    " L005,300,100,310,100,8,6\n"
    " L006,310,100,310,110,8,5\n";

// The last field of each record names the next segment and 0 ends the chain, so starting at 1
// visits 1, 2 and 3. Neighbouring lines share a corner such as (110,100), which the set union
// counts once.
TEST(SegmentChain, DrawsExactlyItsSegmentsAndStoresTheColour) {
  auto world = WorldWith(kChains);
  DrawChain(*world, 1, Colour::TrainRoute);
  EXPECT_EQ(PixelsOf(*world), Line(100, 100, 110, 100) + Line(110, 100, 110, 110) + Line(110, 110, 120, 110));
  for (const std::uint16_t s : {1, 2, 3}) EXPECT_EQ(world->layout.Segments[s].Colour, Colour::TrainRoute);
  // Segment 4 belongs to no chain that starts at 1, so it must keep the colour it was loaded with.
  EXPECT_EQ(world->layout.Segments[4].Colour, Colour::FreeTrack);
}

// Segment 4 has 0 as its successor, so the walk has to stop after the first line.
TEST(SegmentChain, OneSegmentDrawsOneLine) {
  auto world = WorldWith(kChains);
  DrawChain(*world, 4, Colour::Occupied);
  EXPECT_EQ(PixelsOf(*world), Line(200, 100, 210, 100));
}

// Each call breaks one precondition: 0 means no segment, 7 is one past the last loaded record, and
// kPaletteSize is the first index beyond the palette. The last call uses the valid segment 1, so
// the colour alone has to stop the drawing.
TEST(SegmentChain, NothingForNoneOrAnUnknownSegmentOrAColourOutsideThePalette) {
  auto world = WorldWith(kChains);
  DrawChain(*world, 0, Colour::TrainRoute);
  DrawChain(*world, 7, Colour::TrainRoute);
  DrawChain(*world, 1, kPaletteSize);
  EXPECT_TRUE(PixelsOf(*world).empty());
}

// Segments 5 and 6 name each other as successor, so no 0 is ever reached. The walk must notice
// this itself, after drawing both lines; otherwise this test would hang rather than fail.
TEST(SegmentChain, AChainRunningIntoItselfEnds) {
  auto world = WorldWith(kChains);
  DrawChain(*world, 5, Colour::ShuntingRoute);
  EXPECT_EQ(PixelsOf(*world, Colour::ShuntingRoute), Line(300, 100, 310, 100) + Line(310, 100, 310, 110));
}

// ---- Sky colour --------------------------------------------------------------------------------------

struct SkyCase {
  int month, day, hour, minute, condition;
  // Counted without a leap day: 26 March is 31 + 28 + 26 = 85. The shift to winter time does not
  // move it, so 0:00 on 21 June stays day 172 although its minutes wrap to 1380.
  int dayOfYear;
  bool summer;
  // The minutes are counted from midnight in winter time. In these cases the row equals 1 + phase,
  // plus 5 for condition 2, plus 10 outside summer time: phase 3 on a winter day with condition 2
  // gives 1 + 3 + 5 + 10 = 19.
  int minutes, phase, row;
  Rgb colour;
};

class Sky : public ::testing::TestWithParam<SkyCase> {};

// The intermediate values are checked along with the colour, so a failure shows which step went
// wrong: the date, the time shift, the phase or the row.
TEST_P(Sky, FollowsTheDateTheClockAndTheCondition) {
  const SkyCase& c = GetParam();
  const SkyColour sky = ComputeSkyColour(c.month, c.day, c.hour, c.minute, c.condition);
  EXPECT_EQ(sky.day, c.dayOfYear);
  EXPECT_EQ(sky.summer, c.summer);
  EXPECT_EQ(sky.minutes, c.minutes);
  EXPECT_EQ(sky.phase, c.phase);
  EXPECT_EQ(sky.row, c.row);
  EXPECT_EQ(sky.colour, c.colour);
}

// Summer time covers days 86 to 299 here. The pairs around each change use the same clock time to
// expose the hour's shift: 18:30 is minute 1050 and phase 1 on day 299, but minute 1110 and phase
// 0 on day 300.
INSTANTIATE_TEST_SUITE_P(Days, Sky,
                         ::testing::Values(
                             // Summer noon is 11:00 winter time, full day; summer midnight is 23:00, night.
                             SkyCase{6, 21, 12, 0, 1, 172, true, 660, 4, 5, MakeRgb(104, 104, 152)},
                             SkyCase{6, 21, 0, 0, 1, 172, true, 1380, 0, 1, MakeRgb(24, 24, 72)},
                             SkyCase{6, 21, 21, 10, 1, 172, true, 1210, 3, 4, MakeRgb(76, 76, 104)},
                             SkyCase{12, 21, 8, 0, 2, 355, false, 480, 3, 19, MakeRgb(72, 72, 64)},
                             SkyCase{1, 1, 7, 45, 1, 1, false, 465, 2, 13, MakeRgb(60, 60, 80)},
                             SkyCase{7, 31, 4, 30, 2, 212, true, 210, 0, 6, MakeRgb(44, 44, 48)},
                             // The first and last days of summer time.
                             SkyCase{3, 26, 12, 0, 1, 85, false, 720, 4, 15, MakeRgb(96, 96, 136)},
                             SkyCase{3, 27, 12, 0, 1, 86, true, 660, 4, 5, MakeRgb(104, 104, 152)},
                             SkyCase{10, 26, 18, 30, 2, 299, true, 1050, 1, 7, MakeRgb(52, 52, 52)},
                             SkyCase{10, 27, 18, 30, 2, 300, false, 1110, 0, 16, MakeRgb(48, 48, 40)}));

// Uses the same date, time and expected colour as the 21 December case above, but takes its input
// from the world. The TrainRoute entry is compared with the default palette to show that the
// update leaves other entries alone.
TEST(SkyColourUpdate, SetsTheSkyEntryAndTheDaylightPhase) {
  World world;
  world.clock.wall.WallMonth = 12;
  world.clock.wall.WallDay = 21;
  world.clock.SimHour = 8;
  world.clock.SimMinute = 0;
  world.panel.SkyCondition = kSkyOvercast;
  UpdateSkyColour(world);
  EXPECT_EQ(world.screen.palette[Colour::Sky], MakeRgb(72, 72, 64));
  EXPECT_EQ(world.panel.DaylightPhase, 3);
  EXPECT_EQ(world.screen.palette[Colour::TrainRoute], kDefaultPalette[Colour::TrainRoute]);
}

// ---- Full redraw ---------------------------------------------------------------------------------------

TEST(FullRedraw, SamePictureWhateverWasOnThePanelBefore) {
  auto drawn = WorldWithFixture("panel.dat");
  auto cluttered = WorldWithFixture("panel.dat");
  RecordingPlatform platform;
  RedrawPanel(*drawn, platform);
  // Covers the full 800 by 600 surface, corners included, with a colour that is not black, so
  // anything the redraw fails to clear or repaint shows up in the comparison.
  FilledBox(*cluttered, 0, 0, 799, 599, Colour::Occupied);
  RedrawTrackSection(*cluttered, 4, Colour::ShuntingRoute);
  // Puts the state back after the stray drawing, so that the two worlds should differ in old
  // pixels and not in what the redraw has to show.
  cluttered->layout.TrackSections[4].State = Colour::FreeTrack;
  RedrawPanel(*cluttered, platform);
  EXPECT_EQ(drawn->screen.surface.IndexPlane(), cluttered->screen.surface.IndexPlane());
  // A second redraw over its own finished picture must change nothing either.
  RedrawPanel(*drawn, platform);
  EXPECT_EQ(drawn->screen.surface.IndexPlane(), cluttered->screen.surface.IndexPlane());
}

// The redraw has to paint from the stored states without altering them, so a state and a flag word
// are set first and read back afterwards. Both progress flags must also be down again at the end.
TEST(FullRedraw, KeepsTheStatesAndFlagWordsAndEndsWithThePointerAndTheSky) {
  auto world = WorldWithFixture("panel.dat");
  RecordingPlatform platform;
  LayoutState& layout = world->layout;
  layout.TrackSections[5].State = Colour::ShuntingRoute;
  layout.TrackSections[5].Flags = 0x0002;
  layout.BlockSections[1].State = Colour::Occupied;
  layout.LineTracks[1].LineFlags = kLineOccupied;  // the line of the occupied block section
  world->clock.wall.WallMonth = 6;
  world->clock.wall.WallDay = 21;
  world->clock.SimHour = 12;
  RedrawPanel(*world, platform);
  EXPECT_EQ(layout.TrackSections[5].State, Colour::ShuntingRoute);
  EXPECT_EQ(layout.TrackSections[5].Flags, 0x0002);
  EXPECT_FALSE(world->panel.FullRedrawInProgress);
  EXPECT_FALSE(world->panel.RestoringState);
  // The block section with its segment, and the line's arrow pointing right.
  const PixelSet arrow = Line(214, 139, 219, 139) + Line(217, 137, 217, 141) + Line(218, 138, 218, 140);
  // The comparison covers the whole surface, so nothing else may appear in the Occupied colour.
  // Section 5 does not disturb it because its state is ShuntingRoute.
  EXPECT_EQ(PixelsOf(*world, Colour::Occupied), Line(198, 150, 226, 150) + Line(227, 150, 235, 150) + arrow);
  ASSERT_EQ(platform.pointerMoves.size(), 1u);
  // The pointer is moved exactly once, to the middle of the 800 by 600 panel.
  EXPECT_EQ(platform.pointerMoves[0], std::make_pair(400, 300));
  EXPECT_EQ(world->screen.palette[Colour::Sky], MakeRgb(104, 104, 152));
}

// The leg a point lies towards is drawn over the point's indicator.
TEST(FullRedraw, TheLegThePointLiesTowardsIsDrawnOverTheIndicator) {
  auto world = WorldWithFixture("panel.dat");
  RecordingPlatform platform;
  LayoutState& layout = world->layout;
  layout.TrackSections[2].State = Colour::TrainRoute;     // straight leg of point 1
  layout.TrackSections[3].State = Colour::ShuntingRoute;  // diverging leg
  RedrawPanel(*world, platform);
  // Pixel (61,150) is common to both legs and takes the colour of the leg the point lies towards.
  // With the point as loaded that is the straight leg, which continues to (62,150), while (61,151)
  // on the diverging leg stays background.
  EXPECT_EQ(PixelColourIndex(*world, 61, 150), Colour::TrainRoute);
  EXPECT_EQ(PixelColourIndex(*world, 62, 150), Colour::TrainRoute);
  EXPECT_EQ(PixelColourIndex(*world, 61, 151), Colour::Background);

  // Only the position changes and both section states stay. The shared pixel now takes the
  // diverging leg's colour, and (62,150) must fall back to background although the first redraw
  // had painted it.
  layout.Points[1].Position = kPointMinus;
  RedrawPanel(*world, platform);
  EXPECT_EQ(PixelColourIndex(*world, 61, 150), Colour::ShuntingRoute);
  EXPECT_EQ(PixelColourIndex(*world, 61, 151), Colour::ShuntingRoute);
  EXPECT_EQ(PixelColourIndex(*world, 62, 150), Colour::Background);
}

// What the score, the run indicators and the corner button draw on a black panel, in one colour
// (any but black for -1).
PixelSet StatusAreaPixels(std::string_view topology, int colour = -1) {
  // A fresh world is used on each call, so the result holds just these four drawings and can serve
  // as an expected value beside a full redraw.
  auto world = WorldWith(topology);
  DrawScore(*world);
  DrawFrequencyMarks(*world);
  DrawSpeedBars(*world);
  DrawCornerMarks(*world);
  return PixelsOf(*world, colour);
}

TEST(FullRedraw, ClockRequestBoxMarksAndStatusAreas) {
  constexpr std::string_view kBoxes = " D001,300,300,1,1,L\n D002,340,300,1,1,\n";
  auto world = WorldWith(kBoxes);
  RecordingPlatform platform;
  world->clock.SimTimeText = "12:34:56";
  world->layout.RequestBoxes[1].Flags |= kRequestLineHeld;
  RedrawPanel(*world, platform);
  const PixelSet status = StatusAreaPixels(kBoxes);
  // An empty set would let the loop below pass without checking anything; the same guard is used
  // for the clock and the marks.
  ASSERT_FALSE(status.empty());
  for (const auto& [x, y] : status) {  // the status block below the clock, left of the stack window
    EXPECT_LE(x, 63);
    EXPECT_GE(y, 14);
    EXPECT_LE(y, 75);
  }
  PixelSet clock;
  // The row limit separates the clock from the status block, which starts at row 14.
  for (const Pixel& p : PixelsOf(*world, Colour::ClockText))
    if (p.second < 14) clock.insert(p);
  ASSERT_FALSE(clock.empty());
  for (const auto& [x, y] : clock) EXPECT_LE(x, 63);  // eight characters of 8 pixels from the top left corner
  const PixelSet marks = PixelsOf(*world, Colour::RequestMark);
  ASSERT_FALSE(marks.empty());
  // Only box 1 has the flag set, so the marks must stay left of x 340, where box 2 begins.
  for (const auto& [x, y] : marks) {
    EXPECT_GE(x, 300);
    EXPECT_LT(x, 340);
  }
  EXPECT_EQ(PixelsOf(*world), clock + marks + status);
}

// A station track on its section: what the full redraw shows in its box by the train, the
// occupants and the section's colour.
enum class BoxShows { Name, Box, Nothing };
struct StationTrackCase {
  // Becomes the last part of the test's name, so GoogleTest needs it to be unique and made of
  // letters, digits or underscores.
  const char* label;
  std::uint16_t train;
  const char* occupants;
  int sectionState;
  BoxShows shows;
};

class FullRedrawOfStationTrack : public ::testing::TestWithParam<StationTrackCase> {};

// The expected picture is put together on a second world with the same state: the section first,
// then the name, the box or nothing on top.
TEST_P(FullRedrawOfStationTrack, ShowsNameOrBoxByTheSection) {
  const StationTrackCase& c = GetParam();
  constexpr const char* kTrackOnSection =
      " 4001,95,101,R40,0,0,0,A1,0,0,0,0,0,0,40,0\n 5001,100,100,A1,3,,,\n";
  const auto prepare = [&](World& world) {
    world.trains.TrainTable.Allocate(3);
    world.trains.TrainTable[2].Line = "  456 0630 Os";
    StationTrack& track = world.layout.StationTracks[1];
    // Ties the station track to the section record 4001, which is TrackSections[1], so that the
    // section's state decides what the track shows.
    track.Neighbours[2] = 4001;
    track.TrainIndex = c.train;
    track.Occupants = c.occupants;
    track.BoxForeground = Colour::MessageText;
    track.BoxBackground = Colour::Occupied;
    world.layout.TrackSections[1].State = static_cast<std::uint8_t>(c.sectionState);
  };
  auto world = WorldWith(kTrackOnSection);
  prepare(*world);
  RecordingPlatform platform;
  RedrawPanel(*world, platform);

  auto expected = WorldWith(kTrackOnSection);
  prepare(*expected);
  RedrawTrackSection(*expected, 1, c.sectionState);
  if (c.shows == BoxShows::Name) DrawStationTrackName(*expected, 1);
  if (c.shows == BoxShows::Box) DrawNumberBox(*expected, 1, Colour::MessageText, Colour::Occupied);
  // The comparison is limited to the area around the track at (100,100), because the full redraw
  // also paints the clock and status areas, which the second world lacks.
  for (int y = 90; y <= 110; ++y)
    for (int x = 90; x <= 140; ++x)
      ASSERT_EQ(PixelColourIndex(*world, x, y), PixelColourIndex(*expected, x, y)) << x << "," << y;
}

// In these cases the name needs a free section and no train, and the box needs a section that is
// occupied or in a route with a train or vehicle on it. A train on a free section shows neither,
// and the SPR text suppresses the box even when a train is present.
INSTANTIATE_TEST_SUITE_P(
    Tracks, FullRedrawOfStationTrack,
    ::testing::Values(StationTrackCase{"emptyFree", 0, "", Colour::FreeTrack, BoxShows::Name},
                      StationTrackCase{"emptyOccupied", 0, "", Colour::Occupied, BoxShows::Nothing},
                      StationTrackCase{"trainOccupied", 2, "@      ", Colour::Occupied, BoxShows::Box},
                      StationTrackCase{"trainInRoute", 2, "@      ", Colour::TrainRoute, BoxShows::Box},
                      StationTrackCase{"trainFree", 2, "@      ", Colour::FreeTrack, BoxShows::Nothing},
                      StationTrackCase{"vehicleOccupied", 0, "+=1234 ", Colour::Occupied, BoxShows::Box},
                      StationTrackCase{"repairWagonsFree", 0, "  SPR  +", Colour::FreeTrack, BoxShows::Name},
                      StationTrackCase{"repairWagonsOccupied", 2, "  SPR  @      ", Colour::Occupied,
                                       BoxShows::Nothing}),
    [](const ::testing::TestParamInfo<StationTrackCase>& info) { return std::string(info.param.label); });

// The segment has no element whose state could supply a colour, so the colour from its own record
// has to reach the surface.
TEST(FullRedraw, SegmentsOfNoElementAreDrawnInTheColourTheFileGives) {
  auto world = WorldWithFixture("chain.dat");
  RecordingPlatform platform;
  RedrawPanel(*world, platform);
  // Besides the segment, the speed bars are drawn in that colour.
  EXPECT_EQ(PixelsOf(*world, Colour::Mark),
            Line(20, 165, 60, 165) + StatusAreaPixels(testing::ReadFixture("chain.dat"), Colour::Mark));
}

}  // namespace
}  // namespace verno

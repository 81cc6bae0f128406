#include "panel/NumberBoxes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "PanelFixture.h"
#include "screen/Draw.h"
#include "screen/Text.h"
#include "world/World.h"

namespace verno {
namespace {

using testing::operator+;
using testing::Line;
using testing::Pixel;
using testing::PixelSet;
using testing::PixelsOf;
using testing::WorldWith;

// The pixels of a set inside the rectangle (inclusive).
PixelSet Within(const PixelSet& pixels, int x1, int y1, int x2, int y2) {
  PixelSet inside;
  for (const Pixel& p : pixels)
    if (p.first >= x1 && p.first <= x2 && p.second >= y1 && p.second <= y2) inside.insert(p);
  return inside;
}

struct Bounds {
  int left = 0, top = 0, right = 0, bottom = 0;
};
Bounds BoundsOf(const PixelSet& pixels) {
  Bounds b{kScreenWidth, kScreenHeight, -1, -1};
  for (const auto& [x, y] : pixels) {
    b.left = std::min(b.left, x), b.right = std::max(b.right, x);
    b.top = std::min(b.top, y), b.bottom = std::max(b.bottom, y);
  }
  return b;
}

// Puts a train with the number (five columns, right-aligned) into slot `slot` of a table of five.
void PlaceTrain(World& world, std::uint16_t slot, std::string_view number) {
  if (world.trains.TrainTable.Empty()) world.trains.TrainTable.Allocate(5);
  world.trains.TrainTable[slot].Line = std::string(number) + " 0630 Os  AAC ";
}

void StandOnTrack(World& world, std::uint16_t track, std::uint16_t slot, std::string_view number) {
  PlaceTrain(world, slot, number);
  world.layout.StationTracks[track].TrainIndex = slot;
  world.layout.StationTracks[track].Occupants = "@      ";
}

// ---- Station track names and clearing ------------------------------------------------------------

// One station track at (100, 100): its box is x 100..130, y 97..105, the base line y 101.
std::unique_ptr<World> TrackWorld(std::string_view name, int platformFlags) {
  return WorldWith(" 5001,100,100," + std::string(name) + "," + std::to_string(platformFlags) + ",,,\n");
}

struct NameCase {
  const char* name;
  int flags;
  int shownChars;  // name without its station letter, with the marks
  int colour;
};

class TrackName : public ::testing::TestWithParam<NameCase> {};

// The name is centred (15 - 3 x its length), in brown only with both platform bits; the base
// line runs on both sides of it, the left piece only when there is room for it.
TEST_P(TrackName, IsCentredBetweenTheBaseLinePieces) {
  const NameCase& c = GetParam();
  auto world = TrackWorld(c.name, c.flags);
  FilledBox(*world, 90, 90, 140, 110, Colour::Magenta);
  DrawStationTrackName(*world, 1);

  const int d = 15 - 3 * c.shownChars;
  const int textRight = 100 + d + 6 * c.shownChars - 1;
  const PixelSet text = Within(PixelsOf(*world, c.colour), 100 + d, 97, textRight, 104);
  ASSERT_FALSE(text.empty());
  const Bounds b = BoundsOf(text);
  EXPECT_GE(b.left, 100 + d);
  EXPECT_LE(b.right, textRight);
  // Nothing else in the box but the name and the base line.
  const PixelSet box = Within(PixelsOf(*world), 100, 97, 130, 105);
  PixelSet baseLine = Line(textRight + 1, 101, 130, 101);
  if (d > 2) baseLine = baseLine + Line(100, 101, 100 + d - 2, 101);
  for (const Pixel& p : box)
    EXPECT_TRUE(text.contains(p) || baseLine.contains(p)) << p.first << "," << p.second;
  const PixelSet lineRow = Within(PixelsOf(*world, Colour::FreeTrack), 100, 101, 130, 101);
  EXPECT_EQ(Within(lineRow, 100, 101, 100 + d - 1, 101) + Within(lineRow, textRight + 1, 101, 130, 101),
            Within(baseLine, 100, 101, 130, 101));
  // Around the box the panel is untouched.
  EXPECT_EQ(PixelsOf(*world, Colour::Magenta).size(), 51u * 21u - 31u * 9u);
}

INSTANTIATE_TEST_SUITE_P(
    Names, TrackName,
    ::testing::Values(NameCase{"A1", 0, 1, Colour::Label}, NameCase{"A12", 0x0003, 2, Colour::Mark},
                      NameCase{"A12", 0x0001, 2, Colour::Label}, NameCase{"A123", 0x0002, 3, Colour::Label},
                      NameCase{"A1", 0x0100, 2, Colour::Label}, NameCase{"A1", 0x0300, 3, Colour::Label},
                      NameCase{"AABCD", 0x0200, 5, Colour::Label}));

// The pixels off the base line's row of a track at y 100.
PixelSet WithoutBaseLine(const PixelSet& pixels) {
  return Within(pixels, 0, 0, 799, 100) + Within(pixels, 0, 102, 799, 599);
}

// The marks make the name at most six characters: a suffix mark is not added to a full one.
// Both marks are font characters of their own.
TEST(TrackName, MarksCutToSixCharacters) {
  const auto draw = [](std::string_view name, int flags) {
    auto world = TrackWorld(name, flags);
    DrawStationTrackName(*world, 1);
    return WithoutBaseLine(PixelsOf(*world));
  };
  const auto text = [](std::string_view shown) {
    auto world = TrackWorld("A1", 0);
    TextOutSpec8(*world, 100 + 15 - 3 * static_cast<int>(shown.size()), 97, Colour::Label, shown);
    return WithoutBaseLine(PixelsOf(*world));
  };
  EXPECT_EQ(draw("AABCDE", 0x0100), text("\x84"
                                         "ABCDE"));
  EXPECT_EQ(draw("AABCDE", 0x0300), text("\x84"
                                         "ABCDE"));
  EXPECT_EQ(draw("AABCDE", 0x0200), text("ABCDE\x83"));
  EXPECT_EQ(draw("AABCD", 0x0300), text("\x84"
                                        "ABCD\x83"));
  EXPECT_NE(text("\x84"
                 "ABCD"),
            text("ABCD\x83"));
}

TEST(NumberBox, ClearingErasesExactlyTheBox) {
  auto world = TrackWorld("A1", 0);
  FilledBox(*world, 90, 90, 140, 110, Colour::Magenta);
  ClearNumberBox(*world, 1);
  const PixelSet left = PixelsOf(*world, Colour::Magenta);
  EXPECT_TRUE(Within(left, 100, 97, 130, 105).empty());
  EXPECT_EQ(left.size(), 51u * 21u - 31u * 9u);
  ClearNumberBox(*world, 2);  // no such track: nothing
  EXPECT_EQ(PixelsOf(*world, Colour::Magenta), left);
}

struct ShapeCase {
  const char* shape;
  bool redrawn;
};

class NameOnSection : public ::testing::TestWithParam<ShapeCase> {};

// Only a horizontal straight piece at least a box wide redraws the name of the track beside it.
TEST_P(NameOnSection, OnlyOnALongHorizontalPiece) {
  const ShapeCase& c = GetParam();
  auto world = WorldWith(" 4001,90,110," + std::string(c.shape) +
                         ",0,0,0,A1,0,0,0,0,0,0,30,0\n 5001,100,100,A1,0,,,\n 5002,200,100,A2,0,,,\n");
  world->layout.StationTracks[1].Neighbours[2] = 4001;
  FilledBox(*world, 0, 90, 799, 99, Colour::Magenta);
  RedrawNameOnSection(*world, 1);
  auto named = TrackWorld("A1", 0);
  DrawStationTrackName(*named, 1);
  const PixelSet nameAndLine = Within(PixelsOf(*named), 0, 0, 799, 105);
  if (c.redrawn) {
    EXPECT_TRUE(Within(PixelsOf(*world, Colour::Magenta), 100, 97, 130, 99).empty());
    EXPECT_EQ(Within(PixelsOf(*world, Colour::FreeTrack), 0, 0, 799, 105), nameAndLine);
  } else {
    EXPECT_EQ(PixelsOf(*world, Colour::Magenta).size(), 800u * 10u);
    EXPECT_TRUE(Within(PixelsOf(*world, Colour::FreeTrack), 0, 0, 799, 105).empty());
  }
}

INSTANTIATE_TEST_SUITE_P(Shapes, NameOnSection,
                         ::testing::Values(ShapeCase{"R30", true}, ShapeCase{"R45", true},
                                           ShapeCase{"R29", false}, ShapeCase{"S40", false},
                                           ShapeCase{"D40", false}, ShapeCase{"003", false}),
                         [](const ::testing::TestParamInfo<ShapeCase>& info) {
                           return std::string(info.param.shape);
                         });

// ---- Number boxes ------------------------------------------------------------------------------

// A train's number stands right-aligned, the base line left of it in the foreground on a
// black background.
TEST(NumberBox, TrainNumberIsRightAlignedWithTheBaseLineBeforeIt) {
  for (const auto& [number, chars] : {std::pair{"  123", 3}, std::pair{"12345", 5}, std::pair{"    7", 1}}) {
    auto world = TrackWorld("A1", 0);
    StandOnTrack(*world, 1, 2, number);
    DrawNumberBox(*world, 1, Colour::InfoText, Colour::Background);
    const PixelSet cyan = PixelsOf(*world, Colour::InfoText);
    const int textLeft = 100 + 31 - 6 * chars;
    EXPECT_EQ(Within(cyan, 90, 101, textLeft - 1, 101), Line(100, 101, 100 + 28 - 6 * chars, 101)) << number;
    const PixelSet text = Within(cyan, textLeft, 97, 130, 105);
    EXPECT_EQ(cyan, Line(100, 101, 100 + 28 - 6 * chars, 101) + text) << number;
    EXPECT_GE(BoundsOf(text).left, textLeft) << number;
    EXPECT_LT(BoundsOf(text).left, textLeft + 6) << number;
    EXPECT_EQ(world->layout.StationTracks[1].BoxForeground, Colour::InfoText);
    EXPECT_EQ(world->layout.StationTracks[1].BoxBackground, Colour::Background);
  }
}

struct BoxColourCase {
  int foreground, background;
  int drawnForeground, drawnBackground;
};

class BoxColours : public ::testing::TestWithParam<BoxColourCase> {};

// A background decides the foreground; red is drawn in the box colour, white staying white.
TEST_P(BoxColours, TheBackgroundDecidesTheForeground) {
  const BoxColourCase& c = GetParam();
  auto world = TrackWorld("A1", 0);
  StationTrack& track = world->layout.StationTracks[1];
  StandOnTrack(*world, 1, 1, "12345");
  DrawNumberBox(*world, 1, c.foreground, c.background);
  EXPECT_EQ(track.BoxForeground, c.drawnForeground);
  EXPECT_EQ(track.BoxBackground, c.drawnBackground);
  // The box is filled with the background, the number in the foreground.
  EXPECT_EQ(PixelColourIndex(*world, 100, 97), c.drawnBackground);
  EXPECT_EQ(PixelColourIndex(*world, 130, 105), c.drawnBackground);
  int inForeground = 0;
  for (int y = 97; y <= 105; ++y)
    for (int x = 100; x <= 130; ++x)
      inForeground += PixelColourIndex(*world, x, y) == c.drawnForeground ? 1 : 0;
  EXPECT_GT(inForeground, 10);
}

INSTANTIATE_TEST_SUITE_P(
    Colours, BoxColours,
    ::testing::Values(
        BoxColourCase{Colour::MessageText, Colour::Occupied, Colour::MessageText, 19},
        BoxColourCase{Colour::InfoText, Colour::Occupied, Colour::Background, 19},
        BoxColourCase{Colour::MessageText, 19, Colour::MessageText, 19},
        BoxColourCase{Colour::FreeTrack, 19, Colour::Background, 19},
        BoxColourCase{Colour::InfoText, Colour::UnlitMark, Colour::Occupied, Colour::UnlitMark},
        BoxColourCase{Colour::InfoText, Colour::FreeTrack, 4, Colour::FreeTrack},
        BoxColourCase{Colour::InfoText, Colour::Closed, 4, Colour::Closed},
        BoxColourCase{Colour::InfoText, Colour::ShuntingRoute, 4, Colour::ShuntingRoute},
        BoxColourCase{Colour::InfoText, Colour::Navy, Colour::OrangeRed, Colour::Navy},
        BoxColourCase{Colour::InfoText, Colour::TrainRoute, Colour::InfoText, Colour::TrainRoute},
        BoxColourCase{Colour::MessageText, Colour::Background, Colour::MessageText, Colour::Background}));

// An empty track shows its base line in the foreground; grey gets the name (and forgets the
// track's supervision mark), repair wagons make the line red and hide the name.
TEST(NumberBox, EmptyTrackShowsItsBaseLineAndName) {
  auto named = TrackWorld("A1", 0);
  DrawStationTrackName(*named, 1);

  auto world = TrackWorld("A1", 0);
  StationTrack& track = world->layout.StationTracks[1];
  track.PlatformFlags = kTrackNoSupervision;
  FilledBox(*world, 100, 97, 130, 105, Colour::Magenta);
  DrawNumberBox(*world, 1, Colour::FreeTrack, Colour::Background);
  EXPECT_EQ(PixelsOf(*world), PixelsOf(*named));
  EXPECT_EQ(track.PlatformFlags, 0);
  EXPECT_EQ(track.BoxForeground, Colour::FreeTrack);

  track.PlatformFlags = kTrackNoSupervision;
  DrawNumberBox(*world, 1, Colour::ShuntingRoute, Colour::Closed);
  EXPECT_EQ(PixelsOf(*world), Line(100, 101, 130, 101));
  EXPECT_EQ(PixelsOf(*world, Colour::ShuntingRoute), Line(100, 101, 130, 101));
  EXPECT_EQ(track.PlatformFlags, kTrackNoSupervision);
  EXPECT_EQ(track.BoxBackground, Colour::Closed);

  track.Occupants = "  SPR  ";
  DrawNumberBox(*world, 1, Colour::FreeTrack, Colour::Background);
  EXPECT_EQ(PixelsOf(*world), Line(100, 101, 130, 101));
  EXPECT_EQ(PixelsOf(*world, Colour::Occupied), Line(100, 101, 130, 101));
  EXPECT_EQ(track.BoxForeground, Colour::Occupied);
}

// A train place without a train shows "=====" like a five-character number, in red; in another
// foreground only the base line's piece before it (x 98..100) is drawn.
TEST(NumberBox, TrainPlaceWithoutTrainShowsEqualSigns) {
  auto world = TrackWorld("A1", 0);
  world->layout.StationTracks[1].Occupants = "@      ";
  DrawNumberBox(*world, 1, Colour::Occupied, Colour::Background);
  auto expected = TrackWorld("A1", 0);
  TextOutSpec8(*expected, 101, 97, Colour::Occupied, "=====");
  DrawLine(*expected, 100, 101, 98, 101, Colour::Occupied);
  EXPECT_EQ(PixelsOf(*world), PixelsOf(*expected));

  auto other = TrackWorld("A1", 0);
  other->layout.StationTracks[1].Occupants = "@      ";
  DrawNumberBox(*other, 1, Colour::InfoText, Colour::Background);
  EXPECT_EQ(PixelsOf(*other), Line(98, 101, 100, 101));
}

std::unique_ptr<World> MovementBox(std::string_view occupants, int foreground, int background) {
  auto world = TrackWorld("A1", 0);
  world->layout.StationTracks[1].Occupants = occupants;
  DrawNumberBox(*world, 1, foreground, background);
  return world;
}

// The later indicator wins: a rightward mark over a leftward one, either over a plain one.
TEST(NumberBox, DirectionIndicatorsLaterRulesWin) {
  const auto shown = [](std::string_view occupants) {
    return MovementBox(occupants, Colour::Background, Colour::Occupied)->screen.surface.IndexPlane();
  };
  EXPECT_EQ(shown("L_ L< P> "), shown("P1"));
  EXPECT_EQ(shown("L1 P_ "), shown("L<"));
  EXPECT_EQ(shown("P_"), shown("L_"));
  EXPECT_NE(shown("L<"), shown("P>"));
  EXPECT_NE(shown("L<"), shown("L_"));
}

// "--<--" in black on red: the box in the box colour, a black base line, and the "<" at X+12
// over a bar in the background colour.
TEST(NumberBox, LeftwardIndicatorInBlack) {
  auto world = MovementBox("L1", Colour::Background, Colour::Occupied);
  const StationTrack& track = world->layout.StationTracks[1];
  EXPECT_EQ(track.BoxForeground, Colour::Background);
  EXPECT_EQ(track.BoxBackground, Colour::NumberBoxBackground);

  auto expected = TrackWorld("A1", 0);
  FilledBox(*expected, 100, 97, 130, 105, Colour::NumberBoxBackground);
  TextOutSpec8(*expected, 101, 97, Colour::Background, "--<--");
  DrawLine(*expected, 100, 101, 130, 101, Colour::Background);
  TextOutSpec8(*expected, 112, 97, Colour::NumberBoxBackground, "|");
  TextOutSpec8(*expected, 112, 97, Colour::Background, "<");
  EXPECT_EQ(world->screen.surface.IndexPlane(), expected->screen.surface.IndexPlane());
}

// A movement on the track is shown highlighted until its time: the background becomes red.
TEST(NumberBox, MovementInProgressIsHighlightedUntilItsTime) {
  struct Case {
    std::int32_t stateTime;
    int background;
  };
  for (const Case& c : {Case{kNever, Colour::FreeTrack}, Case{1100, Colour::NumberBoxBackground},
                        Case{1000, Colour::FreeTrack}, Case{900, Colour::FreeTrack}}) {
    auto world = TrackWorld("A1", 0);
    world->clock.SimTime = 1000;
    StationTrack& track = world->layout.StationTracks[1];
    track.Occupants = "L_";
    track.StateTime = c.stateTime;
    DrawNumberBox(*world, 1, Colour::InfoText, Colour::FreeTrack);
    EXPECT_EQ(track.BoxBackground, c.background) << c.stateTime;
  }
}

// ---- Line tracks -------------------------------------------------------------------------------

// Line track 1 at (200, 100) over block sections 1..3, block section 4 beside it; line track 2
// its twin at (400, 300).
constexpr const char* kLineArea =
    " 3001,150,150,0,0,0,30,20,0,6001,0,0,0\n"
    " 3002,160,150,0,0,0,30,20,0,6001,0,0,0\n"
    " 3003,170,150,0,0,0,30,20,0,6001,0,0,0\n"
    " 3004,180,150,0,0,0,30,20,0,6001,0,0,0\n"
    " 6001,200,100,0,0,0,1,3,A1B,0\n"
    " 6002,400,300,0,0,0,1,3,A1B,0\n";

std::unique_ptr<World> LineWorld(int drawFlags) {
  auto world = WorldWith(kLineArea);
  world->layout.LineTracks[1].DrawFlags = static_cast<std::uint16_t>(drawFlags);
  world->layout.LineTracks[2].DrawFlags = static_cast<std::uint16_t>(drawFlags);
  return world;
}

struct ArrowCase {
  std::uint8_t lineFlags;
  std::uint16_t drawFlags;
  int colour;
  bool pointsLeft;
};

class Arrow : public ::testing::TestWithParam<ArrowCase> {};

// The colour follows the line's state, closed first; the head points left when exactly one of
// the direction bit and the reversed-arrow option is set.
TEST_P(Arrow, ColourAndDirectionFollowTheLineState) {
  const ArrowCase& c = GetParam();
  auto world = LineWorld(c.drawFlags);
  world->layout.LineTracks[1].LineFlags = c.lineFlags;
  FilledBox(*world, 199, 97, 204, 101, Colour::Magenta);
  DrawLineTrackArrow(*world, 1);
  const PixelSet head = c.pointsLeft ? Line(201, 97, 201, 101) + Line(200, 98, 200, 100)
                                     : Line(202, 97, 202, 101) + Line(203, 98, 203, 100);
  EXPECT_EQ(Within(PixelsOf(*world), 190, 90, 210, 110), Line(199, 99, 204, 99) + head);
  EXPECT_EQ(Within(PixelsOf(*world, c.colour), 190, 90, 210, 110), Line(199, 99, 204, 99) + head);
}

INSTANTIATE_TEST_SUITE_P(
    States, Arrow,
    ::testing::Values(ArrowCase{kLineClosed | kLineOccupied | kLineFree, 0, Colour::Closed, false},
                      ArrowCase{kLineOccupied | kLineFree, 0, Colour::Occupied, false},
                      ArrowCase{kLineFree, 0, Colour::FreeTrack, false},
                      ArrowCase{0, 0, Colour::FixedDirection, false},
                      ArrowCase{kLineRouteSet | kLineFirstRowHighlighted, 0, Colour::FixedDirection, false},
                      ArrowCase{kLineDirection, 0, Colour::FixedDirection, true},
                      ArrowCase{kLineFree, kLineArrowReversed, Colour::FreeTrack, true},
                      ArrowCase{kLineFree | kLineDirection, kLineArrowReversed, Colour::FreeTrack, false}));

// The block box stands left or right of the arrow, red when its flag says so, erased otherwise.
TEST(Arrow, BlockBoxBesideIt) {
  for (const auto& [drawFlags, left] : {std::pair{kLineArrowLeft, 192}, std::pair{kLineArrowRight, 208}}) {
    auto world = LineWorld(drawFlags);
    LineTrack& line = world->layout.LineTracks[1];
    line.BlockFlags = kLineBlockBoxRed;
    DrawLineTrackArrow(*world, 1);
    EXPECT_EQ(PixelsOf(*world, Colour::Occupied), Line(left, 98, left + 3, 101));
    line.BlockFlags = 0;
    DrawLineTrackArrow(*world, 1);
    EXPECT_TRUE(PixelsOf(*world, Colour::Occupied).empty());
  }
  auto plain = LineWorld(0);
  plain->layout.LineTracks[1].BlockFlags = kLineBlockBoxRed;
  DrawLineTrackArrow(*plain, 1);
  EXPECT_TRUE(PixelsOf(*plain, Colour::Occupied).empty());
}

// A closed or free line shows its block sections in the arrow's colour; an occupied one or
// one of fixed direction leaves them as they are.
TEST(Arrow, ClosedOrFreeLineRecoloursItsBlockSections) {
  struct Case {
    std::uint8_t lineFlags;
    int recoloured;  // -1: left as they are
  };
  for (const auto& [lineFlags, recoloured] :
       {Case{kLineClosed, Colour::Closed}, Case{kLineFree, Colour::FreeTrack}, Case{kLineOccupied, -1},
        Case{0, -1}}) {
    auto world = LineWorld(0);
    LayoutState& layout = world->layout;
    for (BlockSection& b : layout.BlockSections) b.State = Colour::TrainRoute;
    layout.LineTracks[1].LineFlags = lineFlags;
    std::swap(layout.LineTracks[1].FirstBlock, layout.LineTracks[1].LastBlock);  // either order
    DrawLineTrackArrow(*world, 1);
    for (std::uint16_t b = 1; b <= 3; ++b)
      EXPECT_EQ(layout.BlockSections[b].State, recoloured == -1 ? Colour::TrainRoute : recoloured) << b;
    EXPECT_EQ(layout.BlockSections[4].State, Colour::TrainRoute);
  }
}

TEST(Arrow, NoneAtTheOriginAndTheTwinFollows) {
  auto world = LineWorld(0);
  LayoutState& layout = world->layout;
  layout.LineTracks[1].X = 0;
  layout.LineTracks[1].Y = 0;
  layout.LineTracks[1].LineFlags = kLineOccupied;
  DrawLineTrackArrow(*world, 1);
  EXPECT_TRUE(PixelsOf(*world).empty());

  layout.LineTracks[1].Twin = 2;
  layout.LineTracks[1].LineTime = 4321;
  DrawLineTrackArrow(*world, 1);
  EXPECT_EQ(layout.LineTracks[2].LineFlags, kLineOccupied);
  EXPECT_EQ(layout.LineTracks[2].LineTime, 4321);
  EXPECT_EQ(PixelsOf(*world, Colour::Occupied).size(), 12u);  // shaft 6, bar and tick across it
  EXPECT_EQ(BoundsOf(PixelsOf(*world)).left, 399);
  layout.LineTracks[2].Twin = 1;  // twins of each other: each draws the other once
  DrawLineTrackArrow(*world, 2);
}

// The rows a list shows, each as the bounds of its number's pixels.
std::vector<Bounds> ListRows(const World& world, int colour) {
  const PixelSet pixels = PixelsOf(world, colour);
  std::vector<Bounds> rows;
  for (int top = 0; top < kScreenHeight; ++top) {
    const PixelSet row = Within(pixels, 0, top, 799, top + 7);
    if (row.empty() || BoundsOf(row).top != top) continue;
    rows.push_back(BoundsOf(row));
    top += 7;
  }
  return rows;
}

struct ListCase {
  const char* label;
  std::uint16_t drawFlags;
  const char* trackCode;
  std::uint8_t listRows;
  std::size_t rows;
  int firstRowTop;  // text position of row 1
  int rowStep;      // +8 down, -8 up
};

class TrainList : public ::testing::TestWithParam<ListCase> {};

// A row per block section (one fewer with a second column, or the track's own count, never
// more than ten), going down from two above the track, or up, or raised by 17.
TEST_P(TrainList, RowsAndTheirPlaces) {
  const ListCase& c = GetParam();
  auto world = LineWorld(c.drawFlags);
  LineTrack& line = world->layout.LineTracks[1];
  line.TrackCode = c.trackCode;
  line.ListRows = c.listRows;
  line.ListOffsetX = -20;
  for (std::uint16_t slot = 1; slot <= 10; ++slot) {
    if (world->trains.TrainTable.Empty()) world->trains.TrainTable.Allocate(10);
    world->trains.TrainTable[slot].Line = "88888 0630 Os  AAC ";
    line.Trains[slot] = slot;
  }
  DrawLineTrackTrains(*world, 1, false);
  const std::vector<Bounds> rows = ListRows(*world, Colour::InfoText);
  ASSERT_EQ(rows.size(), c.rows);
  auto reference = WorldWith("");
  TextOutSpec8(*reference, 0, 0, Colour::InfoText, "88888");
  const Bounds glyphs = BoundsOf(PixelsOf(*reference));
  // Rows from the top of the panel: row 1 first when they go down, last when they go up.
  const int n = static_cast<int>(rows.size());
  for (int i = 0; i < n; ++i) {
    const int top = c.rowStep > 0 ? c.firstRowTop + 8 * i : c.firstRowTop - 8 * (n - 1 - i);
    EXPECT_EQ(rows[i].top, top + glyphs.top) << i;
    EXPECT_EQ(rows[i].left, 180 + glyphs.left) << i;
    EXPECT_LE(rows[i].right, 180 + 29) << i;  // a five-character number stays left of the tags
  }
}

INSTANTIATE_TEST_SUITE_P(
    Lists, TrainList,
    ::testing::Values(ListCase{"down", 0, "A1B", 0, 3, 100 - 2 + 8 - 4, 8},
                      ListCase{"up", kLineListUpwards, "A1B", 0, 3, 100 - 8 - 4, -8},
                      ListCase{"raisedByCode", 0, "A0B", 0, 3, 100 - 17 - 2 + 8 - 4, 8},
                      ListCase{"raisedByOption", kLineListRaised | kLineListUpwards, "A1B", 0, 3,
                               100 - 17 - 8 - 4, -8},
                      ListCase{"secondColumn", kLineArrowRight, "A1B", 0, 2, 100 - 2 + 8 - 4, 8},
                      ListCase{"ownCount", 0, "A1B", 5, 5, 100 - 2 + 8 - 4, 8},
                      ListCase{"atMostTen", 0, "A1B", 25, 10, 100 - 2 + 8 - 4, 8}),
    [](const ::testing::TestParamInfo<ListCase>& info) { return std::string(info.param.label); });

// The tags of the second column stand after the numbers; the first row is red with yellow tags
// while it is highlighted; empty rows show only their tags.
TEST(TrainList, TagsAndTheHighlightedFirstRow) {
  auto world = LineWorld(kLineArrowRight);
  LineTrack& line = world->layout.LineTracks[1];
  line.FirstBlock = 1;
  line.LastBlock = 4;  // three rows with the second column
  PlaceTrain(*world, 1, "12345");
  PlaceTrain(*world, 2, "  678");
  line.Trains[1] = 1;
  line.Trains[3] = 2;
  line.Tags = "152030";
  line.LineFlags = kLineFirstRowHighlighted;
  DrawLineTrackTrains(*world, 1, false);

  auto expected = LineWorld(0);
  TextOutSpec8(*expected, 200, 102, Colour::Occupied, "12345");
  TextOutSpec8(*expected, 230, 102, Colour::HighlightText, "15");
  TextOutSpec8(*expected, 230, 110, Colour::Occupied, "20");
  TextOutSpec8(*expected, 200, 118, Colour::InfoText, "  678");
  TextOutSpec8(*expected, 230, 118, Colour::Occupied, "30");
  EXPECT_EQ(world->screen.surface.IndexPlane(), expected->screen.surface.IndexPlane());
}

// With clear, every row's rectangle (numbers and tags) is erased before it is written; without,
// what stood there stays.
TEST(TrainList, ClearErasesTheRows) {
  for (const bool clear : {false, true}) {
    auto world = LineWorld(kLineArrowLeft);  // two rows of 40 pixels
    FilledBox(*world, 150, 80, 260, 130, Colour::Magenta);
    DrawLineTrackTrains(*world, 1, clear);
    const PixelSet left = PixelsOf(*world, Colour::Magenta);
    if (clear) {
      EXPECT_EQ(Within(PixelsOf(*world, Colour::Background), 150, 80, 260, 130),
                Line(200, 103, 240, 109) + Line(200, 111, 240, 117));
    } else {
      EXPECT_EQ(left.size(), 111u * 51u);
    }
  }
}

TEST(TrainList, NothingAtYZeroAndTheTwinTakesTheList) {
  auto world = LineWorld(kLineArrowRight);
  LayoutState& layout = world->layout;
  PlaceTrain(*world, 3, "54321");
  layout.LineTracks[1].Trains[1] = 3;
  layout.LineTracks[1].Spare1 = 7;
  layout.LineTracks[1].Tags = "42";
  layout.LineTracks[1].Twin = 2;
  layout.LineTracks[1].Y = 0;
  DrawLineTrackTrains(*world, 1, true);
  EXPECT_EQ(layout.LineTracks[2].Trains[1], 3);
  EXPECT_EQ(layout.LineTracks[2].Spare1, 7);
  EXPECT_EQ(layout.LineTracks[2].Tags, "42");
  // Only the twin's list is drawn: its first row below (400, 300).
  const Bounds drawn = BoundsOf(PixelsOf(*world));
  EXPECT_GE(drawn.left, 400);
  EXPECT_GE(drawn.top, 300 - 2 + 8 - 4);
}

// The first train in a colour: red highlights the row (yellow tags), another colour ends the
// highlight (red tags); nothing for an empty first row or a train that is not to be shown.
TEST(FirstTrain, HighlightFollowsTheColour) {
  auto world = LineWorld(kLineArrowRight);
  LineTrack& line = world->layout.LineTracks[1];
  PlaceTrain(*world, 1, "12345");
  line.Tags = "15";

  DrawLineTrackFirstTrain(*world, 1, Colour::Occupied);
  EXPECT_TRUE(PixelsOf(*world).empty());
  EXPECT_EQ(line.LineFlags & kLineFirstRowHighlighted, 0);

  line.Trains[1] = 1;
  DrawLineTrackFirstTrain(*world, 1, Colour::Occupied);
  auto expected = LineWorld(0);
  TextOutSpec8(*expected, 200, 102, Colour::Occupied, "12345");
  TextOutSpec8(*expected, 230, 102, Colour::HighlightText, "15");
  EXPECT_EQ(world->screen.surface.IndexPlane(), expected->screen.surface.IndexPlane());
  EXPECT_NE(line.LineFlags & kLineFirstRowHighlighted, 0);

  DrawLineTrackFirstTrain(*world, 1, Colour::InfoText);
  EXPECT_EQ(line.LineFlags & kLineFirstRowHighlighted, 0);
  EXPECT_FALSE(PixelsOf(*world, Colour::InfoText).empty());
  EXPECT_TRUE(PixelsOf(*world, Colour::HighlightText).empty());  // the tags now red

  world->trains.TrainTable[1].TrainFlags |= kTrainNotFirstOnLine;
  const auto before = world->screen.surface.IndexPlane();
  DrawLineTrackFirstTrain(*world, 1, Colour::Occupied);
  EXPECT_EQ(world->screen.surface.IndexPlane(), before);
  EXPECT_EQ(line.LineFlags & kLineFirstRowHighlighted, 0);
}

TEST(FirstTrain, TheTwinIsDrawnTheSameWay) {
  auto world = LineWorld(0);
  LayoutState& layout = world->layout;
  PlaceTrain(*world, 1, "12345");
  layout.LineTracks[1].Twin = 2;
  layout.LineTracks[1].Trains[1] = 1;
  layout.LineTracks[2].Trains[1] = 1;
  DrawLineTrackFirstTrain(*world, 1, Colour::Occupied);
  EXPECT_NE(layout.LineTracks[2].LineFlags & kLineFirstRowHighlighted, 0);
  EXPECT_FALSE(Within(PixelsOf(*world, Colour::Occupied), 400, 300, 799, 599).empty());
}

}  // namespace
}  // namespace verno

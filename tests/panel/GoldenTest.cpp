// Small fixture layouts drawn as the panel draws them; the palette indices of a rectangle must
// equal the committed reference in tests/fixtures/golden/panel/ (see GoldenImage.h).

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "GoldenImage.h"
#include "PanelFixture.h"
#include "panel/DiagramMarks.h"
#include "panel/NumberBoxes.h"
#include "panel/Panel.h"
#include "panel/TrackDrawing.h"
#include "screen/Draw.h"
#include "screen/ImageFiles.h"
#include "world/World.h"

namespace verno {
namespace {

using testing::RecordingPlatform;
using testing::WorldWithFixture;

constexpr int kPreviewScale = 4;  // at most; less where the image would not fit the panel

struct Rect {
  int x, y, width, height;
};

std::filesystem::path GoldenFile(std::string_view name) {
  return testing::GoldenDir() / "panel" / (std::string(name) + ".bmp");
}

// As large as fits the panel, up to kPreviewScale.
int PreviewScale(const IndexImage& image) {
  return std::max(1, std::min({kPreviewScale, kScreenWidth / image.width, kScreenHeight / image.height}));
}

// Every shape on a dark grey ground, so that the black cuts and clearing boxes show.
void DrawShapes(World& world, int colour) {
  FilledBox(world, 0, 100, 319, 339, Colour::UnlitMark);
  for (std::uint16_t i = 1; i <= world.layout.TrackSectionCount(); ++i) RedrawTrackSection(world, i, colour);
}

// Main signals by rows: stop, proceed, proceed for shunting, then automatic ones at stop and
// proceed; shunt signals at stop and proceed.
void DrawSignals(World& world) {
  constexpr int kMainRows[] = {Colour::Stop, Colour::Proceed, Colour::ProceedShunting, Colour::Stop,
                               Colour::Proceed};
  constexpr int kShuntRows[] = {Colour::Stop, Colour::ProceedShunting};
  for (std::uint16_t i = 1; i <= world.layout.MainSignalCount(); ++i)
    RedrawMainSignal(world, i, kMainRows[(i - 1) / 4]);
  for (std::uint16_t i = 1; i <= world.layout.ShuntSignalCount(); ++i)
    RedrawShuntSignal(world, i, kShuntRows[(i - 1) / 4]);
}

void DrawMarks(World& world, Platform& platform) {
  LayoutState& layout = world.layout;
  constexpr int kFree = Colour::FreeTrack, kTrain = Colour::TrainRoute;
  constexpr int kBlockColours[] = {kFree, kTrain, Colour::Occupied, kFree, kFree, kTrain, kTrain, kFree};
  for (std::uint16_t i = 1; i <= layout.BlockSectionCount(); ++i)
    if (i != 7) RedrawBlockSection(world, i, kBlockColours[i - 1]);  // 7 is drawn with 6
  DrawHaltMarks(world);

  RedrawTrackSection(world, 1, Colour::FreeTrack);
  RedrawTrackSection(world, 2, Colour::FreeTrack);
  layout.LevelCrossings[3].Flags = kCrossingHeld;
  layout.LevelCrossings[4].Flags = kCrossingClosed;
  RedrawLevelCrossing(world, 1, Colour::Idle);
  RedrawLevelCrossing(world, 2, Colour::ClosedByHand);
  RedrawLevelCrossing(world, 3, Colour::Idle);
  RedrawLevelCrossing(world, 4, Colour::Idle);

  constexpr std::uint16_t kPostFlags[] = {0, kPostActive, kPostReleaseRequested, kPostActive | kPostCalled};
  for (std::uint16_t i = 1; i <= 4; ++i) {
    layout.AuxPosts[i].Flags = kPostFlags[i - 1];
    RedrawAuxPost(world, platform, i);
  }
  RedrawViaPoint(world, 1, Colour::TrainRoute);
  RedrawViaPoint(world, 2, Colour::ViaPointShown);
  DrawStaticMarks(world);
  for (std::uint16_t i = 1; i <= layout.DecorationCount(); ++i) DrawDecoration(world, i);
  DrawVehicleGauge(world, 1, 3, 4, false);
  DrawVehicleGauge(world, 2, 0, 5, false);
  DrawVehicleGauge(world, 3, 5, 0, false);

  RedrawMainSignal(world, 1, Colour::Stop);
  RedrawMainSignal(world, 2, Colour::Stop);
  RedrawShuntSignal(world, 1, Colour::Stop);
  DrawSelectionFrame(world, 1001, true);
  DrawSelectionFrame(world, 2002, true);
  DrawSelectionFrame(world, 3001, true);
}

// Points 1 '+', 2 '-', 3 moving (flash form), 4 '+' through a negative link, 5 '+' on shape 10,
// 6 '-' on a crossing point.
void DrawPoints(World& world) {
  LayoutState& layout = world.layout;
  for (std::uint16_t i = 1; i <= layout.TrackSectionCount(); ++i)
    RedrawTrackSection(world, i, Colour::FreeTrack);
  layout.Points[2].Position = kPointMinus;
  layout.Points[3].Position = kPointMoving | kPointTargetMinus;
  layout.Points[6].Position = kPointMinus;
  world.clock.SimTime = 1000;
  for (std::uint16_t i = 1; i <= layout.PointCount(); ++i) {
    if (i == 3) {
      RedrawPointIndicatorFlash(world, i);
    } else {
      RedrawPointIndicator(world, i);
    }
  }
}

void DrawChains(World& world) {
  RedrawBlockSection(world, 1, Colour::TrainRoute);
  RedrawTrackSection(world, 1, Colour::Occupied);
}

// The station at its initial state, point 2 lying '-', the main line through point 1 set green.
void DrawStation(World& world, Platform& platform) {
  world.layout.Points[2].Position = kPointMinus;
  for (const std::uint16_t s : {1, 2, 5}) world.layout.TrackSections[s].State = Colour::TrainRoute;
  world.layout.MainSignals[1].State = Colour::Proceed;
  RedrawPanel(world, platform);
}

// Boxes on their free sections (boxes.dat): names, then trains and direction indicators, each
// drawn with the colours the simulation gives it; the line tracks' arrows in each state, with
// their lists.
void DrawBoxes(World& world, Platform&) {
  LayoutState& layout = world.layout;
  for (std::uint16_t i = 1; i <= layout.TrackSectionCount(); ++i)
    RedrawTrackSection(world, i, Colour::FreeTrack);
  world.trains.TrainTable.Allocate(10);
  const char* numbers[] = {"  123", "12345", " 4567", "  890", "54321", "  611", "10422", "  735"};
  for (std::uint16_t i = 1; i <= 8; ++i)
    world.trains.TrainTable[i].Line = std::string(numbers[i - 1]) + " 0630 Os";

  struct Box {
    std::uint16_t track;
    const char* occupants;
    std::uint16_t train;
    int foreground, background;
  };
  const Box boxes[] = {
      {1, "", 0, Colour::FreeTrack, 0},
      {2, "", 0, Colour::FreeTrack, 0},
      {3, "", 0, Colour::FreeTrack, 0},
      {4, "  SPR  ", 0, Colour::FreeTrack, 0},
      {5, "@      ", 0, Colour::Occupied, 0},
      {6, "", 0, Colour::ShuntingRoute, 0},
      {7, "@      ", 1, Colour::MessageText, 0},
      {8, "@      ", 2, Colour::InfoText, Colour::Occupied},
      {9, "@      ", 3, Colour::MessageText, Colour::Occupied},
      {10, "@      ", 4, Colour::InfoText, Colour::FreeTrack},
      {11, "L1     ", 0, Colour::Background, Colour::Occupied},
      {12, "P>     ", 0, Colour::Occupied, 0},
  };
  for (const Box& b : boxes) {
    layout.StationTracks[b.track].Occupants = b.occupants;
    layout.StationTracks[b.track].TrainIndex = b.train;
    DrawNumberBox(world, b.track, b.foreground, b.background);
  }

  // Free with a red block box on the right and a second column; fixed, pointing left, with an
  // empty block box on the left; occupied with its list upwards and the first row highlighted;
  // closed with the arrow reversed.
  const std::uint8_t lineFlags[] = {kLineFree, kLineDirection, kLineOccupied | kLineFirstRowHighlighted,
                                    kLineClosed};
  for (std::uint16_t n = 1; n <= 4; ++n) {
    LineTrack& line = layout.LineTracks[n];
    line.LineFlags = lineFlags[n - 1];
    line.ListOffsetX = -14;
    line.BlockFlags = kLineBlockBoxRed;
  }
  layout.LineTracks[1].Trains[1] = 5;
  layout.LineTracks[1].Trains[2] = 6;
  layout.LineTracks[1].Tags = "4852";
  layout.LineTracks[3].Trains[1] = 7;
  layout.LineTracks[3].Trains[3] = 8;
  for (std::uint16_t n = 1; n <= 4; ++n) {
    DrawLineTrackArrow(world, n);
    DrawLineTrackTrains(world, n, true);
  }
}

struct GoldenCase {
  const char* name;
  const char* fixture;
  Rect rect;
  void (*draw)(World&, Platform&);
};

const GoldenCase kCases[] = {
    {"shapes_8",
     "shapes.dat",
     {0, 100, 320, 240},
     [](World& w, Platform&) { DrawShapes(w, Colour::FreeTrack); }},
    {"shapes_12",
     "shapes.dat",
     {0, 100, 320, 240},
     [](World& w, Platform&) { DrawShapes(w, Colour::Occupied); }},
    {"signals", "signals.dat", {10, 110, 190, 75}, [](World& w, Platform&) { DrawSignals(w); }},
    {"marks", "marks.dat", {0, 95, 260, 180}, DrawMarks},
    {"points", "points.dat", {0, 120, 170, 80}, [](World& w, Platform&) { DrawPoints(w); }},
    {"chain", "chain.dat", {10, 115, 70, 60}, [](World& w, Platform&) { DrawChains(w); }},
    {"station", "panel.dat", {10, 120, 250, 60}, DrawStation},
    {"boxes", "boxes.dat", {10, 105, 350, 85}, DrawBoxes},
};

class PanelGolden : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(PanelGolden, DrawingMatchesTheReference) {
  const GoldenCase& c = GetParam();
  auto world = WorldWithFixture(c.fixture);
  RecordingPlatform platform;
  c.draw(*world, platform);
  const IndexImage drawn =
      IndexImageOf(world->screen.surface, c.rect.x, c.rect.y, c.rect.width, c.rect.height);

  testing::ExpectMatchesGolden(drawn, GoldenFile(c.name),
                               {"panel-" + std::string(c.name) + ".png", PreviewScale(drawn)});
}

INSTANTIATE_TEST_SUITE_P(Layouts, PanelGolden, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<GoldenCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace verno

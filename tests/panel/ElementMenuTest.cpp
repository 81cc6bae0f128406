// The element box: its titles by kind of element, a line track's state in the info box, and the
// label table a run starts with.
#include "panel/ElementMenu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "PanelFixture.h"
#include "core/Cp1250.h"
#include "data/Topology.h"
#include "panel/Panel.h"
#include "screen/Draw.h"
#include "screen/Palette.h"
#include "world/World.h"

namespace verno::testing {
namespace {

// The bundled area with names the titles are made from set to known values.
std::unique_ptr<World> NamedWorld() {
  auto world = std::make_unique<World>();
  world->paths.areaDir = SourceDir() / "area" / "Q7";
  EXPECT_TRUE(LoadTopology(*world));
  LayoutState& g = world->layout;
  g.Stations[StationIndex('A')].ShortName = "Pod";
  g.Stations[StationIndex('B')].ShortName = "Lho";
  g.MainSignals[1].Name = "A1S";
  g.ShuntSignals[1].Name = "ASe12";
  g.Points[1].Name = "A12345678901234";
  g.StationTracks[1].Name = "A3";
  g.LevelCrossings[1].Name = "A1250";
  g.AuxPosts[1].Name = "APost1";
  LineTrack& line = g.LineTracks[1];
  line.Twin = 0;
  line.TrackCode = "A2B";
  world->trains.TrainTable.Allocate(2);
  world->trains.TrainTable[1].Line = " 4521 Os";
  return world;
}

TEST(ElementBox, TitlesByKind) {
  const auto world = NamedWorld();
  const struct {
    std::uint32_t code;
    std::string title;
  } cases[] = {
      {1001, "Pod 1S"}, {2001, "Pod Se12"}, {3001, "V12345678901"}, {4000 + 'A', "Pod"}, {5001, "Pod-Lho 2"},
      {6001, "Pod 3K"}, {7001, "4521"},     {8001, "A 1,250"},      {9001, "Pod 3K"},    {10001, "PSt Post1"},
      {1999, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(ElementBoxTitle(*world, c.code), c.title) << c.code;
}

TEST(ElementBox, MenuRowsByKind) {
  const MenuRow rows[] = {MenuRow::None,      MenuRow::Signals,       MenuRow::Signals, MenuRow::Points,
                          MenuRow::Stations,  MenuRow::Tracks,        MenuRow::Trains,  MenuRow::TrainSpeed,
                          MenuRow::Crossings, MenuRow::TrainCommands, MenuRow::Posts,   MenuRow::None};
  for (std::uint32_t kind = 0; kind < std::size(rows); ++kind)
    EXPECT_EQ(BoxMenuRow(kind), rows[kind]) << kind;
}

// A closed line track names the end of its closure in whole minutes rounded up, or only the
// closure once its end has been announced; an open one lists its trains.
TEST(ElementBox, LineTrackInfo) {
  auto world = NamedWorld();
  world->clock.SimHour = 10;
  world->clock.SimMinute = 0;
  world->clock.SimTime = 5000;
  LineTrack& line = world->layout.LineTracks[1];
  line.LineFlags = kLineClosed;
  line.LineTime = 5000 + 900;
  EXPECT_EQ(LineTrackInfoText(*world, 1, "T"), std::string_view("T: VÝLUKA DO 10.02"_cz));
  line.LineFlags = kLineClosed | kLineEndNoticeGiven;
  EXPECT_EQ(LineTrackInfoText(*world, 1, "T"), std::string_view("T: VÝLUKA "_cz));
  line.LineFlags = kLineDirection;
  line.Trains = {};
  line.Trains[1] = 1;
  EXPECT_EQ(LineTrackInfoText(*world, 1, "T"), "T:4521 ");
}

TEST(ElementBox, TheLabelTableARunStartsWith) {
  const MenuLabelTable table = InitialMenuLabels();
  EXPECT_EQ(table[1][1].View(), std::string_view("  STŮJ "_cz));
  EXPECT_EQ(table[2][2].View(), "  POL- ");
  EXPECT_EQ(table[5][10].View(), std::string_view(" PŘIVĚS"_cz));
  EXPECT_TRUE(table[5][8].Empty());
  EXPECT_EQ(table[7][3].View(), "  ZUZ  ");
  EXPECT_EQ(table[8][5].View(), std::string_view(" SMĚR<>"_cz));
  for (const MenuLabelRow& row : table)
    for (const MenuLabel& label : row) EXPECT_TRUE(label.Empty() || label.Length() == 7) << label.Str();
}

// Opening a box frames its element on the panel, only where the panel showed nothing; closing it
// takes the frame back and leaves the diagram as it was.
TEST(ElementBox, TheElementOfAnOpenBoxIsFramed) {
  auto world = NamedWorld();
  world->paths.assetDir = SourceDir() / "assets";
  InstallPanelFonts(*world);
  world->panel.StartUp = false;
  world->trains.TrainTable[1].Line = "  581";
  world->layout.LineTracks[4].Trains[1] = 1;
  RecordingPlatform platform;
  RedrawPanel(*world, platform);
  const LayoutState& g = world->layout;
  const TrackSection& pointEnd = g.TrackSections[g.PointEnds[std::abs(g.Points[1].EndA)].Section];
  const struct {
    std::uint32_t code;
    ScreenPoint at;  // where the element is drawn: the frame goes about it
  } cases[] = {
      {1001, {g.MainSignals[1].X, g.MainSignals[1].Y}},
      {2001, {g.ShuntSignals[1].X, g.ShuntSignals[1].Y}},
      {3001, {pointEnd.X, pointEnd.Y}},
      {4000 + 'A', {g.Stations[StationIndex('A')].X, g.Stations[StationIndex('A')].Y}},
      {5003, {g.LineTracks[3].X, g.LineTracks[3].Y}},
      {6001, {g.StationTracks[1].X + 15, g.StationTracks[1].Y}},
      {7001, {g.LineTracks[4].X + g.LineTracks[4].ListOffsetX + 15, 0}},
      {8001, {g.LevelCrossings[1].X + 1, g.LevelCrossings[1].Y + 5}},
      {9001, {g.StationTracks[1].X + 15, g.StationTracks[1].Y}},
      {10001, {g.AuxPosts[1].X, g.AuxPosts[1].Y - 8}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    const std::vector<std::uint8_t> before = world->screen.surface.IndexPlane();
    OpenElementBox(*world, platform, c.code);
    const std::vector<std::uint8_t>& open = world->screen.surface.IndexPlane();
    int left = kScreenWidth, right = -1, top = kScreenHeight, bottom = -1;
    std::vector<std::size_t> framed;
    for (std::size_t i = 0; i < open.size(); ++i) {
      if (open[i] == before[i] || open[i] != Colour::OpenMenuFrame) continue;
      const int x = static_cast<int>(i % kScreenWidth), y = static_cast<int>(i / kScreenWidth);
      if (x >= 74 && x <= 181 && y <= 77) continue;  // the box itself
      framed.push_back(i);
      EXPECT_EQ(before[i], Colour::Background) << "covered at " << x << " " << y;
      left = std::min(left, x), right = std::max(right, x), top = std::min(top, y),
      bottom = std::max(bottom, y);
    }
    ASSERT_FALSE(framed.empty());
    EXPECT_LT(left, c.at.x);
    EXPECT_GT(right, c.at.x);
    if (c.at.y != 0) {
      EXPECT_LT(top, c.at.y);
      EXPECT_GT(bottom, c.at.y);
    }
    EXPECT_LT(right - left, 90) << "a frame about one element";
    CloseElementBox(*world, platform);
    const std::vector<std::uint8_t>& closed = world->screen.surface.IndexPlane();
    for (int y = std::max(0, top); y <= bottom; ++y)
      for (int x = std::max(0, left); x <= right; ++x) {
        const std::size_t i = static_cast<std::size_t>(y) * kScreenWidth + x;
        if (x >= 74 && x <= 181 && y <= 77) continue;
        ASSERT_EQ(closed[i], before[i]) << "at " << x << " " << y;
      }
  }
}

// What is drawn over the frame while the box is open stays when the box closes.
TEST(ElementBox, ClosingLeavesWhatWasDrawnOverTheFrame) {
  auto world = NamedWorld();
  RecordingPlatform platform;
  const MainSignal& signal = world->layout.MainSignals[1];
  OpenElementBox(*world, platform, 1001);
  const int x = signal.X, y = signal.Y - 5;  // the frame's top, above the signal's head
  ASSERT_EQ(PixelColourIndex(*world, x, y), Colour::OpenMenuFrame);
  PutPixel(*world, x, y, Colour::Occupied);
  CloseElementBox(*world, platform);
  EXPECT_EQ(PixelColourIndex(*world, x, y), Colour::Occupied);
  EXPECT_EQ(PixelColourIndex(*world, x, signal.Y + 5), Colour::Background);
}

}  // namespace
}  // namespace verno::testing

// The element box: its titles by kind of element, a line track's state in the info box, and the
// label table a run starts with.
#include "panel/ElementMenu.h"

#include <gtest/gtest.h>

#include <string>

#include "PanelFixture.h"
#include "core/Cp1250.h"
#include "data/Topology.h"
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

}  // namespace
}  // namespace verno::testing

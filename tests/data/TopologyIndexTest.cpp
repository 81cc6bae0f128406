/*
 * Holds the lists that loading a topology puts into layout.index against the same lists found by a
 * plain search through the records. Searched is that second, slower way to the result, and
 * ExpectSameLists compares the two. One test does this for the bundled area, the other for a small
 * text whose expected pairs are also written out, so that a mistake shared by index and search
 * would show.
 */
#include "data/TopologyIndex.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <ostream>
#include <vector>

#include "data/Topology.h"
#include "world/World.h"

namespace verno {

// Found by argument lookup, so outside the unnamed namespace.
void PrintTo(const TrackAndSection& t, std::ostream* os) {
  *os << "{" << t.track << ", " << t.section << "}";
}

namespace {

// The lists as a search of every record finds them, to hold the index against.
TopologyIndex Searched(const LayoutState& layout) {
  // Gives the record number of an existing track section, or 0 for anything else: 4002 splits into
  // kind 4 and number 2. Records count from 1, so 0 can stand for no section.
  const auto section = [&](ElementCode code) -> std::uint16_t {
    const auto [kind, index] = SplitCode(code);
    return kind == kTrackSectionKind && layout.TrackSections.Has(index) ? index : 0;
  };
  TopologyIndex index;
  // The pair holds the station track from slot 4 and the section from slot 3, not the section
  // being visited. Entries follow the order of the visited sections, and repeats are kept.
  for (const TrackSection& s : layout.TrackSections) {
    const auto [kind, track] = SplitCode(s.Neighbours[4]);
    if (section(s.Neighbours[3]) != 0 && kind == kStationTrackKind && layout.StationTracks.Has(track))
      index.stationTrackFronts.push_back({track, section(s.Neighbours[3])});
  }
  // Slot 2 of a station track is not in its own line of the file; the loader fills it from a
  // signal, so a track without a signal adds no entry.
  for (std::uint16_t t = 1; t <= layout.StationTrackCount(); ++t)
    if (section(layout.StationTracks[t].Neighbours[2]) != 0)
      index.stationTrackSections.push_back({t, section(layout.StationTracks[t].Neighbours[2])});
  for (std::uint16_t t = 1; t <= layout.BoundaryTrackCount(); ++t)
    if (section(layout.BoundaryTracks[t].Neighbours[2]) != 0)
      index.boundaryTrackSections.push_back({t, section(layout.BoundaryTracks[t].Neighbours[2])});
  return index;
}

// Vector equality includes the order, so the same links in another order fail as well.
void ExpectSameLists(const TopologyIndex& index, const TopologyIndex& searched) {
  EXPECT_EQ(index.stationTrackFronts, searched.stationTrackFronts);
  EXPECT_EQ(index.stationTrackSections, searched.stationTrackSections);
  EXPECT_EQ(index.boundaryTrackSections, searched.boundaryTrackSections);
}

TEST(TopologyIndex, TheBundledAreaIndexedAsASearchFindsIt) {
  auto world = std::make_unique<World>();
  world->paths.areaDir = std::filesystem::path(VERNO_SOURCE_DIR) / "area" / "Q7";
  ASSERT_TRUE(LoadTopology(*world));
  const TopologyIndex& index = world->layout.index;
  ExpectSameLists(index, Searched(world->layout));
  // Two empty lists would also be equal, so the comparison above proves something only if there
  // are entries.
  EXPECT_FALSE(index.stationTrackFronts.empty());
  EXPECT_EQ(index.stationTrackSections.size(), world->layout.StationTrackCount()) << "each has its section";
  EXPECT_FALSE(index.boundaryTrackSections.empty());
  // The index holds record numbers, which mean nothing once the records are gone, so freeing must
  // empty it too.
  FreeTopology(*world);
  ExpectSameLists(world->layout.index, TopologyIndex{});
}

// Section 4001 fronts station track 5001 through 4002 twice over (4003 names the same front);
// 4004 names a section that does not exist, 4005 a station track that does not exist, 4006 a
// block section as its front. Signals link 5001 to 4002 and 7001 to 4006; 5002 has no signal.
TEST(TopologyIndex, OnlyLinksToRecordsThatExistInTheOrderOfTheRecords) {
  auto world = std::make_unique<World>();
  const Result loaded = LoadTopologyText(*world, "t.dat",
                                         " 2001,108,90,S,A1,5001,4002,0,0\n"
                                         " 2002,198,90,S,B1,7001,4006,0,0\n"
                                         " 3001,300,100,0,0,0,0,10,0,0,0,0,0\n"
                                         " 4001,100,100,R05,0,0,0,A1,0,0,4002,5001,0,0,5,0\n"
                                         " 4002,110,100,R20,0,0,0,A2,0,0,0,0,0,0,5,0\n"
                                         " 4003,100,110,R05,0,0,0,A3,0,0,4002,5002,0,0,5,0\n"
                                         " 4004,100,120,R05,0,0,0,A4,0,0,4009,5001,0,0,5,0\n"
                                         " 4005,100,130,R05,0,0,0,A5,0,0,4002,5009,0,0,5,0\n"
                                         " 4006,100,140,R05,0,0,0,A6,0,0,3001,5001,0,0,5,0\n"
                                         " 5001,112,97,A1,0,,,\n"
                                         " 5002,112,107,A2,0,,,\n"
                                         " 7001,210,100,SOUSED\n");
  // The load succeeds although 4004 and 4005 name missing records, so leaving these out is up to
  // the index.
  ASSERT_TRUE(loaded) << loaded.Message();
  const TopologyIndex& index = world->layout.index;
  // 4001 has 4002 in slot 3 and 5001 in slot 4, giving {1, 2}; 4003 has 4002 and 5002, giving {2,
  // 2}.
  EXPECT_EQ(index.stationTrackFronts, (std::vector<TrackAndSection>{{1, 2}, {2, 2}}));
  EXPECT_EQ(index.stationTrackSections, (std::vector<TrackAndSection>{{1, 2}}));
  EXPECT_EQ(index.boundaryTrackSections, (std::vector<TrackAndSection>{{1, 6}}));
  ExpectSameLists(index, Searched(world->layout));
}

}  // namespace
}  // namespace verno

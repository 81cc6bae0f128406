#include "routes/RouteSearch.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/Cp1250.h"
#include "core/TextFields.h"
#include "data/Topology.h"
#include "routes/RouteModel.h"
#include "routes/RouteProof.h"
#include "world/World.h"

namespace verno {
namespace {

// Small layouts drawn left to right: main signal 1001 faces right (side B, slots 3 and 4 lead
// forward) at y 100, station track 5001 guarded at its far end by main signal 1002, whose
// section behind it, 4011, is the clicked end. Points split on their right side into the
// through leg (slot 3) and the branch (slot 4).
std::string Section(int code, int x, int y, const std::string& shape, std::vector<int> links) {
  links.resize(4);
  return " " + std::to_string(code) + "," + std::to_string(x) + "," + std::to_string(y) + "," + shape +
         ",0,0,0,A," + std::to_string(links[0]) + "," + std::to_string(links[1]) + "," +
         std::to_string(links[2]) + "," + std::to_string(links[3]) + ",0,0,5,0\n";
}

const std::string kSignalsAndTrack =
    " 1001,10,100,S,S--,AS1,3001,0,4001,0,0\n"
    " 1002,70,105,S,S--,AS2,5001,4011,4012,0,0\n"
    " 5001,65,95,A1,1,,,\n"
    " 3001,0,100,0,0,0,20,10,0,6001,0,0,0\n"
    " 6001,0,90,0,0,0,1,1,A1B,0\n";

// The end: 4010 holds the station track beside 4011, the track's section.
std::string EndOfTrack(std::vector<int> from) {
  from.resize(2);
  return Section(4010, 50, 100, "R05", {from[0], from[1], 4011, 5001}) +
         Section(4011, 60, 100, "R20", {4010, 0, 4012}) + Section(4012, 80, 100, "R05", {4011});
}

// The loader wants the indices of each kind without gaps: unlinked records at (0, 0) fill them.
std::string WithFillers(const std::string& text) {
  std::map<char, std::set<int>> used;
  for (std::size_t at = 0; at + 5 <= text.size(); at = text.find('\n', at) + 1) {
    used[text[at + 1]].insert(std::stoi(text.substr(at + 2, 3)));
    if (text.find('\n', at) == std::string::npos) break;
  }
  const std::map<char, std::string> filler = {{'1', ",0,0,S,---,Z,0,0,0,0,0"},
                                              {'3', ",0,0,0,0,0,0,0,0,0,0,0,0"},
                                              {'4', ",0,0,R01,0,0,0,Z,0,0,0,0,0,0,1,0"},
                                              {'5', ",0,0,Z,0,,,"},
                                              {'6', ",0,0,0,0,0,0,0,Z,0"},
                                              {'8', ",0,0,S,Z,0,0,0,0"}};
  std::string out = text;
  for (const auto& [kind, indices] : used) {
    for (int i = 1; i < *indices.rbegin(); ++i) {
      if (!indices.contains(i)) out += " " + std::string(1, kind) + ZeroPadded(i, 3) + filler.at(kind) + "\n";
    }
  }
  return out;
}

std::unique_ptr<World> Load(const std::string& text) {
  auto world = std::make_unique<World>();
  const Result loaded = LoadTopologyText(*world, "t.dat", WithFillers(text));
  EXPECT_TRUE(loaded) << loaded.Message();
  return world;
}

std::string Codes(std::initializer_list<int> codes, int startIndex) {
  std::string s;
  for (int c : codes) s += ZeroPadded(c, 4);
  return s + static_cast<char>(startIndex);
}

constexpr ElementCode kTrainFrom1001 = 1001;
constexpr ElementCode kShuntFrom1001 = 2001;
constexpr ElementCode kEnd = 4011;

// A point level with the target: which leg is taken depends on the shapes of its legs alone.
// Both legs meet again before the end, so the path shows the choice.
TEST(RouteSearch, LevelPointChoosesTheThroughLineOrTheBranchByItsShape) {
  const struct {
    const char* through;
    const char* branch;
    int leg;  // the leg's section in the path
    const char* why;
  } cases[] = {
      {"R05", "002", 4003, "the through line is preferred at the same height"},
      {"002", "001", 4004, "a branch of shape 1 counts as through"},
      {"002", "010", 4004, "a branch of set B is taken"},
      {"010", "009", 4003, "a branch of set A leaves the through leg"},
      {"S05", "D05", 4003, "no rule: the branch is outside the band, the through leg in it"},
  };
  for (const auto& c : cases) {
    const auto world = Load(kSignalsAndTrack + Section(4001, 20, 100, "R05", {0, 0, 4002}) +
                            Section(4002, 30, 100, "R05", {4001, 0, 4003, 4004}) +
                            Section(4003, 40, 100, c.through, {4002, 0, 4010}) +
                            Section(4004, 40, 117, c.branch, {4002, 0, 4010}) + EndOfTrack({4003, 4004}));
    const auto path = SearchRoute(world->layout, kTrainFrom1001, kEnd);
    ASSERT_TRUE(path) << c.why;
    EXPECT_EQ(path->View(), Codes({1001, 4001, 4002, c.leg, 4010, 4011, 5001}, 1)) << c.why;
  }
}

// A diamond: point 4002 at y 100 splits into the through leg 4003 and the branch 4004, which
// meet again at 4005 beside station track 5001 at the end's height. Drawn left to right; facing
// left, the drawing is mirrored and the slot pairs swap.
std::string Diamond(bool facesLeft, int endY, int throughY, const std::string& throughShape, int branchY,
                    const std::string& branchShape) {
  const auto x = [&](int v) { return facesLeft ? 100 - v : v; };
  const auto links = [&](std::vector<int> l) {
    l.resize(4);
    return facesLeft ? std::vector<int>{l[2], l[3], l[0], l[1]} : l;
  };
  const auto signal = [&](int code, int sx, int y, const std::string& name, std::vector<int> l) {
    l = links(std::move(l));
    return " " + std::to_string(code) + "," + std::to_string(x(sx)) + "," + std::to_string(y) + "," +
           (facesLeft ? "L" : "S") + ",S--," + name + "," + std::to_string(l[0]) + "," +
           std::to_string(l[1]) + "," + std::to_string(l[2]) + "," + std::to_string(l[3]) + ",0\n";
  };
  return signal(1001, 10, 100, "AS1", {3001, 0, 4001}) +
         signal(1002, 70, endY + 5, "AS2", {5001, 4006, 4007}) + " 5001," + std::to_string(x(65)) + "," +
         std::to_string(endY - 5) + ",A1,1,,,\n" + Section(4001, x(20), 100, "R05", links({0, 0, 4002})) +
         Section(4002, x(30), 100, "R05", links({4001, 0, 4003, 4004})) +
         Section(4003, x(40), throughY, throughShape, links({4002, 0, 4005})) +
         Section(4004, x(40), branchY, branchShape, links({4002, 0, 4005})) +
         Section(4005, x(50), endY, "R05", links({4003, 4004, 4006, 5001})) +
         Section(4006, x(60), endY, "R20", links({4005, 0, 4007})) +
         Section(4007, x(80), endY, "R05", links({4006}));
}

TEST(RouteSearch, APointAboveOrBelowTheTargetSteersByTheSteeringTable) {
  const struct {
    bool facesLeft;
    int endY, throughY;
    const char* throughShape;
    int branchY;
    const char* branchShape;
    int leg;
    const char* why;
  } cases[] = {
      {false, 117, 100, "R05", 117, "R05", 4004, "right, down: the branch at or above the target"},
      {false, 83, 83, "R05", 100, "R05", 4003, "right, up: the through leg at or below the target"},
      {true, 117, 117, "R05", 100, "R05", 4003, "left, down: the through leg at or above the target"},
      {true, 83, 100, "R05", 83, "R05", 4004, "left, up: the branch at or below the target"},
      {false, 117, 110, "002", 117, "R05", 4003, "right, down: a through leg of set A near the target"},
      {false, 83, 83, "R05", 90, "010", 4004, "right, up: a branch of set B near the target"},
      {true, 117, 117, "R05", 112, "006", 4004, "left, down: a branch of set C near the target"},
      {true, 83, 88, "005", 83, "R05", 4003, "left, up: a through leg of set D near the target"},
  };
  for (const auto& c : cases) {
    const auto world =
        Load(Diamond(c.facesLeft, c.endY, c.throughY, c.throughShape, c.branchY, c.branchShape));
    const auto path = SearchRoute(world->layout, kTrainFrom1001, 4006);
    ASSERT_TRUE(path) << c.why;
    EXPECT_EQ(path->View(), Codes({1001, 4001, 4002, c.leg, 4005, 4006, 5001}, 1)) << c.why;
  }
}

// The end's walk-back sets the height steered to: 4006 is the end at y 100, the track beyond it
// falls to 4007 at y 117, linked on from 4006 or only back from 4007 (then it must be the only
// section linking back), unless 4006 branches there. A point at y 100 before the end then heads
// down onto its branch 4004.
std::string EndWithTrackBeyond(int forward, int branch, std::vector<int> linkingBack) {
  std::string text =
      " 1001,10,100,S,S--,AS1,3001,0,4001,0,0\n 1002,70,105,S,S--,AS2,5001,4006,4007,0,0\n"
      " 5001,65,95,A1,1,,,\n" +
      Section(4001, 20, 100, "R05", {0, 0, 4002}) + Section(4002, 30, 100, "R05", {4001, 0, 4003, 4004}) +
      Section(4003, 40, 100, "R05", {4002, 0, 4005}) + Section(4004, 40, 117, "002", {4002, 0, 4005}) +
      Section(4005, 50, 100, "R05", {4003, 4004, 4006, 5001}) +
      Section(4006, 60, 100, "R20", {4005, 0, forward, branch});
  for (const int code : linkingBack) text += Section(code, 80, 117, "R05", {4006});
  return text;
}

TEST(RouteSearch, TheTargetHeightIsWhereTheEndsTrackLeads) {
  const struct {
    int forward, branch;
    std::vector<int> linkingBack;
    int leg;
    const char* why;
  } cases[] = {
      {4007, 0, {4007}, 4004, "the track beyond the end falls: the point heads down"},
      {0, 0, {4007}, 4004, "the one section linking back continues the chain"},
      {0, 0, {4007, 4008}, 4003, "two sections linking back end the chain at the end's height"},
      {4007, 4008, {4007, 4008}, 4003, "a point at the end ends the chain there"},
  };
  for (const auto& c : cases) {
    const auto world = Load(EndWithTrackBeyond(c.forward, c.branch, c.linkingBack));
    const auto path = SearchRoute(world->layout, kTrainFrom1001, 4006);
    ASSERT_TRUE(path) << c.why;
    EXPECT_EQ(path->View(), Codes({1001, 4001, 4002, c.leg, 4005, 4006, 5001}, 1)) << c.why;
  }
}

// Two ways to via point 8001 below the line: a branch above the line (out of any band but pass
// 2's) and a way through the band that the via's height widens.
std::string ViaBelowTheLine() {
  return kSignalsAndTrack + " 8001,40,134,S,V1,4006,4008,4009,0\n" +
         Section(4001, 20, 100, "R05", {0, 0, 4002}) + Section(4002, 30, 100, "R05", {4001, 0, 4003, 4004}) +
         Section(4003, 35, 100, "R05", {4002, 0, 4005}) + Section(4004, 35, 83, "002", {4002, 0, 4006}) +
         Section(4006, 38, 83, "R05", {4004, 0, 8001}) +
         Section(4005, 38, 100, "R05", {4003, 0, 4007, 4008}) +
         Section(4007, 45, 100, "R05", {4005, 0, 4010}) + Section(4008, 40, 117, "002", {4005, 0, 8001}) +
         Section(4009, 45, 117, "R05", {8001, 0, 4010}) + EndOfTrack({4007, 4009});
}

TEST(RouteSearch, ViaBelowTheLineWidensTheBandOfTheFirstPassAndLeavesThePath) {
  const auto world = Load(ViaBelowTheLine());
  const auto path = SearchRoute(world->layout, kTrainFrom1001, kEnd, 8001);
  ASSERT_TRUE(path);
  // Pass 1 keeps to the band (100..134): the branch at y 83 is not taken, the way at y 117 is.
  EXPECT_EQ(path->View(), Codes({1001, 4001, 4002, 4003, 4005, 4008, 4009, 4010, 4011, 5001}, 1));
  EXPECT_EQ(path->View().find("8001"), std::string_view::npos);

  const auto direct = SearchRoute(world->layout, kTrainFrom1001, kEnd);
  ASSERT_TRUE(direct);
  EXPECT_EQ(direct->View(), Codes({1001, 4001, 4002, 4003, 4005, 4007, 4010, 4011, 5001}, 1))
      << "without the via";
}

// Both legs of point 4002 lead to via point 8001 above the line: the branch 4004 at the via's
// height is taken while the via is still ahead, though the through leg would do by default. The
// point stands within 10 pixels in x of the end's walk-back, so the end's height does not make
// it level.
TEST(RouteSearch, AViaStillAheadDrawsTheWalkOntoTheLegAtItsHeight) {
  const auto world = Load(
      kSignalsAndTrack + " 8001,47,83,V,V1,4005,0,4009,0\n" + Section(4001, 20, 100, "R05", {0, 0, 4002}) +
      Section(4002, 75, 100, "R05", {4001, 0, 4003, 4004}) + Section(4003, 40, 100, "R05", {4002, 0, 4005}) +
      Section(4004, 40, 83, "R05", {4002, 0, 4005}) + Section(4005, 45, 83, "R05", {4003, 4004, 8001}) +
      Section(4009, 48, 83, "R05", {8001, 0, 4010}) + EndOfTrack({4009}));
  const auto path = SearchRoute(world->layout, kTrainFrom1001, kEnd, 8001);
  ASSERT_TRUE(path);
  EXPECT_EQ(path->View(), Codes({1001, 4001, 4002, 4004, 4005, 4009, 4010, 4011, 5001}, 1));
}

// The through leg of point 4002 ends dead; its branch climbs to point 4004 at y 83, whose
// upper leg (y 66, outside the band of the first pass) is the only way on.
std::string DetourAboveTheBand() {
  return kSignalsAndTrack + " 8001,50,66,S,V1,4007,0,4009,0\n" + Section(4001, 20, 100, "R05", {0, 0, 4002}) +
         Section(4002, 30, 100, "R05", {4001, 0, 4003, 4004}) + Section(4003, 40, 100, "R05", {4002}) +
         Section(4004, 40, 83, "002", {4002, 0, 4006, 4007}) + Section(4006, 45, 83, "R05", {4004}) +
         Section(4007, 45, 66, "R05", {4004, 0, 8001}) + Section(4009, 55, 66, "R05", {8001, 0, 4010}) +
         EndOfTrack({4009});
}

TEST(RouteSearch, SecondPassAcceptsCandidatesOnlyForTrainRoutesAndRoutesWithAVia) {
  const auto world = Load(DetourAboveTheBand());
  const std::string detour = Codes({4001, 4002, 4004, 4007, 4009, 4010, 4011, 5001}, 1);
  const struct {
    ElementCode start;
    ElementCode via;
    bool found;
    const char* why;
  } cases[] = {
      {kTrainFrom1001, 0, true, "a train route takes the upper leg in pass 2"},
      {kShuntFrom1001, 0, false, "a shunting route without via fails when pass 1 fails"},
      {kShuntFrom1001, 8001, true, "a shunting route steers up to its via"},
  };
  for (const auto& c : cases) {
    const auto path = SearchRoute(world->layout, c.start, kEnd, c.via);
    ASSERT_EQ(path.has_value(), c.found) << c.why;
    // The through leg 4003 is tried first and dropped again.
    if (c.found) {
      EXPECT_EQ(path->View(), "1001" + detour) << c.why;
    }
  }
}

// Three tracks one after the other from 1001: station track A1 (4003, main signal 1002 at its
// end), station track A2 (4005, shunting signal 2001 at its end) and boundary track CDEPO (4007).
const std::string kTracksInARow =
    " 1001,10,100,S,S--,AS1,3001,0,4001,0,0\n"
    " 1002,45,105,S,S--,AS2,5001,4003,4004,0,0\n"
    " 2001,65,105,S,A1,5002,4005,4006,0\n"
    " 5001,35,95,A1,1,,,\n"
    " 5002,55,95,A2,1,,,\n"
    " 7001,75,95,CDEPO\n" +
    Section(4001, 20, 100, "R05", {0, 0, 4002}) + Section(4002, 30, 100, "R05", {4001, 0, 4003, 5001}) +
    Section(4003, 40, 100, "R05", {4002, 0, 4004}) + Section(4004, 50, 100, "R05", {4003, 0, 4005, 5002}) +
    Section(4005, 60, 100, "R05", {4004, 0, 4006}) + Section(4006, 70, 100, "R05", {4005, 0, 4007, 7001}) +
    Section(4007, 80, 100, "R05", {4006, 0, 4008}) + Section(4008, 90, 100, "R05", {4007});

TEST(RouteSearch, RoutesEndOnTracksTheirKindMayUse) {
  const auto world = Load(kTracksInARow);
  const struct {
    ElementCode start, end;
    bool found;
    const char* why;
  } cases[] = {
      {kTrainFrom1001, 4003, true, "a train route into a track with a main signal at its end"},
      {kTrainFrom1001, 4005, false, "a train route never ends before a shunting signal"},
      {kTrainFrom1001, 4007, false, "nor on a boundary track"},
      {kShuntFrom1001, 4003, true, "a shunting route into the first track"},
      {kShuntFrom1001, 4005, false, "a shunting route does not run through a station track"},
      {kShuntFrom1001, 4007, false, "... nor on to a boundary track behind it"},
      {3001, 4007, true, "from shunting signal 2001 onto the boundary track with no signal at its end"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(SearchRoute(world->layout, c.start, c.end).has_value(), c.found) << c.why;
  EXPECT_EQ(SearchRoute(world->layout, kTrainFrom1001, 4003)->View(),
            Codes({1001, 4001, 4002, 4003, 5001}, 1));
  EXPECT_EQ(SearchRoute(world->layout, 3001, 4007)->View(), Codes({2001, 4006, 4007, 7001}, 1));
}

// A line of 4001 and `sections` more plain sections from 1001 to the one that holds the station
// track.
std::string LineOf(int sections) {
  std::string text = kSignalsAndTrack + Section(4001, 15, 100, "R01", {0, 0, 4101});
  for (int i = 1; i <= sections; ++i) {
    const int code = 4100 + i;
    text += Section(code, 20 + i, 100, "R01", {code - 1, 0, i == sections ? 4010 : code + 1});
  }
  return text + EndOfTrack({4100 + sections});
}

TEST(RouteSearch, PathsReachingTheLengthLimitAreNotFound) {
  // The codes are 1001, 4001, the sections, 4010 and the two it completes with: 4 characters each.
  const struct {
    int sections;
    bool found;
  } cases[] = {{34, true}, {35, true}, {36, false}};
  for (const auto& c : cases) {
    auto world = Load(LineOf(c.sections));
    const auto path = SearchRoute(world->layout, kTrainFrom1001, kEnd);
    ASSERT_EQ(path.has_value(), c.found) << c.sections << " sections";
    if (path) {
      EXPECT_TRUE(WithinRoutePathLimit(*path)) << path->Length();
    }
  }
  auto world = Load(LineOf(35));
  EXPECT_EQ(SearchRoute(world->layout, kTrainFrom1001, kEnd)->Length(), kRoutePathLimit)
      << "40 codes and the index";
}

TEST(RouteSearch, FindRouteFillsItsSlotAndEmptiesItWhenNothingIsFound) {
  auto world = Load(DetourAboveTheBand());
  RouteComposing& composing = world->routes.composing;
  EXPECT_TRUE(FindRoute(*world, kTrainFrom1001, kEnd, 3, 0));
  EXPECT_EQ(composing.PendingSegments[3].View().substr(0, 8), "10014001");
  EXPECT_FALSE(FindRoute(*world, kShuntFrom1001, kEnd, 3, 0));
  EXPECT_TRUE(composing.PendingSegments[3].Empty());
  EXPECT_FALSE(FindRoute(*world, 4001, kEnd, 2, 0)) << "a section starts no route";
}

// Main signals 1001 and 1003 of station A stand at one height facing right; 1003 guards
// station track 5002 halfway along a line too long for one search, which ends on block
// section 3002 of line track 6002.
std::string ParallelSignals(int firstHalf, int secondHalf) {
  std::string text =
      " 1001,10,100,S,S--,AS1,3001,0,4101,0,0\n"
      " 1003,200,100,S,S--,AS3,5002,4300,4301,0,0\n"
      " 1004,400,100,L,S--,AL9,4399,0,6002,3002,0\n"
      " 5002,190,95,A3,1,,,\n"
      " 3001,0,100,0,0,0,20,10,0,6001,0,0,0\n"
      " 6001,0,90,0,0,0,1,1,A1B,0\n"
      " 3002,420,100,0,0,0,20,10,0,6002,0,0,0\n"
      " 6002,420,90,0,0,0,2,2,A2C,0\n";
  for (int i = 1; i <= firstHalf; ++i) {
    const int code = 4100 + i;
    const bool last = i == firstHalf;
    text += Section(code, 10 + i, 100, "R01",
                    {i == 1 ? 0 : code - 1, 0, last ? 4300 : code + 1, last ? 5002 : 0});
  }
  text += Section(4300, 195, 100, "R10", {4100 + firstHalf, 0, 4301});
  for (int i = 1; i <= secondHalf; ++i) {
    const int code = 4300 + i;
    const bool last = i == secondHalf;
    text += Section(code, 200 + i, 100, "R01", {code - 1, 0, last ? 3002 : code + 1, last ? 6002 : 0});
  }
  return text;
}

TEST(RouteSearch, ParallelSignalsSplitATrainRouteIntoSegments) {
  auto world = Load(ParallelSignals(25, 25));
  RouteComposing& composing = world->routes.composing;
  ASSERT_FALSE(SearchRoute(world->layout, kTrainFrom1001, 3002)) << "too long for one search";
  composing.CommandLabel = "VL.CESTA AAA S1 A2C ";
  ASSERT_TRUE(FindRouteViaParallels(*world, kTrainFrom1001, 3002));
  EXPECT_EQ(composing.PendingSegments[1].View().substr(0, 4), "1001");
  EXPECT_EQ(CodeAt(composing.PendingSegments[1], CodeCount(composing.PendingSegments[1])), 5002);
  EXPECT_EQ(composing.PendingSegments[2].View().substr(0, 8), "10034301");
  EXPECT_EQ(CodeAt(composing.PendingSegments[2], CodeCount(composing.PendingSegments[2])), 6002);
  EXPECT_TRUE(composing.PendingSegments[3].Empty());
  EXPECT_EQ(composing.CommandLabel.View(), "VL.CESTA AAA S1 3 A2C ") << "the number of the signal passed";

  composing.CommandLabel = "VL.CESTA AAA S1 X~1 ";
  ASSERT_TRUE(FindRouteViaParallels(*world, kTrainFrom1001, 3002));
  EXPECT_EQ(composing.CommandLabel.View(), "VL.CESTA AAA S11 ") << "the marker and the three before it";

  EXPECT_FALSE(FindRouteViaParallels(*world, 1003, 3002)) << "the clicked signal is not the first";
  auto tooLong = Load(ParallelSignals(25, 45));
  EXPECT_FALSE(FindRouteViaParallels(*tooLong, kTrainFrom1001, 3002)) << "a segment not found";
  EXPECT_TRUE(tooLong->routes.composing.PendingSegments[1].Empty());
}

// The bundled area, loaded as a run loads it: every route its routes file expects is found
// and sound, and the via of the shunting neck is needed where its README says so.
class BundledRoutes : public ::testing::Test {
 protected:
  void SetUp() override {
    world->paths.areaDir = kArea;
    ASSERT_TRUE(LoadTopology(*world));
  }
  static inline const std::filesystem::path kArea = std::filesystem::path(VERNO_SOURCE_DIR) / "area" / "Q7";
  std::unique_ptr<World> world = std::make_unique<World>();
};

TEST_F(BundledRoutes, EveryExpectedRouteIsFoundAndSound) {
  const Result result = CheckRoutesFile(world->layout, kArea);
  for (const Fault& f : result.faults) ADD_FAILURE() << f.line << ": " << f.text;
  EXPECT_FALSE(FindRoutesFile(kArea).empty());
}

TEST_F(BundledRoutes, RoutesOfTheBundledArea) {
  const struct {
    const char* signal;
    const char* track;
    char kind;
    const char* via;
    bool found;
  } cases[] = {
      {"CS5", "C5", 'V', "", false},        // a signal does not lead back onto its own track
      {"CL5", "CVÝTAH", 'P', "", false},    // the neck needs its via from tracks 1, 2, 3 and 5
      {"CL5", "CVÝTAH", 'P', "VÝT", true},  //
      {"CL4", "CVÝTAH", 'P', "", true},     // ... but not from track 4
      {"CSe3", "C12", 'P', "", true},       // from the neck every track at its west end
      {"CSe4", "C10", 'P', "", true},       // and from the depot at its east end
  };
  for (const auto& c : cases) {
    ExpectedRoute expected{1, Utf8ToCp1250(c.signal), Utf8ToCp1250(c.track), Utf8ToCp1250(c.via), c.kind};
    std::string fault;
    const FoundRoute route = SearchExpected(world->layout, expected, fault);
    EXPECT_EQ(fault.empty(), c.found) << c.signal << " -> " << c.track << ": " << fault;
    if (c.found) {
      EXPECT_EQ(PathFault(world->layout, route), "") << c.signal;
      for (std::size_t i = 1; i <= CodeCount(route.path); ++i)
        EXPECT_NE(SplitCode(CodeAt(route.path, i)).kind, kViaPointKind) << c.signal << " code " << i;
    }
  }
}

// ---- Route proofs ----------------------------------------------------------------------------

TEST(RouteProof, ReadsTheRoutesFileLineByLine) {
  std::vector<ExpectedRoute> routes;
  const Result result = ParseExpectedRoutes(
      "# comment\n"
      "CL5,CVÝTAH,P,VÝT\r\n"
      "\n"
      "BS1, D B ,V\n"
      "A1S,A3\n"
      "A1S,A3,X\n"
      "A1S,A3,V,4K,more\n",
      routes);
  ASSERT_EQ(routes.size(), 2u);
  EXPECT_EQ(routes[0].line, 2u);
  EXPECT_EQ(routes[0].track, Utf8ToCp1250("CVÝTAH")) << "names are read into Windows-1250";
  EXPECT_EQ(routes[0].via, Utf8ToCp1250("VÝT"));
  EXPECT_EQ(routes[0].kind, 'P');
  EXPECT_EQ(routes[1].track, "D B") << "a blank inside a name stays";
  EXPECT_EQ(routes[1].via, "");
  std::vector<std::uint32_t> lines;
  for (const Fault& f : result.faults) lines.push_back(f.line);
  EXPECT_EQ(lines, (std::vector<std::uint32_t>{5, 6, 7}));
}

TEST(RouteProof, ReportsEveryExpectedRouteTheSearchDoesNotFind) {
  const auto world = Load(DetourAboveTheBand());
  std::vector<ExpectedRoute> expected;
  ASSERT_TRUE(ParseExpectedRoutes(
      "AS1,A1,V\nAS1,A1,P\nAS1,A1,P,V1\nAS9,A1,V\nAS1,A1B,V\nAS1,A1,V,V7\nAS1,B1,V\n", expected));
  std::vector<std::pair<std::uint32_t, std::string>> faults;
  for (const Fault& f : CheckRoutes(world->layout, expected).faults) faults.emplace_back(f.line, f.text);
  const std::vector<std::pair<std::uint32_t, std::string>> want = {
      {2, "P AS1 -> A1: not found by the route search"},
      {4, "V AS9 -> A1: no signal AS9 that starts a route of kind V"},
      {5, "V AS1 -> A1B: not found by the route search"},  // the line lies behind the signal
      {6, "V AS1 -> A1 via V7: no via point V7"},
      {7, "V AS1 -> B1: no track B1"},
  };
  EXPECT_EQ(faults, want);
}

TEST(RouteProof, APathMakesNoSenseWhenItPassesAnElementTwiceOrEndsOnAnotherTrack) {
  const auto world = Load(DetourAboveTheBand());
  const struct {
    std::string path;
    ElementCode end;
    const char* fault;
  } cases[] = {
      {Codes({1001, 4001, 4002, 4004, 4007, 4009, 4010, 4011, 5001}, 1), kEnd, ""},
      {Codes({1001, 4001, 4002, 4004, 4001, 4009, 4010, 4011, 5001}, 1), kEnd, "passes 4001 twice"},
      {Codes({1001, 4001, 4002, 4003, 4011, 6001}, 1), kEnd, "ends on A1B, not on the track of its end (A1)"},
      {Codes({1001, 4001, 4002, 4003, 5001}, 1), 4003, "ends on A1, not on the track of its end (0000)"},
  };
  for (const auto& c : cases) {
    const FoundRoute route{kTrainFrom1001, c.end, 0, RoutePath(c.path)};
    EXPECT_EQ(PathFault(world->layout, route), c.fault) << c.path;
  }
}

}  // namespace
}  // namespace verno

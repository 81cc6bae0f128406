/*
 * Tests the topology loader from text to finished layout: the records and their initial values,
 * the links made between them, the byte images of records, the error messages, and finding the
 * file in its folder. Most tests pass a text to Load, which fills a new World and keeps the result
 * and the line numbers beside it; the TopologyFolder tests write real files and go through
 * LoadTopology or LoadRunnableTopology. Records are numbered from 1, and an element code is the
 * kind times 1000 plus that number. Messages come in code page 1250 and are converted to UTF-8
 * before they are compared.
 */
#include "data/Topology.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "core/ByteImage.h"
#include "core/Cp1250.h"
#include "core/Files.h"
#include "data/TopologyScramble.h"
#include "world/World.h"

namespace verno {
namespace {

const std::filesystem::path kFixtureDir = std::filesystem::path(VERNO_SOURCE_DIR) / "tests/fixtures/topology";

// A fixture that cannot be read becomes an empty text. That loads without an error, so the trouble
// shows up as wrong counts and not as a failed load.
std::string Fixture() {
  return ReadWholeFile(kFixtureDir / "topoQ7.dat").value_or("");
}

// Keeps everything one load produced. layout() refers into the World owned here, so the reference
// is good only as long as this object lives; the World's address stays the same when a Loaded is
// moved.
struct Loaded {
  std::unique_ptr<World> world = std::make_unique<World>();
  TopologySource source;
  Result result;
  const LayoutState& layout() const { return world->layout; }
};

Loaded Load(std::string_view text) {
  Loaded l;
  // The name t.dat is not opened; it only comes back in the error messages.
  l.result = LoadTopologyText(*l.world, "t.dat", text, &l.source);
  return l;
}

// Byte images of every array, to compare two layouts whole.
template <class T>
void AppendImages(std::vector<std::uint8_t>& out, const LayoutArray<T>& a) {
  out.push_back(0xEE);  // keeps the arrays apart
  for (const T& r : a) {
    const auto image = ImageOf(r);
    out.insert(out.end(), image.begin(), image.end());
  }
}
// For arrays of strings this more specialised template is chosen over the one above, and each
// string is written through a ByteWriter instead of ImageOf.
template <std::size_t N>
void AppendImages(std::vector<std::uint8_t>& out, const LayoutArray<PString<N>>& a) {
  out.push_back(0xEE);
  for (const PString<N>& s : a) {
    ByteWriter w;
    w(s);
    out.insert(out.end(), w.Bytes().begin(), w.Bytes().end());
  }
}
// Joins the listed arrays and three counters into one byte string, so two layouts can be compared
// in a single check. The order is fixed but otherwise free, since both sides use it. An array that
// is not named here takes no part in the comparison, so a new one has to be added by hand. The
// counters contribute only their low byte.
std::vector<std::uint8_t> ImageOfLayout(const LayoutState& g) {
  std::vector<std::uint8_t> out;
  AppendImages(out, g.MainSignals), AppendImages(out, g.ShuntSignals), AppendImages(out, g.BlockSections);
  AppendImages(out, g.TrackSections), AppendImages(out, g.StationTracks), AppendImages(out, g.LineTracks);
  AppendImages(out, g.BoundaryTracks), AppendImages(out, g.ViaPoints), AppendImages(out, g.Stations);
  AppendImages(out, g.TickMarks), AppendImages(out, g.BoxMarks), AppendImages(out, g.BarMarks);
  AppendImages(out, g.RequestBoxes), AppendImages(out, g.Decorations), AppendImages(out, g.VehicleSpots);
  AppendImages(out, g.HelpLines), AppendImages(out, g.AuxPosts), AppendImages(out, g.Segments);
  AppendImages(out, g.MapLabels), AppendImages(out, g.Points), AppendImages(out, g.LegendLines);
  AppendImages(out, g.Labels), AppendImages(out, g.PointEnds), AppendImages(out, g.LevelCrossings);
  out.push_back(static_cast<std::uint8_t>(g.HelpLineCount));
  out.push_back(static_cast<std::uint8_t>(g.TrainSlotCount));
  out.push_back(static_cast<std::uint8_t>(g.LastShownStation));
  return out;
}

TEST(Topology, FixtureFillsEveryLineType) {
  const Loaded l = Load(Fixture());
  ASSERT_TRUE(l.result) << l.result.Message();
  const LayoutState& g = l.layout();
  // Rows carry a name because a failed count in a loop would otherwise not tell which array it
  // belongs to. Help lines appear twice: 2 are in use, while the array has room for 100.
  const struct {
    const char* name;
    std::size_t count, expected;
  } counts[] = {
      {"MainSignals", g.MainSignalCount(), 5},
      {"ShuntSignals", g.ShuntSignalCount(), 2},
      {"BlockSections", g.BlockSectionCount(), 2},
      {"TrackSections", g.TrackSectionCount(), 11},
      {"StationTracks", g.StationTrackCount(), 3},
      {"LineTracks", g.LineTrackCount(), 1},
      {"BoundaryTracks", g.BoundaryTrackCount(), 1},
      {"ViaPoints", g.ViaPointCount(), 1},
      {"Stations", g.StationCount(), 3},
      {"TickMarks", g.TickMarkCount(), 1},
      {"BoxMarks", g.BoxMarkCount(), 1},
      {"BarMarks", g.BarMarkCount(), 1},
      {"RequestBoxes", g.RequestBoxCount(), 1},
      {"Decorations", g.DecorationCount(), 1},
      {"VehicleSpots", g.VehicleSpots.Count(), 3},
      {"HelpLineCount", g.HelpLineCount, 2},
      {"HelpLines room", g.HelpLines.Count(), 100},
      {"AuxPosts", g.AuxPostCount(), 1},
      {"Segments", g.SegmentCount(), 3},
      {"MapLabels", g.MapLabelCount(), 1},
      {"Points", g.PointCount(), 1},
      {"LegendLines", g.LegendLineCount(), 1},
      {"Labels", g.LabelCount(), 1},
      {"PointEnds", g.PointEndCount(), 2},
      {"LevelCrossings", g.LevelCrossingCount(), 1},
  };
  for (const auto& c : counts) EXPECT_EQ(c.count, c.expected) << c.name;

  const MainSignal& as1 = g.MainSignals[1];
  EXPECT_EQ(as1.X, 140);
  // Comparing the whole mask also proves that no other flag is set, here for instance that AS1 is
  // not marked as facing left.
  EXPECT_EQ(as1.Flags, kSignalAlsoShunting | kSignalGantry | 15) << "S and k marks, ORed with field 11";
  EXPECT_EQ(as1.Name, "AS1");
  EXPECT_EQ(as1.Neighbours, (Neighbours4{{5001, 4001, 4009, 0}}));
  EXPECT_EQ(as1.Aspect, "00");
  EXPECT_EQ(as1.State, Colour::Stop);
  // A time that has not come yet starts as kNever and not as 0.
  EXPECT_EQ(as1.StateTime, kNever);
  EXPECT_EQ(g.MainSignals[2].Flags, kSignalPlate5 | 3) << "plate 5";
  EXPECT_EQ(g.MainSignals[3].Flags, kSignalFacesLeft | 63) << "faces left";

  EXPECT_EQ(g.ShuntSignals[1].Name, "BSeB1");
  EXPECT_EQ(g.ShuntSignals[1].Flags, kShuntMirrored);
  EXPECT_EQ(g.ShuntSignals[2].Name, "BSeX");
  EXPECT_EQ(g.ShuntSignals[2].Flags, kSignalFacesLeft | kShuntGround | kShuntMirrored)
      << "\"l\": left and ground signal";
  // The indication is the character '0', whose value is 48, not the number 0.
  EXPECT_EQ(g.ShuntSignals[2].Indication, '0');

  const BlockSection& b1 = g.BlockSections[1];
  EXPECT_EQ(b1.Flags, kBlockDrawnLong);
  EXPECT_EQ(b1.SegmentChain, 1);
  EXPECT_EQ(b1.SpeedLimit, 28);
  EXPECT_EQ(b1.Length, 20) << "~20";
  EXPECT_EQ(b1.Gradient, -3);
  EXPECT_EQ(b1.Neighbours, (Neighbours4{{6001, 1003, 0, 3002}}));
  // The letter counts as ten tens, so A0 gives 100; read as hexadecimal it would be 160.
  EXPECT_EQ(g.BlockSections[2].SpeedLimit, 100) << "A0";

  const TrackSection& t3 = g.TrackSections[3];
  EXPECT_EQ(t3.Shape, "003");
  EXPECT_EQ(t3.DrawLength1, 4);
  EXPECT_EQ(t3.Code, "A3");
  EXPECT_EQ(t3.EndLinkA, 1);
  EXPECT_EQ(t3.Length, 5);
  EXPECT_EQ(t3.Flags, 1);
  EXPECT_EQ(g.TrackSections[4].EndLinkB, 1) << "level crossing";

  const StationTrack& a1 = g.StationTracks[1];
  EXPECT_EQ(a1.Name, "A1");
  EXPECT_EQ(a1.PlatformFlags, kTrackHasPlatform | kTrackTrainsStop);
  EXPECT_EQ(a1.Marks, "ab");
  EXPECT_EQ(a1.Text1, "Kolej 1");
  // The layout holds its text in code page 1250; _cz brings the literal into the same form, as the
  // UTF-8 bytes of the source would not match.
  EXPECT_EQ(a1.Text2, "hlavní"_cz);
  // Unused fields of this kind start as blanks in their full width, not as empty strings, so a
  // check for emptiness would not recognise them.
  EXPECT_EQ(a1.ArrivalTime, "    ");
  EXPECT_EQ(a1.SpareLoco, "      ");

  const LineTrack& lt = g.LineTracks[1];
  EXPECT_EQ(lt.DrawFlags, kLineArrowRight);
  EXPECT_EQ(lt.ListOffsetX, -8);
  EXPECT_EQ(lt.FirstBlock, 1);
  EXPECT_EQ(lt.LastBlock, 2);
  EXPECT_EQ(lt.TrackCode, "A1B");
  EXPECT_EQ(lt.ListRows, 3);
  EXPECT_EQ(lt.LineFlags, kLineDirection) << "an arrow is drawn, so not kLineFree";

  EXPECT_EQ(g.BoundaryTracks[1].Name, "SOUSED");
  EXPECT_EQ(g.ViaPoints[1].Kind, 'V');
  EXPECT_EQ(g.ViaPoints[1].Name, "VB");

  const Station& a = g.Stations[1];
  EXPECT_EQ(a.ShortName, "LHO");
  EXPECT_EQ(a.StationFlags, kStationMarkV);
  EXPECT_EQ(a.Code, 123456);
  EXPECT_EQ(a.Number, 150);
  EXPECT_EQ(a.Platforms, "A01@02");
  EXPECT_EQ(a.Stack.Mode, 'Z');
  EXPECT_EQ(a.Stack.Entries[1].Label, "             ");
  EXPECT_EQ(g.Stations[2].StationFlags, kStationMarkX);
  EXPECT_EQ(g.Stations[3].StationFlags, kStationMarkAt);

  EXPECT_EQ(g.TickMarks[1].X, 150);
  EXPECT_EQ(g.BoxMarks[1].X, 160);
  EXPECT_EQ(g.BarMarks[1].X, 170);
  EXPECT_EQ(g.RequestBoxes[1].Flags, kRequestFacesLeft);
  EXPECT_EQ(g.RequestBoxes[1].Neighbour, 1);
  EXPECT_EQ(g.RequestBoxes[1].Requests[3], "     ");
  EXPECT_EQ(g.RequestBoxes[1].RequestIds[5], -1);
  EXPECT_EQ(g.Decorations[1].Kind, 's');
  EXPECT_EQ(g.Decorations[1].Size, 12);
  // These two are bare record numbers, 7 and 1, and not element codes such as 4007 and 7001.
  EXPECT_EQ(g.VehicleSpots[1].TrackSection, 7);
  EXPECT_EQ(g.VehicleSpots[1].BoundaryTrack, 1);
  EXPECT_EQ(g.VehicleSpots[2].Mark, "  ");
  EXPECT_EQ(g.HelpLines[1], "Nápověda k oblasti"_cz);
  // The last slot of the room for 100 lines exists and is empty, although only 2 lines were read.
  EXPECT_EQ(g.HelpLines[100], "");
  EXPECT_EQ(g.Segments[2].Next, 3);
  EXPECT_EQ(g.MapLabels[1].Title, "TRAT A-B");
  EXPECT_EQ(g.Points[1].Name, "A3/4") << "| becomes /";
  EXPECT_EQ(g.Points[1].EndB, -2);
  EXPECT_EQ(g.Points[1].Position, kPointPlus);
  EXPECT_EQ(g.LegendLines[1], "Legenda: zelená je volno"_cz);
  EXPECT_EQ(g.Labels[1].Text, "Trať Lhota - Bor"_cz) << "the scrambled line";
  EXPECT_EQ(g.PointEnds[2].EndType, 2);
  EXPECT_EQ(g.LevelCrossings[1].ClosingTime, 30);
  EXPECT_EQ(g.LevelCrossings[1].CrossingType, kCrossingTwoCrosses);
  EXPECT_EQ(g.LevelCrossings[1].Name, "P1");
}

// Loaded records, seen as the byte images a saved state stores: file fields and the
// loader's initial values each in their place.
TEST(Topology, LoadedImagesHoldEveryValueInItsPlace) {
  const Loaded l = Load(Fixture());
  ASSERT_TRUE(l.result) << l.result.Message();
  const LayoutState& g = l.layout();
  // Puts a number together from width bytes, lowest first: 0x71 0x17 at offset 4 gives 0x1771,
  // which is 6001. The sign is not extended, so a stored -3 is expected as 0xFD and a four-byte -1
  // as 0xFFFFFFFF. at() throws when an offset lies beyond the image instead of reading past it.
  const auto value = [](const std::vector<std::uint8_t>& image, std::size_t offset, std::size_t width) {
    std::int64_t v = 0;
    for (std::size_t i = 0; i < width; ++i) v |= std::int64_t{image.at(offset + i)} << (8 * i);
    return v;
  };
  // A string is stored as a length byte followed by its characters: for "AL" at offset 14, byte 14
  // holds 2 and the letters are bytes 15 and 16.
  const auto text = [](const std::vector<std::uint8_t>& image, std::size_t offset) {
    return std::string(image.begin() + static_cast<std::ptrdiff_t>(offset) + 1,
                       image.begin() + static_cast<std::ptrdiff_t>(offset) + 1 + image.at(offset));
  };
  const auto ms = ImageOf(g.MainSignals[3]), ss = ImageOf(g.ShuntSignals[2]),
             bs = ImageOf(g.BlockSections[1]), ts = ImageOf(g.TrackSections[4]),
             lt = ImageOf(g.LineTracks[1]), st = ImageOf(g.Stations[1]), rb = ImageOf(g.RequestBoxes[1]),
             ap = ImageOf(g.AuxPosts[1]), pt = ImageOf(g.Points[1]), lc = ImageOf(g.LevelCrossings[1]);
  // The offsets are written as plain numbers on purpose of the check: a field that is moved,
  // widened or dropped in a record shifts what follows it and fails here, although the loader
  // would still fill the record correctly. Slots of two bytes start at 0 in a signal, so slot 3 is
  // at (3 - 1) * 2 = 4.
  const struct {
    const char* what;
    std::int64_t actual, expected;
  } numbers[] = {
      {"MainSignal Neighbours[3]", value(ms, 4, 2), 6001},
      {"MainSignal Flags", value(ms, 12, 2), kSignalFacesLeft | 63},
      {"MainSignal RouteLink", value(ms, 23, 4), 0},
      {"MainSignal State", value(ms, 32, 2), Colour::Stop},
      {"MainSignal StateTime", value(ms, 38, 4), kNever},
      {"ShuntSignal Indication", value(ss, 31, 1), '0'},
      {"ShuntSignal State", value(ss, 32, 2), Colour::Stop},
      {"ShuntSignal StateTime", value(ss, 36, 4), kNever},
      {"BlockSection SpeedLimit", value(bs, 30, 1), 28},
      {"BlockSection Length", value(bs, 31, 4), 20},
      {"BlockSection State", value(bs, 35, 1), Colour::FreeTrack},
      {"BlockSection Gradient", value(bs, 36, 1), 0xFD},
      {"BlockSection StateTime", value(bs, 41, 4), kNever},
      {"TrackSection Length", value(ts, 16, 1), 8},
      {"TrackSection State", value(ts, 17, 1), Colour::FreeTrack},
      {"TrackSection Flags", value(ts, 26, 2), 4},
      {"TrackSection EndLinkB", value(ts, 32, 4), 1},
      {"LineTrack ListOffsetX", value(lt, 36, 1), 0xF8},
      {"LineTrack ListRows", value(lt, 37, 1), 3},
      {"LineTrack LastBlock", value(lt, 39, 1), 2},
      {"LineTrack LineFlags", value(lt, 40, 1), kLineDirection},
      {"Station Number", value(st, 4, 4), 150},
      {"Station LinkedStation", value(st, 8, 1), 'C'},
      {"Station ReleaseDue[3]", value(st, 3597, 4), kNever},
      {"Station Spare1", value(st, 3601, 4), 10},
      {"Station StationFlags", value(st, 3615, 1), kStationMarkV},
      {"Station Mode", value(st, 3633, 1), 'Z'},
      {"Station Code", value(st, 3635, 4), 123456},
      {"RequestBox Line", value(rb, 7, 2), 1},
      {"RequestBox RequestTime", value(rb, 864, 4), kNever},
      {"RequestBox Answer", value(rb, 868, 4), 0xFFFFFFFF},
      {"AuxPost Time2", value(ap, 12, 4), kNever},
      {"AuxPost Neighbour1", value(ap, 142, 2), 5003},
      {"AuxPost Neighbour2", value(ap, 144, 2), 6},
      {"Point Position", value(pt, 8, 1), kPointPlus},
      {"Point MoveTime", value(pt, 9, 4), kNever},
      {"LevelCrossing ClosingTime", value(lc, 6, 2), 30},
      {"LevelCrossing CrossingType", value(lc, 12, 2), kCrossingTwoCrosses},
      {"LevelCrossing StateTime", value(lc, 14, 4), kNever},
  };
  for (const auto& n : numbers) EXPECT_EQ(n.actual, n.expected) << n.what;
  const struct {
    const char* what;
    std::string actual, expected;
  } texts[] = {
      {"MainSignal Name", text(ms, 14), "AL"},
      {"MainSignal Aspect", text(ms, 29), "00"},
      {"ShuntSignal Name", text(ss, 14), "BSeX"},
      {"TrackSection Shape", text(ts, 12), "D04"},
      {"TrackSection Code", text(ts, 18), "A4"},
      {"LineTrack TrackCode", text(lt, 48), "A1B"},
      {"LineTrack ClearTime", text(lt, 73), "      "},
      {"Station ShortName", text(st, 3611), "LHO"},
      {"Station Platforms", text(st, 3616), "A01@02"},
      {"Station label 1", text(st, 3429), "             "},
      {"RequestBox Requests[1]", text(rb, 9), "     "},
      {"AuxPost Name", text(ap, 16), "ZST"},
      {"AuxPost Mark", text(ap, 25), "  "},
      {"AuxPost Text", text(ap, 28), "1005 ZST u B1"},
      {"Point Name", text(pt, 13), "A3/4"},
      {"LevelCrossing Name", text(lc, 18), "P1"},
  };
  for (const auto& t : texts) EXPECT_EQ(t.actual, t.expected) << t.what;
}

TEST(Topology, LinksSignalsToTheirTracksAndStationsToTheirParts) {
  const Loaded l = Load(Fixture());
  ASSERT_TRUE(l.result) << l.result.Message();
  const LayoutState& g = l.layout();
  // AS1 faces right: the track behind it gets it in slot 4 and the section beside in slot 2.
  EXPECT_EQ(g.StationTracks[1].Neighbours, (Neighbours4{{0, 4001, 0, 1001}}));
  // The speed is in whole metres per second with the fraction dropped: 80 / 3.6 = 22.2 gives 22,
  // and 40 / 3.6 = 11.1 gives 11.
  EXPECT_EQ(g.StationTracks[1].ExitSpeed, 22) << "section 4001 has class 80 km/h";
  EXPECT_EQ(g.StationTracks[2].ExitSpeed, 11) << "no class: 40 km/h";
  // B1: BL1 faces left (slot 1), the shunting signal 2001 faces right (slot 4).
  EXPECT_EQ(g.StationTracks[3].Neighbours, (Neighbours4{{1005, 4006, 0, 2001}}));
  EXPECT_EQ(g.StationTracks[3].ExitSpeed, 33);
  // Both ends come from signals, the one facing left in slot 1 and the one facing right in slot 4.
  // Slot 2 stays 0 here, unlike on the station and boundary tracks.
  EXPECT_EQ(g.LineTracks[1].Neighbours, (Neighbours4{{1003, 0, 0, 1004}}));
  EXPECT_EQ(g.BoundaryTracks[1].Neighbours, (Neighbours4{{2002, 4008, 0, 0}}));

  // C is "@A": every other station named like A (that is A) gets the letter C.
  EXPECT_EQ(g.Stations[1].LinkedStation, 'C');
  EXPECT_EQ(g.Stations[2].LinkedStation, ' ');
  EXPECT_EQ(g.Stations[3].LinkedStation, ' ');
  EXPECT_EQ(g.LastShownStation, 'B') << "C has no position and is part of A";
  EXPECT_EQ(g.TrainSlotCount, 3 + 2);

  const AuxPost& post = g.AuxPosts[1];
  // The number that opens the text, 1005, is the code of signal BL1, and the neighbours below are
  // taken from that signal.
  EXPECT_EQ(post.Text, "1005 ZST u B1");
  EXPECT_EQ(post.Neighbour1, 5003) << "BL1 faces left: slot 3";
  EXPECT_EQ(post.Neighbour2, 6) << "slot 4 mod 1000";
  EXPECT_EQ(post.SpotNumber, 1);
}

TEST(Topology, AuxPostTakesTheNeighbourPairOfTheSignalItsTextNames) {
  // The K lines set how many @ records there may be, so three are needed for @001 to @003. A
  // second @001 line continues the text of the first, and commas inside the text are dropped,
  // which makes "2001x1001".
  const Loaded l = Load(
      " 2001,1,1,l,Ab,0,0,7001,4005\n"
      " 1001,1,1,S,xxx,AS1,5001,4002,0,0\n"
      " K001,1,1\n K002,1,1\n K003,1,1\n"
      " @001,2001,x\n @001,1001\n"
      " @002,1009 no such signal\n"
      " @003,1001 one,two\n");
  ASSERT_TRUE(l.result) << l.result.Message();
  const LayoutState& g = l.layout();
  EXPECT_EQ(g.AuxPosts[1].Text, "2001x1001");
  // 2001 has 7001 in slot 3 and 4005 in slot 4. The joined text also contains 1001, but the pair
  // stays that of 2001, or this would be 5001.
  EXPECT_EQ(g.AuxPosts[1].Neighbour1, 7001) << "the shunting signal faces left: slot 3";
  EXPECT_EQ(g.AuxPosts[1].Neighbour2, 5) << "slot 4 mod 1000, taken once";
  // An unknown signal is no error; the post simply keeps zeros.
  EXPECT_EQ(g.AuxPosts[2].Neighbour1, 0);
  EXPECT_EQ(g.AuxPosts[2].Neighbour2, 0);
  EXPECT_EQ(g.AuxPosts[3].Text, "1001 onetwo");
  // 1001 faces right, so its slots 1 and 2 are used: 5001 stays a full code, and 4002 is reduced
  // to 2.
  EXPECT_EQ(g.AuxPosts[3].Neighbour1, 5001);
  EXPECT_EQ(g.AuxPosts[3].Neighbour2, 2);
}

TEST(Topology, StationPartLinksEveryStationOfTheNamedShortName) {
  // Station 4 is D and names A, whose short name is KRA. Stations 1 and 3 carry that name and get
  // the letter D. The trailing v of KRAv is a mark, so D has the same short name and must be left
  // out on its own account. E names Q, which does not exist, and the load goes on without linking
  // anything.
  const Loaded l = Load(
      " 9001,1,1,KRA,0,0,A01\n"
      " 9002,2,2,BOR,0,0,B01\n"
      " 9003,3,3,KRA,0,0,C01\n"
      " 9004,4,4,KRAv,0,0,@A\n"
      " 9005,0,0,XYZ,0,0,@Q\n");
  ASSERT_TRUE(l.result) << l.result.Message();
  const LayoutState& g = l.layout();
  EXPECT_EQ(g.Stations[1].LinkedStation, 'D');
  EXPECT_EQ(g.Stations[2].LinkedStation, ' ');
  EXPECT_EQ(g.Stations[3].LinkedStation, 'D');
  EXPECT_EQ(g.Stations[4].LinkedStation, ' ') << "not the part itself";
  // D has a position but is a part of another station, and that alone keeps it from being the last
  // one shown.
  EXPECT_EQ(g.LastShownStation, 'C');
}

TEST(Topology, AScrambledFileGivesTheSameLayoutAsThePlainOne) {
  // The fixture has a scrambled line among plain ones, so it is unscrambled first to get a text
  // that is plain throughout.
  const std::string plain = UnscrambleTopologyText(Fixture());
  const std::string scrambled = ScrambleTopologyText(plain);
  // Without this the test could end up comparing a text with itself.
  ASSERT_NE(plain, scrambled);
  const Loaded a = Load(plain), b = Load(scrambled);
  ASSERT_TRUE(a.result) << a.result.Message();
  ASSERT_TRUE(b.result) << b.result.Message();
  EXPECT_EQ(ImageOfLayout(a.layout()), ImageOfLayout(b.layout()));
  EXPECT_EQ(a.layout().Labels[1].Text, "Trať Lhota - Bor"_cz);
}

TEST(Topology, FieldFormsAndShortLines) {
  // The fields cover a leading ~, surrounding blanks and the letter form of a number. Both lines
  // stop early, and fields that are not there read as 0 or as an empty text.
  const Loaded l = Load(" 3001,~12, 7 ,0,0,0,A0\n 4001,1,2\n");
  ASSERT_TRUE(l.result) << l.result.Message();
  const BlockSection& b = l.layout().BlockSections[1];
  EXPECT_EQ(b.X, 12) << "~12";
  EXPECT_EQ(b.Y, 7) << "\" 7 \"";
  EXPECT_EQ(b.SpeedLimit, 100) << "A0";
  EXPECT_EQ(b.Length, 0) << "missing fields read as 0";
  EXPECT_EQ(l.layout().TrackSections[1].Shape, "");
}

TEST(Topology, AnAbsentTypeGivesAnEmptyArrayAndLeavesTheOthers) {
  const std::string fixture = Fixture();
  std::string withoutCrossings;
  // Rebuilds the fixture without its X lines and keeps each line end as it was. Dropping plain
  // lines does not disturb the scrambled one, because the key advances over scrambled lines only.
  for (const TextLine& line : SplitTopologyLines(fixture)) {
    if (line.text.substr(0, 2) == " X") continue;
    withoutCrossings.append(line.text).append(line.ending);
  }
  const Loaded full = Load(fixture), part = Load(withoutCrossings);
  ASSERT_TRUE(part.result) << part.result.Message();
  EXPECT_EQ(part.layout().LevelCrossingCount(), 0);
  EXPECT_EQ(part.layout().TrackSectionCount(), full.layout().TrackSectionCount());
  EXPECT_EQ(part.layout().PointEndCount(), full.layout().PointEndCount());

  const Loaded empty = Load("");
  ASSERT_TRUE(empty.result);
  EXPECT_EQ(empty.layout().MainSignalCount(), 0);
  EXPECT_EQ(empty.layout().HelpLines.Count(), 0) << "room for help lines only when there is one";
  // There are 3 vehicle spots whatever the file contains, which is also why the index range in the
  // message for G004 is 1..3.
  EXPECT_EQ(empty.layout().VehicleSpots.Count(), 3);
  // '@' is the character just before 'A', so a range from 'A' up to it contains no station.
  EXPECT_EQ(empty.layout().LastShownStation, '@');
}

TEST(Topology, LinesOfOtherTypesAreSkipped) {
  const Loaded l = Load("\n x\n ;1001,1,1,L,xxx\n P001,1\n Q999,1\n 0001\n/\n T001,5,6,ok\n");
  ASSERT_TRUE(l.result) << l.result.Message();
  EXPECT_EQ(l.layout().LabelCount(), 1);
  EXPECT_EQ(l.source.LineOf('T', 1), 8u);
}

TEST(Topology, ReadsTheAreaLocomotivesAndTheOverviewMap) {
  const Loaded l = Load(
      " Z001,Z1,7002,4196\n Z002,Z3,7003,4197\n O001,L,3,478,28,790,30\n"
      " O002,T,14,500,40,BĚLOKAMEN\n"_cz);
  ASSERT_TRUE(l.result) << l.result.Message();
  ASSERT_EQ(l.layout().AreaLocoCount(), 2);
  EXPECT_EQ(l.layout().AreaLocos[2].Name, "Z3");
  // Locomotive records keep the full element codes, 7003 and 4197, where vehicle spots hold bare
  // record numbers.
  EXPECT_EQ(l.layout().AreaLocos[2].BoundaryTrack, 7003);
  EXPECT_EQ(l.layout().AreaLocos[2].Section, 4197);
  ASSERT_EQ(l.layout().OverviewItemCount(), 2);
  const OverviewItem& line = l.layout().OverviewItems[1];
  EXPECT_EQ(line.Kind, 'L');
  EXPECT_EQ(line.Colour, 3);
  EXPECT_EQ(std::vector<int>({line.X1, line.Y1, line.X2, line.Y2}), (std::vector<int>{478, 28, 790, 30}));
  EXPECT_EQ(l.layout().OverviewItems[2].Text, "BĚLOKAMEN"_cz);
}

TEST(Topology, StationRulesNameTheirStations) {
  // Each letter of the last field names one station, and an empty field is accepted. Only station
  // A exists in this text, so K and N are taken without a record of their own.
  const Loaded l = Load(" 9001,1,1,AAA,1,1,A\n Y001,ROZJEZD,KN\n Y002,ROZJEZD,\n");
  ASSERT_TRUE(l.result) << l.result.Message();
  ASSERT_EQ(l.layout().StationRuleCount(), 2);
  EXPECT_EQ(l.layout().StationRules[1].Rule, StationRule::SlowStart);
  EXPECT_EQ(l.layout().StationRules[1].Stations, "KN");
  EXPECT_TRUE(l.layout().StationRules[2].Stations.Empty());
  EXPECT_TRUE(StationRuleHolds(l.layout(), StationRule::SlowStart, 'N'));
  EXPECT_FALSE(StationRuleHolds(l.layout(), StationRule::SlowStart, 'A'));
  // The temporary Loaded lives until the end of the whole expression, so the reference from
  // layout() is still good during the call.
  EXPECT_FALSE(StationRuleHolds(Load("").layout(), StationRule::SlowStart, 'K')) << "no Y line: no station";
}

TEST(Topology, RecordsTheLinesOfRecordsAndTheirRepeats) {
  const Loaded l = Load(" T001,1,1,first\n T002,2,2,x\n T001,3,3,second\n");
  ASSERT_TRUE(l.result) << l.result.Message();
  EXPECT_EQ(l.layout().Labels[1].Text, "second");
  // A repeated record takes its content and its line number from the last line; the earlier line
  // survives only in duplicates.
  EXPECT_EQ(l.source.LineOf('T', 1), 3u);
  ASSERT_EQ(l.source.duplicates.size(), 1u);
  EXPECT_EQ(l.source.duplicates[0].firstLine, 1u);
  EXPECT_EQ(l.source.duplicates[0].line, 3u);
}

TEST(Topology, BrokenLinesStopTheLoadWithTheirMessage) {
  const std::string sevenLegendLines = " S001,a\n S002,b\n S003,c\n S004,d\n S005,e\n S006,f\n S007,g\n";
  const struct {
    std::string text;
    std::string message;
  } cases[] = {
      {" 1001,1,1,L,Sx,AS1", "řádek 1, pole 5 (Flags): text \"Sx\" má méně než 3 znaky"},
      {" ; comment\n 3001,1,1,0,0,0,300", "řádek 2, pole 7 (SpeedLimit): hodnota 300 je mimo rozsah 0..255"},
      {" 3001,1,1,0,0,0,1,1,200", "řádek 1, pole 9 (Gradient): hodnota 200 je mimo rozsah -128..127"},
      {" 4001,70000,1", "řádek 1, pole 2 (X): hodnota 70000 je mimo rozsah 0..65535"},
      {" 4001,-1,1", "řádek 1, pole 2 (X): hodnota -1 je mimo rozsah 0..65535"},
      {" 4001,99999999999999999999",
       "řádek 1, pole 2 (X): číslo 99999999999999999999 je mimo rozsah 0..65535"},
      {" 4001,1,1,D05,0,0,0,A1,0,12345",
       "řádek 1, pole 10 (Neighbours): kód prvku 12345 je neznámého druhu 12 (druhy 1..9)"},
      {" 8001,1,1,V,x,999", "řádek 1, pole 6 (Neighbours): kód prvku 999 je neznámého druhu 0 (druhy 1..9)"},
      {" 4001,1,1,D05,0,0,0,A1,0,0,0,0,3000000000",
       "řádek 1, pole 13 (EndLinkA): hodnota 3000000000 je mimo rozsah -2147483648..2147483647"},
      {" 6001,1,1,0,0,0,0,0,A1B,2560", "řádek 1, pole 10 (ListRows): hodnota 2560 je mimo rozsah 0..2559"},
      {" 9001,1,1,KRA,99999999999,0,A",
       "řádek 1, pole 5 (Code): hodnota 99999999999 je mimo rozsah "
       "-2147483648..2147483647"},
      {" G001,1,1,1,-5", "řádek 1, pole 5 (TrackSection): hodnota -5 je mimo rozsah 0..2147483647"},
      {" 1002,1,1,L,xxx,A", "řádek 1, pole 1 (index): index 2 je mimo rozsah 1..1 (počet řádků typu 1)"},
      {" T000,1,1,x", "řádek 1, pole 1 (index): index 0 je mimo rozsah 1..1 (počet řádků typu T)"},
      {" G004,1,1", "řádek 1, pole 1 (index): index 4 je mimo rozsah 1..3"},
      {" K001,1,1\n @002,x", "řádek 2, pole 1 (index): index 2 je mimo rozsah 1..1 (počet řádků typu K)"},
      {" @001,1001", "řádek 1, pole 1 (index): index 1 neexistuje, soubor nemá řádky typu K"},
      {sevenLegendLines, "řádek 7, pole 1 (index): řádků typu S je víc než 6"},
      {" Z001,,7002,4196", "řádek 1, pole 2 (Name): chybí jméno lokomotivy"},
      {" Z001,Z1,4196,7002", "řádek 1, pole 3 (BoundaryTrack): kód 4196 není prvek druhu 7 (7001..7999)"},
      {" Z001,Z1,7002,0", "řádek 1, pole 4 (Section): kód 0 není prvek druhu 4 (4001..4999)"},
      {" O001,X,3,1,1,2,2", "řádek 1, pole 2 (Kind): druh musí být L, B nebo T"},
      {" Y001,ROZJEZDY,K", "řádek 1, pole 2 (Rule): neznámé pravidlo \"ROZJEZDY\""},
      {" Y001,ROZJEZD,Kn", "řádek 1, pole 3 (Stations): stanice se píší písmeny A..Z"},
      {" Y001,ROZJEZD,KNK", "řádek 1, pole 3 (Stations): stanice K je uvedena dvakrát"},
      {" O001,B,22,1,1,2,2", "řádek 1, pole 3 (Colour): hodnota 22 je mimo rozsah 0..21"},
      {" O001,L,3,1,600,2,2", "řádek 1, pole 5 (Y1): hodnota 600 je mimo rozsah 0..599"},
      {" 5001,1,1,A1\n" + ScrambleTopologyText(" 3001,1,1,0,0,0,256"),
       "řádek 2, pole 7 (SpeedLimit): hodnota 256 je mimo rozsah 0..255"},
  };
  for (const auto& c : cases) {
    const Loaded l = Load(c.text);
    EXPECT_FALSE(l.result) << c.text;
    EXPECT_EQ(Cp1250ToUtf8(l.result.Message()), "Chyba v souboru t.dat, " + c.message) << c.text;
    // The counts are added up, so one check covers every array the cases could have begun to fill
    // with these kinds of records.
    EXPECT_EQ(l.layout().MainSignalCount() + l.layout().BlockSectionCount() + l.layout().TrackSectionCount() +
                  l.layout().StationTrackCount() + l.layout().LegendLineCount() + l.layout().AuxPostCount(),
              0)
        << "a failed load leaves no layout behind";
    EXPECT_TRUE(l.source.Empty());
  }
}

// Gives each test an empty folder of its own, named after the test so that different tests do not
// share files. SetUp removes the folder before creating it, since a run that was broken off may
// have left one behind. TearDown also runs when an ASSERT has ended the test early.
class TopologyFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("verno-topology-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  // Binary mode keeps line ends as given, and writing to an existing name replaces its content.
  // The stream closes within the statement, so the file can be read right after the call.
  void Write(const std::string& name, std::string_view text) {
    std::ofstream(dir_ / name, std::ios::binary) << text;
  }
  std::filesystem::path dir_;
};

TEST_F(TopologyFolder, FindsTheFileWhateverTheCaseOfItsName) {
  Write("TOPOQ7.DAT", " T001,1,1,upper\n");
  auto world = std::make_unique<World>();
  world->paths.areaDir = dir_;
  const Result r = LoadTopology(*world);
  ASSERT_TRUE(r) << r.Message();
  EXPECT_EQ(world->layout.Labels[1].Text, "upper");

  Write("topoQ7.dat", " T001,1,1,exact\n");
  // This loads over a layout that is already filled, without FreeTopology in between; the new
  // label must replace the old one.
  ASSERT_TRUE(LoadTopology(*world));
  EXPECT_EQ(world->layout.Labels[1].Text, "exact") << "the exact spelling wins over another";

  FreeTopology(*world);
  EXPECT_EQ(world->layout.LabelCount(), 0);
}

TEST_F(TopologyFolder, AMissingFileIsReportedWithItsFolder) {
  std::filesystem::create_directories(dir_ / "topoq7.dat");  // a folder is not the file
  auto world = std::make_unique<World>();
  world->paths.areaDir = dir_;
  const Result r = LoadTopology(*world);
  EXPECT_FALSE(r);
  EXPECT_EQ(Cp1250ToUtf8(r.Message()), "Soubor topoQ7.dat ve složce " + dir_.string() + " chybí");
}

TEST_F(TopologyFolder, ErrorsNameThePathOfTheFile) {
  Write("topoQ7.dat", " X001,1,1,P,0,70000\n");
  auto world = std::make_unique<World>();
  world->paths.areaDir = dir_;
  // The message carries the full path here, because the loader opened the file itself, where Load
  // passes just a name.
  const Result r = LoadTopology(*world);
  EXPECT_EQ(Cp1250ToUtf8(r.Message()),
            "Chyba v souboru " + (dir_ / "topoQ7.dat").string() +
                ", řádek 1, pole 6 (ClosingTime): hodnota 70000 je mimo rozsah 0..65535");
}

// What the run and areatool render refuse besides the loader's own faults; the layout is then
// left empty.
TEST_F(TopologyFolder, TheRunRefusesAnEmptyOrIncompleteTopology) {
  const struct {
    const char* what;
    const char* text;
    const char* message;  // after "Soubor <path> "; empty when the run takes it
  } cases[] = {
      {"nothing at all", "", "neobsahuje žádný prvek kolejiště"},
      {"comments and labels only", " ; a comment\n T001,1,1,label\n", "neobsahuje žádný prvek kolejiště"},
      {"a neighbour the file lacks, twice",
       " 4001,1,1,D05,0,0,0,A1,0,0,0,0\n 4002,1,1,D05,0,0,0,A2,0,0,4007,0\n V001,9,1\n",
       "není úplný: řádek 2 odkazuje na prvek, který v souboru není (takových odkazů: 2, vypíše je areatool "
       "check)"},
      // Links not walked back are the author's concern (areatool check), not the run's.
      {"complete", " 4001,1,1,D05,0,0,0,A1,0,0,4002,0\n 4002,1,1,D05,0,0,0,A2,0,0,0,0\n", ""},
  };
  // One World serves all cases, so each starts with whatever the loader left from the case before.
  auto world = std::make_unique<World>();
  world->paths.areaDir = dir_;
  for (const auto& c : cases) {
    Write("topoQ7.dat", c.text);
    const Result r = LoadRunnableTopology(*world);
    const std::string expected =
        *c.message ? "Soubor " + (dir_ / "topoQ7.dat").string() + " " + c.message : std::string();
    EXPECT_EQ(Cp1250ToUtf8(r.Message()), expected) << c.what;
    // The file with the missing neighbour has two valid sections, so finding 0 proves that the
    // layout is emptied on refusal and not just left unfilled.
    EXPECT_EQ(world->layout.TrackSectionCount(), *c.message ? 0 : 2) << c.what;
    EXPECT_TRUE(LoadTopology(*world)) << c.what << ": the loader itself takes it, for areatool check";
  }
}

}  // namespace
}  // namespace verno

/*
 * Tests the check of the timetable and of the locomotive schedule against a small layout built in
 * memory, and then the command-line tool on real files. The helpers turn each fault into one text
 * of line number and message, so a test compares the whole list and an extra fault fails it as
 * surely as a missing one. Each faulty input starts from a good record or entry and spoils one
 * thing. The schedule is checked together with a timetable, because its entries refer to trains by
 * number.
 */
#include "timetable/TimetableCheck.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "TimetableRecords.h"
#include "core/Cp1250.h"
#include "tools/areatool/Commands.h"
#include "world/World.h"

namespace verno {
namespace {

using testing::File;
using testing::Rec;

// Entry points A ("S", block section 1) and E ("L", block section 2), stations B, C, D;
// main signal 1001 guards station track 5001 beside section 4001, 1002 stands on the open
// line; shunting signal 2001 (facing left) guards boundary track 7001.
class TimetableCheckTest : public ::testing::Test {
 protected:
  // Stations are numbered by letter, A as 1 to E as 5. In a four-digit code the first digit is the
  // kind and the rest the index, so 5001 is station track 1. What a good case refers to must be
  // allocated here: one request box makes box 1 valid and box 3 a fault.
  void SetUp() override {
    LayoutState& g = world->layout;
    g.Stations.Allocate(5);
    g.Stations[1].Platforms = "S001";
    g.Stations[2].Platforms = "A01@02";
    g.Stations[5].Platforms = "L002";
    g.BlockSections.Allocate(2);
    g.TrackSections.Allocate(2);
    g.StationTracks.Allocate(1);
    g.BoundaryTracks.Allocate(1);
    g.RequestBoxes.Allocate(1);
    g.MainSignals.Allocate(2);
    g.MainSignals[1].Neighbours = {{5001, 4001, 4002, 0}};
    // Neither a station track nor a boundary track is among these neighbours, which is what the
    // "signal on the line" case relies on.
    g.MainSignals[2].Neighbours = {{3001, 0, 4001, 0}};
    g.ShuntSignals.Allocate(1);
    g.ShuntSignals[1].Flags = kSignalFacesLeft;
    // The boundary track is in the third place, on the side the left-facing signal guards.
    g.ShuntSignals[1].Neighbours = {{4002, 0, 7001, 4002}};
  }

  std::vector<std::string> Timetable(const std::string& bytes) {
    std::vector<std::string> lines;
    for (const Fault& p : CheckTimetableText(world->layout, "GVD_Q7.DAT", bytes).faults)
      lines.push_back(std::to_string(p.line) + ": " + p.text);
    return lines;
  }
  std::vector<std::string> Schedule(const std::string& text, const std::string& timetable) {
    std::vector<std::string> lines;
    for (const Fault& p : CheckLocoScheduleText(world->layout, "HDKVQ7.TXT", text, timetable).faults)
      lines.push_back(std::to_string(p.line) + ": " + p.text);
    return lines;
  }

  std::unique_ptr<World> world = std::make_unique<World>();
};

// A record without faults under this layout: it enters at A in direction S, the side of that entry
// point, and ends at D, the last station of its route. The route is made of groups of five
// characters, a station letter and four digits.
Rec Good(std::string_view number, std::string_view time) {
  return Rec()
      .Number(number)
      .Time(time)
      .Category("Os  ")
      .Start('A')
      .End('D')
      .Speed("33")
      .Direction('S')
      .Length("20")
      .Route("B0002C0301D0400");
}

// Shows the limits of what is allowed. Two trains may be due at the same time. 1004 has a blank
// start station because it continues 1003 at C, where its own route begins. The time 9999 is
// outside the time order, and direction L is right for a train entering at E.
TEST_F(TimetableCheckTest, ACleanTimetableHasNoProblems) {
  const std::string bytes =
      File({Good("1001", "0900"), Good("1003", "0900").Turn('C').Next("1004"),
            Rec(Good("1004", "0920")).Start(' ').End('B').Direction('L').Route("C0002B0300"),
            Rec(Good("72001", "9999")).Start('E').Direction('L').Route("D0000C0300")});
  EXPECT_EQ(Timetable(bytes), std::vector<std::string>{});
}

TEST_F(TimetableCheckTest, EachTimetableProblemIsReportedAtItsRecord) {
  struct Case {
    const char* what;
    std::string bytes;
    std::string problem;  // the one expected line
  };
  const std::string first = Good("1001", "0900").Bytes();
  const Case cases[] = {
      {"time order", first + Good("1002", "0859").Bytes(),
       "2: record 1: train 1002 is due at 0859, before the record above it (0900): timed trains must be in "
       "time "
       "order"},
      {"entry side", first + Good("1002", "0900").Direction('L').Bytes(),
       "2: record 1: train 1002 runs in direction L but enters at A, whose entry side is S"},
      {"no entry point", first + Good("1002", "0900").Start('B').Bytes(),
       "2: record 1: train 1002 starts at B, which is no entry point (Platforms \"A01@02\")"},
      {"unknown route station", first + Good("1002", "0900").Route("B0002Q0300D0100").Bytes(),
       "2: record 1: train 1002 passes station Q (column 49), which the topology does not have"},
      {"end station off the route", first + Good("1002", "0900").End('E').Bytes(),
       "2: record 1: train 1002 has end station E, which is not on its route"},
      {"traffic day", first + Good("1002", "0900").Day('X').Bytes(),
       "2: record 1: train 1002 has traffic-day code \"X\": it never runs"},
      {"direction", first + Good("1002", "0900").Direction('x').Bytes(),
       "2: record 1: train 1002 has direction \"x\", not S or L"},
      {"speed", first + Good("1002", "0900").Speed("  ").Bytes(),
       "2: record 1: train 1002 has no maximum speed (columns 20-21)"},
      {"unknown next number", first + Good("1002", "0900").Turn('C').Next("1009").Bytes(),
       "2: record 1: train 1002 continues as 1009, which the timetable does not have"},
      {"continuation elsewhere",
       Good("1002", "0900").Turn('C').Next("1004").Bytes() + Rec(Good("1004", "0920")).Start(' ').Bytes(),
       "1: record 0: train 1002 continues as 1004 at C, but that train's route begins at B"},
      {"a fault of the loader", first + Good("1002", "0960").Bytes(),
       "2: record 1: time \"0960\" in column 7 is neither hhmm nor 9999"},
      {"framing", first + first.substr(2),
       "2: record 1: is not 145 characters followed by CR LF (later records are "
       "not checked)"},
  };
  for (const Case& c : cases) EXPECT_EQ(Timetable(c.bytes), std::vector<std::string>{c.problem}) << c.what;
}

// The clean text has a comment line, an empty line, a padded number and both kinds of signal. 751C
// passes although the timetable lacks it, while 4711 is reported as a missing train.
TEST_F(TimetableCheckTest, EachScheduleProblemIsReportedAtItsLine) {
  const std::string timetable = File({Good("1001", "0900")});
  EXPECT_EQ(Schedule("; locomotives\r\n/0600,1001,,1001,0,0\r\n/0605, 751C,8,2001,1,0\r\n\r\n", timetable),
            std::vector<std::string>{});
  struct Case {
    const char* what;
    std::string line;
    std::string problem;
  };
  const Case cases[] = {
      {"time", "/06x0,1001,,1001,0,0", "2: time \"06x0\" is not hhmm"},
      {"order", "/0559,1001,,1001,0,0", "2: time 0559 is before the entry above it (0600)"},
      {"number", "/0600,,,1001,0,0", "2: number \"\" is not 1 to 5 characters"},
      {"day", "/0600,1001,Q,1001,0,0", "2: traffic-day code \"Q\" never runs"},
      {"unknown signal", "/0600,1001,,1009,0,0",
       "2: signal \"1009\" is no main or shunting signal of the topology"},
      {"not a signal", "/0600,1001,,4001,0,0",
       "2: signal \"4001\" is no main or shunting signal of the topology"},
      {"signal on the line", "/0600,1001,,1002,0,0",
       "2: signal 1002 has no station or boundary track where the locomotive could stand"},
      {"request box", "/0600,1001,,1001,3,0",
       "2: request box \"3\" is neither 0 nor a request box of the topology"},
      {"sixth field", "/0600,1001,,1001,0", "2: field 6 \"\" is not a number"},
      {"train not in the timetable", "/0600,4711,,1001,0,0",
       "2: brings the locomotive of train 4711, which the timetable does not have"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Schedule("/0600,751C,,2001,0,0\n" + c.line + "\n", timetable),
              std::vector<std::string>{c.problem})
        << c.what;
  }
}

TEST(TimetableCheckCommand, AreatoolCheckReportsTheTimetableWithCounts) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "verno-timetable-check";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  std::filesystem::copy_file(std::filesystem::path(VERNO_SOURCE_DIR) / "tests/fixtures/topology/topoQ7.dat",
                             dir / "topoQ7.dat");
  // The fixture's station A has platforms, no entry point.
  std::ofstream(dir / "GVD_Q7.DAT", std::ios::binary) << File(
      {Rec().Number("1001").Time("0900").Start('A').Direction('S').Speed("20").Length("10").Route("A0000"),
       Rec().Number("1002").Time("1000").Direction('S').Speed("20").Length("10").Route("B0000")});
  std::ofstream(dir / "HDKVQ7.TXT", std::ios::binary) << "/0600,1001,,1001,0,0\r\n";
  std::ostringstream out, err;
  EXPECT_EQ(areatool::RunAreaTool({"check", dir.string()}, out, err), 1);
  const std::string text = out.str();
  EXPECT_NE(text.find("GVD_Q7.DAT:1: record 0: train 1001 starts at A, which is no entry point"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("1 problem(s)\n"), std::string::npos) << text;
  // The counts are printed even when there are problems, and 1001 counts as a timed train in spite
  // of its fault.
  EXPECT_NE(text.find("  timed trains 1\n"), std::string::npos) << text;
  EXPECT_NE(text.find("  trains that start in the area 1\n"), std::string::npos) << text;
  EXPECT_NE(text.find("  locomotive schedule entries 1\n"), std::string::npos) << text;
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace verno

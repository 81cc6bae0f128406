/*
 * Checks the area tool at two levels. The AreaToolCheck tests load topology text straight into a
 * world and compare the list of faults found in it. The AreaToolRun tests run whole commands
 * through RunAreaTool, in a temporary folder of their own, and look at the status, the two output
 * streams and the files written. The statuses expected are 0 for success, 1 for problems found or
 * a failed command, and 2 for wrong arguments.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "core/Cp1250.h"
#include "core/Files.h"
#include "data/Topology.h"
#include "data/TopologyCheck.h"
#include "data/TopologyScramble.h"
#include "shell/Version.h"
#include "tools/areatool/Commands.h"
#include "world/World.h"

namespace verno {
namespace {

const std::filesystem::path kFixtureDir = std::filesystem::path(VERNO_SOURCE_DIR) / "tests/fixtures/topology";

// Loads the text and returns the faults of the finished layout. The text must load without an
// error, since the check works on the loaded elements together with the source, which ties them to
// their lines.
std::vector<Fault> Check(std::string_view text) {
  auto world = std::make_unique<World>();
  TopologySource source;
  const Result r = LoadTopologyText(*world, "t.dat", text, &source);
  EXPECT_TRUE(r) << r.Message();
  std::vector<Fault> problems = CheckTopology(world->layout, source).faults;
  // Fault texts can hold names from the topology in code page 1250, while the expected texts here
  // are UTF-8.
  for (Fault& p : problems) p.text = Cp1250ToUtf8(p.text);
  return problems;
}

TEST(AreaToolCheck, TheFixtureAreaIsClean) {
  const std::string text = ReadWholeFile(kFixtureDir / "topoQ7.dat").value_or("");
  EXPECT_EQ(Check(text), std::vector<Fault>{});
}

TEST(AreaToolCheck, ReportsEachProblemAtItsLine) {
  using P = std::vector<Fault>;
  // Each record stands on its own line of the text, and the number in an expected fault is the
  // line of the record that holds the bad reference, counted from 1. An empty list means that the
  // text must pass without a fault.
  const struct {
    const char* what;
    std::string text;
    P problems;
  } cases[] = {
      {"neighbour that names no element", " 4001,1,1,D05,0,0,0,A1,0,0,4002,0",
       P{{1, "track section 4001: neighbour 4002 in slot 3 names no element"}}},
      {"link not returned", " 4001,1,1,D05,0,0,0,A1,0,0,4002,0\n 4002,1,1,D05,0,0,0,A2,0,0,4001,0",
       P{{1,
          "track section 4001: slot 3 links track section 4002, which does not link back on its side A "
          "(slots 1-2)"},
         {2,
          "track section 4002: slot 3 links track section 4001, which does not link back on its side A "
          "(slots 1-2)"}}},
      {"a section that swaps its sides takes a link back on either side",
       " 4001,1,1,D05,0,0,0,A1,0,0,4002,0\n 4002,1,1,D05,0,0,0,A2,0,0,4001,0,0,0,1,64", P{}},
      {"links of signals, to block sections and to station tracks are not walked back",
       " 1001,1,1,S,xxx,AS1,0,0,4001,0\n 3001,1,1\n 5001,1,1,A1\n 4001,1,1,D05,0,0,0,A1,0,0,3001,5001", P{}},
      {"block sections chain both ways", " 3001,1,1,0,0,0,0,0,0,0,0,0,3002\n 3002,1,1",
       P{{1,
          "block section 3001: slot 4 links block section 3002, which does not link back on its side A "
          "(slots 1-2)"}}},
      {"via points are walked like sections", " 8001,1,1,V,x,0,0,4001\n 4001,1,1,D05,0,0,0,A1,0,0,0,0",
       P{{1,
          "via point 8001 x: slot 3 links track section 4001, which does not link back on its side A (slots "
          "1-2)"}}},
      {"signal without the section for its station track",
       " 1001,1,1,S,xxx,AS1,5001,0,4001,0\n 5001,1,1,A1\n 4001,1,1,D05,0,0,0,A1",
       P{{1,
          "main signal 1001 AS1: links station track 5001 A1 but its slot 2 (0000) is no track section to "
          "link "
          "the track to"}}},
      {"stations without station tracks",
       " 9001,1,1,KRA,0,0,A01\n 9002,1,1,XXX,0,0,L001\n 9003,0,0,KRA,0,0,@A\n 9004,0,0,KRA,0,0,@Q",
       P{{1, "station 9001 A: has no station tracks"},
         {4, "station 9004 D: is part of station \"Q\", which does not exist"}}},
      {"segment chains",
       " L001,0,0,0,0,8,2\n L002,0,0,0,0,8,3\n L003,0,0,0,0,8,2\n L004,0,0,0,0,8,9\n 3001,1,1,0,0,7",
       P{{2, "segment chain loops: L002 -> L003 -> L002"},
         {4, "segment L004: next segment 9 does not exist"},
         {5, "block section 3001: segment chain starts at segment 7, which does not exist"}}},
      {"points, point ends and crossings",
       " V001,5,1\n R001,1,3\n 4001,1,1,D05,0,0,0,A1,0,0,0,0,2,0\n 4002,1,1,D05,0,0,0,A1,0,0,0,0,0,4",
       P{{1, "point end V001: track section 5 does not exist"},
         {2, "point R001: point end 3 does not exist"},
         {3, "track section 4001: point 2 does not exist"},
         {4, "track section 4002: level crossing 4 does not exist"}}},
      {"records given twice", " T001,1,1,a\n T001,2,2,b",
       P{{2, "T001 is given again (first on line 1); the earlier line is lost"}}},
      {"auxiliary post naming a missing signal", " K001,1,1\n @001,1009 x",
       P{{1, "auxiliary post K001 (text \"1009 x\"): main signal 9 does not exist"}}},
      {"references of line tracks and vehicle spots", " 6001,1,1,0,3,0,1,2,A1B\n G002,1,1,1,4005,7001",
       P{{1, "line track 6001: twin line track 3 does not exist"},
         {1, "line track 6001: block section 1 does not exist"},
         {1, "line track 6001: block section 2 does not exist"},
         {2, "vehicle spot G002: track section 5 does not exist"},
         {2, "vehicle spot G002: boundary track 1 does not exist"}}},
  };
  // The whole lists are compared, so an additional fault or a different order fails too.
  for (const auto& c : cases) EXPECT_EQ(Check(c.text), c.problems) << c.what;
}

class AreaToolRun : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test's name in the folder keeps the tests of this class out of each other's files.
    dir_ = std::filesystem::temp_directory_path() /
           ("verno-areatool-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // Empties both streams first, so that after a call they hold the output of that run alone.
  int Run(const areatool::Args& args) {
    out_.str({});
    err_.str({});
    return areatool::RunAreaTool(args, out_, err_);
  }
  static std::string Read(const std::filesystem::path& p) { return ReadWholeFile(p).value_or(""); }

  std::filesystem::path dir_;
  std::ostringstream out_, err_;
};

TEST_F(AreaToolRun, WrongArgumentsGiveTheUsageAndStatusTwo) {
  // In turn: no command, an unknown command, a missing argument for check and for scramble, and
  // one argument too many.
  for (const areatool::Args& args : {areatool::Args{}, areatool::Args{"draw"}, areatool::Args{"check"},
                                     areatool::Args{"scramble", "in"}, areatool::Args{"check", "a", "b"}}) {
    err_.str("");
    EXPECT_EQ(Run(args), 2);
    EXPECT_NE(err_.str().find("usage: areatool"), std::string::npos);
    EXPECT_NE(err_.str().find("areatool unscramble IN OUT"), std::string::npos);
    EXPECT_EQ(out_.str(), "");
  }
  // A command that reads its own options names only its own arguments.
  err_.str("");
  EXPECT_EQ(Run({"render"}), 2);
  EXPECT_NE(err_.str().find("usage: areatool render DIR -o FILE"), std::string::npos);
}

TEST_F(AreaToolRun, HelpAndVersionGoToStandardOutputWithStatusZero) {
  EXPECT_EQ(Run({"--help"}), 0);
  // rfind with position 0 looks only at the start, so the text has to begin with the usage line.
  EXPECT_EQ(out_.str().rfind("usage: areatool COMMAND", 0), 0u);
  EXPECT_NE(out_.str().find("areatool render DIR -o FILE"), std::string::npos);
  EXPECT_EQ(err_.str(), "");
  EXPECT_EQ(Run({"--version"}), 0);
  EXPECT_EQ(out_.str(), "areatool " + std::string(kVersionText) + "\n");
  EXPECT_EQ(Run({"--help", "check"}), 2) << "an option of its own, not one of a command";
}

TEST_F(AreaToolRun, CheckPrintsProblemsAndCountsWithItsStatus) {
  // The fixture folder passes, and the counts of loaded elements are printed even when there is
  // nothing to report.
  EXPECT_EQ(Run({"check", kFixtureDir.string()}), 0);
  EXPECT_NE(out_.str().find("no problems\n"), std::string::npos);
  EXPECT_NE(out_.str().find("  TrackSections 11\n"), std::string::npos);
  EXPECT_NE(out_.str().find("  VehicleSpots 1\n"), std::string::npos);

  // The stream is a temporary that closes at the end of the statement, so the file is complete
  // before the tool reads it. The name in capitals is found as well and is printed as it is on
  // disk.
  std::ofstream(dir_ / "TOPOQ7.DAT", std::ios::binary) << " 4001,1,1,D05,0,0,0,A1,0,0,4002,0\n";
  EXPECT_EQ(Run({"check", dir_.string()}), 1);
  EXPECT_NE(out_.str().find("TOPOQ7.DAT:1: track section 4001: neighbour 4002 in slot 3 names no element\n"),
            std::string::npos);
  EXPECT_NE(out_.str().find("1 problem(s)\n"), std::string::npos);

  // This text already fails to load: code 99 splits into kind 0 and index 99, and there is no kind
  // 0. The loader's own message is printed, with the field counted from 1, so the neighbour is
  // field 11.
  std::ofstream(dir_ / "TOPOQ7.DAT", std::ios::binary) << " 4001,1,1,D05,0,0,0,A1,0,0,99\n";
  EXPECT_EQ(Run({"check", dir_.string()}), 1);
  EXPECT_NE(out_.str().find("řádek 1, pole 11 (Neighbours): kód prvku 99 je neznámého druhu 0"),
            std::string::npos)
      << out_.str();

  // Section 4001 exists, so of the locomotive's two references only boundary track 7001 is
  // reported.
  std::ofstream(dir_ / "TOPOQ7.DAT", std::ios::binary)
      << " 4001,1,1,D05,0,0,0,A1,0,0,0,0\n Z001,Z1,7001,4001\n";
  EXPECT_EQ(Run({"check", dir_.string()}), 1);
  EXPECT_NE(out_.str().find("TOPOQ7.DAT:2: shunting locomotive Z001 (Z1): boundary track 1 does not exist\n"),
            std::string::npos)
      << out_.str();

  // The letters AK name two stations that are looked up one by one. A exists through record 9001,
  // so only K may be reported.
  std::ofstream(dir_ / "TOPOQ7.DAT", std::ios::binary)
      << " 4001,1,1,D05,0,0,0,A1,0,0,0,0\n 9001,1,1,AAA,1,1,A\n Y001,ROZJEZD,AK\n";
  EXPECT_EQ(Run({"check", dir_.string()}), 1);
  EXPECT_NE(out_.str().find("TOPOQ7.DAT:3: station rule Y001: station K does not exist\n"), std::string::npos)
      << out_.str();
  EXPECT_EQ(out_.str().find("station A does not exist"), std::string::npos) << out_.str();

  // A folder that does not exist is a reported problem with status 1, not wrong usage with status
  // 2.
  EXPECT_EQ(Run({"check", (dir_ / "none").string()}), 1);
  EXPECT_NE(out_.str().find("chybí"), std::string::npos);
}

TEST_F(AreaToolRun, ScrambleAndUnscrambleWholeFiles) {
  const std::string plain = Read(kFixtureDir / "topoQ7.dat");
  const auto in = (kFixtureDir / "topoQ7.dat").string(), mid = (dir_ / "s.dat").string(),
             back = (dir_ / "p.dat").string();
  ASSERT_EQ(Run({"scramble", in, mid}), 0) << err_.str();
  ASSERT_EQ(Run({"unscramble", mid, back}), 0) << err_.str();
  const std::string scrambled = Read(mid);
  EXPECT_NE(scrambled, plain);
  // The result is not compared with the fixture itself, because one line there is already
  // scrambled and comes back as plain text.
  EXPECT_EQ(Read(back), UnscrambleTopologyText(plain)) << "the fixture's one scrambled line comes back plain";
  // No temporary file may be left beside the finished output.
  EXPECT_FALSE(std::filesystem::exists(mid + ".tmp"));

  // The output named here exists from the run above, which lets the test show that an unreadable
  // input does not damage it.
  EXPECT_EQ(Run({"scramble", (dir_ / "missing").string(), mid}), 1);
  EXPECT_NE(err_.str().find("cannot read"), std::string::npos);
  EXPECT_EQ(Read(mid), scrambled) << "a failed command leaves its output alone";
  // The input is readable this time and the output folder is missing, so the failure comes from
  // writing.
  EXPECT_EQ(Run({"unscramble", in, (dir_ / "no/such/folder/x").string()}), 1);
  EXPECT_NE(err_.str().find("cannot write"), std::string::npos);
}

}  // namespace
}  // namespace verno

/*
 * Runs PadTimetable on one prepared folder per case and compares what it leaves behind: the
 * outcome, the timetable's bytes, the kept original, both message texts and the World. A row of
 * kCases gives the folder's state before and after the call. The contents are cut from kGood,
 * whose records are 147 bytes each, 145 characters and CR LF, so the expected files can be given
 * byte for byte. The fixture makes the folder before a case and removes it afterwards.
 */
#include "timetable/TimetablePadding.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "TimetableRecords.h"
#include "core/Cp1250.h"
#include "core/Files.h"
#include "world/World.h"

namespace verno {
namespace {

namespace fs = std::filesystem;
using testing::File;
using testing::Rec;

// Two trains from the fixture area's station A and a record without a train.
const std::string kGood = File({
    Rec().Number("1001").Time("0900").Start('A').Direction('S').Speed("20").Length("10").Route("A0000"),
    Rec().Number("1002").Time("1000").Start('A').Direction('S').Speed("20").Length("10").Route("B0000"),
    Rec().At(1, "  ; poznamka"),
});

std::string FirstLine(const std::string& file) {
  return file.substr(0, file.find("\r\n"));
}

using Outcome = TimetablePadding::Outcome;
using Text = std::optional<std::string>;  // a file's bytes; none when there is no such file

// Filled by position, so the order of the fields matters: the two neighbouring bools could be
// swapped without a compile error.
struct PaddingCase {
  const char* name;
  std::string file;       // GVD_Q7.DAT before
  Text original;          // GVD_Q7.DAT.orig before
  bool topology;          // the area holds the fixture topology
  bool temporaryBlocked;  // GVD_Q7.tmp is a folder: nothing can be written there
  Outcome outcome;
  std::string after;    // GVD_Q7.DAT after
  Text originalAfter;   // GVD_Q7.DAT.orig after
  const char* english;  // part of the message
  const char* czech;    // part of the message box's text; nullptr when none is shown
};

// GoogleTest finds this by argument-dependent lookup; without it a failing case would be printed
// as raw bytes.
void PrintTo(const PaddingCase& c, std::ostream* out) {
  *out << c.name;
}

// These constants are built from kGood and from each other at start-up, in the order they are
// written; kCases copies them and has to stay below.
const std::string kShort = testing::WithoutPadding(kGood);
// Character 0 of a line is not read, so column 7 is character 7: the time of the first line reads
// "789a", which the refusal quotes.
const std::string kJunk = "0123456789abcdefghij\r\njunk\r\n";
const std::string kCut = kShort + kGood.substr(0, 80);
// The second record is replaced by an empty line; the third starts at byte 294 and its 145
// characters stop just before its CR LF.
const std::string kLfEnds = FirstLine(kShort) + "\n\n" + kGood.substr(2 * 147, 145);

// A refused case expects the timetable unchanged and no original; a padded one expects the
// original to hold the bytes from before the call, unless one was already there.
const PaddingCase kCases[] = {
    {"ShortLinesArePaddedAndTheOriginalKept",
     kShort,
     {},
     true,
     false,
     Outcome::Padded,
     kGood,
     kShort,
     "GVD_Q7.DAT is padded to records of 145 characters; the file as it was is kept as ",
     nullptr},
    {"AnOriginalOfAnEarlierRepairIsNeverOverwritten", kShort, "the first original\n", true, false,
     Outcome::Padded, kGood, "the first original\n", "GVD_Q7.DAT.orig of an earlier repair is left as it was",
     nullptr},
    {"AFileWithoutShortLinesIsLeftAlone",
     kGood.substr(0, kGood.size() - 1),
     {},
     true,
     false,
     Outcome::NotNeeded,
     kGood.substr(0, kGood.size() - 1),
     {},
     "",
     nullptr},
    // Bare LF ends, an empty line, and a last line that lost only its line end.
    {"LineEndsBecomeCrLf",
     kLfEnds,
     {},
     true,
     false,
     Outcome::Padded,
     kGood.substr(0, 147) + std::string(145, ' ') + "\r\n" + kGood.substr(2 * 147),
     kLfEnds,
     "is padded",
     nullptr},
    {"JunkIsNotPadded",
     kJunk,
     {},
     true,
     false,
     Outcome::Refused,
     kJunk,
     {},
     "GVD_Q7.DAT is not padded: the padded text is no timetable the program takes (record 0: time \"789a\" "
     "in "
     "column 7 is neither hhmm nor 9999); the file is left as it was",
     "nelze doplnit: doplněný text by program nepřijal: Chyba v souboru GVD_Q7.DAT, záznam 0 (řádek 1): čas "
     "\"789a\""},
    {"ACutOffLastRecordIsAFault",
     kCut,
     {},
     true,
     false,
     Outcome::Refused,
     kCut,
     {},
     "is not padded: its last record is cut off (80 of 145 characters and no line end)",
     "poslední záznam je useknutý (80 ze 145 znaků a bez konce řádku). Soubor zůstal beze změny."},
    {"WithoutTheTopologyNothingIsPadded",
     kShort,
     {},
     false,
     false,
     Outcome::Refused,
     kShort,
     {},
     "the topology it is checked against cannot be loaded",
     "topologii"},
    {"AFailedWriteLeavesNoOriginalBehind",
     kShort,
     {},
     true,
     true,
     Outcome::Refused,
     kShort,
     {},
     "GVD_Q7.tmp cannot be written; the file is left as it was",
     "GVD_Q7.tmp nelze zapsat"},
};

class Padding : public ::testing::TestWithParam<PaddingCase> {
 protected:
  void SetUp() override {
    fs::remove_all(area);
    fs::create_directories(area);
    world->paths.areaDir = area;
  }
  void TearDown() override { fs::remove_all(area); }
  static Text Read(const fs::path& p) { return ReadWholeFile(p); }
  // Binary mode keeps CR and LF as given; the stream is a temporary, closed at the end of the
  // statement, so the bytes are written out before the next step reads them.
  static void Write(const fs::path& p, std::string_view bytes) {
    std::ofstream(p, std::ios::binary) << bytes;
  }

  // Process id and case name keep cases that run at the same time in different folders; GetParam
  // works here because GoogleTest sets the parameter before it constructs the fixture.
  fs::path area =
      fs::temp_directory_path() / ("verno-padding-" + std::to_string(::getpid()) + "-" + GetParam().name);
  std::unique_ptr<World> world = std::make_unique<World>();
};

TEST_P(Padding, IsMadeOnlyWhenTheRunTakesThePaddedFileAndLosesNothing) {
  const PaddingCase& c = GetParam();
  const fs::path file = area / "GVD_Q7.DAT", original = area / "GVD_Q7.DAT.orig";
  Write(file, c.file);
  if (c.original) Write(original, *c.original);
  if (c.topology)
    fs::copy_file(fs::path(VERNO_SOURCE_DIR) / "tests/fixtures/topology/topoQ7.dat", area / "topoQ7.dat");
  // A folder of that name cannot be opened as a file for writing, whatever the user's rights.
  if (c.temporaryBlocked) fs::create_directory(area / "GVD_Q7.tmp");

  const TimetablePadding r = PadTimetable(*world, file);
  EXPECT_EQ(r.outcome, c.outcome) << r.english;
  // Read gives none for a missing file, which equals no string, so a timetable that has vanished
  // fails here too.
  EXPECT_EQ(Read(file), c.after);
  EXPECT_EQ(Read(original), c.originalAfter);
  EXPECT_NE(r.english.find(c.english), std::string::npos) << r.english;
  if (c.czech) {
    EXPECT_NE(Cp1250ToUtf8(r.czech).find(c.czech), std::string::npos) << Cp1250ToUtf8(r.czech);
  } else {
    EXPECT_EQ(r.czech, "");
  }
  EXPECT_FALSE(fs::exists(area / "GVD_Q7.DAT.orig.tmp"));
  EXPECT_EQ(fs::is_directory(area / "GVD_Q7.tmp"), c.temporaryBlocked) << "no temporary file is left";
  EXPECT_EQ(world->layout.StationCount(), 0) << "the topology loaded for the check is freed";
}

INSTANTIATE_TEST_SUITE_P(Cases, Padding, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// No folder is prepared here: the reason reported has to be the unreadable file, not the topology.
TEST(PaddingFile, AFileThatCannotBeReadIsRefused) {
  World world;
  const TimetablePadding r = PadTimetable(world, fs::temp_directory_path() / "verno-no-such-GVD_Q7.DAT");
  EXPECT_EQ(r.outcome, TimetablePadding::Outcome::Refused);
  EXPECT_NE(r.english.find("is not padded: it cannot be read"), std::string::npos) << r.english;
}

}  // namespace
}  // namespace verno

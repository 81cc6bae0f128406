/*
 * Exercises the data file check on small files in temporary folders, from the checksum up to the
 * verdict on a whole area. A World carries the state: its folders, the wall month and the
 * maintenance code argument. PrepareMaintenanceCodes works from the environment variable, the work
 * folder and the month, so these must be set before it runs; MaintenanceCodeGiven and CheckFile
 * then use what it prepared. AreaBench keeps that order for the tests of whole areas.
 */
#include "data/DataFileCheck.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "core/Files.h"
#include "data/FileChecksum.h"
#include "world/World.h"

namespace verno {
namespace {

// A missing file and an empty one both read as "", so a test that must tell them apart has to ask
// for existence itself.
std::string ReadFile(const std::filesystem::path& file) {
  return ReadWholeFile(file).value_or("");
}

// The stream is a temporary that closes at the end of the statement, so the bytes can be read back
// by the next one.
void WriteFile(const std::filesystem::path& file, std::string_view bytes) {
  std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// A folder of its own for each test, removed afterwards.
struct TempDir {
  TempDir() {
    // The process number keeps test programs running side by side apart, and the counter keeps the
    // objects within one program apart.
    static int n = 0;
    path = std::filesystem::temp_directory_path() /
           ("verno-datacheck-test-" + std::to_string(::getpid()) + "-" + std::to_string(++n));
    // A process number can come round again, so leftovers under the same name are cleared first.
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path);
  }
  ~TempDir() {
    // With an error code a failed removal is ignored; a throw out of a destructor would end the
    // test program.
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  std::filesystem::path path;
};

// Sets or clears an environment variable for the life of the object.
struct ScopedVariable {
  ScopedVariable(const char* name, const char* value) : name_(name) {
    // The old value is copied because the pointer from getenv may no longer hold after setenv or
    // unsetenv.
    if (const char* old = std::getenv(name)) old_ = old;
    // Null removes the variable, while "" sets it to an empty text; the code lookup treats these
    // two differently.
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  ~ScopedVariable() {
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }
  // Only the pointer is kept, so the name must outlive the object.
  const char* name_;
  // Empty when the variable was not set before, in which case the destructor removes it again.
  std::optional<std::string> old_;
};

TEST(FileChecksum, SumsTheLowSevenBitsOfEveryByteAndHalves) {
  struct Case {
    std::string bytes;
    std::uint32_t sum;
  };
  // The division drops the remainder: "AB" gives 65 + 66 = 131, halved to 65. Bytes C1 and C2 lose
  // their high bit, become 65 and 66 too, and give the same sum.
  const Case cases[] = {
      {"", 0},
      {"\x01", 0},  // the odd remainder of the halving is lost
      {"\x03", 1},
      {"AB", (65 + 66) / 2},
      {"\xC1\xC2", (65 + 66) / 2},  // the high bit does not count
      {"\x80\x80\x80", 0},
      {"\xFF\x7F", (127 + 127) / 2},
  };
  for (const Case& c : cases) EXPECT_EQ(ChecksumOf(c.bytes), c.sum) << c.bytes.size() << " bytes";

  // A file of several blocks, with and without the high bits set.
  TempDir dir;
  std::string low, high;
  // 3001 is odd, so reading in blocks of an even size ends with a partly filled one. The two texts
  // differ just in the bit that the sum leaves out.
  for (int i = 0; i < 3001; ++i) {
    low.push_back(static_cast<char>(i % 128));
    high.push_back(static_cast<char>((i % 128) | 0x80));
  }
  WriteFile(dir.path / "low", low);
  WriteFile(dir.path / "high", high);
  EXPECT_EQ(FileChecksum(dir.path / "low"), ChecksumOf(low));
  EXPECT_EQ(FileChecksum(dir.path / "high"), FileChecksum(dir.path / "low"));
  // A missing file gives no value at all, which differs from the sum 0 of an empty file.
  EXPECT_EQ(FileChecksum(dir.path / "missing"), std::nullopt);
}

TEST(DataFileCheck, TheAreaCodeGoesIntoTheNamesOnce) {
  DataCheckState check;
  InsertAreaCode(check);
  // The second call must leave the names as the first one made them.
  InsertAreaCode(check);
  EXPECT_EQ(check.DataFiles[0], "GVD_Q7.DAT");
  EXPECT_EQ(check.DataFiles[1], "TOPOQ7.DAT");
  EXPECT_EQ(check.DataFiles[2], "TITLQ7.JPG");
  EXPECT_EQ(check.DataFiles[3], "SITUQ7.TXT");
  EXPECT_EQ(check.DataFiles[4], "HDKVQ7.TXT");
}

TEST(DataFileCheck, TheConfiguredMaintenanceCodeComesFromTheVariableOrTheFile) {
  struct Case {
    const char* variable;  // null: not set
    const char* file;      // null: no file
    const char* code;
    bool warning;
  };
  // A code is four digits, with blanks and line ends around it ignored. A variable set to ""
  // counts as a bad code and not as unset, so it warns. "47a1" falls back to the file's 2580 and
  // still warns; with no usable file the result is 9163.
  const Case cases[] = {
      {nullptr, nullptr, "9163", false},  // as delivered
      {"4711", nullptr, "4711", false},     {" 4711\n", nullptr, "4711", false},
      {nullptr, "2580\r\n", "2580", false}, {"4711", "2580", "4711", false},  // the variable wins
      {"47a1", "2580", "2580", true},                                         // a bad variable is not used
      {"47111", nullptr, "9163", true},     {"", nullptr, "9163", true},
      {nullptr, "25", "9163", true},        {nullptr, "", "9163", true},
  };
  for (const Case& c : cases) {
    TempDir work;
    if (c.file) WriteFile(work.path / kMaintenanceCodeFile, c.file);
    std::string warning;
    EXPECT_EQ(ConfiguredMaintenanceCode(c.variable, work.path, warning), c.code)
        << (c.variable ? c.variable : "-") << " / " << (c.file ? c.file : "-");
    EXPECT_EQ(!warning.empty(), c.warning) << warning;
  }
}

TEST(DataFileCheck, TheFirstArgumentIsAMaintenanceCodeWhenItIsTheConfiguredOrTheMonthCode) {
  struct Case {
    const char* variable;
    int month;
    const char* argument;
    bool given;
  };
  // The argument is compared as exact text: in month 1 "1" fits but "01" does not, and " 9163"
  // fails although blanks around a configured code are accepted. Once 4711 is configured, 9163 no
  // longer counts.
  const Case cases[] = {
      {nullptr, 1, "9163", true}, {nullptr, 1, "1", true},       {nullptr, 1, "01", false},
      {nullptr, 12, "12", true},  {nullptr, 11, "12", false},    {nullptr, 5, "", false},
      {"4711", 5, "4711", true},  {"4711", 5, "9163", false},    {nullptr, 5, "9164", false},
      {nullptr, 10, "10", true},  {nullptr, 10, " 9163", false},
  };
  for (const Case& c : cases) {
    const ScopedVariable variable(kMaintenanceCodeVariable, c.variable);
    TempDir work;
    World world;
    world.paths.workDir = work.path;
    world.clock.wall.WallMonth = static_cast<std::uint8_t>(c.month);
    world.shell.maintenanceCode = c.argument;
    PrepareMaintenanceCodes(world);
    EXPECT_EQ(MaintenanceCodeGiven(world), c.given) << "'" << c.argument << "' in month " << c.month;
  }
}

TEST(DataFileCheck, AMaintenanceCodeInTheWorkFolderIsUsed) {
  const ScopedVariable variable(kMaintenanceCodeVariable, nullptr);
  TempDir work;
  WriteFile(work.path / kMaintenanceCodeFile, "2580\n");
  World world;
  world.paths.workDir = work.path;
  world.clock.wall.WallMonth = 3;
  world.shell.maintenanceCode = "2580";
  PrepareMaintenanceCodes(world);
  EXPECT_TRUE(MaintenanceCodeGiven(world));
  // The argument is looked at on each call, so changing it needs no new PrepareMaintenanceCodes.
  world.shell.maintenanceCode = "9163";
  EXPECT_FALSE(MaintenanceCodeGiven(world)) << "the delivered code is replaced";
}

// A tiny area with the five data files and the checksums they carry.
struct AreaBench {
  AreaBench() {
    world.paths.areaDir = area.path;
    world.paths.workDir = area.path;
    // Makes "6" the month code, which the last test passes.
    world.clock.wall.WallMonth = 6;
    InsertAreaCode(world.shell.dataCheck);
    Put("GVD_Q7.DAT", Line145('1') + Line145('2'));
    Put("topoQ7.dat", "topology\r\n");  // the loaders write the names in lower case
    // The blank also ends the last hex escape; a hex digit in its place would be read as part of
    // it.
    Put("TITLQ7.JPG", "\xFF\xD8\xFF picture");
    Put("situQ7.txt", "situation\r\n");
    Put("HDKVQ7.TXT", "schedule\r\n");
  }
  static std::string Line145(char c) { return std::string(145, c) + "\r\n"; }
  // Writes a file and records its checksum as the expected one. Tests that want a changed file
  // call WriteFile directly, which leaves the expected value alone.
  void Put(const char* name, const std::string& bytes) {
    WriteFile(area.path / name, bytes);
    const int n = Number(name);
    expected[static_cast<std::size_t>(n - 1)] = ChecksumOf(bytes);
  }
  // Matches the exact case of the letters. Put needs a name that starts with one of these, since a
  // 0 would make its index wrap round.
  static int Number(std::string_view name) {
    const std::string_view starts[] = {"GVD", "topo", "TITL", "situ", "HDKV"};
    for (int i = 0; i < 5; ++i) {
      if (name.substr(0, starts[i].size()) == starts[i]) return i + 1;
    }
    return 0;
  }
  // Prepares the codes anew each time, so a test must hold the environment variable fixed for as
  // long as it uses the bench. The default "" stands for no code given.
  FileCheck Check(int n, const char* code = "") {
    world.shell.maintenanceCode = code;
    PrepareMaintenanceCodes(world);
    return CheckFile(world, n, expected);
  }

  TempDir area;
  World world;
  // File n has its checksum at index n - 1.
  DataChecksums expected;
};

TEST(DataFileCheck, EachFileMustExistAndCarryItsChecksum) {
  const ScopedVariable variable(kMaintenanceCodeVariable, nullptr);
  AreaBench a;
  for (int n = 1; n <= 5; ++n) {
    const FileCheck f = a.Check(n);
    EXPECT_TRUE(f.ok) << n;
    EXPECT_EQ(f.result, FileCheck::Result::Good) << n;
  }
  EXPECT_EQ(a.Check(2).file.filename(), "topoQ7.dat") << "found in either case";

  std::filesystem::remove(a.area.path / "situQ7.txt");
  // The extra "s" adds 115 before the halving, so the sum moves by at least 57.
  WriteFile(a.area.path / "HDKVQ7.TXT", "schedules\r\n");
  const FileCheck missing = a.Check(4);
  EXPECT_FALSE(missing.ok);
  EXPECT_EQ(missing.result, FileCheck::Result::Missing);
  // A missing file is reported under its configured upper-case name, a found one under the name it
  // has on disk.
  EXPECT_EQ(missing.file, a.area.path / "SITUQ7.TXT");
  const FileCheck changed = a.Check(5);
  EXPECT_FALSE(changed.ok);
  EXPECT_EQ(changed.result, FileCheck::Result::Changed);

  // Without an expected checksum even an unchanged file is refused.
  a.expected[0] = std::nullopt;  // the build found no such file
  EXPECT_FALSE(a.Check(1).ok);
}

TEST(DataFileCheck, AMaintenanceCodeAcceptsTimetableSituationAndScheduleOnly) {
  const ScopedVariable variable(kMaintenanceCodeVariable, nullptr);
  AreaBench a;
  WriteFile(a.area.path / "GVD_Q7.DAT", "short line X\r\n" + AreaBench::Line145('3'));
  WriteFile(a.area.path / "topoQ7.dat", "topology changed\r\n");
  WriteFile(a.area.path / "TITLQ7.JPG", "other picture");
  WriteFile(a.area.path / "situQ7.txt", "situation changed\r\n");
  WriteFile(a.area.path / "HDKVQ7.TXT", "schedule changed\r\n");
  for (int n = 1; n <= 5; ++n) EXPECT_FALSE(a.Check(n).ok) << n << " without a code";

  // The code changes only ok; the result stays Changed, so a caller can still tell an accepted
  // change from a good file.
  const bool accepted[] = {true, false, false, true, true};
  for (int n = 1; n <= 5; ++n) {
    const FileCheck f = a.Check(n, "9163");
    EXPECT_EQ(f.ok, accepted[n - 1]) << n;
    EXPECT_EQ(f.result, FileCheck::Result::Changed) << n;
  }
  // The check screen pads the timetable (TimetablePaddingTest); the check itself changes nothing.
  EXPECT_EQ(ReadFile(a.area.path / "GVD_Q7.DAT"), "short line X\r\n" + AreaBench::Line145('3'));

  std::filesystem::remove(a.area.path / "situQ7.txt");
  EXPECT_FALSE(a.Check(4, "6").ok) << "a missing file is refused even with the month code";
}

}  // namespace
}  // namespace verno

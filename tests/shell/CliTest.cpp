// The verno7 program and areatool themselves, run as a user runs them.

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

#include "platform/FileLock.h"
#include "shell/ExitStatus.h"
#include "timetable/TimetableRecords.h"

namespace verno {
namespace {

struct Result {
  int status = -1;
  std::string output;      // stdout and stderr together
  long peakKilobytes = 0;  // the largest resident set of the program
};

enum class Tool : unsigned char { Verno7, AreaTool };

// With home, the program runs in that folder and finds its default work folder there too, so
// whatever it writes beyond what the arguments name lands in home.
// With asUser, the program runs under that command prefix (another user's rights).
Result RunTool(Tool tool, const std::string& args, const std::filesystem::path& home = {},
               const std::string& asUser = {}) {
  const std::string place =
      home.empty() ? std::string() : "cd '" + home.string() + "' && XDG_DATA_HOME='" + home.string() + "' ";
  const char* program = tool == Tool::Verno7 ? VERNO7_PROGRAM : AREATOOL_PROGRAM;
  const std::string command = place + asUser + "'" + program + "' " + args + " 2>&1";
  Result r;
  std::array<int, 2> pipeEnds{};
  if (::pipe(pipeEnds.data()) != 0) return r;
  const pid_t child = ::fork();
  if (child == 0) {
    ::dup2(pipeEnds[1], STDOUT_FILENO);
    ::close(pipeEnds[0]);
    ::close(pipeEnds[1]);
    ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(pipeEnds[1]);
  std::array<char, 4096> buffer;
  for (ssize_t n; (n = ::read(pipeEnds[0], buffer.data(), buffer.size())) > 0;)
    r.output.append(buffer.data(), static_cast<std::size_t>(n));
  ::close(pipeEnds[0]);
  int raw = 0;
  rusage usage{};
  if (child < 0 || ::wait4(child, &raw, 0, &usage) != child) return r;
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  r.peakKilobytes = usage.ru_maxrss;  // the shell's and, as it waited for it, the program's
  return r;
}

Result RunVerno7(const std::string& args, const std::filesystem::path& home = {},
                 const std::string& asUser = {}) {
  return RunTool(Tool::Verno7, args, home, asUser);
}

class Cli : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  std::string Work() const { return " --work '" + (dir / "work").string() + "'"; }
  // One folder per test: ctest runs the tests at the same time.
  std::filesystem::path dir =
      std::filesystem::temp_directory_path() /
      (std::string("verno-cli-") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
};

TEST_F(Cli, AHeadlessRunWritesItsScreenshot) {
  const auto png = dir / "out.png";
  const auto bmp = dir / "out.BMP";
  const Result r = RunVerno7("--headless --minutes 5 --screenshot '" + png.string() + "'" + Work());
  EXPECT_EQ(r.status, 0) << r.output;
  std::ifstream in(png, std::ios::binary);
  std::string signature(8, '\0');
  in.read(signature.data(), 8);
  EXPECT_EQ(signature, "\x89PNG\r\n\x1a\n");
  EXPECT_TRUE(std::filesystem::is_directory(dir / "work")) << "the work folder is made";

  EXPECT_EQ(RunVerno7("--headless --until 08:00:05 --screenshot '" + bmp.string() + "'" + Work()).status, 0);
  std::ifstream bin(bmp, std::ios::binary);
  std::string magic(2, '\0');
  bin.read(magic.data(), 2);
  EXPECT_EQ(magic, "BM");
}

TEST_F(Cli, VerboseReportsTitlesAndMessageBoxes) {
  const Result r = RunVerno7("--headless --verbose --minutes 1" + Work());
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("] title VERNO-7  08:01:00\n"), std::string::npos) << r.output.substr(0, 500);
}

TEST_F(Cli, WrongArgumentsGiveTheUsageAndStatusTwo) {
  for (const char* args : {"--bogus", "--minutes x", "--start '2026-01-05 08:00:00'", "1 2"}) {
    const Result r = RunVerno7(args);
    EXPECT_EQ(r.status, 2) << args;
    EXPECT_EQ(r.output.rfind("verno7: ", 0), 0u) << r.output;
    EXPECT_NE(r.output.find("usage: verno7"), std::string::npos) << args;
  }
}

TEST_F(Cli, ABadScriptStopsTheProgramBeforeAnythingRuns) {
  const auto script = dir / "bad.txt";
  std::ofstream(script) << "# fine\nstart key F1\n08:00:00 key F1 hyper\n";
  const Result r = RunVerno7("--headless --minutes 1 --script '" + script.string() + "'" + Work());
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.output, "script line 3: unexpected \"hyper\"\n");
  EXPECT_FALSE(std::filesystem::exists(dir / "work")) << "nothing ran";

  const Result missing = RunVerno7("--headless --script '" + (dir / "none.txt").string() + "'");
  EXPECT_EQ(missing.status, 2);
  EXPECT_NE(missing.output.find("cannot be read"), std::string::npos);
}

TEST_F(Cli, HelpAndVersion) {
  const Result help = RunVerno7("--help");
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.output.rfind("usage: verno7", 0), 0u);
  const Result version = RunVerno7("--version");
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.output, "verno7 V. 3.33\n");
}

// What the files of a folder hold, by path: a file's bytes (a large one's size and hash), a
// folder's permissions.
using FolderShot = std::map<std::filesystem::path, std::string>;
constexpr std::size_t kShotBytes = 1 << 20;

FolderShot Shot(const std::filesystem::path& dir) {
  namespace fs = std::filesystem;
  FolderShot shot;
  for (auto it = fs::recursive_directory_iterator(dir); it != fs::recursive_directory_iterator(); ++it) {
    std::string& entry = shot[fs::relative(it->path(), dir)];
    if (it->is_directory()) {
      entry = "folder " + std::to_string(static_cast<unsigned>(it->status().permissions()));
    } else {
      std::ifstream in(it->path(), std::ios::binary);
      entry.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
      if (entry.size() > kShotBytes)
        entry =
            std::to_string(entry.size()) + " bytes, hash " + std::to_string(std::hash<std::string>{}(entry));
    }
  }
  return shot;
}

constexpr auto kReadOnlyFolder = std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec |
                                 std::filesystem::perms::group_read | std::filesystem::perms::group_exec |
                                 std::filesystem::perms::others_read | std::filesystem::perms::others_exec;

// For root, whom permission bits do not stop (as in many CI containers): the prefix that runs
// the program as the unprivileged user "nobody", when that user may run it; else empty.
std::string UnprivilegedPrefix() {
  if (::geteuid() != 0) return {};
  const std::string prefix = "setpriv --reuid=65534 --regid=65534 --clear-groups ";
  const Result probe = RunVerno7("--version", {}, prefix);
  return probe.status == 0 ? prefix : std::string();
}

// False for a user whom permission bits do not stop (root, as in many CI containers).
bool PermissionBitsStopWrites(const std::filesystem::path& dir) {
  const auto folder = dir / "permission-probe";
  std::filesystem::create_directories(folder);
  std::filesystem::permissions(folder, kReadOnlyFolder);
  const bool written = std::ofstream(folder / "file").is_open();
  std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
  std::filesystem::remove_all(folder);
  return !written;
}

void Write(const std::filesystem::path& file, std::string_view bytes) {
  std::ofstream(file, std::ios::binary) << bytes;
}

std::string Read(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// What a run that changed no option writes as its settings file.
constexpr std::string_view kDefaultSettings =
    "ry=1\r\nfr=3\r\nzv=0\r\ndi=0\r\npv=1\r\nvh=1\r\npr=1\r\npj=0\r\n";

// The files of an earlier run in work: the next run must not lose them.
void EarlierRun(const std::filesystem::path& work) {
  std::filesystem::create_directories(work);
  Write(work / "denik.txt", "****\n*  the journal of an earlier run  *\n****\n");
  Write(work / "NastQ7.txt", kDefaultSettings);
}

// Where a case's files are: its folder, the work folder, and an area folder in it.
struct Place {
  std::filesystem::path dir, work, area;
};

const std::filesystem::path kBundledArea = std::filesystem::path(VERNO_SOURCE_DIR) / "area" / "Q7";

std::filesystem::path Relative(const Place& p, const std::filesystem::path& file) {
  return std::filesystem::relative(file, p.dir);
}

// The bundled area copied into the case's folder, with its timetable's bytes replaced.
void AreaWithTimetable(const Place& p, const std::string& timetable) {
  std::filesystem::copy(kBundledArea, p.area, std::filesystem::copy_options::recursive);
  Write(p.area / "GVD_Q7.DAT", timetable);
}

// The bundled timetable as an editor that strips trailing blanks leaves it: padding gives back
// the bundled file.
std::string ShortLinedTimetable() {
  return testing::WithoutPadding(Read(kBundledArea / "GVD_Q7.DAT"));
}

// 4000 bytes of text lines that are no timetable: padded, the first reads as a train due at "789a".
std::string JunkTimetable() {
  std::string junk;
  while (junk.size() < 4000) junk += "0123456789abcdefghijklmnopqrstuvwxyz\n";
  junk.resize(3996);
  return junk + "xyz\n";
}

constexpr std::size_t kCutOffBytes = 60;  // taken from the end of the bundled timetable

// The first half of the bundled topology's lines: what a copy that stopped halfway leaves.
std::string HalfTopology() {
  const std::string full = Read(kBundledArea / "topoQ7.dat");
  const auto lines = static_cast<std::size_t>(std::count(full.begin(), full.end(), '\n'));
  std::size_t at = 0;
  for (std::size_t n = 0; n < lines / 2; ++n) at = full.find('\n', at) + 1;
  return full.substr(0, at);
}

void AreaWithTopology(const Place& p, const std::string& topology) {
  std::filesystem::create_directories(p.area);
  Write(p.area / "topoQ7.dat", topology);
}

// How far a case's program gets.
enum class Reach : unsigned char {
  Nothing,     // it writes nothing anywhere
  WorkFolder,  // it makes and locks the work folder, then stops before a run
  Run,         // a run takes place and writes its files in the work folder
};

constexpr const char* kRunArgs = "--headless --verbose --minutes 1 --work '{work}'";
constexpr const char* kMaintenanceRunArgs =
    "9163 --area '{area}' --headless --verbose --minutes 1 --work '{work}'";

// How a run goes with its work folder, data files and script: what it must say, its status,
// and what it may write. {work}, {area} and {dir} in the texts stand for the paths.
struct RunFilesCase {
  const char* name;
  void (*prepare)(const Place&);
  int status;
  const char* english;  // a line on stderr; nullptr when the program has nothing to complain of
  const char* czech;    // the message box's text; nullptr for none
  Reach reach;
  Tool tool = Tool::Verno7;
  const char* args = kRunArgs;
  const char* work = "work";         // relative to the test's folder
  bool needsPermissionBits = false;  // prepare made a folder read-only: a user whom that stops is needed
  bool lockHeld = false;             // another program holds the work folder's lock
  const char* script = nullptr;      // nullptr for none
  bool englishFirst = false;         // the english text begins the output
  const char* journal = nullptr;     // a line the journal holds
  // The files the program changes besides its run files, in the shot taken before it ran. A run
  // that starts without settings ends writing the defaults.
  void (*changes)(FolderShot& shot, const Place&) = nullptr;
  bool memoryBounded = false;  // the run needs little more memory than one in an empty work folder
};

// Failures name the case.
void PrintTo(const RunFilesCase& c, std::ostream* out) {
  *out << c.name;
}

// The program's own files in its work folder: the folder, its lock and the record folder, made
// before the data-file check, and the journal and the splng file, recreated by every run.
bool IsRunFile(const std::filesystem::path& relativeToWork, Reach reach) {
  const std::string first = relativeToWork.begin()->string();
  if (relativeToWork == "." || first == "verno7.lock" || first == "ZAZN") return true;
  const bool shiftReport = first.starts_with("smena-") && first.ends_with(".txt");
  return reach == Reach::Run && (first == "denik.txt" || first == "splngQ7.txt" || shiftReport);
}

// A settings file that is junk is kept beside, the run writing the defaults anew.
void JunkSettingsSetAside(FolderShot& shot, const Place& p) {
  const auto settings = Relative(p, p.work / "NastQ7.txt");
  shot[Relative(p, p.work / "NastQ7.txt.bad")] = shot[settings];
  shot[settings] = kDefaultSettings;
}

// The padded timetable is the bundled one; the file as it was is kept beside, once.
void TimetablePadded(FolderShot& shot, const Place& p) {
  const auto timetable = Relative(p, p.area / "GVD_Q7.DAT");
  shot.emplace(Relative(p, p.area / "GVD_Q7.DAT.orig"), shot[timetable]);
  shot[timetable] = Read(kBundledArea / "GVD_Q7.DAT");
}

const RunFilesCase kRunFilesCases[] = {
    {.name = "WorkFolderUnderAReadOnlyFolder",
     .prepare =
         [](const Place& p) {
           std::filesystem::create_directories(p.dir / "locked");
           std::filesystem::permissions(p.dir / "locked", kReadOnlyFolder);
         },
     .status = kExitStopped,
     .english = "verno7: work folder {work} cannot be made: Permission denied\n",
     .czech = "Pracovní složku {work} nelze vytvořit (Permission denied), program nelze spustit.",
     .reach = Reach::Nothing,
     .work = "locked/sub",
     .needsPermissionBits = true},
    {.name = "WorkFolderUnderARegularFile",
     .prepare = [](const Place& p) { Write(p.dir / "plain", "a file\n"); },
     .status = kExitStopped,
     .english = "verno7: work folder {work} cannot be made: Not a directory\n",
     .czech = "Pracovní složku {work} nelze vytvořit (Not a directory), program nelze spustit.",
     .reach = Reach::Nothing,
     .work = "plain/sub"},
    {.name = "ReadOnlyWorkFolder",
     .prepare =
         [](const Place& p) {
           std::filesystem::create_directories(p.work);
           std::filesystem::permissions(p.work, kReadOnlyFolder);
         },
     .status = kExitStopped,
     .english = "verno7: work folder {work} cannot be written: Permission denied\n",
     .czech = "Do pracovní složky {work} nelze zapisovat (Permission denied), program nelze spustit.",
     .reach = Reach::Nothing,
     .needsPermissionBits = true},
    // The lock file of the earlier run opens for writing: only a new file shows the folder is read-only.
    {.name = "ReadOnlyWorkFolderOfAnEarlierRun",
     .prepare =
         [](const Place& p) {
           EarlierRun(p.work);
           Write(p.work / "verno7.lock", "");
           std::filesystem::permissions(p.work, kReadOnlyFolder);
         },
     .status = kExitStopped,
     .english = "verno7: work folder {work} cannot be written: Permission denied\n",
     .czech = "Do pracovní složky {work} nelze zapisovat (Permission denied), program nelze spustit.",
     .reach = Reach::Nothing,
     .needsPermissionBits = true},
    {.name = "AnotherProgramHoldsTheWorkFolder",
     .prepare = [](const Place& p) { EarlierRun(p.work); },
     .status = kExitStopped,
     .english =
         "verno7: work folder {work} is in use by another verno7 (end that one, or give this one another "
         "--work)\n",
     .czech = "Pracovní složku {work} už používá jiný spuštěný program Verno-7, program nelze spustit.",
     .reach = Reach::Nothing,
     .lockHeld = true},
    // A program that crashed left its lock file, but no lock: the kernel dropped it.
    {.name = "TheLockFileOfAnEndedProgram",
     .prepare =
         [](const Place& p) {
           EarlierRun(p.work);
           Write(p.work / "verno7.lock", "");
         },
     .status = kExitDone,
     .english = nullptr,
     .czech = nullptr,
     .reach = Reach::Run},
    {.name = "AScriptEventLeftOver",
     .prepare = [](const Place&) {},
     .status = kExitScriptLeftOver,
     .english = "verno7: script events not delivered: 1, the first on line 3: 09:00:00 screenshot late.png\n",
     .czech = nullptr,
     .reach = Reach::Run,
     .script = "start key F1\n\n  09:00:00 screenshot late.png  \n"},

    // The maintenance code's timetable repair.
    {.name = "JunkTimetableWithTheMaintenanceCode",
     .prepare = [](const Place& p) { AreaWithTimetable(p, JunkTimetable()); },
     .status = kExitStopped,
     .english =
         "verno7: the data-file check failed: {area}/GVD_Q7.DAT is not padded: the padded text is no "
         "timetable the program takes (record 0: time \"789a\" in column 7 is neither hhmm nor 9999); the "
         "file is left as it was\n",
     .czech =
         "Jízdní řád {area}/GVD_Q7.DAT nelze doplnit: doplněný text by program nepřijal: Chyba v souboru "
         "GVD_Q7.DAT, záznam 0 (řádek 1): čas \"789a\" ve sloupci 7 není ve tvaru hhmm. Soubor zůstal beze "
         "změny.",
     .reach = Reach::WorkFolder,
     .args = kMaintenanceRunArgs},
    {.name = "CutOffTimetableWithTheMaintenanceCode",
     .prepare =
         [](const Place& p) {
           const std::string full = Read(kBundledArea / "GVD_Q7.DAT");
           AreaWithTimetable(p, full.substr(0, full.size() - kCutOffBytes));
         },
     .status = kExitStopped,
     .english =
         "verno7: the data-file check failed: {area}/GVD_Q7.DAT is not padded: its last record is cut off "
         "(87 of 145 characters and no line end); the file is left as it was\n",
     .czech =
         "Jízdní řád {area}/GVD_Q7.DAT nelze doplnit: poslední záznam je useknutý (87 ze 145 znaků a bez "
         "konce řádku). Soubor zůstal beze změny.",
     .reach = Reach::WorkFolder,
     .args = kMaintenanceRunArgs},
    {.name = "ShortLinedTimetableIsPaddedKeepingTheOriginal",
     .prepare = [](const Place& p) { AreaWithTimetable(p, ShortLinedTimetable()); },
     .status = kExitDone,
     .english =
         "verno7: {area}/GVD_Q7.DAT is padded to records of 145 characters; the file as it was is kept "
         "as {area}/GVD_Q7.DAT.orig\n",
     .czech = nullptr,
     .reach = Reach::Run,
     .args = kMaintenanceRunArgs,
     .changes = TimetablePadded},
    {.name = "AnOriginalOfAnEarlierRepairIsNotOverwritten",
     .prepare =
         [](const Place& p) {
           AreaWithTimetable(p, ShortLinedTimetable());
           Write(p.area / "GVD_Q7.DAT.orig", "the timetable before the first repair\r\n");
         },
     .status = kExitDone,
     .english =
         "verno7: {area}/GVD_Q7.DAT is padded to records of 145 characters; {area}/GVD_Q7.DAT.orig of an "
         "earlier repair is left as it was\n",
     .czech = nullptr,
     .reach = Reach::Run,
     .args = kMaintenanceRunArgs,
     .changes = TimetablePadded},

    // The settings file.
    {.name = "JunkSettingsFileIsKeptBeside",
     .prepare =
         [](const Place& p) {
           std::filesystem::create_directories(p.work);
           Write(p.work / "NastQ7.txt", std::string(100, '\x01') + "speed=3\r\n" + std::string(300, '\xff'));
         },
     .status = kExitDone,
     .english =
         "verno7: settings file {work}/NastQ7.txt holds none of the 8 settings: the defaults are used, and "
         "the file is kept as {work}/NastQ7.txt.bad\n",
     .czech = nullptr,
     .reach = Reach::Run,
     .journal = "Soubor nastavení NastQ7.txt neobsahuje žádné nastavení: platí výchozí, soubor je teď "
                "NastQ7.txt.bad\n",
     .changes = JunkSettingsSetAside},
    {.name = "AFolderNamedLikeTheSettingsFileIsLeftAlone",
     .prepare =
         [](const Place& p) {
           std::filesystem::create_directories(p.work / "NastQ7.txt");
           Write(p.work / "NastQ7.txt" / "notes.txt", "the player's own file\n");
         },
     .status = kExitDone,
     .english =
         "verno7: settings file {work}/NastQ7.txt is a folder: the defaults are used, and the settings are "
         "not saved\n",
     .czech = nullptr,
     .reach = Reach::Run,
     .journal = "Nastavení NastQ7.txt je složka: platí výchozí, nastavení se neukládá\n"},
    {.name = "AHugeSettingsFileIsNotReadWhole",
     .prepare =
         [](const Place& p) {
           std::filesystem::create_directories(p.work);
           Write(p.work / "NastQ7.txt", std::string(50'000'000, 'A'));
         },
     .status = kExitDone,
     .english =
         "verno7: settings file {work}/NastQ7.txt is larger than 4096 bytes: the defaults are used, and the "
         "file is kept as {work}/NastQ7.txt.bad\n",
     .czech = nullptr,
     .reach = Reach::Run,
     .journal =
         "Soubor nastavení NastQ7.txt je větší než 4096 B: platí výchozí, soubor je teď NastQ7.txt.bad\n",
     .changes = JunkSettingsSetAside,
     .memoryBounded = true},

    // areatool on topologies the program would refuse.
    {.name = "RenderAnEmptyTopology",
     .prepare = [](const Place& p) { AreaWithTopology(p, ""); },
     .status = 1,
     .english = "areatool render: Soubor {area}/topoQ7.dat neobsahuje žádný prvek kolejiště\n",
     .czech = nullptr,
     .reach = Reach::Nothing,
     .tool = Tool::AreaTool,
     .args = "render '{area}' -o '{dir}/panel.png'",
     .englishFirst = true},
    {.name = "RenderAHalfTopology",
     .prepare = [](const Place& p) { AreaWithTopology(p, HalfTopology()); },
     .status = 1,
     .english = "areatool render: Soubor {area}/topoQ7.dat není úplný: řádek ",
     .czech = nullptr,
     .reach = Reach::Nothing,
     .tool = Tool::AreaTool,
     .args = "render '{area}' -o '{dir}/panel.png'",
     .englishFirst = true},
    {.name = "CheckAnEmptyTopology",
     .prepare = [](const Place& p) { AreaWithTopology(p, ""); },
     .status = 1,
     .english = "Soubor {area}/topoQ7.dat neobsahuje žádný prvek kolejiště\n1 problem(s)\n",
     .czech = nullptr,
     .reach = Reach::Nothing,
     .tool = Tool::AreaTool,
     .args = "check '{area}'",
     .englishFirst = true},
    {.name = "CheckAHalfTopology",
     .prepare = [](const Place& p) { AreaWithTopology(p, HalfTopology()); },
     .status = 1,
     .english = "Soubor {area}/topoQ7.dat není úplný: řádek ",
     .czech = nullptr,
     .reach = Reach::Nothing,
     .tool = Tool::AreaTool,
     .args = "check '{area}'",
     .englishFirst = true},
};

std::string Expand(std::string text, const Place& p) {
  for (const auto& [placeholder, path] :
       {std::pair<std::string_view, const std::filesystem::path&>{"{work}", p.work},
        {"{area}", p.area},
        {"{dir}", p.dir}}) {
    for (auto at = text.find(placeholder); at != std::string::npos; at = text.find(placeholder, at))
      text.replace(at, placeholder.size(), path.string());
  }
  return text;
}

// A run in an empty work folder beside dir, for the memory it takes.
long PeakOfAPlainRun(const std::filesystem::path& dir) {
  const std::filesystem::path work = dir.string() + "-plain";
  const Result r = RunVerno7("--headless --minutes 1 --work '" + work.string() + "'");
  std::filesystem::remove_all(work);
  return r.peakKilobytes;
}

// A run shows the simulated clock in the window's title.
constexpr std::string_view kRunTitle = "] title VERNO-7 ";

// What a run may need beyond one in an empty work folder: far less than a 50 MB file read whole.
constexpr long kMemoryMarginKilobytes = 16 * 1024;

class RunFiles : public ::testing::TestWithParam<RunFilesCase> {
 protected:
  void SetUp() override {
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
  }
  void TearDown() override {
    // Writable again, so that it can be removed.
    std::error_code error;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir, error)) {
      if (entry.is_directory())
        std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all, error);
    }
    std::filesystem::remove_all(dir, error);
  }
  std::filesystem::path dir = std::filesystem::temp_directory_path() /
                              ("verno-run-files-" + std::to_string(::getpid()) + "-" + GetParam().name);
};

TEST_P(RunFiles, EndWithAClearWordAndTheStatusLosingNoFile) {
  const RunFilesCase& c = GetParam();
  std::string asUser;
  if (c.needsPermissionBits && !PermissionBitsStopWrites(dir)) {
    asUser = UnprivilegedPrefix();
    if (asUser.empty()) {
      GTEST_SKIP() << "permission bits do not stop this user's writes and no unprivileged user can run the "
                      "program; the work folder under a regular file stands for a folder that cannot be made";
    }
  }
  const Place place{dir, dir / c.work, dir / "area"};
  c.prepare(place);
  std::string args = Expand(c.args, place);
  if (c.script) {
    Write(dir / "script.txt", c.script);
    args += " --script script.txt";
  }
  std::optional<FileLock> other;
  if (c.lockHeld) {
    other.emplace(place.work / "verno7.lock");
    ASSERT_EQ(other->state(), FileLock::State::Held);
  }
  const FolderShot before = Shot(dir);

  const Result r = RunTool(c.tool, args, dir, asUser);
  EXPECT_EQ(r.status, c.status) << r.output;
  if (c.english) {
    const std::string english = Expand(c.english, place);
    EXPECT_NE(r.output.find(english), std::string::npos) << r.output.substr(0, 1000);
    if (c.englishFirst) {
      EXPECT_EQ(r.output.substr(0, english.size()), english);
    }
  } else {
    EXPECT_EQ(r.output.find("verno7: "), std::string::npos) << r.output.substr(0, 1000);
  }
  if (c.czech) {
    EXPECT_NE(r.output.find("message box \"Verno-7\": " + Expand(c.czech, place) + "\n"), std::string::npos)
        << r.output;
  } else {
    EXPECT_EQ(r.output.find("message box "), std::string::npos) << r.output.substr(0, 1000);
  }

  FolderShot expected = before, after = Shot(dir);
  if (c.changes) c.changes(expected, place);
  const auto settings = Relative(place, place.work / "NastQ7.txt");
  if (c.reach == Reach::Run && !expected.count(settings)) expected[settings] = kDefaultSettings;
  if (c.reach != Reach::Nothing) {
    for (FolderShot* shot : {&expected, &after})
      std::erase_if(*shot, [&](const auto& entry) {
        const auto inWork = std::filesystem::relative(dir / entry.first, place.work);
        return *inWork.begin() != ".." && IsRunFile(inWork, c.reach);
      });
  }
  EXPECT_EQ(after, expected) << "no file appeared, changed or went, but for those the program writes";

  if (c.reach == Reach::Run) {
    EXPECT_NE(r.output.find(kRunTitle), std::string::npos) << "a run took place";
    const std::string journal = Read(place.work / "denik.txt");
    EXPECT_NE(journal.find("START PROGRAMU"), std::string::npos) << "the run wrote its journal";
    EXPECT_TRUE(std::filesystem::exists(place.work / "verno7.lock"));
    EXPECT_FALSE(std::filesystem::exists(place.work / "verno7.probe")) << "the probe file is removed";
    if (c.journal) {
      EXPECT_NE(journal.find(c.journal), std::string::npos) << journal;
    }
  } else {
    EXPECT_EQ(r.output.find(kRunTitle), std::string::npos) << "no run took place: " << r.output;
  }
  if (c.memoryBounded) {
    EXPECT_LT(r.peakKilobytes, PeakOfAPlainRun(dir) + kMemoryMarginKilobytes)
        << "a settings file far larger than any settings file is not read whole";
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, RunFiles, ::testing::ValuesIn(kRunFilesCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace verno

// The verno7 program itself, run as a user runs it.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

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

#include "platform/FileLock.h"
#include "shell/ExitStatus.h"

namespace verno {
namespace {

struct Result {
  int status = -1;
  std::string output;  // stdout and stderr together
};

// With home, the program runs in that folder and finds its default work folder there too, so
// whatever it writes beyond what the arguments name lands in home.
// With asUser, the program runs under that command prefix (another user's rights).
Result RunVerno7(const std::string& args, const std::filesystem::path& home = {},
                 const std::string& asUser = {}) {
  const std::string place =
      home.empty() ? std::string() : "cd '" + home.string() + "' && XDG_DATA_HOME='" + home.string() + "' ";
  const std::string command = place + asUser + "'" + VERNO7_PROGRAM + "' " + args + " 2>&1";
  Result r;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return r;
  std::array<char, 4096> buffer;
  while (std::fgets(buffer.data(), buffer.size(), pipe)) r.output += buffer.data();
  const int raw = pclose(pipe);
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return r;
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

// What the files of a folder hold, by path: a file's bytes, a folder's permissions.
using FolderShot = std::map<std::filesystem::path, std::string>;

FolderShot Shot(const std::filesystem::path& dir, const std::filesystem::path& leaveOut = {}) {
  namespace fs = std::filesystem;
  FolderShot shot;
  for (auto it = fs::recursive_directory_iterator(dir); it != fs::recursive_directory_iterator(); ++it) {
    if (!leaveOut.empty() && it->path() == leaveOut) {
      it.disable_recursion_pending();
      continue;
    }
    std::string& entry = shot[fs::relative(it->path(), dir)];
    if (it->is_directory()) {
      entry = "folder " + std::to_string(static_cast<unsigned>(it->status().permissions()));
    } else {
      std::ifstream in(it->path(), std::ios::binary);
      entry.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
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

// The files of an earlier run in work: the next run must not lose them.
void EarlierRun(const std::filesystem::path& work) {
  std::filesystem::create_directories(work);
  Write(work / "denik.txt", "****\n*  the journal of an earlier run  *\n****\n");
  Write(work / "NastQ7.txt", "settings of an earlier run\n");
}

// How a run goes with its work folder and script: what it must say, its status, and what it
// may write. {work} in the texts stands for the work folder's path.
struct RunFilesCase {
  const char* name;
  const char* work;  // relative to the test's folder
  void (*prepare)(const std::filesystem::path& dir, const std::filesystem::path& work);
  bool needsPermissionBits;  // prepare made a folder read-only: a user whom that stops is needed
  bool lockHeld;             // another program holds the work folder's lock
  const char* script;        // nullptr for none
  int status;
  const char* english;  // a line on stderr; nullptr when the program has nothing to complain of
  const char* czech;    // the message box's text; nullptr for none
  bool runs;            // a run takes place and writes its files in the work folder
};

// Failures name the case.
void PrintTo(const RunFilesCase& c, std::ostream* out) {
  *out << c.name;
}

const RunFilesCase kRunFilesCases[] = {
    {"WorkFolderUnderAReadOnlyFolder", "locked/sub",
     [](const auto& dir, const auto&) {
       std::filesystem::create_directories(dir / "locked");
       std::filesystem::permissions(dir / "locked", kReadOnlyFolder);
     },
     true, false, nullptr, kExitStopped, "verno7: work folder {work} cannot be made: Permission denied\n",
     "Pracovní složku {work} nelze vytvořit (Permission denied), program nelze spustit.", false},
    {"WorkFolderUnderARegularFile", "plain/sub",
     [](const auto& dir, const auto&) { Write(dir / "plain", "a file\n"); }, false, false, nullptr,
     kExitStopped, "verno7: work folder {work} cannot be made: Not a directory\n",
     "Pracovní složku {work} nelze vytvořit (Not a directory), program nelze spustit.", false},
    {"ReadOnlyWorkFolder", "work",
     [](const auto&, const auto& work) {
       std::filesystem::create_directories(work);
       std::filesystem::permissions(work, kReadOnlyFolder);
     },
     true, false, nullptr, kExitStopped, "verno7: work folder {work} cannot be written: Permission denied\n",
     "Do pracovní složky {work} nelze zapisovat (Permission denied), program nelze spustit.", false},
    // The lock file of the earlier run opens for writing: only a new file shows the folder is read-only.
    {"ReadOnlyWorkFolderOfAnEarlierRun", "work",
     [](const auto&, const auto& work) {
       EarlierRun(work);
       Write(work / "verno7.lock", "");
       std::filesystem::permissions(work, kReadOnlyFolder);
     },
     true, false, nullptr, kExitStopped, "verno7: work folder {work} cannot be written: Permission denied\n",
     "Do pracovní složky {work} nelze zapisovat (Permission denied), program nelze spustit.", false},
    {"AnotherProgramHoldsTheWorkFolder", "work", [](const auto&, const auto& work) { EarlierRun(work); },
     false, true, nullptr, kExitStopped,
     "verno7: work folder {work} is in use by another verno7 (end that one, or give this one another "
     "--work)\n",
     "Pracovní složku {work} už používá jiný spuštěný program Verno-7, program nelze spustit.", false},
    // A program that crashed left its lock file, but no lock: the kernel dropped it.
    {"TheLockFileOfAnEndedProgram", "work",
     [](const auto&, const auto& work) {
       EarlierRun(work);
       Write(work / "verno7.lock", "");
     },
     false, false, nullptr, kExitDone, nullptr, nullptr, true},
    {"AScriptEventLeftOver", "work", [](const auto&, const auto&) {}, false, false,
     "start key F1\n\n  09:00:00 screenshot late.png  \n", kExitScriptLeftOver,
     "verno7: script events not delivered: 1, the first on line 3: 09:00:00 screenshot late.png\n", nullptr,
     true},
};

std::string WithWork(std::string text, const std::filesystem::path& work) {
  const std::string_view placeholder = "{work}";
  if (const auto at = text.find(placeholder); at != std::string::npos)
    text.replace(at, placeholder.size(), work);
  return text;
}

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
  const std::filesystem::path work = dir / c.work;
  c.prepare(dir, work);
  std::string args = "--headless --verbose --minutes 1 --work '" + work.string() + "'";
  if (c.script) {
    Write(dir / "script.txt", c.script);
    args += " --script script.txt";
  }
  std::optional<FileLock> other;
  if (c.lockHeld) {
    other.emplace(work / "verno7.lock");
    ASSERT_EQ(other->state(), FileLock::State::Held);
  }
  const FolderShot before = Shot(dir);
  const FolderShot beforeBesideWork = Shot(dir, work);

  const Result r = RunVerno7(args, dir, asUser);
  EXPECT_EQ(r.status, c.status) << r.output;
  if (c.english) {
    EXPECT_NE(r.output.find(WithWork(c.english, work)), std::string::npos) << r.output.substr(0, 1000);
  } else {
    EXPECT_EQ(r.output.find("verno7: "), std::string::npos) << r.output.substr(0, 1000);
  }
  if (c.czech) {
    EXPECT_NE(r.output.find("message box \"Verno-7\": " + WithWork(c.czech, work) + "\n"), std::string::npos)
        << r.output;
  }
  if (c.runs) {
    // Beside it lies the current folder too, where a screenshot that came would be.
    EXPECT_EQ(Shot(dir, work), beforeBesideWork) << "nothing written beside the work folder";
    const FolderShot runFiles = Shot(work);
    EXPECT_TRUE(runFiles.count("denik.txt") && runFiles.count("verno7.lock")) << "the run wrote its files";
    EXPECT_FALSE(runFiles.count("verno7.probe")) << "the probe file is removed";
  } else {
    EXPECT_EQ(r.output.find("] title "), std::string::npos) << "nothing ran: " << r.output;
    EXPECT_EQ(Shot(dir), before) << "no file appeared or changed";
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, RunFiles, ::testing::ValuesIn(kRunFilesCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace verno

// The verno7 program itself, run as a user runs it.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace verno {
namespace {

struct Result {
  int status = -1;
  std::string output;  // stdout and stderr together
};

Result RunVerno7(const std::string& args) {
  const std::string command = std::string("'") + VERNO7_PROGRAM + "' " + args + " 2>&1";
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

}  // namespace
}  // namespace verno

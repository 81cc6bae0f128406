/*
 * Runs the start-up check of the data files on a headless platform, with the bundled area or with
 * a copy that a test spoils. CheckDataFiles draws its progress on the world's surface and returns
 * whether the program may start; RunProgram turns a refusal into exit code 1 and a line on stderr.
 * The tests judge the outcome by the return value, that line, the call trace and the pixels drawn.
 * The wall clock is read before a direct call to CheckDataFiles, as one accepted maintenance code
 * depends on the month.
 */
#include "shell/DataCheckScreen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "ShellFixture.h"
#include "core/Files.h"
#include "data/TitlePicture.h"
#include "platform/Input.h"
#include "screen/Draw.h"

namespace verno {
namespace {

using testing::HeadlessRun;

// The path is fixed at build time, so the tests do not depend on the folder they are started in.
const std::filesystem::path kBundled = std::filesystem::path(VERNO_SOURCE_DIR) / "area" / "Q7";

// A copy of the bundled area in the run's work folder, to be spoilt by a test.
std::filesystem::path CopyArea(const HeadlessRun& run) {
  // Call this once per run: copy_file throws when the target is already there. It also expects the
  // area to be a flat folder of files.
  const std::filesystem::path area = run.workDir / "area";
  std::filesystem::create_directories(area);
  for (const auto& entry : std::filesystem::directory_iterator(kBundled)) {
    std::filesystem::copy_file(entry.path(), area / entry.path().filename());
  }
  return area;
}

void Append(const std::filesystem::path& file, std::string_view bytes) {
  // Appending keeps the original content and only adds to it, so even one byte makes a file count
  // as changed.
  std::ofstream(file, std::ios::binary | std::ios::app) << bytes;
}

// Both corners belong to the rectangle. Text is found by counting pixels of its colour, which does
// not depend on the font.
int PixelsOfColour(const World& world, int x1, int y1, int x2, int y2, int index) {
  int n = 0;
  for (int y = y1; y <= y2; ++y) {
    for (int x = x1; x <= x2; ++x) n += world.screen.surface.IndexAt(x, y) == index ? 1 : 0;
  }
  return n;
}

bool PictureShown(const World& world, const std::filesystem::path& file) {
  std::string error;
  // An unreadable file becomes an empty string, which does not decode, so the answer is false and
  // no exception is thrown.
  const auto picture = DecodeJpeg(ReadWholeFile(file).value_or(""), 720, 560, error);
  if (!picture) return false;
  for (int y = 0; y < picture->height; ++y) {
    for (int x = 0; x < picture->width; ++x) {
      // Pixels lie row by row, and the picture's top left corner belongs at 80, 40 on the screen.
      const Rgb want = picture->pixels[static_cast<std::size_t>(y * picture->width + x)];
      if (world.screen.surface.RgbAt(80 + x, 40 + y) != want) return false;
    }
  }
  return true;
}

TEST(DataCheckScreen, TheBundledAreaPassesWithItsTitlePictureAndTheRecordFolder) {
  HeadlessRun run;
  ReadWallClock(*run.world, *run.platform);
  EXPECT_TRUE(CheckDataFiles(*run.world, *run.platform));
  EXPECT_TRUE(std::filesystem::is_directory(run.workDir / "ZAZN"));
  EXPECT_TRUE(PictureShown(*run.world, kBundled / "TITLQ7.JPG"));
  EXPECT_FALSE(run.world->shell.ProgramEnded);
  EXPECT_FALSE(run.platform->TerminationRequested());
  EXPECT_EQ(PixelsOfColour(*run.world, 300, 570, 600, 590, Colour::Error), 0) << "no PROGRAM NELZE SPUSTIT";
  EXPECT_FALSE(run.world->shell.dataCheck.Running);
  // A false result means the key was not taken by the check, so the caller may use it otherwise.
  EXPECT_FALSE(DataCheckKey(*run.world, vk::kSpace)) << "Space belongs to the run again";

  // A second check in the same process keeps the names it made.
  EXPECT_TRUE(CheckDataFiles(*run.world, *run.platform));
  // The names live in the world and outlast a check; a second one must not build them up again
  // from the finished ones.
  EXPECT_EQ(run.world->shell.dataCheck.DataFiles[0], "GVD_Q7.DAT");
}

TEST(DataCheckScreen, AMissingOrChangedFileStopsTheProgramNamingTheFile) {
  struct Case {
    const char* file;
    bool remove;
    const char* why;
  };
  const Case cases[] = {
      {"GVD_Q7.DAT", false, "has been changed"},
      {"topoQ7.dat", true, "is missing or cannot be read"},
      {"situQ7.txt", false, "has been changed"},
      {"HDKVQ7.TXT", true, "is missing or cannot be read"},
  };
  for (const Case& c : cases) {
    HeadlessRun run;
    const std::filesystem::path area = CopyArea(run);
    run.world->paths.areaDir = area;
    if (c.remove) {
      std::filesystem::remove(area / c.file);
    } else {
      Append(area / c.file, "x");
    }
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(RunProgram(*run.world, *run.platform), 1) << c.file;
    const std::string err = ::testing::internal::GetCapturedStderr();
    // Exactly one line, so that the reason is not buried or reported twice.
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    // A missing file is named as the check spells it, in upper case.
    std::string named = c.file;
    // topoQ7.dat is thus looked for as TOPOQ7.DAT once removed, while a changed file is reported
    // with the spelling it has on disk.
    if (c.remove) std::transform(named.begin(), named.end(), named.begin(), ::toupper);
    EXPECT_NE(err.find(named), std::string::npos) << err;
    EXPECT_NE(err.find(c.why), std::string::npos) << err;
    // The refusal comes before the journal is opened, so a failed start leaves no entry there.
    EXPECT_EQ(run.Count("OpenJournal"), 0) << c.file;
    EXPECT_TRUE(run.platform->TerminationRequested());
    EXPECT_GT(PixelsOfColour(*run.world, 300, 570, 600, 590, Colour::Error), 0)
        << c.file << ": PROGRAM NELZE SPUSTIT";
  }
}

TEST(DataCheckScreen, ABadTitlePictureIsLeftOutAndTheProgramStarts) {
  for (const char* bytes : {"", "not a picture at all"}) {
    HeadlessRun run;
    const std::filesystem::path area = CopyArea(run);
    run.world->paths.areaDir = area;
    std::ofstream(area / "TITLQ7.JPG", std::ios::binary | std::ios::trunc) << bytes;
    ReadWallClock(*run.world, *run.platform);
    EXPECT_TRUE(CheckDataFiles(*run.world, *run.platform)) << "the title picture's result does not count";
    // The point lies within the picture's area, so its colour shows that the background was left
    // to stand there.
    EXPECT_EQ(run.world->screen.surface.RgbAt(400, 300), MakeRgb(0, 32, 96)) << "dark blue where it would be";
  }
}

TEST(DataCheckScreen, AMaintenanceCodeAcceptsAChangedSituationButNotAChangedTopology) {
  struct Case {
    const char* file;
    const char* code;
    bool ok;
  };
  // The code is matched as text: in January 1 is accepted and 01 is not. The topology stays
  // refused even with a code that lets a changed situation through.
  const Case cases[] = {
      {"situQ7.txt", "9163", true}, {"HDKVQ7.TXT", "1", true},  // the month code: the clock says January
      {"situQ7.txt", "01", false},  {"situQ7.txt", "4711", false}, {"topoQ7.dat", "9163", false},
  };
  for (const Case& c : cases) {
    HeadlessRun run("2026-01-05 08:00:00");
    const std::filesystem::path area = CopyArea(run);
    run.world->paths.areaDir = area;
    run.world->shell.maintenanceCode = c.code;
    Append(area / c.file, "x");
    ReadWallClock(*run.world, *run.platform);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(CheckDataFiles(*run.world, *run.platform), c.ok) << c.file << " " << c.code;
    ::testing::internal::GetCapturedStderr();
  }
}

TEST(DataCheckScreen, SpaceSwitchesTheShortPausesOff) {
  // Time is taken from the headless platform's own clock, so the pauses are measured exactly and
  // cost no real waiting.
  auto duration = [](const char* script) {
    HeadlessRun run("2026-01-05 08:00:00", script);
    ReadWallClock(*run.world, *run.platform);
    const std::int64_t start = run.platform->nowMilliseconds();
    EXPECT_TRUE(CheckDataFiles(*run.world, *run.platform));
    return run.platform->nowMilliseconds() - start;
  };
  const std::int64_t full = duration("");
  // Four files at 1.5 s make 6 s of short pauses; at least 5.5 s of them must go, while the 1.2 s
  // after the heading must remain even with Space pressed.
  const std::int64_t shortened = duration("check key Space\n");
  // After the heading: four files of 0.5 s + 1 s short pauses each.
  EXPECT_GE(full - shortened, 5'500);
  EXPECT_GE(shortened, 1'200) << "the pause after the heading is not a short one";
}

}  // namespace
}  // namespace verno

#include "data/SettingsFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/Files.h"
#include "data/Journal.h"
#include "world/World.h"

namespace verno {
namespace {

class SettingsFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("verno-settings-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    world_.paths.workDir = dir_;
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  void WriteFile(const std::string& text) {
    std::ofstream(dir_ / "NastQ7.txt", std::ios::binary) << text;
    OpenJournal(world_);  // notes that the file exists, as at a run start
  }

  std::filesystem::path dir_;
  World world_;
};

TEST_F(SettingsFileTest, ValuesAreReadAndCorrected) {
  struct Case {
    const char* file;
    int speed, frequency, sound;
  };
  const Case cases[] = {
      {"ry=5\r\nfr=0\r\n", 1, 3, 0},  // speed above 3 and frequency 0 fall back
      {"ry=3\r\nfr=8\r\nzv=1\r\n", 3, 8, 1},
      {"zv=12\r\n", 1, 3, 1},         // only the first digit counts
      {"zv=2\r\n", 1, 3, 0},          // anything but 1 is off
      {"RY=3\r\nry\r\n", 1, 3, 0},    // keys are case-sensitive; short lines ignored
      {"ry=2\nry=3\n", 3, 3, 0},      // the last line of a key wins; LF lines are read too
      {"ry=x\r\nxx=1\r\n", 1, 3, 0},  // a non-digit reads 0; unknown keys ignored
  };
  for (const Case& c : cases) {
    world_.settings = RunSettings{};
    WriteFile(c.file);
    ReadSettingsFile(world_);
    EXPECT_EQ(world_.settings.Speed, c.speed) << c.file;
    EXPECT_EQ(world_.settings.ExtraTrainFrequency, c.frequency) << c.file;
    EXPECT_EQ(world_.settings.SoundOn, c.sound) << c.file;
  }
}

TEST_F(SettingsFileTest, YesNoOptionsOtherThanOneAreOff) {
  WriteFile("di=1\r\npv=0\r\nvh=7\r\npr=1\r\npj=1\r\n");
  ReadSettingsFile(world_);
  EXPECT_EQ(world_.settings.SignalsShown, 1);
  EXPECT_EQ(world_.settings.PointFailures, 0);
  EXPECT_EQ(world_.settings.WarningsOn, 0);
  EXPECT_EQ(world_.settings.LevelCrossingsOn, 1);
  EXPECT_EQ(world_.settings.VehicleFailures, 1);
}

TEST_F(SettingsFileTest, WrittenOptionsComeBackAtTheNextRun) {
  world_.settings.Speed = 3;
  world_.settings.SoundOn = 0;
  world_.settings.ExtraTrainFrequency = 0;
  world_.settings.DayOfWeek = 5;  // belongs to one run only
  WriteSettingsFile(world_);

  EXPECT_EQ(ReadWholeFile(dir_ / "NastQ7.txt").value_or(""),
            "ry=3\r\nfr=0\r\nzv=0\r\ndi=0\r\npv=1\r\nvh=1\r\npr=1\r\npj=0\r\n");

  World next;
  next.paths.workDir = dir_;
  OpenJournal(next);
  ReadSettingsFile(next);
  EXPECT_EQ(next.settings.Speed, 3);
  EXPECT_EQ(next.settings.SoundOn, 0);
  EXPECT_EQ(next.settings.ExtraTrainFrequency, 3) << "a frequency of 0 reads back as 3";
  EXPECT_EQ(next.settings.DayOfWeek, 1);
}

TEST_F(SettingsFileTest, MissingFileKeepsTheDefaults) {
  OpenJournal(world_);
  EXPECT_FALSE(world_.journal.SettingsFound);
  world_.settings.Speed = 2;
  ReadSettingsFile(world_);
  EXPECT_EQ(world_.settings.Speed, 2);
}

// A file that is no settings file: the defaults, one word in the journal, the file set aside as
// NastQ7.txt.bad, and the run's end writing the defaults. When it cannot be set aside it stays,
// and the run's end writes nothing over it.
TEST_F(SettingsFileTest, JunkIsSaidOnceAndKeptBeside) {
  struct Case {
    const char* what;
    std::string file;
    bool badIsAFolder;  // nothing can be renamed to NastQ7.txt.bad
    const char* journal;
  };
  const Case cases[] = {
      {"no line of a key", "speed=3\r\nRY=3\r\n", false,
       "Soubor nastavení NastQ7.txt neobsahuje žádné nastavení: platí výchozí, soubor je teď NastQ7.txt.bad"},
      {"empty", "", false,
       "Soubor nastavení NastQ7.txt neobsahuje žádné nastavení: platí výchozí, soubor je teď NastQ7.txt.bad"},
      {"a key past the limit", std::string(kSettingsFileLimit, '#') + "\nry=3\r\n", false,
       "Soubor nastavení NastQ7.txt je větší než 4096 B: platí výchozí, soubor je teď NastQ7.txt.bad"},
      {"cannot be set aside", "\x01\x02\x03", true,
       "Soubor nastavení NastQ7.txt neobsahuje žádné nastavení: platí výchozí, soubor zůstává a neukládá se"},
  };
  for (const Case& c : cases) {
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    if (c.badIsAFolder) std::filesystem::create_directories(dir_ / "NastQ7.txt.bad" / "x");
    world_.settings = RunSettings{};
    world_.settings.Speed = 2;  // stands for the defaults
    WriteFile(c.file);
    ReadSettingsFile(world_);
    EXPECT_EQ(world_.settings.Speed, 2) << c.what;
    WriteSettingsFile(world_);
    CloseJournal(world_);
    const std::string journal = ReadWholeFile(dir_ / "denik.txt").value_or("");
    EXPECT_NE(journal.find(std::string(c.journal) + "\n"), std::string::npos) << c.what << "\n" << journal;
    const auto settings = ReadWholeFile(dir_ / "NastQ7.txt");
    if (c.badIsAFolder) {
      EXPECT_EQ(settings, c.file) << c.what << ": left as it was";
    } else {
      EXPECT_EQ(ReadWholeFile(dir_ / "NastQ7.txt.bad"), c.file) << c.what;
      EXPECT_EQ(settings.value_or("").substr(0, 6), "ry=2\r\n") << c.what << ": the run's settings are saved";
    }
  }
}

TEST_F(SettingsFileTest, AFolderOfTheNameIsLeftAlone) {
  std::filesystem::create_directories(dir_ / "NastQ7.txt");
  OpenJournal(world_);
  world_.settings.Speed = 2;
  ReadSettingsFile(world_);
  WriteSettingsFile(world_);
  CloseJournal(world_);
  EXPECT_EQ(world_.settings.Speed, 2);
  EXPECT_TRUE(std::filesystem::is_empty(dir_ / "NastQ7.txt")) << "nothing written into it";
  EXPECT_FALSE(std::filesystem::exists(dir_ / "NastQ7.txt.bad"));
  EXPECT_NE(ReadWholeFile(dir_ / "denik.txt")
                .value_or("")
                .find("Nastavení NastQ7.txt je složka: platí výchozí, nastavení se neukládá\n"),
            std::string::npos);

  // The next run in the same program finds it again and writes nothing either.
  OpenJournal(world_);
  ReadSettingsFile(world_);
  WriteSettingsFile(world_);
  EXPECT_TRUE(std::filesystem::is_directory(dir_ / "NastQ7.txt"));
}

}  // namespace
}  // namespace verno

/*
 * Runs the journal through a World whose work folder is a fresh temporary one, then reads
 * denik.txt back as bytes. OpenJournal creates the file in the folder set at that moment, so the
 * path must be set first; writing, pausing and resuming then work on the state kept in the World.
 * The simulation time is fixed, which makes the stamped lines predictable.
 */
#include "data/Journal.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/Cp1250.h"
#include "core/Files.h"
#include "data/RunFiles.h"
#include "shell/Version.h"
#include "world/World.h"

namespace verno {
namespace {

class JournalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test's name is part of the path, so tests run in separate processes do not delete each
    // other's folder.
    dir_ = std::filesystem::temp_directory_path() /
           ("verno-journal-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    world_.paths.workDir = dir_;
    world_.clock.SimTimeText = "08:15:30";
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // Can be called while the journal is still open; a missing file reads as "".
  std::string JournalText() const { return ReadWholeFile(dir_ / "denik.txt").value_or(""); }

  std::filesystem::path dir_;
  World world_;
};

const std::string kStars(40, '*');

TEST_F(JournalTest, RunStartAndEndBannersFrameTheLines) {
  OpenJournal(world_);
  EXPECT_TRUE(world_.journal.JournalOpen);
  EXPECT_TRUE(std::filesystem::exists(dir_ / "splngQ7.txt"));
  JournalWrite(world_, "VLAK 1234 ODJEL"_cz, true);
  JournalWrite(world_, "Nezaveden font /x"_cz, false);
  CloseJournal(world_);
  // The flag true puts the time and ">" before the text, false writes the text alone.
  EXPECT_EQ(JournalText(), kStars + "\n*       START PROGRAMU  VERNO-7        *\n" + kStars + "\n" +
                               "Verze programu " + std::string(kVersionText) +
                               "\n08:15:30>VLAK 1234 ODJEL\nNezaveden font /x\n" + kStars +
                               "\n*       KONEC PROGRAMU  VERNO-7        *\n" + kStars + "\n");
  // Opening creates this second file too, and journal lines must not end up in it.
  EXPECT_EQ(std::filesystem::file_size(dir_ / "splngQ7.txt"), 0u);
}

TEST_F(JournalTest, LinesAreCutToOneHundredCharacters) {
  OpenJournal(world_);
  JournalWrite(world_, std::string(150, 'x'), true);
  JournalWrite(world_, std::string(150, 'y'), false);
  const std::string text = JournalText();
  // The stamp counts towards the limit: "08:15:30>" takes 9 characters, which leaves 91 of the
  // 150.
  EXPECT_NE(text.find("08:15:30>" + std::string(91, 'x') + "\n"), std::string::npos);
  EXPECT_NE(text.find("\n" + std::string(100, 'y') + "\n"), std::string::npos);
}

TEST_F(JournalTest, EveryLineIsOnDiskAtOnceAndWrittenAsUtf8) {
  OpenJournal(world_);
  JournalWrite(world_, "NOUZOVĚ ZKRÁCEN VL."_cz, false);
  // The text searched for is a plain literal without _cz, so it matches only if the accented
  // letters were converted on the way to the file.
  EXPECT_NE(JournalText().find("NOUZOVĚ ZKRÁCEN VL.\n"), std::string::npos) << "flushed before the run ends";
}

TEST_F(JournalTest, ANewRunRecreatesTheJournal) {
  OpenJournal(world_);
  JournalWrite(world_, "first run", false);
  CloseJournal(world_);
  OpenJournal(world_);
  EXPECT_EQ(JournalText().find("first run"), std::string::npos);
}

TEST_F(JournalTest, LinesWhilePausedAreDroppedAndTheJournalContinuesAfterwards) {
  OpenJournal(world_);
  PauseJournal(world_);
  JournalWrite(world_, "while paused", false);
  // A pause does not count as closed, so code that asks JournalOpen sees no difference.
  EXPECT_TRUE(world_.journal.JournalOpen);
  ResumeJournal(world_);
  JournalWrite(world_, "after the pause", false);
  const std::string text = JournalText();
  EXPECT_EQ(text.find("while paused"), std::string::npos);
  EXPECT_NE(text.find("START PROGRAMU"), std::string::npos) << "reopened for appending";
  EXPECT_NE(text.find("after the pause\n"), std::string::npos);
}

TEST_F(JournalTest, AJournalThatCannotBeCreatedIsSkipped) {
  // Opening does not create missing folders, so the failure leaves JournalOpen false and the later
  // calls have nothing to do.
  world_.paths.workDir = dir_ / "missing" / "folder";
  OpenJournal(world_);
  EXPECT_FALSE(world_.journal.JournalOpen);
  JournalWrite(world_, "nothing", true);  // no crash, nothing written
  CloseJournal(world_);
  EXPECT_FALSE(std::filesystem::exists(world_.paths.workDir));
}

}  // namespace
}  // namespace verno

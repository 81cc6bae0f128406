// Runs are repeatable: the same area, start, seed and script give the same run, another seed
// another one. The random choices made so far are the timetable's start delays.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "ShellFixture.h"
#include "shell/Program.h"

namespace verno {
namespace {

using testing::HeadlessRun;

// What a run leaves that a seed can change.
struct RunOutcome {
  std::string journal;
  std::vector<int> startDelays;  // of the timed trains, in their order
  std::vector<std::uint8_t> panel;
};

RunOutcome RunWithSeed(std::optional<std::uint32_t> seed) {
  HeadlessRun run;
  run.world->shell.seed = seed;
  run.world->shell.limit.simTime = kRunStartTime + 2 * kTenthsPerMinute;
  EXPECT_EQ(RunProgram(*run.world, *run.platform), 0);
  RunOutcome out;
  std::ifstream in(run.workDir / "denik.txt", std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  out.journal = text.str();
  for (const TimedTrain& t : run.world->timetable.TimedTrains) out.startDelays.push_back(t.Delay);
  out.panel = run.world->screen.surface.IndexPlane();
  return out;
}

TEST(RepeatableRun, TheSameSeedGivesTheSameRunAnotherSeedAnother) {
  const RunOutcome first = RunWithSeed(12345);
  const RunOutcome again = RunWithSeed(12345);
  const RunOutcome other = RunWithSeed(54321);
  ASSERT_FALSE(first.startDelays.empty());
  EXPECT_NE(first.journal.find("SEMINKO NAHODY 12345\n"), std::string::npos) << first.journal;
  EXPECT_EQ(first.journal, again.journal);
  EXPECT_EQ(first.startDelays, again.startDelays);
  EXPECT_TRUE(first.panel == again.panel) << "the same screenshot";
  EXPECT_NE(first.startDelays, other.startDelays);
  EXPECT_NE(other.journal.find("SEMINKO NAHODY 54321\n"), std::string::npos);
}

TEST(RepeatableRun, WithoutASeedEachRunDrawsOneAndTheJournalNamesIt) {
  const RunOutcome run = RunWithSeed(std::nullopt);
  const std::size_t at = run.journal.find("SEMINKO NAHODY ");
  ASSERT_NE(at, std::string::npos) << run.journal;
  // Right after the start banner's three lines and the version line.
  EXPECT_EQ(std::count(run.journal.begin(), run.journal.begin() + static_cast<std::ptrdiff_t>(at), '\n'), 4);
}

}  // namespace
}  // namespace verno

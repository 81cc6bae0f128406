// Whole headless runs of a simulated hour on the bundled area with a fixed seed, with a script
// that accepts every offer at both request boxes: the extra-train frequency set on the start panel
// decides whether extra freight trains come.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "ShellFixture.h"
#include "core/Minutes.h"
#include "shell/Program.h"

namespace verno {
namespace {

using testing::HeadlessRun;

constexpr int kMinutes = 60;
constexpr int kClickEverySeconds = 20;
// "A" of the bundled boxes: Březí at the left edge, Horka at the right.
constexpr int kBreziAcceptX = 40, kBreziAcceptY = 250, kHorkaAcceptX = 780, kHorkaAcceptY = 252;

std::string AcceptEveryOffer(int frequency) {
  // The start panel's extra-train frequency (the settings file cannot hold 0).
  std::string script = "start panel set SpinEdit3 " + std::to_string(frequency) + "\n";
  for (int s = kClickEverySeconds; s < kMinutes * 60; s += kClickEverySeconds) {
    const std::string at = AddMinutes("0800", s / 60);
    const std::string time =
        at.substr(0, 2) + ":" + at.substr(2, 2) + ":" + (s % 60 < 10 ? "0" : "") + std::to_string(s % 60);
    script +=
        time + " mouse left " + std::to_string(kBreziAcceptX) + " " + std::to_string(kBreziAcceptY) + "\n";
    script +=
        time + " mouse left " + std::to_string(kHorkaAcceptX) + " " + std::to_string(kHorkaAcceptY) + "\n";
  }
  return script;
}

// The numbers of the extra freight trains (not 0xxxx-2xxxx, not 7xxxx) made in the run.
std::set<std::string> ExtraFreightOfAnHour(int frequency) {
  HeadlessRun run("2026-01-05 08:00:00", AcceptEveryOffer(frequency));
  run.world->shell.seed = 2026;
  run.world->shell.limit.simTime = kRunStartTime + kMinutes * kTenthsPerMinute;
  EXPECT_EQ(RunProgram(*run.world, *run.platform), 0);
  EXPECT_EQ(run.world->settings.ExtraTrainFrequency, frequency);
  std::set<std::string> numbers;
  const std::string_view entered = run.world->timetable.EnteredTrains.View();
  for (std::size_t p = 0; p + 5 <= entered.size(); p += 5) {
    const std::string number(entered.substr(p, 5));
    if (number[0] > '2' && number[0] != '7') numbers.insert(number);
  }
  return numbers;
}

TEST(TrainEntryRun, FrequencyZeroBringsNoExtraFreightInAnHourAndEightBringsSome) {
  EXPECT_TRUE(ExtraFreightOfAnHour(0).empty());
  EXPECT_FALSE(ExtraFreightOfAnHour(8).empty());
}

}  // namespace
}  // namespace verno

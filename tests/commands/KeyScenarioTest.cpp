// The keys in a whole headless run of the bundled area, delivered by a scenario script as the
// window delivers them.
#include <gtest/gtest.h>

#include <string>

#include "../shell/ShellFixture.h"
#include "core/SimTime.h"

namespace verno {
namespace {

// Keys of the same second are handled in script order, so the three keys at 08:00:40 show that
// Enter depends on the pause.
TEST(KeyScenario, SpeedFrequencyPauseAndEnterInARun) {
  testing::HeadlessRun run("2026-01-05 08:00:00",
                           "08:00:20 key Up\n"
                           "08:00:20 key KP+\n"
                           "08:00:20 key KP- ctrl\n"
                           "08:00:40 key Enter\n"
                           "08:00:40 key F10\n"
                           "08:00:40 key Enter\n");
  run.world->shell.limit.simTime = kRunStartTime + 2 * kTenthsPerMinute;
  EXPECT_EQ(RunProgram(*run.world, *run.platform), 0);
  EXPECT_EQ(run.world->settings.Speed, 2) << "Up from the default speed 1";
  // Up to KP+ the frequency goes from 3 to 4; had Ctrl+KP- acted, it would be back at 3.
  EXPECT_EQ(run.world->settings.ExtraTrainFrequency, 4) << "KP+ from the default 3; Ctrl+KP- does nothing";
  // The trace holds the first Enter, then F10's own key step, then the pause, so two steps lie
  // between. A step caused by that Enter would widen the gap.
  EXPECT_EQ(run.IndexOf("TogglePause"), run.IndexOf("OnKeyDown 13 0 @08:00:40") + 2)
      << "the first Enter does nothing, F10 pauses";
  EXPECT_TRUE(run.world->shell.ProgramEnded) << "Enter on the pause screen ends the program";
  EXPECT_FALSE(run.world->shell.Paused);
  EXPECT_LT(run.world->clock.SimTime, kRunStartTime + 2 * kTenthsPerMinute) << "before the run's limit";
}

}  // namespace
}  // namespace verno

/*
 * Feeds a ScriptPlayer hand-made moments and checks which event comes out and when. PlayerOf turns
 * script text into the player's events, and Running builds a moment inside the run. A TakeDue call
 * yields one event or null, so events due together need repeated calls.
 */
#include "platform/ScriptPlayer.h"

#include <gtest/gtest.h>

namespace verno {
namespace {

ScriptPlayer PlayerOf(std::string_view text) {
  ScenarioScript s = ParseScenarioScript(text);
  EXPECT_TRUE(s.ok()) << s.error;
  return ScriptPlayer(std::move(s.events));
}

// The time becomes seconds since midnight, so Running(0, 8, 0, 10) carries 28810.
ScriptMoment Running(int day, int h, int m, int s) {
  return ScriptMoment{false, true, day, (h * 60 + m) * 60 + s};
}

TEST(ScriptPlayer, StartEventsComeOnlyWhileTheStartPanelWaits) {
  ScriptPlayer p = PlayerOf("start key F1\nstart key F2\n08:00:00 key F3\n");
  EXPECT_EQ(p.TakeDue(Running(0, 9, 0, 0)), nullptr) << "a start event waits for the start panel";
  ScriptMoment panel{true, false, 0, 0};
  ASSERT_NE(p.TakeDue(panel), nullptr);
  ASSERT_NE(p.TakeDue(panel), nullptr);
  EXPECT_EQ(p.TakeDue(panel), nullptr) << "timed events wait while the panel does";
  const ScriptEvent* e = p.TakeDue(Running(0, 8, 0, 0));
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->line, 3);
  EXPECT_TRUE(p.Finished());
}

TEST(ScriptPlayer, TimedEventsAtOrAfterTheirTimeInFileOrder) {
  ScriptPlayer p = PlayerOf("08:00:10 key F1\n08:00:05 key F2\n");
  EXPECT_EQ(p.TakeDue(ScriptMoment{false, false, 0, 9 * 3600}), nullptr) << "no clock before the run";
  EXPECT_EQ(p.TakeDue(Running(0, 8, 0, 9)), nullptr);
  ASSERT_NE(p.TakeDue(Running(0, 8, 0, 10)), nullptr);
  // The second line's time is earlier than the first's, so it lies on the next day.
  EXPECT_EQ(p.TakeDue(Running(0, 8, 0, 11)), nullptr);
  EXPECT_EQ(p.TakeDue(Running(0, 23, 59, 59)), nullptr);
  // The day is compared before the time: the event is due at 08:00:05 on day 1, so neither
  // 23:59:59 on day 0 nor one second too early on day 1 releases it.
  EXPECT_EQ(p.TakeDue(Running(1, 8, 0, 4)), nullptr);
  EXPECT_NE(p.TakeDue(Running(1, 8, 0, 5)), nullptr);
}

TEST(ScriptPlayer, AnEventWhoseTimeHasPassedComesAtOnce) {
  ScriptPlayer p = PlayerOf("07:00:00 key F1\n07:00:00 key F2\n");
  EXPECT_NE(p.TakeDue(Running(0, 8, 0, 0)), nullptr);
  EXPECT_NE(p.TakeDue(Running(0, 8, 0, 0)), nullptr);
  EXPECT_EQ(p.TakeDue(Running(0, 8, 0, 0)), nullptr);
}

}  // namespace
}  // namespace verno

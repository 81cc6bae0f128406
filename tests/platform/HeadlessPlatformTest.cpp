/*
 * Drives the headless platform the way a program does: it is built from a start time and an
 * optional parsed script, is given a handler, and then waits alternate with pumps. Waits move a
 * virtual clock in hundredths of a second; pumps hand over what is due, and the recorder's log
 * shows what arrived and in which order. Script events fall due by the moment the handler reports,
 * not by the platform's own clock, so a test can move the two apart. The last two tests check what
 * the platform says about pumps that can be left out.
 */
#include "platform/headless/HeadlessPlatform.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Input.h"
#include "screen/Surface.h"

namespace verno {
namespace {

// Records what reaches the handlers, as text.
class Recorder final : public PlatformHandler {
 public:
  void OnActivate() override { log.push_back("activate"); }
  void OnMouseDown(std::uint8_t b, std::uint8_t m, int x, int y) override {
    // The small unsigned types are promoted to int here, so button 1 is logged as the digit 1 and
    // not as a character.
    log.push_back("down " + std::to_string(b) + " " + std::to_string(m) + " " + std::to_string(x) + " " +
                  std::to_string(y));
  }
  void OnMouseMove(int x, int y) override {
    log.push_back("move " + std::to_string(x) + " " + std::to_string(y));
  }
  void OnKeyDown(std::uint16_t k, std::uint8_t m) override {
    log.push_back("key " + std::to_string(k) + " " + std::to_string(m));
  }
  void OnClose() override { log.push_back("close"); }
  void OnPanelEvent(const ScriptEvent& e) override { log.push_back("panel " + e.text); }
  void OnScreenshot(const std::filesystem::path& f) override { log.push_back("screenshot " + f.string()); }
  void OnSignalCommand(const ScriptEvent& e) override { log.push_back("signal " + e.text + " " + e.name); }
  // The platform asks the handler for the script's time. Tests set the field by hand, so a timed
  // event can fall due while the virtual clock stands.
  ScriptMoment Moment() const override { return moment; }

  ScriptMoment moment;
  std::vector<std::string> log;
};

// The parse result is dereferenced unchecked, so start must be a valid "YYYY-MM-DD hh:mm:ss" text.
HeadlessOptions At(const char* start) {
  HeadlessOptions o;
  o.start = *ParseLocalDateTime(start);
  return o;
}

TEST(HeadlessPlatform, VirtualClockJumpsToTheNextHundredth) {
  HeadlessPlatform p(At("2026-01-11 23:59:59"));
  EXPECT_EQ(LocalDateTimeOf(p.ReadLocalMilliseconds()).millisecond, 0);
  p.WaitForNextHundredth();
  EXPECT_EQ(LocalDateTimeOf(p.ReadLocalMilliseconds()).millisecond, 10);
  // The first wait gave 10 ms; 99 more add 990 ms, and the full 1000 ms carry 23:59:59 over
  // midnight.
  for (int i = 0; i < 99; ++i) p.WaitForNextHundredth();
  const LocalDateTime t = LocalDateTimeOf(p.ReadLocalMilliseconds());
  EXPECT_EQ(t.day, 12);
  EXPECT_EQ(t.hour, 0);
  EXPECT_EQ(t.second, 0);
  EXPECT_EQ(t.millisecond, 0);
  EXPECT_EQ(t.dayOfWeek, 1) << "Sunday is followed by Monday";
}

TEST(HeadlessPlatform, ScriptEventsReachTheHandlersAsAUserWouldMakeThem) {
  HeadlessOptions o = At("2026-01-05 08:00:00");
  ScenarioScript s = ParseScenarioScript(
      "start mouse left 10 20 ctrl\n"
      "start panel Pauza\n"
      "08:00:01 key KP+ shift\n"
      "08:00:01 screenshot a.png\n"
      "08:00:01 signal RC AS2\n");
  ASSERT_TRUE(s.ok()) << s.error;
  o.script = std::move(s.events);
  HeadlessPlatform p(std::move(o));
  Recorder r;
  p.SetHandler(&r);

  p.ProcessPendingEvents();
  // The start events are held back until the handler reports that the start panel is waiting.
  EXPECT_TRUE(r.log.empty());
  r.moment.startPanelWaiting = true;
  p.ProcessPendingEvents();
  // One scripted click makes two calls, the move before the press. Left arrives as button 1 and
  // ctrl as modifier 4.
  EXPECT_EQ(r.log, (std::vector<std::string>{"move 10 20", "down 1 4 10 20", "panel Pauza"}));
  r.log.clear();
  // The last value is the script clock in seconds, here 28800 for 08:00:00, one second short of
  // the timed events.
  r.moment = ScriptMoment{false, true, 0, 8 * 3600};
  p.ProcessPendingEvents();
  EXPECT_TRUE(r.log.empty());
  r.moment.second += 1;
  p.ProcessPendingEvents();
  // All three events share one second and go out in script order in a single pump; KP+ is key 107
  // and shift is modifier 1.
  EXPECT_EQ(r.log, (std::vector<std::string>{"key 107 1", "screenshot a.png", "signal RC AS2"}));
}

TEST(HeadlessPlatform, UserActionsAndPointerMovesArriveAtTheNextPump) {
  HeadlessPlatform p(At("2026-01-05 08:00:00"));
  Recorder r;
  p.SetHandler(&r);
  const std::int64_t start = p.nowMilliseconds();
  // Booked in reverse, the later action first: the log must follow the booked times, not the order
  // of the calls.
  p.CloseAt(start + 20);
  p.ActivateAt(start + 10);
  p.MovePointer(5, 6);
  p.ProcessPendingEvents();
  EXPECT_EQ(r.log, (std::vector<std::string>{"move 5 6"}));
  p.WaitForNextHundredth();
  p.ProcessPendingEvents();
  p.WaitForNextHundredth();
  p.ProcessPendingEvents();
  // A second pump at the same time adds nothing, since an action is delivered once.
  p.ProcessPendingEvents();
  EXPECT_EQ(r.log, (std::vector<std::string>{"move 5 6", "activate", "close"}));
}

TEST(HeadlessPlatform, RepaintsOnlyChangedSurfacesAtMost60TimesASecond) {
  HeadlessPlatform p(At("2026-01-05 08:00:00"));
  Surface surface;
  p.ShowSurface(surface);
  p.ShowSurface(surface);
  EXPECT_EQ(p.repaints(), 1);
  surface.Set(1, 1, 0xFFFFFF, 15);
  p.ShowSurface(surface);
  EXPECT_EQ(p.repaints(), 1) << "too soon after the last repaint";
  // Two waits make 20 ms, more than the 1000 / 60 = 16.7 ms between repaints; one would give only
  // 10 ms. The change refused above is not lost: it is painted now without another Set.
  p.WaitForNextHundredth();
  p.WaitForNextHundredth();
  p.ShowSurface(surface);
  EXPECT_EQ(p.repaints(), 2);
  // 100 ms is ample time for a repaint, so only the unchanged content can hold the count at 2.
  for (int i = 0; i < 10; ++i) p.WaitForNextHundredth();
  p.ShowSurface(surface);
  EXPECT_EQ(p.repaints(), 2) << "unchanged";
}

// What a pump leaves to the next: it may deliver nothing only while nothing it depends on has
// changed, and each thing that can bring input makes the next pump needed again.
TEST(HeadlessPlatform, SaysWhenTheNextPumpCanDeliverNothing) {
  HeadlessOptions o = At("2026-01-05 08:00:00");
  ScenarioScript s = ParseScenarioScript("08:00:01 key F1\n");
  ASSERT_TRUE(s.ok()) << s.error;
  o.script = std::move(s.events);
  HeadlessPlatform p(std::move(o));
  Recorder r;
  EXPECT_EQ(p.Outlook(), PumpOutlook::MayDeliver) << "before its first pump";
  p.ProcessPendingEvents();
  // The script still holds its key, but without a handler there is nobody to deliver it to.
  EXPECT_EQ(p.Outlook(), PumpOutlook::NothingUntilCalled) << "no handler";
  p.SetHandler(&r);
  EXPECT_EQ(p.Outlook(), PumpOutlook::MayDeliver);
  p.ProcessPendingEvents();
  EXPECT_EQ(p.Outlook(), PumpOutlook::NothingNow) << "the key falls due as the run goes on";

  // Pumps first, so that a MayDeliver afterwards can come only from the change.
  const auto afterAPump = [&](auto&& change) {
    p.ProcessPendingEvents();
    change();
    return p.Outlook();
  };
  EXPECT_EQ(afterAPump([&] { p.MovePointer(1, 2); }), PumpOutlook::MayDeliver);
  EXPECT_EQ(afterAPump([&] { p.WaitForNextHundredth(); }), PumpOutlook::MayDeliver);
  // Booking an action is enough to ask for a pump, even with the action a full second away.
  EXPECT_EQ(afterAPump([&] { p.ActivateAt(p.nowMilliseconds() + 1000); }), PumpOutlook::MayDeliver);
  EXPECT_EQ(afterAPump([&] { p.SetHandler(&r); }), PumpOutlook::MayDeliver);
  EXPECT_EQ(r.log, (std::vector<std::string>{"move 1 2"}));

  r.moment = ScriptMoment{false, true, 0, 8 * 3600 + 1};
  p.ProcessPendingEvents();
  EXPECT_EQ(r.log, (std::vector<std::string>{"move 1 2", "key 112 0"}));
  // The activation booked above is still ahead. It needs no mention here, because the waits that
  // bring it nearer themselves make the next pump needed.
  EXPECT_EQ(p.Outlook(), PumpOutlook::NothingUntilCalled) << "the script is done";
}

// While the run's clock counts, a timed event not yet due names the script clock it waits for,
// so the pumps before it can be left out; an event waiting for the start panel or the check
// screen, or a clock that stands, leaves every pump to be made.
TEST(HeadlessPlatform, NamesTheScriptClockTheNextTimedEventWaitsFor) {
  constexpr std::int32_t kEight = 8 * 3600;
  // wakeAt is compared only when the outlook is NothingBefore; the zeros in the other rows are not
  // checked.
  struct Case {
    const char* script;
    ScriptMoment moment;
    PumpOutlook outlook;
    std::int64_t wakeAt;
  };
  // In the fifth row the pump at 08:00:01 delivers F1, and 07:00:00, written after it, means the
  // next day: one day plus 25200 seconds. In the sixth the undelivered start event stands before
  // the timed one, so no wake time is named. In the last row F1 is due at once and the pump
  // empties the script.
  const Case cases[] = {
      {"08:00:05 key F1\n", {false, true, 0, kEight}, PumpOutlook::NothingBefore, kEight + 5},
      {"08:00:05 key F1\n", {false, true, 0, kEight + 4}, PumpOutlook::NothingBefore, kEight + 5},
      {"08:00:05 key F1\n", {false, false, 0, kEight}, PumpOutlook::NothingNow, 0},
      {"08:00:05 key F1\n", {true, true, 0, kEight}, PumpOutlook::NothingNow, 0},
      {"08:00:01 key F1\n07:00:00 key F2\n",
       {false, true, 0, kEight + 1},
       PumpOutlook::NothingBefore,
       kScriptSecondsPerDay + 7 * 3600},
      {"start key F1\n08:00:05 key F2\n", {false, true, 0, kEight}, PumpOutlook::NothingNow, 0},
      {"check key F1\n", {false, true, 0, kEight}, PumpOutlook::NothingNow, 0},
      {"08:00:05 key F1\n", {false, true, 0, kEight + 5}, PumpOutlook::NothingUntilCalled, 0},
  };
  for (const Case& c : cases) {
    HeadlessOptions o = At("2026-01-05 08:00:00");
    ScenarioScript s = ParseScenarioScript(c.script);
    ASSERT_TRUE(s.ok()) << s.error;
    o.script = std::move(s.events);
    HeadlessPlatform p(std::move(o));
    Recorder r;
    r.moment = c.moment;
    p.SetHandler(&r);
    p.ProcessPendingEvents();
    EXPECT_EQ(p.Outlook(), c.outlook) << c.script << " at " << c.moment.second;
    if (c.outlook == PumpOutlook::NothingBefore) {
      EXPECT_EQ(p.WakeAt(), c.wakeAt) << c.script;
    }
  }
}

}  // namespace
}  // namespace verno

/*
 * Decides, from the moment the run reports, whether the next script event may be handed out and,
 * if not, which clock value it waits for.
 */
#include "platform/ScriptPlayer.h"

namespace verno {

const ScriptEvent* ScriptPlayer::TakeDue(const ScriptMoment& now) {
  if (Finished()) return nullptr;
  // Only the event at next_ is looked at, so one that is not due holds back those behind it. The
  // returned pointer leads into events_, which stays unchanged.
  const ScriptEvent& e = events_[next_];
  const bool due = e.atCheck   ? now.dataCheckShown
                   : e.atStart ? now.startPanelWaiting
                               : now.clockRunning && !now.startPanelWaiting &&
                                     (now.day > e.day || (now.day == e.day && now.second >= e.second));
  if (!due) return nullptr;
  ++next_;
  return &e;
}

std::optional<std::int64_t> ScriptPlayer::WakeAt(const ScriptMoment& now) const {
  if (Finished() || !now.clockRunning || now.startPanelWaiting) return std::nullopt;
  const ScriptEvent& e = events_[next_];
  const std::int64_t due = ScriptClock(e.day, e.second);
  // An event already due gives no wake time, since TakeDue would hand it out now.
  if (e.atCheck || e.atStart || ScriptClock(now.day, now.second) >= due) return std::nullopt;
  return due;
}

}  // namespace verno

#include "platform/ScriptPlayer.h"

namespace verno {

const ScriptEvent* ScriptPlayer::TakeDue(const ScriptMoment& now) {
  if (Finished()) return nullptr;
  const ScriptEvent& e = events_[next_];
  const bool due = e.atCheck   ? now.dataCheckShown
                   : e.atStart ? now.startPanelWaiting
                               : now.clockRunning && !now.startPanelWaiting &&
                                     (now.day > e.day || (now.day == e.day && now.second >= e.second));
  if (!due) return nullptr;
  ++next_;
  return &e;
}

}  // namespace verno

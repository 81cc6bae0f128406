#pragma once
// Hands out the events of a scenario script when their time has come: "check" events while
// the data-file check screen shows its heading, "start" events while the start panel waits,
// timed events once the simulated clock has reached their time,
// always in file order (an event waits for every event before it).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/ScenarioScript.h"

namespace verno {

// Where the run stands, as far as the script is concerned.
struct ScriptMoment {
  bool startPanelWaiting = false;  // the start panel waits for its confirmation
  bool clockRunning = false;       // a run is under way and its simulated clock counts
  int day = 0;                     // midnights the simulated clock has passed in this run
  std::int32_t second = 0;         // second of the simulated day
  bool dataCheckShown = false;     // the data-file check screen shows its heading
};

// A timed event's moment, or a run's, as one count of seconds from the run's first midnight.
inline constexpr std::int64_t kScriptSecondsPerDay = 86'400;
constexpr std::int64_t ScriptClock(int day, std::int32_t second) {
  return day * kScriptSecondsPerDay + second;
}

// The events a player has not handed out: how many, and the first of them (nullptr when none).
struct ScriptLeftOver {
  std::size_t count = 0;
  const ScriptEvent* first = nullptr;
};

class ScriptPlayer {
 public:
  ScriptPlayer() = default;
  explicit ScriptPlayer(std::vector<ScriptEvent> events) : events_(std::move(events)) {}

  bool Finished() const { return next_ >= events_.size(); }
  ScriptLeftOver LeftOver() const {
    return Finished() ? ScriptLeftOver{} : ScriptLeftOver{events_.size() - next_, &events_[next_]};
  }

  // The next event if it is due at this moment (it then counts as delivered), else nullptr.
  const ScriptEvent* TakeDue(const ScriptMoment& now);

  // While the run's clock counts, the script clock the next event waits for when it is a timed
  // event not yet due: nothing falls due before the run's clock reaches it. Empty otherwise.
  std::optional<std::int64_t> WakeAt(const ScriptMoment& now) const;

 private:
  std::vector<ScriptEvent> events_;
  std::size_t next_ = 0;
};

}  // namespace verno

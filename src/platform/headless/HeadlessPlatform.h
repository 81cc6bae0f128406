#pragma once
// The platform without a window: a virtual wall clock that starts at a given local date and
// time and jumps to the next hundredth at every wait, so a run is deterministic and as fast
// as the CPU allows; input from a scenario script; sounds, message boxes, titles and window
// changes recorded (and written to stderr when verbose). After each pump it says what the next
// could deliver (Outlook): nothing, once nothing waits and the script is done, until its clock
// moves or the program calls it.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/Platform.h"

namespace verno {

struct HeadlessOptions {
  LocalDateTime start;                 // the virtual clock's start
  DisplayInfo display{1024, 768, 32};  // what the display check sees
  bool hasMouse = true;
  bool verbose = false;
  std::vector<ScriptEvent> script;
};

class HeadlessPlatform final : public Platform {
 public:
  explicit HeadlessPlatform(HeadlessOptions options);

  void SetHandler(PlatformHandler* handler) override {
    handler_ = handler;
    outlook_ = PumpOutlook::MayDeliver;
  }
  std::int64_t ReadLocalMilliseconds() override { return now_; }
  void ProcessPendingEvents() override;
  void WaitForNextHundredth() override {
    now_ += 10 - now_ % 10;
    outlook_ = PumpOutlook::MayDeliver;
  }
  void ShowSurface(const Surface& surface) override;
  void PlayWave(const std::filesystem::path& file) override;
  void MessageBox(std::string_view text, std::string_view caption) override;
  void MovePointer(int x, int y) override;
  bool HasFocus() override { return focus_; }
  void Minimise() override;
  void Restore() override;
  void SetTitle(std::string_view title) override;
  DisplayInfo QueryDisplay() override { return options_.display; }
  bool HasMouse() override { return options_.hasMouse; }
  void RequestTermination() override { terminationRequested_ = true; }
  bool TerminationRequested() const override { return terminationRequested_; }
  void IdleUntilClosed() override {}
  bool WithoutDisplay() const override { return true; }
  ScriptLeftOver LeftOverScript() const override { return player_.LeftOver(); }

  // What happened, for tests.
  struct Message {
    std::string text, caption;  // UTF-8
  };
  const std::vector<std::filesystem::path>& sounds() const { return sounds_; }
  const std::vector<Message>& messages() const { return messages_; }
  const std::string& title() const { return title_; }
  int titleChanges() const { return titleChanges_; }
  int minimiseCount() const { return minimiseCount_; }
  int restoreCount() const { return restoreCount_; }
  bool minimised() const { return minimised_; }
  int repaints() const { return repaints_; }
  int pumps() const { return pumps_; }  // calls of ProcessPendingEvents
  std::int64_t nowMilliseconds() const { return now_; }

  // A user's doings at a wall-clock time (milliseconds as MillisecondsOf counts them),
  // delivered at the first pump at or after it.
  void ActivateAt(std::int64_t wallMilliseconds) { Schedule(wallMilliseconds, UserAction::Activate); }
  void CloseAt(std::int64_t wallMilliseconds) { Schedule(wallMilliseconds, UserAction::Close); }
  void SetFocus(bool focus) { focus_ = focus; }

 private:
  enum class UserAction : std::uint8_t { Activate, Close };
  struct Scheduled {
    std::int64_t at;
    UserAction action;
  };
  void Schedule(std::int64_t at, UserAction action);
  bool ActionDue() const { return !scheduled_.empty() && scheduled_.front().at <= now_; }
  void DeliverPending();
  void Deliver(const ScriptEvent& event);
  void Log(std::string_view what) const;

  HeadlessOptions options_;
  ScriptPlayer player_;
  PlatformHandler* handler_ = nullptr;
  std::int64_t now_ = 0;
  bool focus_ = true;
  bool minimised_ = false;
  bool terminationRequested_ = false;

  std::vector<Scheduled> scheduled_;  // by time
  bool pointerMoved_ = false;
  int pointerX_ = 0, pointerY_ = 0;

  std::uint64_t shownVersion_ = 0;
  bool shownOnce_ = false;
  std::int64_t lastRepaint_ = 0;
  int repaints_ = 0;
  int pumps_ = 0;

  std::vector<std::filesystem::path> sounds_;
  std::vector<Message> messages_;
  std::string title_;
  int titleChanges_ = 0;
  int minimiseCount_ = 0, restoreCount_ = 0;
};

}  // namespace verno

/*
 * Runs the program against a virtual clock and records what it shows, plays and reports. Each pump
 * delivers first the scheduled user actions that are due, then a pending pointer move, then the
 * due script events, and afterwards works out the outlook that lets the loop skip useless pumps.
 * Calls that can create new input, such as Schedule and MovePointer, must set the outlook back to
 * MayDeliver, or the loop could leave out the pump that delivers it.
 */
#include "platform/headless/HeadlessPlatform.h"

#include <algorithm>
#include <cstdio>
#include <optional>

#include "screen/Surface.h"

namespace verno {

// The player takes the script out of options_, which is declared and so initialised before it;
// options_.script is not to be read afterwards.
HeadlessPlatform::HeadlessPlatform(HeadlessOptions options)
    : options_(std::move(options)),
      player_(std::move(options_.script)),
      now_(MillisecondsOf(options_.start)) {}

// Keeps the list sorted by time. upper_bound places a new action behind those of the same time, so
// equal times are delivered in the order they were scheduled.
void HeadlessPlatform::Schedule(std::int64_t at, UserAction action) {
  const auto pos = std::upper_bound(scheduled_.begin(), scheduled_.end(), at,
                                    [](std::int64_t t, const Scheduled& s) { return t < s.at; });
  scheduled_.insert(pos, Scheduled{at, action});
  outlook_ = PumpOutlook::MayDeliver;
}

void HeadlessPlatform::ProcessPendingEvents() {
  ++pumps_;
  const std::int64_t start = now_;
  if (handler_ && (ActionDue() || pointerMoved_ || !player_.Finished())) DeliverPending();
  // What the next pump would find. The handlers may have run the program on (a first activation
  // runs all of it), so the clock may have moved since the program read it.
  if (now_ != start || (handler_ && (ActionDue() || pointerMoved_))) {
    outlook_ = PumpOutlook::MayDeliver;
  } else if (handler_ && !player_.Finished()) {
    // Asked after delivery, so the moment is the one the handlers left behind. No wake time means
    // the next event waits for something other than the clock, such as the start panel.
    const std::optional<std::int64_t> wake = player_.WakeAt(handler_->Moment());
    outlook_ = wake ? PumpOutlook::NothingBefore : PumpOutlook::NothingNow;
    wakeAt_ = wake.value_or(0);
  } else {
    outlook_ = PumpOutlook::NothingUntilCalled;
  }
}

void HeadlessPlatform::DeliverPending() {
  while (!scheduled_.empty() && scheduled_.front().at <= now_) {
    // Copied and removed before the handler runs: a handler may pump again, and would otherwise
    // get the same action twice.
    const UserAction action = scheduled_.front().action;
    scheduled_.erase(scheduled_.begin());
    if (action == UserAction::Activate) {
      handler_->OnActivate();
    } else {
      handler_->OnClose();
    }
    // A handler may have taken itself out with SetHandler(nullptr), and the code below calls
    // through the pointer.
    if (!handler_) return;
  }
  if (pointerMoved_) {
    // Moving the pointer makes the window report a mouse move, as a real one does.
    pointerMoved_ = false;
    handler_->OnMouseMove(pointerX_, pointerY_);
  }
  if (player_.Finished()) return;
  while (handler_) {
    // The moment is read anew for each event, because the one before may have confirmed the start
    // panel or moved the clock.
    const ScriptEvent* event = player_.TakeDue(handler_->Moment());
    if (!event) break;
    Deliver(*event);
  }
}

void HeadlessPlatform::Deliver(const ScriptEvent& event) {
  switch (event.kind) {
    case ScriptEvent::Kind::Mouse:
      // The move comes first, so the program knows the pointer is there before the button goes
      // down.
      handler_->OnMouseMove(event.x, event.y);
      handler_->OnMouseDown(event.button, event.modifiers, event.x, event.y);
      break;
    case ScriptEvent::Kind::Move:
      handler_->OnMouseMove(event.x, event.y);
      break;
    case ScriptEvent::Kind::Key:
      handler_->OnKeyDown(event.key, event.modifiers);
      break;
    case ScriptEvent::Kind::PanelButton:
    case ScriptEvent::Kind::PanelSet:
      handler_->OnPanelEvent(event);
      break;
    case ScriptEvent::Kind::Screenshot:
      handler_->OnScreenshot(event.file);
      break;
    case ScriptEvent::Kind::Signal:
      handler_->OnSignalCommand(event);
      break;
  }
}

void HeadlessPlatform::ShowSurface(const Surface& surface) {
  if (shownOnce_ && surface.Version() == shownVersion_) return;
  // The integer division gives 16 ms. A surface turned away here is not marked as shown, so a
  // later offer of the same version still counts as a repaint.
  if (shownOnce_ && now_ - lastRepaint_ < 1000 / 60) return;
  shownOnce_ = true;
  shownVersion_ = surface.Version();
  lastRepaint_ = now_;
  ++repaints_;
}

void HeadlessPlatform::PlayWave(const std::filesystem::path& file) {
  sounds_.push_back(file);
  if (options_.verbose) Log("sound " + file.filename().string());
}

void HeadlessPlatform::MessageBox(std::string_view text, std::string_view caption) {
  messages_.push_back(Message{std::string(text), std::string(caption)});
  if (options_.verbose) Log("message box \"" + std::string(caption) + "\": " + std::string(text));
}

void HeadlessPlatform::MovePointer(int x, int y) {
  pointerMoved_ = true;
  outlook_ = PumpOutlook::MayDeliver;
  pointerX_ = x;
  pointerY_ = y;
}

void HeadlessPlatform::Minimise() {
  minimised_ = true;
  ++minimiseCount_;
  if (options_.verbose) Log("window minimised");
}

void HeadlessPlatform::Restore() {
  minimised_ = false;
  ++restoreCount_;
  if (options_.verbose) Log("window restored");
}

void HeadlessPlatform::SetTitle(std::string_view title) {
  // Setting the same title again is neither counted nor logged.
  if (title == title_) return;
  title_ = std::string(title);
  ++titleChanges_;
  if (options_.verbose) Log("title " + title_);
}

// The time stamp is the virtual clock's, so the log of a repeated run carries the same times.
void HeadlessPlatform::Log(std::string_view what) const {
  const LocalDateTime t = LocalDateTimeOf(now_);
  std::fprintf(stderr, "[%04d-%02d-%02d %02d:%02d:%02d.%03d] %.*s\n", t.year, t.month, t.day, t.hour,
               t.minute, t.second, t.millisecond, static_cast<int>(what.size()), what.data());
}

}  // namespace verno

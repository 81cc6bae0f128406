#pragma once
// The real platform: a Qt application with one main window that shows the panel at the
// largest whole scale that fits the screen, full screen by default (Alt+Enter switches to a
// window and back), mouse and keys delivered as panel pixels and key codes, sounds through
// QSoundEffect. It also runs under the offscreen Qt platform, where a scenario script drives
// it as a user would: script input is posted to the window as Qt events.

#include <memory>
#include <vector>

#include "platform/Platform.h"

namespace verno {

struct QtOptions {
  bool verbose = false;
  std::vector<ScriptEvent> script;
};

class QtPlatform final : public Platform {
 public:
  // argc and argv must outlive the platform (Qt keeps them).
  QtPlatform(int& argc, char** argv, QtOptions options);
  ~QtPlatform() override;

  void SetHandler(PlatformHandler* handler) override;
  LocalDateTime ReadClock() override;
  void ProcessPendingEvents() override;
  void WaitForNextHundredth() override;
  void ShowSurface(const Surface& surface) override;
  void PlayWave(const std::filesystem::path& file) override;
  void MessageBox(std::string_view text, std::string_view caption) override;
  void MovePointer(int x, int y) override;
  bool HasFocus() override;
  void Minimise() override;
  void Restore() override;
  void SetTitle(std::string_view title) override;
  DisplayInfo QueryDisplay() override;
  bool HasMouse() override;
  void RequestTermination() override;
  bool TerminationRequested() const override;
  void IdleUntilClosed() override;

  // For tests: whether the window is full screen, its title, and closing it as a user would.
  bool FullScreen() const;
  std::string Title() const;
  void CloseWindow();

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace verno

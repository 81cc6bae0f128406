#pragma once
// The real platform: a Qt application with one main window that shows the panel at the
// largest whole scale that fits the screen, full screen by default (Alt+Enter switches to a
// window and back), mouse and keys delivered as panel pixels and key codes, sounds through
// QSoundEffect. It also runs under the offscreen Qt platform, where a scenario script drives
// it as a user would: script input is posted to the window as Qt events (a click to the widget
// under the pointer, a key to the widget with the keyboard focus).
//
// The settings panel is shown as Qt controls over the panel, scaled with it; while it is shown
// its controls have the keyboard focus and Tab moves among them, and keys they do not take go on
// to the shell's key handler. Alt+Enter is always the window's own.
//
// Nobody is taken to work the window (Unattended) when a script is given, which then stands for
// the user, or when Qt runs without a display (the offscreen and minimal platforms); otherwise
// the start panel waits for the user's "Start / Pokračování".

#include <memory>
#include <string_view>
#include <vector>

#include "platform/Platform.h"

class QWidget;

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
  std::int64_t ReadLocalMilliseconds() override;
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
  void ShowSettingsPanel(const PanelModel& model) override;
  bool WithoutDisplay() const override;
  ScriptLeftOver LeftOverScript() const override;
  bool Unattended() const override;
  bool WriteWindowImage(const Surface& surface, const std::filesystem::path& file) override;

  // For tests: the main window, the widget of a settings panel's control (nullptr when there is
  // none), whether the window is full screen, its title, and closing it as a user would.
  QWidget* Window() const;
  QWidget* ControlWidget(std::string_view name) const;
  bool FullScreen() const;
  std::string Title() const;
  void CloseWindow();

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace verno

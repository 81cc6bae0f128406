#pragma once
// What the program needs of the machine it runs on: the window, the clock, input and
// sound. The Qt platform is the real one; the headless platform drives tests and batch
// runs. Nothing outside platform/ and app/ knows which one is in use.
//
// Input reaches the program only through the PlatformHandler the shell installs, and only
// inside ProcessPendingEvents: the handlers run nested in the loop's pumps, never
// between them. Texts cross this boundary as UTF-8.

#include <cstdint>
#include <filesystem>
#include <string_view>

#include "platform/LocalTime.h"
#include "platform/PanelControls.h"
#include "platform/ScenarioScript.h"
#include "platform/ScriptPlayer.h"

namespace verno {

class Surface;

struct DisplayInfo {
  int width = 0, height = 0;  // pixels of the screen the window is on
  int depth = 0;              // bits per pixel
};

// The main window's event handlers, as the shell provides them.
class PlatformHandler {
 public:
  virtual ~PlatformHandler() = default;

  virtual void OnActivate() = 0;  // a later activation of the main window
  virtual void OnMouseDown(std::uint8_t button, std::uint8_t modifiers, int x, int y) = 0;  // panel pixels
  virtual void OnMouseMove(int x, int y) = 0;
  virtual void OnKeyDown(std::uint16_t key, std::uint8_t modifiers) = 0;
  virtual void OnClose() = 0;  // the user closed the main window

  // Script events that are not window input, and a user's work on the settings panel's
  // controls (a button pressed by its caption, a control's new value), which comes as the
  // same events.
  virtual void OnPanelEvent(const ScriptEvent& event) = 0;
  virtual void OnScreenshot(const std::filesystem::path& file) = 0;
  // A script's signal command ("signal LABEL NAME"), given as the element menu would give it.
  virtual void OnSignalCommand(const ScriptEvent& event) = 0;

  // Where the run stands, for the timing of script events.
  virtual ScriptMoment Moment() const = 0;
};

// What a platform's last ProcessPendingEvents left to deliver.
enum class PumpOutlook : std::uint8_t {
  MayDeliver,          // input may be waiting or the clock may move: pump (always so for a window)
  NothingNow,          // nothing more at this moment of the run; script events fall due as it goes on
  NothingBefore,       // nothing until the run's script clock (ScriptClock) reaches WakeAt(), the clock
                       // moves or the program calls the platform
  NothingUntilCalled,  // nothing until the clock moves or the program calls the platform
};

class Platform {
 public:
  virtual ~Platform() = default;

  // Read before every pump, so a plain value: the loop leaves out a pump that cannot do anything.
  PumpOutlook Outlook() const { return outlook_; }
  // With NothingBefore: the script clock from which the next pump may deliver again.
  std::int64_t WakeAt() const { return wakeAt_; }

  // The handler receives all input from now on; nullptr stops delivery.
  virtual void SetHandler(PlatformHandler* handler) = 0;

  // Local date and time as milliseconds since 1970-01-01 00:00:00.000 of the local calendar, as
  // MillisecondsOf counts them.
  virtual std::int64_t ReadLocalMilliseconds() = 0;

  // Lets the window handle its pending events once; handlers run inside this call.
  virtual void ProcessPendingEvents() = 0;

  // Returns when the wall clock has entered the next hundredth of a second, without spinning.
  virtual void WaitForNextHundredth() = 0;

  // Offers the surface for display. The window repaints only when the surface changed since
  // it was last shown, at most 60 times a second.
  virtual void ShowSurface(const Surface& surface) = 0;

  // Starts playing a WAV file and returns at once; a new sound replaces one still playing.
  virtual void PlayWave(const std::filesystem::path& file) = 0;

  // A modal message box with one OK button.
  virtual void MessageBox(std::string_view text, std::string_view caption) = 0;

  // Puts the mouse pointer over panel pixel (x, y); a window may leave the desktop's pointer alone
  // (the program keeps its own idea of where the pointer is).
  virtual void MovePointer(int x, int y) = 0;

  virtual bool HasFocus() = 0;
  virtual void Minimise() = 0;
  // Shows the main window (full screen unless the user switched to a window), raised and active.
  virtual void Restore() = 0;
  virtual void SetTitle(std::string_view title) = 0;

  virtual DisplayInfo QueryDisplay() = 0;
  virtual bool HasMouse() = 0;

  // Asks the application to end once the program's loop has returned.
  virtual void RequestTermination() = 0;
  virtual bool TerminationRequested() const = 0;

  // Keeps the window alive, idle, until the user closes it (when the program's loop returned
  // without requesting termination).
  virtual void IdleUntilClosed() = 0;

  // Shows the settings panel's controls as the model has them over the panel, or hides them
  // when the model is not shown. Called after every change of the model.
  virtual void ShowSettingsPanel(const PanelModel& /*model*/) {}

  // True when no display shows the window (no window at all, or Qt's offscreen and minimal
  // platforms): nobody but the script can have worked it.
  virtual bool WithoutDisplay() const { return true; }

  // The script's events that have not been delivered (none without a script).
  virtual ScriptLeftOver LeftOverScript() const { return {}; }

  // True when nobody works the window (no window at all, or one without a display): the start
  // panel is then confirmed for the user once the script's start events are in.
  virtual bool Unattended() const { return true; }

  // Writes what the window shows, the settings panel's controls over the surface, as an image
  // file (PNG when the name ends in ".png", else BMP). False when this platform shows no
  // controls of its own or the file cannot be written.
  virtual bool WriteWindowImage(const Surface& /*surface*/, const std::filesystem::path& /*file*/) {
    return false;
  }

 protected:
  PumpOutlook outlook_ = PumpOutlook::MayDeliver;  // set by a platform that knows better
  std::int64_t wakeAt_ = 0;
};

}  // namespace verno

#pragma once
// What the program needs of the machine it runs on: the window, the clock, input and
// sound. The Qt platform is the real one; the headless platform drives tests and batch
// runs. Nothing outside platform/ and app/ knows which one is in use.

#include <filesystem>

namespace verno {

class Platform {
 public:
  virtual ~Platform() = default;

  // Lets the window handle its pending events once; handlers run inside this call.
  virtual void ProcessPendingEvents() = 0;

  // Starts playing a WAV file and returns at once; a new sound replaces one still playing.
  virtual void PlayWave(const std::filesystem::path& file) = 0;
};

}  // namespace verno

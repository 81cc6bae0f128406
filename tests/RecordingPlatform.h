#pragma once
// A platform for tests that records what is asked of it (pumps, sounds, pointer moves) and is
// inert otherwise: no window, a clock that stands, a display of 800 x 600 at 32 bits.

#include <filesystem>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/Platform.h"

namespace verno::testing {

class RecordingPlatform final : public Platform {
 public:
  int pumps = 0;
  std::vector<std::filesystem::path> waves;
  std::vector<std::pair<int, int>> pointerMoves;

  void SetHandler(PlatformHandler*) override {}
  std::int64_t ReadLocalMilliseconds() override { return MillisecondsOf(LocalDateTime{}); }
  void ProcessPendingEvents() override { ++pumps; }
  void WaitForNextHundredth() override {}
  void ShowSurface(const Surface&) override {}
  void PlayWave(const std::filesystem::path& file) override { waves.push_back(file); }
  void MessageBox(std::string_view, std::string_view) override {}
  void MovePointer(int x, int y) override { pointerMoves.emplace_back(x, y); }
  bool HasFocus() override { return true; }
  void Minimise() override {}
  void Restore() override {}
  void SetTitle(std::string_view) override {}
  DisplayInfo QueryDisplay() override { return {800, 600, 32}; }
  bool HasMouse() override { return true; }
  void RequestTermination() override {}
  bool TerminationRequested() const override { return false; }
  void IdleUntilClosed() override {}
};

}  // namespace verno::testing

#pragma once
// Run flags, clocks and pulses of the main loop.

#include <cstdint>

#include "core/PString.h"

namespace verno {

inline constexpr std::int32_t kNever = 2147483647;  // a deadline that never comes
inline constexpr std::uint16_t kScreenWidth = 800;
inline constexpr std::uint16_t kScreenHeight = 600;

struct WallClock {
  std::uint16_t WallYear = 0;
  std::uint8_t WallMonth = 0, WallDay = 0, WallDayOfWeek = 1;  // 1 = Monday .. 7 = Sunday
  std::uint8_t WallHour = 0, WallMinute = 0, WallSecond = 0;
  std::uint16_t WallMillisecond = 0;
  double WallNow = 0;  // local date-time as a day count
};

struct ShellState {
  bool MainLoopStarted = false;
  bool RunEnded = false;
  bool ProgramEnded = false;
  bool FreshStart = false;
  bool PanelOpen = false;
  bool Paused = false;
  bool LoadFromRecord = false;
  char RecordSlot = 64;  // 64 = none
  bool TickDue = false;
  bool SecondPulse = false;
  bool BlinkPulse = false, BlinkPhase = false;
  bool FastPulse = false;

  std::int32_t SimTime = 650;
  std::uint8_t SimHour = 0, SimMinute = 0, SimSecond = 0;
  PString<8> SimTimeText;
  PString<4> StartTimeText;
  std::uint16_t RunMinutes = 0;
  std::int32_t LastAutosaveTime = 650;
  std::uint16_t TimetableCursor = 0;

  std::uint32_t StartScreenWidth = 0, StartScreenHeight = 0;
  std::uint16_t ColourDepth = 0;
  bool TaskbarShown = true;
  bool RestorePending = false;
  std::int32_t MouseX = -15, MouseY = -15;

  WallClock wall;
};

}  // namespace verno

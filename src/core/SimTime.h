#pragma once
// Simulated time of a run: SimTime counts tenths of a second from the start of the run.

#include <cstdint>

namespace verno {

inline constexpr std::int32_t kRunStartTime = 650;  // SimTime at the start of a run
inline constexpr std::int32_t kNever =
    2147483647;  // a deadline that never comes; a time field with no time yet
inline constexpr std::int32_t kTenthsPerSecond = 10;
inline constexpr std::int32_t kTenthsPerMinute = 600;

}  // namespace verno

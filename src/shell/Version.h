#pragma once
// The program's version text.

#include <string_view>

namespace verno {

inline constexpr std::string_view kVersionText = "V. 3.33";

}  // namespace verno

#pragma once
// The program's version, from the project version of the top-level CMakeLists.txt.

#include <string_view>

#include "shell/ProjectVersion.h"

namespace verno {

// "V. 3.33": what --version prints, the text of the data-check screen and of the journal.
inline constexpr std::string_view kVersionText = "V. " VERNO_PROJECT_VERSION;

// The saved states' extension is characters 4, 6 and 7 of the version text ("333"), so the text
// must keep the form "V. d.dd".
constexpr bool HasSlotVersionForm(std::string_view text) {
  const auto digit = [&text](std::size_t i) { return text[i] >= '0' && text[i] <= '9'; };
  return text.size() == 7 && text.substr(0, 3) == "V. " && digit(3) && text[4] == '.' && digit(5) && digit(6);
}
static_assert(HasSlotVersionForm(kVersionText), "the project version must be MAJOR.MINOR as in 3.33");

}  // namespace verno

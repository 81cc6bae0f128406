/*
 * Turns a key name from a scenario script into its key code by trying the fixed names, then a
 * single digit, then F1 to F12. Matching is exact and case-sensitive; anything else gives nullopt.
 */
#include "platform/Input.h"

namespace verno {

std::optional<std::uint16_t> KeyCodeOfName(std::string_view name) {
  struct Named {
    std::string_view name;
    std::uint16_t code;
  };
  static constexpr Named kNamed[] = {
      {"Enter", vk::kReturn}, {"Esc", vk::kEscape}, {"Space", vk::kSpace},  {"Up", vk::kUp},
      {"Down", vk::kDown},    {"KP+", vk::kAdd},    {"KP-", vk::kSubtract},
  };
  for (const Named& n : kNamed) {
    if (name == n.name) return n.code;
  }
  if (name.size() == 1 && name[0] >= '0' && name[0] <= '9') {
    return static_cast<std::uint16_t>(vk::k0 + (name[0] - '0'));
  }
  if (name.size() >= 2 && name.size() <= 3 && name[0] == 'F' && name[1] >= '1' && name[1] <= '9') {
    int n = name[1] - '0';
    if (name.size() == 3) {
      // Two digits are valid only for 10 to 12, so "F13" and "F20" are refused.
      if (n != 1 || name[2] < '0' || name[2] > '2') return std::nullopt;
      n = 10 + (name[2] - '0');
    }
    return static_cast<std::uint16_t>(vk::kF1 + n - 1);
  }
  return std::nullopt;
}

}  // namespace verno

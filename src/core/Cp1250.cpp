/*
 * Converts Windows-1250 text to UTF-8 and back, and to capitals, one character at a time. Both
 * directions rest on the kHighHalf table: it is indexed directly on the way out and searched by
 * CodePointToCp1250 on the way in, so the two stay consistent.
 */
#include "core/Cp1250.h"

#include <array>
#include <cstdint>
#include <utility>

namespace verno {

char32_t Cp1250ToCodePoint(std::uint8_t byte) {
  return byte < 0x80 ? static_cast<char32_t>(byte) : cp1250_detail::kHighHalf[byte - 0x80];
}

// Three bytes are enough, as the largest code point in kHighHalf is 0x2122; 0x20AC becomes E2 82
// AC.
static void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

std::string Cp1250ToUtf8(std::string_view cp1250) {
  std::string out;
  out.reserve(cp1250.size() * 2);
  for (char c : cp1250) AppendUtf8(out, Cp1250ToCodePoint(static_cast<std::uint8_t>(c)));
  return out;
}

std::string UpperCp1250(std::string_view cp1250) {
  // Small letters outside a..z and the block 0xE0..0xFE, with their capitals.
  constexpr std::array<std::pair<std::uint8_t, std::uint8_t>, 9> kOtherSmall{{{0x9A, 0x8A},
                                                                              {0x9C, 0x8C},
                                                                              {0x9D, 0x8D},
                                                                              {0x9E, 0x8E},
                                                                              {0x9F, 0x8F},
                                                                              {0xB3, 0xA3},
                                                                              {0xB9, 0xA5},
                                                                              {0xBE, 0xBC},
                                                                              {0xBF, 0xAF}}};
  // 0xF7 is left out because subtracting 0x20 would turn the division sign into the multiplication
  // sign 0xD7.
  constexpr std::uint8_t kSmallFirst = 0xE0, kSmallLast = 0xFE, kDivision = 0xF7, kCaseShift = 0x20;
  std::string out(cp1250);
  for (char& c : out) {
    const auto b = static_cast<std::uint8_t>(c);
    if ((b >= 'a' && b <= 'z') || (b >= kSmallFirst && b <= kSmallLast && b != kDivision)) {
      c = static_cast<char>(b - kCaseShift);
      continue;
    }
    // These pairs have no common distance (0xB9 to 0xA5, but 0xBE to 0xBC), so they are looked up
    // singly.
    for (const auto& [small, capital] : kOtherSmall)
      if (b == small) c = static_cast<char>(capital);
  }
  return out;
}

std::string Utf8ToCp1250(std::string_view utf8, char replacement) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    const Utf8Char c = DecodeUtf8(utf8, i);
    // A malformed byte has length 1, so the loop moves on and each such byte gives one
    // replacement: a cut-off E2 82 gives two.
    i += c.length;
    const int byte = c.ok ? CodePointToCp1250(c.codePoint) : -1;
    out.push_back(byte < 0 ? replacement : static_cast<char>(byte));
  }
  return out;
}

}  // namespace verno

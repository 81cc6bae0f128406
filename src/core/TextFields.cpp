/*
 * Cuts data-file lines into fields and turns fields into numbers, with a few padding and quoting
 * helpers beside them. NextField is meant to be called repeatedly on one view, which shrinks from
 * the front as fields are taken. The number readers build on each other: TryParseNumber tells
 * malformed text from zero, while ParseNumber and ParseLongNumber turn it into 0.
 */
#include "core/TextFields.h"

#include <charconv>

namespace verno {

std::string_view NextField(std::string_view& line) {
  std::size_t end = line.find(',');
  // A slash separates only when no comma is left in the line: "a/b,c" gives "a/b", then "c".
  if (end == std::string_view::npos) end = line.find('/');
  std::string_view field = line.substr(0, end);
  // Without a separator the line becomes empty, so later calls return empty fields.
  line.remove_prefix(end == std::string_view::npos ? line.size() : end + 1);
  const std::size_t first = field.find_first_not_of('~');
  field.remove_prefix(first == std::string_view::npos ? field.size() : first);
  return field;
}

std::string_view Trim(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  const std::size_t last = text.find_last_not_of(' ');
  return text.substr(first, last - first + 1);
}

std::string AsciiLower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

static bool IsLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

std::optional<std::int64_t> TryParseNumber(std::string_view text) {
  text = Trim(text);
  if (text.size() == 2 && IsLetter(text[0])) {
    return (static_cast<unsigned char>(text[0]) - 55) * 10 + (static_cast<unsigned char>(text[1]) - 48);
  }
  // from_chars accepts a leading minus but not a plus, so the plus is dropped here.
  if (!text.empty() && text[0] == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  std::int64_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The end test rejects trailing characters, as in "12x".
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::int32_t ParseNumber(std::string_view text) {
  const auto value = TryParseNumber(text);
  if (!value || *value > INT32_MAX || *value < INT32_MIN) return 0;
  return static_cast<std::int32_t>(*value);
}

std::int32_t ParseLongNumber(std::string_view text) {
  if (text.size() <= 4) return ParseNumber(text);
  const std::string_view head = text.substr(0, text.size() - 4);
  // Summed in 64 bits so the range test below sees the true value: "2147489999" gives 214748 x
  // 10000 + 9999, above INT32_MAX, and returns 0.
  const std::int64_t value =
      static_cast<std::int64_t>(ParseNumber(text.substr(text.size() - 4))) + 10000LL * ParseNumber(head);
  if (value > INT32_MAX || value < INT32_MIN) return 0;
  return static_cast<std::int32_t>(value);
}

std::string PadLeft(std::string_view text, std::size_t width, char fill) {
  std::string out;
  if (text.size() < width) out.assign(width - text.size(), fill);
  out.append(text);
  return out;
}

std::string ZeroPadded(std::int64_t value, std::size_t width) {
  const bool negative = value < 0;
  std::string digits = std::to_string(negative ? -value : value);
  // The minus sign counts towards the width: -7 at width 3 becomes "-07".
  if (digits.size() + (negative ? 1 : 0) < width)
    digits.insert(0, width - digits.size() - (negative ? 1 : 0), '0');
  return negative ? "-" + digits : digits;
}

// Appended piece by piece: '"' + std::string(text) inserts at the front of a temporary, which
// GCC 12 at -O3 takes for an overlapping copy (-Wrestrict).
std::string Quoted(std::string_view text) {
  std::string quoted;
  quoted.reserve(text.size() + 2);
  quoted += '"';
  quoted += text;
  quoted += '"';
  return quoted;
}

}  // namespace verno

#pragma once
// Fixed-capacity text of the records and files: one length byte and N characters,
// positions counted from 1, assignments cut to the capacity. Characters are
// Windows-1250 bytes. Unused bytes are kept zero so byte images are reproducible.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace verno {

template <std::size_t N>
struct PString {
  static_assert(N >= 1 && N <= 255, "a length byte holds at most 255");
  static constexpr std::size_t kCapacity = N;

  std::uint8_t len = 0;
  std::array<char, N> chars{};

  constexpr PString() = default;
  constexpr PString(std::string_view s) {
    Assign(s);
  }                                                // NOLINT: implicit like the string assignments it models
  constexpr PString(const char* s) { Assign(s); }  // NOLINT

  constexpr PString& operator=(std::string_view s) {
    Assign(s);
    return *this;
  }

  constexpr PString& operator=(const char* s) {
    Assign(s);
    return *this;
  }

  constexpr void Assign(std::string_view s) {
    const std::size_t n = std::min(s.size(), N);
    std::copy_n(s.data(), n, chars.data());
    std::fill(chars.begin() + n, chars.end(), '\0');
    len = static_cast<std::uint8_t>(n);
  }

  constexpr std::size_t Length() const { return len; }
  constexpr bool Empty() const { return len == 0; }
  constexpr std::string_view View() const { return {chars.data(), len}; }
  std::string Str() const { return std::string(View()); }
  constexpr operator std::string_view() const { return View(); }  // NOLINT

  // Character at 1-based position i; '\0' outside 1..Length().
  constexpr char At(std::size_t i) const { return (i >= 1 && i <= len) ? chars[i - 1] : '\0'; }

  // Sets the character at 1-based position i. A position past the length (but within
  // the capacity) extends the text with blanks up to it; positions past N are ignored.
  constexpr void Set(std::size_t i, char c) {
    if (i < 1 || i > N) return;
    while (len < i) chars[len++] = ' ';
    chars[i - 1] = c;
  }

  constexpr void Append(std::string_view s) {
    const std::size_t n = std::min(s.size(), N - len);
    std::copy_n(s.data(), n, chars.data() + len);
    len = static_cast<std::uint8_t>(len + n);
  }
  constexpr void Append(char c) { Append(std::string_view(&c, 1)); }

  // Up to count characters from 1-based position pos (empty when pos is past the end).
  constexpr std::string_view Copy(std::size_t pos, std::size_t count) const {
    if (pos < 1 || pos > len) return {};
    return View().substr(pos - 1, count);
  }

  // 1-based position of the first occurrence of sub, 0 when there is none.
  constexpr std::size_t Pos(std::string_view sub) const {
    const std::size_t p = View().find(sub);
    return p == std::string_view::npos ? 0 : p + 1;
  }
  constexpr bool Contains(std::string_view sub) const { return Pos(sub) != 0; }

  // Removes up to count characters from 1-based position pos.
  constexpr void Delete(std::size_t pos, std::size_t count) {
    if (pos < 1 || pos > len) return;
    std::string s(View());
    s.erase(pos - 1, count);
    Assign(s);
  }

  // Inserts s before 1-based position pos (pos past the end appends); the result is cut to N.
  constexpr void Insert(std::string_view s, std::size_t pos) {
    std::string t(View());
    t.insert(std::min<std::size_t>(pos < 1 ? 0 : pos - 1, t.size()), s);
    Assign(t);
  }

  friend constexpr bool operator==(const PString& a, const PString& b) { return a.View() == b.View(); }
  friend constexpr bool operator==(const PString& a, std::string_view b) { return a.View() == b; }
  friend constexpr bool operator==(const PString& a, const char* b) {
    return a.View() == std::string_view(b);
  }
};

}  // namespace verno

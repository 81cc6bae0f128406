#pragma once
// Windows-1250 text. Records, files and fonts hold Windows-1250 bytes; UTF-8 is used only
// at the window toolkit's boundary and in files meant for people.
//
// Czech literals are written readably in UTF-8 source and turned into Windows-1250 bytes at
// compile time:   TextOutSpec8(w, x, y, 15, "NOUZOVĚ ZKRÁCEN VL."_cz);
// A character that Windows-1250 cannot hold is a compile error.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace verno {

// Unicode code point of a Windows-1250 byte. The five unassigned bytes map to the C1
// control of the same value, so every byte survives a round trip.
char32_t Cp1250ToCodePoint(std::uint8_t byte);

// Windows-1250 byte of a code point, or -1 when it has none.
constexpr int CodePointToCp1250(char32_t cp);

std::string Cp1250ToUtf8(std::string_view cp1250);

// Characters that Windows-1250 cannot hold (and malformed UTF-8) become replacement.
std::string Utf8ToCp1250(std::string_view utf8, char replacement = '?');

// A Windows-1250 text in capitals: a..z and the accented small letters of the code page.
std::string UpperCp1250(std::string_view cp1250);

// The UTF-8 character that starts at text[at] (at < text.size()): its code point and its length
// in bytes. A byte that starts no well-formed sequence is not ok and one byte long.
struct Utf8Char {
  char32_t codePoint = 0;
  std::size_t length = 1;
  bool ok = false;
};
constexpr Utf8Char DecodeUtf8(std::string_view text, std::size_t at) {
  const auto b = static_cast<unsigned char>(text[at]);
  Utf8Char c;
  std::size_t extra = 0;
  if (b < 0x80) {
    c.codePoint = b;
  } else if ((b & 0xE0) == 0xC0) {
    c.codePoint = b & 0x1F, extra = 1;
  } else if ((b & 0xF0) == 0xE0) {
    c.codePoint = b & 0x0F, extra = 2;
  } else if ((b & 0xF8) == 0xF0) {
    c.codePoint = b & 0x07, extra = 3;
  } else {
    return c;
  }
  if (at + extra >= text.size()) return c;
  for (std::size_t k = 1; k <= extra; ++k) {
    const auto next = static_cast<unsigned char>(text[at + k]);
    if ((next & 0xC0) != 0x80) return Utf8Char{};
    c.codePoint = (c.codePoint << 6) | (next & 0x3F);
  }
  c.length = 1 + extra;
  c.ok = true;
  return c;
}

namespace cp1250_detail {

inline constexpr char32_t kHighHalf[128] = {
    0x20AC, 0x0081, 0x201A, 0x0083, 0x201E, 0x2026, 0x2020, 0x2021,  // 80
    0x0088, 0x2030, 0x0160, 0x2039, 0x015A, 0x0164, 0x017D, 0x0179,  // 88
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
    0x0098, 0x2122, 0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A,  // 98
    0x00A0, 0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6, 0x00A7,  // A0
    0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B,  // A8
    0x00B0, 0x00B1, 0x02DB, 0x0142, 0x00B4, 0x00B5, 0x00B6, 0x00B7,  // B0
    0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C,  // B8
    0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7,  // C0
    0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E,  // C8
    0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7,  // D0
    0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF,  // D8
    0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7,  // E0
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F,  // E8
    0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7,  // F0
    0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9,  // F8
};

template <std::size_t N>
struct Utf8Literal {
  char bytes[N];
  constexpr Utf8Literal(const char (&s)[N]) {  // NOLINT: literal operator template parameter
    for (std::size_t i = 0; i < N; ++i) bytes[i] = s[i];
  }
};

template <std::size_t N>
struct Cp1250Literal {
  char bytes[N]{};
  std::size_t size = 0;
  constexpr std::string_view View() const { return {bytes, size}; }
  constexpr operator std::string_view() const { return View(); }  // NOLINT
  operator std::string() const { return std::string(View()); }    // NOLINT
};

template <std::size_t N>
consteval Cp1250Literal<N> Encode(const Utf8Literal<N>& in) {
  Cp1250Literal<N> out;
  const std::string_view text(in.bytes, N - 1);  // without the terminating zero
  for (std::size_t i = 0; i < text.size();) {
    const Utf8Char c = DecodeUtf8(text, i);
    if (!c.ok) throw "malformed UTF-8 in a Czech literal";
    i += c.length;
    const int byte = CodePointToCp1250(c.codePoint);
    if (byte < 0) throw "character not in Windows-1250";
    out.bytes[out.size++] = static_cast<char>(byte);
  }
  return out;
}

template <Utf8Literal S>
inline constexpr auto kEncoded = Encode(S);

}  // namespace cp1250_detail

constexpr int CodePointToCp1250(char32_t cp) {
  if (cp < 0x80) return static_cast<int>(cp);
  for (int i = 0; i < 128; ++i) {
    if (cp1250_detail::kHighHalf[i] == cp) return 0x80 + i;
  }
  return -1;
}

// "Přístup"_cz is a static Windows-1250 text, usable as std::string_view.
template <cp1250_detail::Utf8Literal S>
constexpr const auto& operator""_cz() {
  return cp1250_detail::kEncoded<S>;
}

}  // namespace verno

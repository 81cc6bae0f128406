#include "data/TopologyScramble.h"

#include <array>
#include <cstdint>

namespace verno {
namespace {

// Our key: none of the numbers is a multiple of 10 or 26, so every digit and letter moves.
constexpr std::array<int, 19> kKey = {11, 4, 17, 8, 23, 2, 14, 19, 6, 25, 9, 3, 21, 13, 7, 16, 5, 22, 12};

// Shifts c by shift within its character class; characters outside the classes are kept.
constexpr char ShiftInClass(char c, int shift) {
  const auto u = static_cast<unsigned char>(c);
  auto rotate = [&](int base, int size) {
    const int offset = ((u - base + shift) % size + size) % size;
    return static_cast<char>(static_cast<unsigned char>(base + offset));
  };
  if (u >= '0' && u <= '9') return rotate('0', 10);
  if (u >= 'A' && u <= 'Z') return rotate('A', 26);
  if (u >= 'a' && u <= 'z') return rotate('a', 26);
  if (u >= 128) return rotate(128, 128);
  return c;
}

// Every byte shifted by every key number, one way (direction 1) or back (-1): a text is
// shifted by looking its bytes up.
struct ShiftTable {
  char shifted[kKey.size()][256];
};
constexpr ShiftTable MakeShiftTable(int direction) {
  ShiftTable table{};
  for (std::size_t k = 0; k < kKey.size(); ++k) {
    for (int b = 0; b < 256; ++b)
      table.shifted[k][b] = ShiftInClass(static_cast<char>(b), direction * kKey[k]);
  }
  return table;
}
constexpr ShiftTable kScrambleTable = MakeShiftTable(1);
constexpr ShiftTable kUnscrambleTable = MakeShiftTable(-1);

// Shifts text from key position `position` (1..19) on and advances the position.
void ShiftText(std::span<char> text, int& position, const ShiftTable& table) {
  auto k = static_cast<std::size_t>(position - 1);
  for (char& c : text) {
    c = table.shifted[k][static_cast<unsigned char>(c)];
    k = (k + 1) % kKey.size();
  }
  position = static_cast<int>(k) + 1;
}

}  // namespace

std::vector<TextLine> SplitTopologyLines(std::string_view text) {
  std::vector<TextLine> lines;
  lines.reserve(text.size() / 32 + 1);  // about the lines of a topology file, to grow seldom
  while (!text.empty()) {
    const std::size_t nl = text.find('\n');
    TextLine line{text.substr(0, nl), {}};
    if (nl == std::string_view::npos) {
      text = {};
    } else {
      line.ending = text.substr(nl, 1);
      text.remove_prefix(nl + 1);
    }
    if (!line.text.empty() && line.text.back() == '\r') {
      line.text.remove_suffix(1);
      line.ending = std::string_view(line.text.data() + line.text.size(), line.ending.size() + 1);
    }
    lines.push_back(line);
  }
  return lines;
}

void TopologyKey::Scramble(std::span<char> text) {
  ShiftText(text, position_, kScrambleTable);
}

void TopologyKey::Unscramble(std::span<char> text) {
  ShiftText(text, position_, kUnscrambleTable);
}

std::string ScrambleTopologyText(std::string_view text) {
  // Lines already scrambled are made plain first, with a key of their own: the key runs over
  // all scrambled lines, so each line's shifts depend on the scrambled lines before it.
  std::string out;
  out.reserve(text.size());
  TopologyKey plainKey, key;
  for (const auto& [line, ending] : SplitTopologyLines(text)) {
    if (!line.empty()) {
      out.push_back(kScrambledMarker);
      const std::size_t body = out.size();
      out.append(line.substr(1));
      if (line.front() == kScrambledMarker) plainKey.Unscramble(std::span<char>(out).subspan(body));
      key.Scramble(std::span<char>(out).subspan(body));
    }
    out.append(ending);
  }
  return out;
}

std::string UnscrambleTopologyText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  TopologyKey key;
  for (const auto& [line, ending] : SplitTopologyLines(text)) {
    if (!line.empty() && line.front() == kScrambledMarker) {
      out.push_back(kPlainMarker);
      const std::size_t body = out.size();
      out.append(line.substr(1));
      key.Unscramble(std::span<char>(out).subspan(body));
    } else {
      out.append(line);
    }
    out.append(ending);
  }
  return out;
}

}  // namespace verno

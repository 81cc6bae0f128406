#include "data/TopologyScramble.h"

#include <array>
#include <cstdint>

namespace verno {
namespace {

// Our key: none of the numbers is a multiple of 10 or 26, so every digit and letter moves.
constexpr std::array<int, 19> kKey = {11, 4, 17, 8, 23, 2, 14, 19, 6, 25, 9, 3, 21, 13, 7, 16, 5, 22, 12};

// Shifts c by shift within its character class; characters outside the classes are kept.
char ShiftInClass(char c, int shift) {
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

}  // namespace

std::vector<TextLine> SplitTopologyLines(std::string_view text) {
  std::vector<TextLine> lines;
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

int TopologyKey::NextShift() {
  const int shift = kKey[static_cast<std::size_t>(position_ - 1)];
  position_ = position_ == static_cast<int>(kKey.size()) ? 1 : position_ + 1;
  return shift;
}

void TopologyKey::Scramble(std::span<char> text) {
  for (char& c : text) c = ShiftInClass(c, NextShift());
}

void TopologyKey::Unscramble(std::span<char> text) {
  for (char& c : text) c = ShiftInClass(c, -NextShift());
}

std::string ScrambleTopologyText(std::string_view text) {
  // Lines already scrambled are made plain first: the key runs over all scrambled lines,
  // so each line's shifts depend on the scrambled lines before it.
  const std::string plain = UnscrambleTopologyText(text);
  std::string out;
  out.reserve(plain.size());
  TopologyKey key;
  for (const auto& [line, ending] : SplitTopologyLines(plain)) {
    if (!line.empty()) {
      out.push_back(kScrambledMarker);
      const std::size_t body = out.size();
      out.append(line.substr(1));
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

#pragma once
// Scrambled lines of the topology file. A line whose marker (first character) is "/" is
// stored scrambled: digits stay digits, A-Z stay A-Z, a-z stay a-z and bytes 128..255 stay
// in 128..255, each shifted by the key number at the running key position; every other
// character is kept. The key position runs 1..19 over the characters of the scrambled lines
// of one pass over the file, starting at 1. The loader and areatool share this code.

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace verno {

inline constexpr char kScrambledMarker = '/';
inline constexpr char kPlainMarker = ' ';  // the marker areatool gives unscrambled lines

class TopologyKey {
 public:
  // Both shift the characters of text (a line without its marker) in place and advance
  // the key position by one for each character.
  void Scramble(std::span<char> text);
  void Unscramble(std::span<char> text);

 private:
  int position_ = 1;
};

// One line of a text file and its end ("\n", "\r\n", or "\r" or nothing at the end of the file).
struct TextLine {
  std::string_view text;
  std::string_view ending;
};
// The lines are views into text, which must outlive them.
std::vector<TextLine> SplitTopologyLines(std::string_view text);

// Whole files, line by line (line ends are kept). Scrambling gives every non-empty line the
// "/" marker in place of its own (lines already scrambled keep their text). Unscrambling
// gives every "/" line the blank marker and leaves plain lines alone.
std::string ScrambleTopologyText(std::string_view text);
std::string UnscrambleTopologyText(std::string_view text);

}  // namespace verno

/*
 * Checks the scrambling of topology text at three levels: the key on raw characters, the splitting
 * of text into lines, and whole files. TopologyKey carries a position that moves on as characters
 * are processed, so scrambling and unscrambling must start from the same place, which the tests do
 * by taking a new key for each direction.
 */
#include "data/TopologyScramble.h"

#include <gtest/gtest.h>

#include <string>

namespace verno {
namespace {

// Class 0 collects the characters that scrambling leaves alone. The parameter is unsigned because
// a signed char would make bytes from 128 up negative and put them there too.
int ClassOf(unsigned char c) {
  if (c >= '0' && c <= '9') return 1;
  if (c >= 'A' && c <= 'Z') return 2;
  if (c >= 'a' && c <= 'z') return 3;
  if (c >= 128) return 4;
  return 0;
}

TEST(TopologyScramble, KeepsCharacterClassesAndUndoesItself) {
  // Every byte at every key position: 19 x 256 characters in one run of the key.
  std::string all;
  // 256 leaves 9 when divided by 19, so each round shifts a byte by 9 key positions, and 19 rounds
  // take it through 19 different ones.
  for (int round = 0; round < 19; ++round)
    for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
  std::string scrambled = all;
  TopologyKey().Scramble(scrambled);
  std::size_t moved = 0;
  for (std::size_t i = 0; i < all.size(); ++i) {
    const auto a = static_cast<unsigned char>(all[i]), s = static_cast<unsigned char>(scrambled[i]);
    ASSERT_EQ(ClassOf(a), ClassOf(s)) << "byte " << int(a) << " at " << i;
    if (ClassOf(a) == 0) {
      EXPECT_EQ(a, s) << "other characters stay";
    }
    if (a != s) ++moved;
  }
  EXPECT_EQ(moved, 19u * (10 + 26 + 26 + 128)) << "every digit, letter and high byte moves";
  std::string back = scrambled;
  TopologyKey().Unscramble(back);
  EXPECT_EQ(back, all);
}

TEST(TopologyScramble, TheKeyRunsOnOverTheScrambledLines) {
  // Both lines are equal before scrambling, so a key restarted on each line would make them equal
  // afterwards.
  const std::string text = ScrambleTopologyText(" 1001,1\n 1001,1\n");
  const std::vector<TextLine> lines = SplitTopologyLines(text);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].text[0], '/');
  EXPECT_NE(lines[0].text, lines[1].text) << "the second line starts at a later key position";
}

TEST(TopologyScramble, WholeFilesRoundTripWithTheirLineEnds) {
  // Mixes both line ends, an empty line, a byte above 127 and a last line without an end.
  const std::string plain = " ; note\r\n 1001,140,100,S,Sxk,AS1\r\n\r\n T001,1,1,Tra\x9D\n 9001,1,1,KRA";
  const std::string scrambled = ScrambleTopologyText(plain);
  EXPECT_EQ(SplitTopologyLines(scrambled).size(), 5u);
  EXPECT_NE(scrambled.find("\r\n\r\n"), std::string::npos) << "empty lines stay empty";
  EXPECT_EQ(UnscrambleTopologyText(scrambled), plain);
  EXPECT_EQ(ScrambleTopologyText(scrambled), scrambled) << "scrambled lines keep their text";
  // The second line was scrambled from the start of the key but now follows a plain line;
  // scrambling the mixture must still give text that unscrambles to both.
  const std::string mixed = " T001,1,1,a\n" + ScrambleTopologyText(" T002,2,2,b\n");
  EXPECT_EQ(UnscrambleTopologyText(ScrambleTopologyText(mixed)), " T001,1,1,a\n T002,2,2,b\n");
  EXPECT_EQ(UnscrambleTopologyText(plain), plain) << "plain lines are kept as they are";
}

TEST(TopologyScramble, SplitsLinesAtEveryKindOfEnd) {
  // The final \r ends the fourth line and does not open an empty fifth one.
  const std::vector<TextLine> lines = SplitTopologyLines("a\r\nb\n\nc\r");
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0].text, "a");
  EXPECT_EQ(lines[0].ending, "\r\n");
  EXPECT_EQ(lines[1].ending, "\n");
  EXPECT_EQ(lines[2].text, "");
  EXPECT_EQ(lines[3].text, "c");
  EXPECT_EQ(lines[3].ending, "\r");
}

}  // namespace
}  // namespace verno

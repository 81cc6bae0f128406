/*
 * Checks the helpers that read and write the text fields of the data files: numbers in plain and
 * letter form, splitting a line into fields, trimming and padding.
 */
#include "core/TextFields.h"

#include <gtest/gtest.h>

#include <vector>

namespace verno {
namespace {

// A leading letter stands for a number of tens, A for 10 up to Z for 35: B5 is 115 and Z9 is 359.
// Malformed text reads as 0.
TEST(ParseNumber, ReadsTheFormsOfTheDataFiles) {
  struct Case {
    const char* text;
    std::int32_t value;
  };
  const std::vector<Case> cases = {
      {"A0", 100}, {"C0", 120}, {"B5", 115}, {" 7 ", 7}, {"42", 42},    {"-12", -12}, {"+3", 3},   {"", 0},
      {"   ", 0},  {"12x", 0},  {"x", 0},    {"007", 7}, {" A0 ", 100}, {"-5", -5},   {"Z9", 359},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseNumber(c.text), c.value) << '"' << c.text << '"';
}

TEST(ParseNumber, TellsMalformedTextFromZero) {
  EXPECT_EQ(TryParseNumber("0"), 0);
  EXPECT_FALSE(TryParseNumber("").has_value());
  EXPECT_FALSE(TryParseNumber("1 2").has_value());
  EXPECT_EQ(TryParseNumber("99999999999"), 99999999999LL) << "range checks are the caller's";
  // Too large for 32 bits, so the result is 0 and not a cut-off number.
  EXPECT_EQ(ParseNumber("99999999999"), 0);
}

TEST(ParseLongNumber, CombinesTheLastFourDigitsWithTheHead) {
  EXPECT_EQ(ParseLongNumber("12345"), 12345);
  EXPECT_EQ(ParseLongNumber("1234"), 1234);
  EXPECT_EQ(ParseLongNumber("70001"), 70001);
  // The head A0 is 100, so the value is 100 * 10000 + 1234.
  EXPECT_EQ(ParseLongNumber("A01234"), 1001234);
  EXPECT_EQ(ParseLongNumber("7"), 7);
}

TEST(NextField, SplitsAtCommaThenSlash) {
  // Each call takes one field off the front of the view. A slash separates only when no comma is
  // left in the line.
  std::string_view line = "1017,~~12,a/b,c";
  EXPECT_EQ(NextField(line), "1017");
  EXPECT_EQ(NextField(line), "12") << "leading tildes are dropped";
  EXPECT_EQ(NextField(line), "a/b") << "a comma comes before a slash";
  EXPECT_EQ(NextField(line), "c");
  EXPECT_EQ(line, "");
  EXPECT_EQ(NextField(line), "");

  line = "x/y/z";
  EXPECT_EQ(NextField(line), "x");
  EXPECT_EQ(line, "y/z");
  line = "~a~b";
  EXPECT_EQ(NextField(line), "a~b") << "only tildes at the start go";
  line = ",,3";
  EXPECT_EQ(NextField(line), "");
  EXPECT_EQ(NextField(line), "");
  EXPECT_EQ(NextField(line), "3");
}

TEST(TextHelpers, TrimAndPad) {
  EXPECT_EQ(Trim("  ab c "), "ab c");
  EXPECT_EQ(Trim("   "), "");
  EXPECT_EQ(PadLeft("7", 3), "  7");
  EXPECT_EQ(PadLeft("1234", 3, '0'), "1234");
  EXPECT_EQ(ZeroPadded(7, 3), "007");
  // The sign counts towards the width.
  EXPECT_EQ(ZeroPadded(-7, 3), "-07");
  EXPECT_EQ(ZeroPadded(12345, 2), "12345");
}

}  // namespace
}  // namespace verno

#include "core/Minutes.h"

#include <gtest/gtest.h>

namespace verno {
namespace {

TEST(Minutes, MinutesOfWrapsIntoTheDay) {
  EXPECT_EQ(MinutesOf("0000"), 0);
  EXPECT_EQ(MinutesOf("2359"), 1439);
  EXPECT_EQ(MinutesOf("2400"), 0);
  EXPECT_EQ(MinutesOf("2530"), 90);
}

// Fields that are not two plain digits are read as numbers are everywhere: blanks around the
// digits, a missing field, the letter form of two characters (A5 = 105, x8 = 658).
TEST(Minutes, MinutesOfReadsFieldsThatAreNotTwoDigits) {
  struct Case {
    const char* text;
    int minutes;
  };
  const Case cases[] = {
      {"0805", 485}, {" 805", 485}, {"08 5", 485}, {"8", 480},
      {"", 0},       {"08", 480},   {"A530", 570}, {"x805", 605},
  };
  for (const Case& c : cases) EXPECT_EQ(MinutesOf(c.text), c.minutes) << '"' << c.text << '"';
}

TEST(Minutes, MinutesBetweenAcrossMidnight) {
  EXPECT_EQ(MinutesBetween("2350", "0010"), 20);
  EXPECT_EQ(MinutesBetween("0010", "2350"), -20);
  EXPECT_EQ(MinutesBetween("0000", "1200"), 720) << "exactly half a day stays positive";
  EXPECT_EQ(MinutesBetween("1200", "0000"), 720);
  EXPECT_EQ(MinutesBetween("0000", "1201"), -719);
  EXPECT_EQ(MinutesBetween("0815", "0815"), 0);
}

TEST(Minutes, AddMinutesKeepsTwoDigitFields) {
  EXPECT_EQ(AddMinutes("2350", 20), "0010");
  EXPECT_EQ(AddMinutes("0005", -10), "2355");
  EXPECT_EQ(AddMinutes("0959", 1), "1000");
  EXPECT_EQ(AddMinutes("1200", 1440 * 3 + 5), "1205");
  EXPECT_EQ(AddMinutes("1200", -1440 * 2), "1200");
}

}  // namespace
}  // namespace verno

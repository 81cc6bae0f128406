/*
 * Checks a string of fixed capacity whose positions count from 1. Text that does not fit is cut
 * without an error, and positions outside the text are harmless to read.
 */
#include "core/PString.h"

#include <gtest/gtest.h>

namespace verno {
namespace {

TEST(PString, AssignmentCutsToCapacityAndClearsTheRest) {
  PString<5> s = "ABCDEFG";
  EXPECT_EQ(s.View(), "ABCDE");
  EXPECT_EQ(s.Length(), 5u);
  s = "XY";
  EXPECT_EQ(s.View(), "XY");
  EXPECT_EQ(s.chars[2], '\0') << "old characters must not survive in the byte image";
  EXPECT_EQ(s.chars[4], '\0');
}

TEST(PString, PositionsCountFromOne) {
  PString<10> s = "VLAK";
  EXPECT_EQ(s.At(1), 'V');
  EXPECT_EQ(s.At(4), 'K');
  // Outside 1 to the length a read gives a zero character; in the same way Pos gives 0 for text it
  // does not find.
  EXPECT_EQ(s.At(0), '\0');
  EXPECT_EQ(s.At(5), '\0');
  EXPECT_EQ(s.Copy(2, 2), "LA");
  EXPECT_EQ(s.Copy(3, 10), "AK");
  EXPECT_EQ(s.Copy(5, 1), "");
  EXPECT_EQ(s.Pos("AK"), 3u);
  EXPECT_EQ(s.Pos("Q"), 0u);
}

TEST(PString, SetPastTheLengthPadsWithBlanksAndStopsAtCapacity) {
  PString<6> s = "AB";
  s.Set(5, 'Z');
  EXPECT_EQ(s.View(), "AB  Z");
  s.Set(7, 'Q');  // outside the capacity: ignored
  EXPECT_EQ(s.View(), "AB  Z");
  s.Set(1, 'x');
  EXPECT_EQ(s.View(), "xB  Z");
}

TEST(PString, EditingKeepsTheCapacity) {
  PString<6> s = "ABCD";
  s.Append("EFGH");
  EXPECT_EQ(s.View(), "ABCDEF");
  s.Delete(2, 3);
  EXPECT_EQ(s.View(), "AEF");
  // AEF would become A1234EF, seven characters, so the F is lost at the capacity of 6.
  s.Insert("1234", 2);
  EXPECT_EQ(s.View(), "A1234E");
  s.Delete(9, 1);
  EXPECT_EQ(s.View(), "A1234E");
  s.Insert("Z", 99);
  EXPECT_EQ(s.View(), "A1234E");
}

TEST(PString, HoldsHighBytes) {
  PString<4> s = std::string_view("\xC8\xE1", 2);
  EXPECT_EQ(static_cast<unsigned char>(s.At(1)), 0xC8u);
  EXPECT_TRUE(s == std::string_view("\xC8\xE1", 2));
}

}  // namespace
}  // namespace verno

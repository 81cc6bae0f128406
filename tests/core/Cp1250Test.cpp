/*
 * Checks the conversion between UTF-8 and Windows code page 1250 in both directions, at run time
 * and for _cz literals, including what replaces a character that has no place in the code page.
 */
#include "core/Cp1250.h"

#include <gtest/gtest.h>

namespace verno {
namespace {

constexpr std::string_view kCzechLetters = "ÁČĎÉĚÍŇÓŘŠŤÚŮÝŽáčďéěíňóřšťúůýž";

TEST(Cp1250, EveryCzechLetterRoundTrips) {
  const std::string cp = Utf8ToCp1250(kCzechLetters);
  ASSERT_EQ(cp.size(), 30u) << "one byte per letter";
  EXPECT_EQ(cp.find('?'), std::string::npos);
  EXPECT_EQ(Cp1250ToUtf8(cp), kCzechLetters);
}

TEST(Cp1250, KnownBytesOfTheCodePage) {
  // Š, Ť, Ž and their small letters sit where ISO 8859-2 does not have them.
  EXPECT_EQ(Utf8ToCp1250("Š"), "\x8A");
  EXPECT_EQ(Utf8ToCp1250("ť"), "\x9D");
  EXPECT_EQ(Utf8ToCp1250("Ž"), "\x8E");
  EXPECT_EQ(Utf8ToCp1250("ů"), "\xF9");
  EXPECT_EQ(Utf8ToCp1250("Ř"), "\xD8");
}

TEST(Cp1250, EveryByteSurvivesConversionToUtf8AndBack) {
  std::string all;
  // The range includes bytes to which the code page assigns no character, such as 0x81; they must
  // survive too.
  for (int b = 1; b < 256; ++b) all.push_back(static_cast<char>(b));
  EXPECT_EQ(Utf8ToCp1250(Cp1250ToUtf8(all)), all);
}

TEST(Cp1250, UnknownCharactersAndBrokenUtf8AreReplaced) {
  // The expected literal is split because the b would otherwise be read as another hex digit of
  // the escape.
  EXPECT_EQ(Utf8ToCp1250("a€b"),
            "a\x80"
            "b");
  EXPECT_EQ(Utf8ToCp1250("ж"), "?");
  EXPECT_EQ(Utf8ToCp1250("x\xC3"), "x?") << "truncated sequence";
  EXPECT_EQ(Utf8ToCp1250("\xFFy", '#'), "#y");
}

TEST(Cp1250, LiteralsAreConvertedAtCompileTime) {
  constexpr std::string_view text = "NOUZOVĚ ZKRÁCEN VL."_cz;
  // 19 bytes, one per letter, where the UTF-8 text has 21.
  static_assert(text.size() == 19);
  static_assert(text[6] == '\xCC');
  EXPECT_EQ(Cp1250ToUtf8(text), "NOUZOVĚ ZKRÁCEN VL.");
  EXPECT_EQ(std::string_view("Přístup"_cz), Utf8ToCp1250("Přístup"));
  EXPECT_EQ(std::string_view(""_cz), "");
}

}  // namespace
}  // namespace verno

/*
 * Checks the random generator by its seeds and by the spread of its draws, with limits loose
 * enough for chance.
 */
#include "core/Random.h"

#include <gtest/gtest.h>

#include <array>

namespace verno {
namespace {

TEST(Random, SameSeedSameSequence) {
  RandomGenerator a(42), b(42), c(43);
  int differ = 0;
  for (int i = 0; i < 100; ++i) {
    const int x = a.Below(1000);
    EXPECT_EQ(x, b.Below(1000));
    differ += x != c.Below(1000);
  }
  EXPECT_GT(differ, 90);
}

TEST(Random, RangesAreInclusiveAndCovered) {
  RandomGenerator r(7);
  std::array<int, 13> seen{};
  // 13000 draws over 13 values give about 1000 each, well above the limit of 800.
  for (int i = 0; i < 13000; ++i) {
    const int x = r.Range(0, 12);
    ASSERT_GE(x, 0);
    ASSERT_LE(x, 12);
    ++seen[x];
  }
  for (int count : seen) EXPECT_GT(count, 800) << "roughly uniform";
  EXPECT_EQ(r.Below(0), 0);
  EXPECT_EQ(r.Range(5, 5), 5);
}

TEST(Random, NeighbouringClockSeedsGiveDifferentDraws) {
  // The loop re-seeds from consecutive clock readings; the first draw must not repeat.
  int same = 0;
  // Two unrelated draws below 10 agree once in ten, so about 10 of the 100 pairs match by chance.
  for (std::uint64_t s = 1000; s < 1100; ++s) {
    RandomGenerator a(s), b(s + 1);
    same += a.Below(10) == b.Below(10);
  }
  EXPECT_LT(same, 25);
}

}  // namespace
}  // namespace verno

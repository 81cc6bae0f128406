/*
 * Checks two promises of LayoutArray: indices run from 1 to the count and throw outside it, and
 * access that could write is noted. Looked clears the flag that MayHaveChanged reports, while
 * Changes gives a count to compare with an earlier one.
 */
#include "data/LayoutArray.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

namespace verno {
namespace {

TEST(LayoutArray, IndicesOutsideOneToCountStop) {
  LayoutArray<int> a(3);
  const LayoutArray<int>& c = a;
  // The last value is the largest index there is, where arithmetic in a range check could wrap
  // round.
  for (const std::size_t i : {std::size_t{0}, std::size_t{4}, static_cast<std::size_t>(-1)}) {
    EXPECT_FALSE(a.Has(i)) << i;
    EXPECT_THROW(a[i], std::out_of_range) << i;
    EXPECT_THROW(c[i], std::out_of_range) << i;
  }
  for (std::size_t i = 1; i <= 3; ++i) EXPECT_TRUE(a.Has(i));
  a.Free();
  EXPECT_FALSE(a.Has(1));
  EXPECT_EQ(a.Count(), 0);
}

// Every way to reach the records for writing counts as a change, both in the flag and in the
// count; reading a const array does not.
TEST(LayoutArray, NotesEveryAccessThatCouldWriteSinceItWasLookedAt) {
  struct Case {
    const char* access;
    std::function<void(LayoutArray<int>&)> run;
    bool changes;
  };
  // What counts is the overload, not whether a value is written: std::as_const selects the reading
  // one, so code that only reads should go through it.
  const Case cases[] = {
      {"record", [](LayoutArray<int>& a) { a[2] = 5; }, true},
      {"iterators", [](LayoutArray<int>& a) { a.begin()[0] = 1; }, true},
      {"span", [](LayoutArray<int>& a) { a.Records()[1] = 1; }, true},
      {"allocation", [](LayoutArray<int>& a) { a.Allocate(2); }, true},
      {"freeing", [](LayoutArray<int>& a) { a.Free(); }, true},
      {"const record", [](LayoutArray<int>& a) { std::as_const(a)[2]; }, false},
      {"const loop",
       [](LayoutArray<int>& a) {
         for (const int& x : std::as_const(a)) (void)x;
       },
       false},
      {"const span and count",
       [](LayoutArray<int>& a) { (void)std::as_const(a).Records().size(), (void)a.Count(); }, false},
  };
  for (const Case& c : cases) {
    LayoutArray<int> a(3);
    EXPECT_TRUE(a.MayHaveChanged()) << "a new array has not been looked at";
    a.Looked();
    // Taken after Looked, so the comparison sees nothing but the effect of the access.
    const std::uint64_t count = a.Changes();
    c.run(a);
    EXPECT_EQ(a.MayHaveChanged(), c.changes) << c.access;
    EXPECT_EQ(a.Changes() != count, c.changes) << c.access;
  }
}

}  // namespace
}  // namespace verno

/*
 * Checks that an element code is its kind times 1000 plus its index, as in 3012 for block section
 * 12, and that station letters start with A at 1.
 */
#include "core/ElementCode.h"

#include <gtest/gtest.h>

namespace verno {
namespace {

TEST(ElementCode, SplitsIntoKindAndIndex) {
  EXPECT_EQ(SplitCode(1017), (SplitElement{1, 17}));
  EXPECT_EQ(SplitCode(9001), (SplitElement{kStationKind, 1}));
  EXPECT_EQ(SplitCode(4999), (SplitElement{kTrackSectionKind, 999}));
  EXPECT_EQ(SplitCode(0), (SplitElement{0, 0}));
  EXPECT_EQ(MakeCode(kBlockSectionKind, 12), 3012);
  EXPECT_EQ(StationLetter(1), 'A');
  EXPECT_EQ(StationIndex('C'), 3);
}

}  // namespace
}  // namespace verno

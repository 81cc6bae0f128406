/*
 * Checks the conversions between date text, separate date and time fields, a millisecond count and
 * a fractional day count. The parser is tested first and then supplies inputs for the other tests.
 */
#include "platform/LocalTime.h"

#include <gtest/gtest.h>

namespace verno {
namespace {

TEST(LocalTime, ParsesValidDatesOnly) {
  const auto t = ParseLocalDateTime("2026-01-05 08:07:09");
  ASSERT_TRUE(t);
  EXPECT_EQ(t->year, 2026);
  EXPECT_EQ(t->month, 1);
  EXPECT_EQ(t->day, 5);
  EXPECT_EQ(t->dayOfWeek, 1) << "a Monday";
  EXPECT_EQ(t->hour, 8);
  EXPECT_EQ(t->minute, 7);
  EXPECT_EQ(t->second, 9);
  EXPECT_EQ(t->millisecond, 0);
  // 2024 is a leap year, so the date exists; it was a Thursday, day 4.
  EXPECT_EQ(ParseLocalDateTime("2024-02-29 00:00:00")->dayOfWeek, 4);
  // In turn: no leap day, month 13, hour 24, no seconds, a T for the space, a year too early, a
  // one-digit month.
  for (const char* bad :
       {"2023-02-29 00:00:00", "2026-13-01 00:00:00", "2026-01-05 24:00:00", "2026-01-05 08:00",
        "2026-01-05T08:00:00", "1899-12-31 00:00:00", "2026-1-05 08:00:00"}) {
    EXPECT_FALSE(ParseLocalDateTime(bad)) << bad;
  }
}

TEST(LocalTime, MillisecondsRoundTripAcrossDaysAndYears) {
  LocalDateTime t = *ParseLocalDateTime("2026-12-31 23:59:59");
  // The parser gives whole seconds, so the milliseconds are set here; 995 + 5 carries through
  // every field up to the year.
  t.millisecond = 995;
  const std::int64_t ms = MillisecondsOf(t);
  const LocalDateTime next = LocalDateTimeOf(ms + 5);
  EXPECT_EQ(next.year, 2027);
  EXPECT_EQ(next.month, 1);
  EXPECT_EQ(next.day, 1);
  EXPECT_EQ(next.hour, 0);
  EXPECT_EQ(next.millisecond, 0);
  EXPECT_EQ(next.dayOfWeek, 5) << "1 January 2027 is a Friday";
  const LocalDateTime back = LocalDateTimeOf(ms);
  EXPECT_EQ(back.second, 59);
  EXPECT_EQ(back.millisecond, 995);
  EXPECT_EQ(back.dayOfWeek, 4);
}

TEST(LocalTime, DayCountStartsAt30December1899) {
  LocalDateTime base;
  // Filled in by hand, because the parser refuses dates in 1899.
  base.year = 1899, base.month = 12, base.day = 30, base.hour = 0;
  EXPECT_DOUBLE_EQ(DayCountOf(base), 0.0);
  EXPECT_DOUBLE_EQ(DayCountOf(*ParseLocalDateTime("2000-01-01 12:00:00")), 36526.5);
}

}  // namespace
}  // namespace verno

#include "calendar/month.h"

#include <gtest/gtest.h>

namespace {

struct MonthCase {
  int year, month;
  int firstWeekday, days, rows;
};

// Worked out from known dates (1970-01-01 a Thursday, 2000-01-01 a Saturday)
// and the Gregorian leap rule.
const MonthCase kMonths[] = {
    {1970, 1, 4, 31, 5},
    {1969, 12, 1, 31, 5},   // before 1970: no clock involved
    {1900, 1, 1, 31, 5},
    {1900, 2, 4, 28, 5},    // a century that is not a leap year
    {2000, 1, 6, 31, 6},    // a 31-day month starting on Saturday: six rows
    {2000, 2, 2, 29, 5},    // divisible by 400: a leap year
    {2003, 2, 6, 28, 5},
    {2004, 2, 0, 29, 5},
    {2004, 9, 3, 30, 5},
    {2015, 2, 0, 28, 4},    // common February starting on Sunday: four rows
    {2020, 5, 5, 31, 6},    // 31 days from a Friday: six rows
    {2038, 1, 5, 31, 6},
    {2039, 1, 6, 31, 6},    // past the 32-bit clock
    {2100, 2, 1, 28, 5},    // 2100 is no leap year
    {2100, 3, 1, 31, 5},
    {2400, 2, 2, 29, 5},
    {1752, 9, 5, 30, 5},    // the Gregorian calendar throughout
    {1, 1, 1, 31, 5},
    {9999, 12, 3, 31, 5},
};

TEST(CalendarMonth, KnownMonthsTable) {
  for (const MonthCase& c : kMonths) {
    SCOPED_TRACE(testing::Message() << c.year << "-" << c.month);
    EXPECT_EQ(FirstWeekday(c.year, c.month), c.firstWeekday);
    EXPECT_EQ(DaysInMonth(c.year, c.month), c.days);
    EXPECT_EQ(WeekRows(c.year, c.month), c.rows);
  }
}

TEST(CalendarMonth, LeapYearsAcrossCenturies) {
  for (int y : {1600, 1996, 2000, 2004, 2024, 2400}) EXPECT_TRUE(IsLeapYear(y)) << y;
  for (int y : {1700, 1800, 1900, 2003, 2100, 2200, 2300}) EXPECT_FALSE(IsLeapYear(y)) << y;
}

// Consecutive months must chain: day 1 of the next month follows the last
// day of this one, over four centuries (one full Gregorian cycle).
TEST(CalendarMonth, MonthsChainOverAFullCycle) {
  int y = 1900, m = 1;
  for (int i = 0; i < 400 * 12; ++i) {
    const int next = (FirstWeekday(y, m) + DaysInMonth(y, m)) % 7;
    const int ny = m == 12 ? y + 1 : y, nm = m == 12 ? 1 : m + 1;
    ASSERT_EQ(FirstWeekday(ny, nm), next) << ny << "-" << nm;
    y = ny;
    m = nm;
  }
}

TEST(CalendarMonth, MonthOutOfRangeHasNoDays) {
  for (int m : {0, 13, -1, 1000}) {
    EXPECT_EQ(DaysInMonth(2020, m), 0);
    EXPECT_EQ(FirstWeekday(2020, m), 0);
    EXPECT_EQ(WeekRows(2020, m), 0);
  }
  // Extreme years compute without overflow.
  for (int y : {INT32_MIN, -1, 0, INT32_MAX}) {
    const int w = FirstWeekday(y, 6);
    EXPECT_GE(w, 0);
    EXPECT_LE(w, 6);
  }
}

TEST(CalendarMonth, WeekdayOfDay) {
  EXPECT_EQ(WeekdayOfDay(6, 1), 6);
  EXPECT_EQ(WeekdayOfDay(6, 2), 0);
  EXPECT_EQ(WeekdayOfDay(6, 8), 6);
  EXPECT_EQ(WeekdayOfDay(0, 31), 2);
}

}  // namespace

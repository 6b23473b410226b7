#include "calendar/holiday.h"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <vector>

namespace {

HolidayRule Fixed(int month, int day, int substitute) { return HolidayRule{month, day, substitute, 0, 0, 0, {}}; }
HolidayRule Nth(int month, int nthIndex, int weekday) { return HolidayRule{month, 1, 0, 1, nthIndex, weekday, {}}; }

HolidayTable Table(std::initializer_list<HolidayRule> rules) {
  HolidayTable t;
  ClearHolidayTable(&t);
  int i = 0;
  for (const HolidayRule& r : rules) t.slots[i++] = r;
  return t;
}

std::vector<int> Days(const HolidayTable& t, int year, int month, HolidayFamily family) {
  const MonthHolidays h = FindHolidays(t, year, month, family);
  std::vector<int> days;
  for (int d = 0; d < 32; ++d)
    if (h.day[d]) days.push_back(d);
  return days;
}

using V = std::vector<int>;
constexpr HolidayFamily kBlock = HolidayFamily::kBlock;
constexpr HolidayFamily kLine = HolidayFamily::kLine;

// 1 January 2017 was a Sunday.
TEST(CalendarHoliday, SundayWithSubstituteMovesToMonday) {
  const HolidayTable t = Table({Fixed(1, 1, 1), Nth(10, 1, 1)});
  EXPECT_EQ(Days(t, 2017, 1, kBlock), V({2}));
  EXPECT_EQ(Days(t, 2017, 1, kLine), V({2}));
  EXPECT_EQ(Days(t, 2018, 1, kBlock), V({1}));  // a Monday: the day itself
  EXPECT_EQ(Days(t, 2017, 10, kBlock), V({9}));  // second Monday of October 2017
}

TEST(CalendarHoliday, SubstituteWaitsOverAFollowingHolidayOnlyInLines) {
  const HolidayTable t = Table({Fixed(1, 1, 1), Fixed(1, 2, 0)});
  EXPECT_EQ(Days(t, 2017, 1, kLine), V({2, 3}));
  EXPECT_EQ(Days(t, 2017, 1, kBlock), V({2}));
  // Which rule made each day: the 2nd its own, the 3rd none (a substitute).
  const MonthHolidays h = FindHolidays(t, 2017, 1, kLine);
  EXPECT_EQ(h.slot[1], -1);
  EXPECT_EQ(h.slot[2], 1);
  EXPECT_EQ(h.slot[3], -1);
  // A Sunday followed by a whole week of holidays: in lines the owed day
  // lands on Saturday; in blocks it is lost.
  const HolidayTable week =
      Table({Fixed(1, 1, 1), Fixed(1, 2, 0), Fixed(1, 3, 0), Fixed(1, 4, 0), Fixed(1, 5, 0), Fixed(1, 6, 0)});
  EXPECT_EQ(Days(week, 2017, 1, kLine), V({2, 3, 4, 5, 6, 7}));
  EXPECT_EQ(Days(week, 2017, 1, kBlock), V({2, 3, 4, 5, 6}));
}

TEST(CalendarHoliday, SundayWithoutSubstituteIsTheHoliday) {
  EXPECT_EQ(Days(Table({Fixed(1, 1, 0)}), 2017, 1, kBlock), V({1}));
  EXPECT_EQ(Days(Table({Fixed(1, 1, 0)}), 2017, 1, kLine), V({1}));
}

TEST(CalendarHoliday, SubstituteOwedAtTheMonthsEndIsNotCarried) {
  // 31 December 2017 was a Sunday.
  const HolidayTable t = Table({Fixed(12, 31, 1)});
  EXPECT_EQ(Days(t, 2017, 12, kLine), V());
  EXPECT_EQ(Days(t, 2018, 1, kLine), V());
}

TEST(CalendarHoliday, FifthWeekdayOnlyWhereTheMonthHasIt) {
  const HolidayTable t = Table({Nth(10, 4, 1)});
  EXPECT_EQ(Days(t, 2005, 10, kBlock), V({31}));  // Mondays 3, 10, 17, 24, 31
  EXPECT_EQ(Days(t, 2008, 10, kBlock), V());      // Mondays 6, 13, 20, 27
}

TEST(CalendarHoliday, TwoNthRulesInOneMonth) {
  // May 2020: first Monday the 4th, third Sunday the 17th.
  EXPECT_EQ(Days(Table({Nth(5, 0, 1), Nth(5, 2, 0)}), 2020, 5, kLine), V({4, 17}));
}

TEST(CalendarHoliday, FirstMatchingSlotDecides) {
  // The first rule for 1 January 2017 has no substitute, so the Sunday is
  // the holiday and nothing moves; a later substitute rule is not tried.
  EXPECT_EQ(Days(Table({Fixed(1, 1, 0), Fixed(1, 1, 1)}), 2017, 1, kLine), V({1}));
  EXPECT_EQ(Days(Table({Fixed(1, 1, 1), Fixed(1, 1, 0)}), 2017, 1, kLine), V({2}));
}

TEST(CalendarHoliday, OutOfRangeRulesNeverMatch) {
  HolidayTable t = Table({Fixed(13, 1, 0), Fixed(1, 40, 0), Nth(1, 9, 1), Nth(1, 0, 8), Fixed(-1, -1, -1),
                          Nth(1, -1, -1), HolidayRule{1, 5, 7, 2, 0, 0, {}}});
  // Every name filled to the last byte: nothing reads names here.
  for (HolidayRule& r : t.slots) std::memset(r.name, 'x', sizeof r.name);
  for (int m = 1; m <= 12; ++m) EXPECT_EQ(Days(t, 2020, m, kLine), V()) << m;
  EXPECT_EQ(Days(t, 2020, 13, kLine), V());
  EXPECT_EQ(Days(t, 2020, 0, kBlock), V());
}

TEST(CalendarHoliday, FreeSlotsAreSkipped) {
  HolidayTable t = Table({});
  t.slots[371] = Fixed(3, 3, 0);
  EXPECT_EQ(Days(t, 2020, 3, kBlock), V({3}));
}

}  // namespace

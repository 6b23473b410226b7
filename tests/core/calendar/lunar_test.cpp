/*
 * Checks the dates of five Chinese festivals against published dates and against rules that hold
 * in each supported year. FindLunarFestivals fills a table for one Gregorian month, indexed by day
 * of the month; FestivalDays and FestivalAt turn it into a list of days or a single lookup. The
 * functions for leap months, month lengths and the lunar new year are tested directly, and so is
 * the civil-date conversion the checks lean on. The tests share no changing state, so their order
 * does not matter.
 */
#include "calendar/lunar.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calendar/month.h"

namespace {

struct Known {
  int year, month, day;
  LunarFestival festival;
};

// Dates published by almanacs and observatories, across the whole range:
// the first and last years, leap-month years (1933 leap 5, 1984 leap 10,
// 2014 leap 9, 2017 leap 6, 2020 leap 4, 2023 leap 2, 2025 leap 6, 2033
// leap 11) and 除夕 on the 30th (2024) and on the 29th (2025 to 2028).
const Known kKnown[] = {
    {1901, 2, 18, LunarFestival::kChuxi},    {1901, 2, 19, LunarFestival::kChunjie},
    {1901, 4, 5, LunarFestival::kQingming},  {1901, 6, 20, LunarFestival::kDuanwu},
    {1901, 9, 27, LunarFestival::kZhongqiu}, {1933, 1, 26, LunarFestival::kChunjie},
    {1933, 5, 28, LunarFestival::kDuanwu},   {1933, 10, 4, LunarFestival::kZhongqiu},
    {1943, 4, 6, LunarFestival::kQingming},  {1949, 1, 29, LunarFestival::kChunjie},
    {1976, 1, 31, LunarFestival::kChunjie},  {1984, 2, 2, LunarFestival::kChunjie},
    {1984, 9, 10, LunarFestival::kZhongqiu}, {2000, 2, 5, LunarFestival::kChunjie},
    {2001, 10, 1, LunarFestival::kZhongqiu}, {2008, 2, 7, LunarFestival::kChunjie},
    {2008, 4, 4, LunarFestival::kQingming},  {2008, 9, 14, LunarFestival::kZhongqiu},
    {2012, 9, 30, LunarFestival::kZhongqiu}, {2014, 1, 30, LunarFestival::kChuxi},
    {2014, 9, 8, LunarFestival::kZhongqiu},  {2017, 10, 4, LunarFestival::kZhongqiu},
    {2020, 1, 25, LunarFestival::kChunjie},  {2020, 6, 25, LunarFestival::kDuanwu},
    {2020, 10, 1, LunarFestival::kZhongqiu}, {2023, 1, 21, LunarFestival::kChuxi},
    {2023, 6, 22, LunarFestival::kDuanwu},   {2023, 9, 29, LunarFestival::kZhongqiu},
    {2024, 2, 9, LunarFestival::kChuxi},     {2024, 2, 10, LunarFestival::kChunjie},
    {2024, 4, 4, LunarFestival::kQingming},  {2024, 6, 10, LunarFestival::kDuanwu},
    {2024, 9, 17, LunarFestival::kZhongqiu}, {2025, 1, 28, LunarFestival::kChuxi},
    {2025, 1, 29, LunarFestival::kChunjie},  {2025, 4, 4, LunarFestival::kQingming},
    {2025, 5, 31, LunarFestival::kDuanwu},   {2025, 10, 6, LunarFestival::kZhongqiu},
    {2026, 2, 16, LunarFestival::kChuxi},    {2026, 2, 17, LunarFestival::kChunjie},
    {2026, 4, 5, LunarFestival::kQingming},  {2027, 2, 5, LunarFestival::kChuxi},
    {2027, 2, 6, LunarFestival::kChunjie},   {2027, 4, 5, LunarFestival::kQingming},
    {2028, 1, 25, LunarFestival::kChuxi},    {2028, 1, 26, LunarFestival::kChunjie},
    {2033, 1, 31, LunarFestival::kChunjie},  {2033, 9, 8, LunarFestival::kZhongqiu},
    {2034, 2, 19, LunarFestival::kChunjie},  {2050, 1, 23, LunarFestival::kChunjie},
    {2100, 2, 8, LunarFestival::kChuxi},     {2100, 2, 9, LunarFestival::kChunjie},
    {2100, 4, 5, LunarFestival::kQingming},
};

// Lists the marked days in rising order. The scan includes index 0, which is no day of a month, so
// a stray mark there would appear as day 0 and fail the comparisons with an exact list.
std::vector<int> FestivalDays(int year, int month) {
  const MonthFestivals f = FindLunarFestivals(year, month);
  std::vector<int> days;
  for (int d = 0; d < 32; ++d)
    if (f.day[d] != LunarFestival::kNone) days.push_back(d);
  return days;
}

// Takes a day count instead of a date so that a caller can step over a month's end: the day before
// 1 February becomes 31 January through CivilFromDays, and January's table is then the one
// searched.
LunarFestival FestivalAt(int64_t days) {
  int y = 0, m = 0, d = 0;
  CivilFromDays(days, &y, &m, &d);
  return FindLunarFestivals(y, m).day[d];
}

TEST(CalendarLunar, KnownDatesAcrossTheRange) {
  for (const Known& k : kKnown) {
    // Looks at the listed day alone; a festival marked twice in a year would pass here and is
    // caught by the count in the next test.
    const MonthFestivals f = FindLunarFestivals(k.year, k.month);
    EXPECT_EQ(f.day[k.day], k.festival) << k.year << "-" << k.month << "-" << k.day;
  }
}

// Every year of the range has each festival exactly once, in its season.
TEST(CalendarLunar, EveryYearHasEachFestivalOnceInItsSeason) {
  for (int y = kLunarFirstYear; y <= kLunarLastYear; ++y) {
    // Indexed by the enum's value, with kNone skipped before counting. The check after the months
    // reads indexes 1 to 5, so a further festival needs a larger array and a longer loop.
    int count[6] = {};
    for (int m = 1; m <= 12; ++m) {
      const MonthFestivals f = FindLunarFestivals(y, m);
      for (int d = 1; d <= 31; ++d) {
        const LunarFestival x = f.day[d];
        if (x == LunarFestival::kNone) continue;
        // Stops the test at a mark on a day the month lacks, such as 30 February, before that day
        // goes into DaysFromCivil.
        ASSERT_LE(d, DaysInMonth(y, m)) << y;
        ++count[int(x)];
        const int64_t at = DaysFromCivil(y, m, d);
        switch (x) {
          case LunarFestival::kChunjie:  // between 21 January and 20 February
            EXPECT_TRUE(at >= DaysFromCivil(y, 1, 21) && at <= DaysFromCivil(y, 2, 20)) << y;
            // Holds whether the twelfth lunar month has 29 or 30 days, since the eve is found by
            // stepping back from the new year.
            EXPECT_EQ(FestivalAt(at - 1), LunarFestival::kChuxi) << y;
            break;
          case LunarFestival::kQingming: EXPECT_TRUE(m == 4 && d >= 4 && d <= 6) << y; break;
          case LunarFestival::kDuanwu: EXPECT_TRUE(m == 5 || m == 6) << y; break;
          case LunarFestival::kZhongqiu: EXPECT_TRUE(m == 9 || m == 10) << y; break;
          default: break;
        }
      }
    }
    // The eve also falls once in each Gregorian year: with the new year on 21 January or later,
    // the eve is 20 January at the earliest and stays in the same year.
    for (int f = 1; f <= 5; ++f) EXPECT_EQ(count[f], 1) << y << " festival " << f;
  }
}

TEST(CalendarLunar, TwelfthMonthEndsOnThe29thOrThe30th) {
  // Lunar 2023 ends with a 30-day month (年三十 2024-02-09); 2024 to 2027
  // end with 29 days, so 2025 to 2028 have no 年三十.
  EXPECT_EQ(LunarMonthDays(2023, 12, false), 30);
  // The year is the lunar one, whose twelfth month runs into the next Gregorian year: lunar 2024
  // ends on 28 January 2025.
  for (int y = 2024; y <= 2027; ++y) EXPECT_EQ(LunarMonthDays(y, 12, false), 29) << y;
  bool ok = false;
  EXPECT_EQ(LunarNewYearDays(2024, &ok) - 1, DaysFromCivil(2024, 2, 9));
  EXPECT_TRUE(ok);
}

TEST(CalendarLunar, LeapMonths) {
  const int leaps[][2] = {{1900, 8}, {1933, 5}, {1984, 10}, {2001, 4}, {2004, 2}, {2006, 7}, {2009, 5},
                          {2012, 4}, {2014, 9},  {2017, 6},  {2020, 4}, {2023, 2}, {2025, 6}, {2028, 5},
                          {2033, 11}, {2099, 2}, {2024, 0}, {2100, 0}};
  for (const auto& l : leaps) EXPECT_EQ(LunarLeapMonth(l[0]), l[1]) << l[0];
  EXPECT_EQ(LunarMonthDays(2033, 11, true), 29);
  EXPECT_EQ(LunarMonthDays(2033, 10, true), 0);  // not the leap month
  // A leap month moves the later festivals by its length: 2023's leap second
  // month puts 端午 in late June.
  EXPECT_EQ(FestivalDays(2023, 6), std::vector<int>({22}));
}

TEST(CalendarLunar, YearsOutsideTheTableHaveNoFestivals) {
  // 1900 is listed although LunarLeapMonth knows its leap month 8: the lunar data starts before
  // the first year with festivals.
  for (int y : {-5, 0, 1800, 1899, 1900, 2101, 2200, 100000})
    for (int m = 1; m <= 12; ++m) EXPECT_TRUE(FestivalDays(y, m).empty()) << y << "-" << m;
  EXPECT_TRUE(FestivalDays(2024, 0).empty());
  EXPECT_TRUE(FestivalDays(2024, 13).empty());
  EXPECT_EQ(QingmingDay(1900), 0);
  EXPECT_EQ(LunarLeapMonth(2101), 0);
  bool ok = true;
  LunarNewYearDays(1899, &ok);
  EXPECT_FALSE(ok);
}

TEST(CalendarLunar, NamesAndMarking) {
  EXPECT_EQ(std::u16string(LunarFestivalName(LunarFestival::kChuxi)), u"除夕");
  EXPECT_EQ(std::u16string(LunarFestivalName(LunarFestival::kChunjie)), u"春节");
  EXPECT_EQ(std::u16string(LunarFestivalName(LunarFestival::kQingming)), u"清明节");
  EXPECT_EQ(std::u16string(LunarFestivalName(LunarFestival::kDuanwu)), u"端午节");
  EXPECT_EQ(std::u16string(LunarFestivalName(LunarFestival::kZhongqiu)), u"中秋节");
  EXPECT_EQ(std::u16string(LunarFestivalName(LunarFestival::kNone)), u"");

  HolidayTable none;
  // With no rules in the table FindHolidays marks nothing, so the days found later come from
  // MarkLunarFestivals, which adds to a month already filled in.
  ClearHolidayTable(&none);
  MonthHolidays h = FindHolidays(none, 2027, 2, HolidayFamily::kBlock);
  MarkLunarFestivals(&h, 2027, 2);
  std::vector<int> days;
  for (int d = 1; d <= 31; ++d)
    if (h.day[d]) days.push_back(d);
  EXPECT_EQ(days, std::vector<int>({5, 6}));
  EXPECT_EQ(h.slot[5], -1);  // no rule of the file made it
}

TEST(CalendarMonth, CivilDaysRoundTrip) {
  // Runs from a week before 1900 to 4 January 2101. The range check on month and day is needed
  // beside the round trip: if both functions agreed on a 32 January, the count would still come
  // back unchanged.
  for (int64_t days = DaysFromCivil(1899, 12, 25); days < DaysFromCivil(2101, 1, 5); ++days) {
    int y = 0, m = 0, d = 0;
    CivilFromDays(days, &y, &m, &d);
    ASSERT_EQ(DaysFromCivil(y, m, d), days);
    ASSERT_TRUE(m >= 1 && m <= 12 && d >= 1 && d <= DaysInMonth(y, m));
  }
}

}  // namespace

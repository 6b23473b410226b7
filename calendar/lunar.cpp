#include "calendar/lunar.h"

#include <cstring>

#include "calendar/month.h"

namespace {

constexpr int kTableFirst = 1900;  // the lunar year before the first festival year: its 除夕
constexpr int kTableLast = 2100;

// One word per lunar year, 1900 to 2100: bits 15 to 4 tell months 1 to 12
// (1: 30 days, 0: 29), bits 3 to 0 the leap month (0: none), bit 16 the leap
// month's length (1: 30 days). This is the compact table published in many
// calendar programs, worked out from the Hong Kong Observatory's Gregorian-
// lunar conversion tables; 1933 carries the Observatory's leap fifth month of
// 30 days and sixth month of 29, which older copies of the table swap.
// Cross-checked for 1998 to 2100 against a second, independently encoded table
// (lengths of the thirteen months and the date of each new year): the same
// except for the lengths of months 7 to 9 in 2057 and 2089, where the new moon
// falls within minutes of midnight in Beijing and the published predictions
// themselves differ. Neither touches a festival date except 中秋 2089, which
// follows the Observatory here.
constexpr uint32_t kLunarInfo[kTableLast - kTableFirst + 1] = {
    0x04bd8, 0x04ae0, 0x0a570, 0x054d5, 0x0d260, 0x0d950, 0x16554, 0x056a0, 0x09ad0, 0x055d2,  // 1900
    0x04ae0, 0x0a5b6, 0x0a4d0, 0x0d250, 0x1d255, 0x0b540, 0x0d6a0, 0x0ada2, 0x095b0, 0x14977,  // 1910
    0x04970, 0x0a4b0, 0x0b4b5, 0x06a50, 0x06d40, 0x1ab54, 0x02b60, 0x09570, 0x052f2, 0x04970,  // 1920
    0x06566, 0x0d4a0, 0x0ea50, 0x16a95, 0x05ad0, 0x02b60, 0x186e3, 0x092e0, 0x1c8d7, 0x0c950,  // 1930
    0x0d4a0, 0x1d8a6, 0x0b550, 0x056a0, 0x1a5b4, 0x025d0, 0x092d0, 0x0d2b2, 0x0a950, 0x0b557,  // 1940
    0x06ca0, 0x0b550, 0x15355, 0x04da0, 0x0a5b0, 0x14573, 0x052b0, 0x0a9a8, 0x0e950, 0x06aa0,  // 1950
    0x0aea6, 0x0ab50, 0x04b60, 0x0aae4, 0x0a570, 0x05260, 0x0f263, 0x0d950, 0x05b57, 0x056a0,  // 1960
    0x096d0, 0x04dd5, 0x04ad0, 0x0a4d0, 0x0d4d4, 0x0d250, 0x0d558, 0x0b540, 0x0b6a0, 0x195a6,  // 1970
    0x095b0, 0x049b0, 0x0a974, 0x0a4b0, 0x0b27a, 0x06a50, 0x06d40, 0x0af46, 0x0ab60, 0x09570,  // 1980
    0x04af5, 0x04970, 0x064b0, 0x074a3, 0x0ea50, 0x06b58, 0x05ac0, 0x0ab60, 0x096d5, 0x092e0,  // 1990
    0x0c960, 0x0d954, 0x0d4a0, 0x0da50, 0x07552, 0x056a0, 0x0abb7, 0x025d0, 0x092d0, 0x0cab5,  // 2000
    0x0a950, 0x0b4a0, 0x0baa4, 0x0ad50, 0x055d9, 0x04ba0, 0x0a5b0, 0x15176, 0x052b0, 0x0a930,  // 2010
    0x07954, 0x06aa0, 0x0ad50, 0x05b52, 0x04b60, 0x0a6e6, 0x0a4e0, 0x0d260, 0x0ea65, 0x0d530,  // 2020
    0x05aa0, 0x076a3, 0x096d0, 0x04afb, 0x04ad0, 0x0a4d0, 0x1d0b6, 0x0d250, 0x0d520, 0x0dd45,  // 2030
    0x0b5a0, 0x056d0, 0x055b2, 0x049b0, 0x0a577, 0x0a4b0, 0x0aa50, 0x1b255, 0x06d20, 0x0ada0,  // 2040
    0x14b63, 0x09370, 0x049f8, 0x04970, 0x064b0, 0x168a6, 0x0ea50, 0x06aa0, 0x1a6c4, 0x0aae0,  // 2050
    0x092e0, 0x0d2e3, 0x0c960, 0x0d557, 0x0d4a0, 0x0da50, 0x05d55, 0x056a0, 0x0a6d0, 0x055d4,  // 2060
    0x052d0, 0x0a9b8, 0x0a950, 0x0b4a0, 0x0b6a6, 0x0ad50, 0x055a0, 0x0aba4, 0x0a5b0, 0x052b0,  // 2070
    0x0b273, 0x06930, 0x07337, 0x06aa0, 0x0ad50, 0x14b55, 0x04b60, 0x0a570, 0x054e4, 0x0d160,  // 2080
    0x0e968, 0x0d520, 0x0daa0, 0x16aa6, 0x056d0, 0x04ae0, 0x0a9d4, 0x0a4d0, 0x0d150, 0x0f252,  // 2090
    0x0d520,                                                                                    // 2100
};

bool InTable(int lunarYear) { return lunarYear >= kTableFirst && lunarYear <= kTableLast; }

int YearDays(int lunarYear) {
  int days = 0;
  for (int m = 1; m <= 12; ++m) days += LunarMonthDays(lunarYear, m, false);
  return days + (LunarLeapMonth(lunarYear) ? LunarMonthDays(lunarYear, LunarLeapMonth(lunarYear), true) : 0);
}

// New years from the table's first, 1900-01-31, computed once.
struct NewYears {
  int64_t days[kTableLast - kTableFirst + 2];  // one more: the end of 2100
  NewYears() {
    days[0] = DaysFromCivil(1900, 1, 31);
    for (int y = kTableFirst; y <= kTableLast; ++y) days[y - kTableFirst + 1] = days[y - kTableFirst] + YearDays(y);
  }
};
const NewYears& NewYearTable() {
  static const NewYears table;
  return table;
}

// Gregorian day of the lunar date (a month of the year, not its leap month).
int64_t LunarDateDays(int lunarYear, int month, int day) {
  int64_t days = NewYearTable().days[lunarYear - kTableFirst];
  const int leap = LunarLeapMonth(lunarYear);
  for (int m = 1; m < month; ++m) {
    days += LunarMonthDays(lunarYear, m, false);
    if (m == leap) days += LunarMonthDays(lunarYear, m, true);
  }
  return days + day - 1;
}

}  // namespace

int LunarLeapMonth(int lunarYear) { return InTable(lunarYear) ? int(kLunarInfo[lunarYear - kTableFirst] & 0xF) : 0; }

int LunarMonthDays(int lunarYear, int month, bool leap) {
  if (!InTable(lunarYear) || month < 1 || month > 12) return 0;
  const uint32_t info = kLunarInfo[lunarYear - kTableFirst];
  if (leap) return LunarLeapMonth(lunarYear) == month ? (info & 0x10000 ? 30 : 29) : 0;
  return info & (0x10000u >> month) ? 30 : 29;
}

int64_t LunarNewYearDays(int lunarYear, bool* ok) {
  *ok = InTable(lunarYear);
  return *ok ? NewYearTable().days[lunarYear - kTableFirst] : 0;
}

// The common solar-term formula: day = floor(Y * 0.2422 + C) - floor(Y / 4),
// Y the year within its century, C 5.59 for the years 1901 to 2000 and 4.81
// for 2001 to 2100 (in whole ten-thousandths here, so no floating point).
// Compared with the sun's apparent longitude of 15 degrees in Beijing time for
// every year of the range, it agrees except in 2100, which has no 29 February
// the formula assumes: the term falls on 5 April, 38 minutes after midnight.
int QingmingDay(int year) {
  if (year < kLunarFirstYear || year > kLunarLastYear) return 0;
  const bool twentieth = year <= 2000;
  const int y = twentieth ? year - 1900 : year - 2000;
  const int c = twentieth ? 55900 : 48100;
  int day = (y * 2422 + c) / 10000 - y / 4;
  if (year == 2100) day += 1;
  return day;
}

MonthFestivals FindLunarFestivals(int year, int month) {
  MonthFestivals out;
  std::memset(&out, 0, sizeof out);
  if (year < kLunarFirstYear || year > kLunarLastYear || month < 1 || month > 12) return out;
  const int64_t first = DaysFromCivil(year, month, 1);
  const int64_t last = first + DaysInMonth(year, month) - 1;
  auto mark = [&](int64_t days, LunarFestival f) {
    if (days >= first && days <= last) out.day[days - first + 1] = f;
  };
  // A Gregorian year holds the end of the lunar year before it and the start
  // of its own.
  for (int lunar = year - 1; lunar <= year; ++lunar) {
    const int64_t newYear = NewYearTable().days[lunar - kTableFirst];
    mark(newYear, LunarFestival::kChunjie);
    // The last day of the twelfth month, the 29th or the 30th.
    mark(NewYearTable().days[lunar - kTableFirst + 1] - 1, LunarFestival::kChuxi);
    mark(LunarDateDays(lunar, 5, 5), LunarFestival::kDuanwu);
    mark(LunarDateDays(lunar, 8, 15), LunarFestival::kZhongqiu);
  }
  if (month == 4) out.day[QingmingDay(year)] = LunarFestival::kQingming;
  return out;
}

const char16_t* LunarFestivalName(LunarFestival festival) {
  switch (festival) {
    case LunarFestival::kChuxi: return u"除夕";
    case LunarFestival::kChunjie: return u"春节";
    case LunarFestival::kQingming: return u"清明节";
    case LunarFestival::kDuanwu: return u"端午节";
    case LunarFestival::kZhongqiu: return u"中秋节";
    case LunarFestival::kNone: break;
  }
  return u"";
}

void MarkLunarFestivals(MonthHolidays* marked, int year, int month) {
  const MonthFestivals f = FindLunarFestivals(year, month);
  for (int d = 1; d <= 31; ++d)
    if (f.day[d] != LunarFestival::kNone) marked->day[d] = true;
}

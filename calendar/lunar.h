// The Chinese lunisolar calendar of 1901 to 2100 and the festivals it
// fixes: 除夕, 春节, 端午节 and 中秋节 by the lunar date, and 清明节 by the
// solar term. Drawn beside the holiday file's rules, never written into it.
#pragma once

#include <cstdint>

#include "calendar/holiday.h"

// Gregorian years whose festivals are known.
constexpr int kLunarFirstYear = 1901;
constexpr int kLunarLastYear = 2100;

enum class LunarFestival : uint8_t { kNone, kChuxi, kChunjie, kQingming, kDuanwu, kZhongqiu };

// The festivals of a Gregorian month: day[d] for d = 1 to 31 (index 0 unused).
// All kNone for a year outside kLunarFirstYear to kLunarLastYear or a month
// outside 1 to 12.
struct MonthFestivals {
  LunarFestival day[32];
};
MonthFestivals FindLunarFestivals(int year, int month);

// "除夕", "春节", "清明节", "端午节", "中秋节"; empty for kNone.
const char16_t* LunarFestivalName(LunarFestival festival);

// Marks the month's festivals as holidays of `marked` (their slot stays -1:
// no rule of the file made them).
void MarkLunarFestivals(MonthHolidays* marked, int year, int month);

// The facts behind the festivals, for lunar years 1900 to 2100 (the lunar
// year that begins in that Gregorian year); all return 0 outside that range.
// The leap month of the year (0: none).
int LunarLeapMonth(int lunarYear);
// Days of month 1 to 12, or of the leap month when `leap` is set.
int LunarMonthDays(int lunarYear, int month, bool leap);
// The Gregorian date of 1/1 as days from 1970-01-01; `ok` false outside the range.
int64_t LunarNewYearDays(int lunarYear, bool* ok);
// Day of April on which 清明 falls in a Gregorian year of the range.
int QingmingDay(int year);

// Month arithmetic of the calendars: the proleptic Gregorian calendar for any
// year, computed without the clock or the time zone.
#pragma once

#include <cstdint>

// Weekdays: 0 Sunday to 6 Saturday.
constexpr int kSunday = 0;
constexpr int kSaturday = 6;

bool IsLeapYear(int year);
// Number of days of the month; 0 for a month outside 1 to 12.
int DaysInMonth(int year, int month);
// Weekday of day 1 of the month; 0 for a month outside 1 to 12.
int FirstWeekday(int year, int month);
// Week rows the month covers in a grid starting on Sunday.
int WeekRows(int year, int month);
// Days from 1970-01-01 to the date, and back (proleptic Gregorian, any year).
int64_t DaysFromCivil(int64_t year, int month, int day);
void CivilFromDays(int64_t days, int* year, int* month, int* day);
// Weekday of day `day` of a month whose day 1 falls on `firstWeekday`.
inline int WeekdayOfDay(int firstWeekday, int day) { return ((firstWeekday + day - 1) % 7 + 7) % 7; }

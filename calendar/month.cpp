#include "calendar/month.h"

namespace {

int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

}  // namespace

int64_t DaysFromCivil(int64_t y, int m, int d) {
  y -= m <= 2;
  const int64_t era = FloorDiv(y, 400);
  const int64_t yoe = y - era * 400;                                       // 0..399
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;     // 0..365
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;              // 0..146096
  return era * 146097 + doe - 719468;
}

void CivilFromDays(int64_t days, int* year, int* month, int* day) {
  const int64_t z = days + 719468;
  const int64_t era = FloorDiv(z, 146097);
  const int64_t doe = z - era * 146097;                                  // 0..146096
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;  // 0..399
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);            // 0..365
  const int64_t mp = (5 * doy + 2) / 153;                                 // 0..11
  *day = int(doy - (153 * mp + 2) / 5 + 1);
  *month = int(mp < 10 ? mp + 3 : mp - 9);
  *year = int(yoe + era * 400 + (*month <= 2));
}

// The full Gregorian rule: every fourth year, but not the centuries that 400
// does not divide. 2100 has no 29 February, which the weekday arithmetic below
// relies on as well.
bool IsLeapYear(int year) {
  const int64_t y = year;
  return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int DaysInMonth(int year, int month) {
  static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// Arithmetic, not the local-time conversion: that one fails before 1970 in
// zones east of UTC and beyond 2038 with a 32-bit clock.
int FirstWeekday(int year, int month) {
  if (month < 1 || month > 12) return 0;
  // 1970-01-01 was a Thursday.
  const int64_t days = DaysFromCivil(year, month, 1);
  return int(((days + 4) % 7 + 7) % 7);
}

int WeekRows(int year, int month) {
  return (FirstWeekday(year, month) + DaysInMonth(year, month) + 6) / 7;
}

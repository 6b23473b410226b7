#include "calendar/holiday.h"

#include <cstring>

#include "calendar/month.h"

void ClearHolidayTable(HolidayTable* table) { std::memset(table, 0, sizeof *table); }

MonthHolidays FindHolidays(const HolidayTable& table, int year, int month, HolidayFamily family) {
  MonthHolidays out;
  std::memset(&out, 0, sizeof out);
  for (int16_t& s : out.slot) s = -1;
  const int days = DaysInMonth(year, month);
  const int first = FirstWeekday(year, month);
  // The month's rules in table order: the only ones any day can match.
  const HolidayRule* rules[kHolidaySlots];
  int count = 0;
  for (const HolidayRule& r : table.slots)
    if (r.month != 0 && r.month == month) rules[count++] = &r;
  int carry = 0;  // substitute days owed by Sunday holidays
  for (int d = 1; d <= days; ++d) {
    const int w = WeekdayOfDay(first, d);
    // Day d is the ((d - 1) / 7 + 1)-th day of its weekday in the month.
    const int occurrence = (d - 1) / 7;
    const HolidayRule* match = nullptr;
    for (int i = 0; i < count; ++i) {
      const HolidayRule& r = *rules[i];
      const bool hit = r.isNthWeekday == 1 ? r.weekday == w && r.nthIndex == occurrence
                                           : r.isNthWeekday == 0 && r.day == d;
      if (hit) {
        match = &r;
        break;
      }
    }
    bool holiday = false;
    if (match) {
      if (match->isNthWeekday == 1 || w != kSunday) {
        holiday = true;
      } else if (match->hasSubstitute == 1) {
        ++carry;  // the Sunday keeps its own colour; a following day is owed
        continue;
      } else {
        holiday = true;
      }
    }
    if (family == HolidayFamily::kBlock && w >= 2) carry = 0;
    if (!holiday && w != kSunday && carry > 0) {
      holiday = true;
      --carry;
    }
    out.day[d] = holiday;
    // A rule that reaches here made the day a holiday.
    if (match) out.slot[d] = int16_t(match - table.slots);
  }
  return out;
}

// Holiday rules and which days of a month they mark. A rule is a fixed date
// (with or without a substitute day when it falls on a Sunday) or the n-th
// weekday of a month.
#pragma once

#include <cstdint>

constexpr int kHolidaySlots = 372;
constexpr int kHolidayNameBytes = 44;  // code page 936, at most 43 bytes and a terminator

struct HolidayRule {
  int32_t month;          // 1 to 12; 0 marks a free slot
  int32_t day;            // fixed date: 1 to 31; n-th weekday rules store 1
  int32_t hasSubstitute;  // 1: on a Sunday a following weekday becomes the holiday
  int32_t isNthWeekday;   // 0 fixed date, 1 n-th weekday
  int32_t nthIndex;       // 0 to 4: first to fifth occurrence
  int32_t weekday;        // 0 Sunday to 6 Saturday
  char name[kHolidayNameBytes];
};

// How the holiday file the rules were read from is encoded, so that saving
// keeps it that way. Code page 936 is the file's own encoding and the
// encoding of a new file; UTF-8 (with or without a byte-order mark) is what
// Notepad saves by default since Windows 10.
enum class HolidayEncoding : int32_t { kCp936 = 0, kUtf8 = 1, kUtf8Bom = 2 };

// The rules in file order, which is the order they are tried in. Names are
// held in code page 936 whatever the file's encoding.
struct HolidayTable {
  HolidayRule slots[kHolidaySlots];
  HolidayEncoding encoding;
};

// How long an owed substitute day waits: in the block patterns only until the
// Monday after the Sunday; in the line patterns until the first following day
// that is neither a Sunday nor a holiday.
enum class HolidayFamily { kBlock, kLine };

struct MonthHolidays {
  bool day[32];   // day[d] for d = 1 to 31; index 0 unused
  int16_t slot[32];  // the slot of the rule that made day d a holiday; -1 for a substitute day or none
};

// The holidays of the month. Rules with values outside their ranges never
// match a day; nothing is indexed by a rule's value.
MonthHolidays FindHolidays(const HolidayTable& table, int year, int month, HolidayFamily family);

void ClearHolidayTable(HolidayTable* table);

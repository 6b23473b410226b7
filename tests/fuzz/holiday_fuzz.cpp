// The holiday-file parser on arbitrary bytes. Every rule it keeps is in
// range with a terminated name of whole characters, the text it writes reads
// back to the same table, and a month can be evaluated.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "calendar/holiday_file.h"

namespace {

bool InRange(const HolidayRule& r) {
  if (r.month == 0) {
    // A free slot is wholly clear.
    static const HolidayRule kFree = {};
    return std::memcmp(&r, &kFree, sizeof r) == 0;
  }
  if (r.month < 1 || r.month > 12) return false;
  if (r.isNthWeekday == 0)
    return r.day >= 1 && r.day <= 31 && (r.hasSubstitute == 0 || r.hasSubstitute == 1) && r.nthIndex == 0 &&
           r.weekday == 0;
  return r.isNthWeekday == 1 && r.day == 1 && r.hasSubstitute == 0 && r.nthIndex >= 0 && r.nthIndex <= 4 &&
         r.weekday >= 0 && r.weekday <= 6;
}

bool NameIsWhole(const HolidayRule& r) {
  const size_t n = strnlen(r.name, sizeof r.name);
  if (n > sizeof r.name - 1) return false;
  for (char c : std::string_view(r.name, n))
    if (c == '\t' || c == '\r' || c == '\n' || c == ',') return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static HolidayTable table, again;
  ParseHolidayText(std::string_view(reinterpret_cast<const char*>(data), size), &table);
  for (const HolidayRule& r : table.slots)
    if (!InRange(r) || !NameIsWhole(r)) __builtin_trap();
  const std::string text = FormatHolidayText(table);
  ParseHolidayText(text, &again);
  if (FormatHolidayText(again) != text) __builtin_trap();
  if (std::memcmp(&table.slots, &again.slots, sizeof table.slots) != 0) __builtin_trap();
  // Text of ASCII only reads as the file's own code page whatever it was
  // written as; any other keeps its encoding.
  const bool ascii = std::all_of(text.begin(), text.end(), [](char c) { return uint8_t(c) < 0x80; });
  if (!ascii && table.encoding != again.encoding) __builtin_trap();
  // One month a run, chosen by the input, in both families.
  const int year = size ? 1900 + data[0] : 2000;
  const int month = size > 1 ? data[1] % 12 + 1 : 1;
  FindHolidays(table, year, month, HolidayFamily::kBlock);
  FindHolidays(table, year, month, HolidayFamily::kLine);
  return 0;
}

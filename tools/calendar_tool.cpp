// The calendar tool without its entry point, so that tests run it as the
// command line does and read what it prints.
#include "tools/calendar_tool.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "calendar/holiday_file.h"
#include "calendar/lunar.h"
#include "calendar/month.h"
#include "calendar/pattern.h"
#include "settings/cp936_codec.h"

namespace {

// Turns UTF-16 into UTF-8, one code point per pass. A surrogate without its partner is not
// rejected: it falls through to the three-byte branch and is encoded as it stands.
std::string Utf8(const std::u16string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    uint32_t c = text[i];
    // A pair is joined into one code point and the extra ++i skips its second half. For D83D DE00
    // that is 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The size test comes before text[i + 1] is
    // read.
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF)
      c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
    if (c < 0x80) {
      out += char(c);
    } else if (c < 0x800) {
      // The shift binds tighter than the |, so this is 0xC0 | (c >> 6). U+00E9 gives C3 A9.
      out += char(0xC0 | c >> 6);
      out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += char(0xE0 | c >> 12);
      out += char(0x80 | ((c >> 6) & 0x3F));
      out += char(0x80 | (c & 0x3F));
    } else {
      out += char(0xF0 | c >> 18);
      out += char(0x80 | ((c >> 12) & 0x3F));
      out += char(0x80 | ((c >> 6) & 0x3F));
      out += char(0x80 | (c & 0x3F));
    }
  }
  return out;
}

// printf onto the end of `out`.
void Print(std::string* out, const char* format, ...) {
  // Two passes are made, one to measure and one to write. The first uses up `args`, so the second
  // needs its own copy, taken before that happens.
  va_list args, again;
  va_start(args, format);
  va_copy(again, args);
  const int n = std::vsnprintf(nullptr, 0, format, args);
  va_end(args);
  if (n > 0) {
    const size_t at = out->size();
    // vsnprintf also writes a terminating null, so one byte more than the text is reserved and
    // then cut off again. When n is zero or negative, `out` stays as it was.
    out->resize(at + size_t(n) + 1);
    std::vsnprintf(&(*out)[at], size_t(n) + 1, format, again);
    out->resize(at + size_t(n));
  }
  va_end(again);
}

int Usage() {
  std::fprintf(stderr,
               "usage: calendar YEAR MONTH [--holidays FILE] [--family block|line] [--lunar] [--pattern N --cell WxH]\n");
  return 2;
}

// Accepts a whole decimal number from -1000000 to 1000000; "12a" fails because `end` stops at the
// 'a'. Values too big for long are clamped by strtol and so fail the range test too. `out` is
// written only on success.
bool ParseInt(const std::string& s, int* out) {
  char* end = nullptr;
  const long v = std::strtol(s.c_str(), &end, 10);
  if (s.empty() || *end || v < -1000000 || v > 1000000) return false;
  *out = int(v);
  return true;
}

}  // namespace

int RunCalendarTool(const std::vector<std::string>& args, const std::vector<std::filesystem::path>& paths,
                    std::string* out) {
  if (args.size() < 2) return Usage();
  // A pattern of -1 and a cell width of 0 stand for "not given"; the checks after the loop rely on
  // both.
  int year = 0, month = 0, pattern = -1, cw = 0, ch = 0;
  if (!ParseInt(args[0], &year) || !ParseInt(args[1], &month) || month < 1 || month > 12) return Usage();
  std::filesystem::path holidayFile;
  HolidayFamily family = HolidayFamily::kBlock;
  bool familyGiven = false;
  bool lunar = false;
  for (size_t i = 2; i < args.size(); ++i) {
    const std::string& a = args[i];
    const bool hasValue = i + 1 < args.size();
    if (a == "--holidays" && hasValue) {
      // `paths` runs parallel to `args`, so the same index gives the file name in its path form.
      // The increment also keeps the value from being read as an option.
      holidayFile = paths[++i];
    } else if (a == "--family" && hasValue) {
      const std::string v = args[++i];
      if (v != "block" && v != "line") return Usage();
      family = v == "block" ? HolidayFamily::kBlock : HolidayFamily::kLine;
      familyGiven = true;
    } else if (a == "--lunar") {
      lunar = true;
    } else if (a == "--pattern" && hasValue) {
      // Numbers without a pattern are turned away here, which is why the family choice below can
      // dereference CalendarPattern(pattern) without a test.
      if (!ParseInt(args[++i], &pattern) || !CalendarPattern(pattern)) return Usage();
    } else if (a == "--cell" && hasValue) {
      if (std::sscanf(args[++i].c_str(), "%dx%d", &cw, &ch) != 2 || cw <= 0 || ch <= 0 || cw > 10000 || ch > 10000)
        return Usage();
    } else {
      return Usage();
    }
  }
  // --pattern and --cell must come together: either one alone is a usage error.
  if ((pattern >= 0) != (cw > 0)) return Usage();
  // Without --family the pattern decides, as it does when drawing.
  if (!familyGiven && pattern >= 0)
    family = CalendarPattern(pattern)->family == CalendarFamily::kBlock ? HolidayFamily::kBlock : HolidayFamily::kLine;

  const int first = FirstWeekday(year, month);
  const int days = DaysInMonth(year, month);
  // These lines are in `out` before the holiday file is opened, so they remain there even when the
  // tool then returns 1.
  Print(out, "month: %04d-%02d\nfirst weekday: %d %s\ndays: %d\n", year, month, first, kWeekdayLabels[first], days);

  if (!holidayFile.empty()) {
    HolidayTable table;
    if (!ReadHolidayFile(holidayFile, &table)) {
      std::fprintf(stderr, "calendar: cannot open %s\n", holidayFile.string().c_str());
      return 1;
    }
    const MonthHolidays h = FindHolidays(table, year, month, family);
    for (int d = 1; d <= days; ++d) {
      // A day can be marked without having a slot of its own. A negative slot means there is no
      // name to look up, and the day is printed as "(substitute)".
      if (!h.day[d]) continue;
      const std::string name = h.slot[d] >= 0 ? Utf8(HolidayName(table.slots[h.slot[d]])) : "(substitute)";
      Print(out, "holiday %d: %s\n", d, name.c_str());
    }
  }

  if (lunar) {
    const MonthFestivals f = FindLunarFestivals(year, month);
    for (int d = 1; d <= days; ++d)
      if (f.day[d] != LunarFestival::kNone) Print(out, "festival %d: %s\n", d, Utf8(LunarFestivalName(f.day[d])).c_str());
  }

  if (pattern >= 0) {
    CalendarStyle style = DefaultCalendarStyle();
    style.pattern = pattern;
    style.year = year;
    style.month = month;
    // The style goes in by pointer, and its width and height are used only once this has
    // succeeded.
    if (!CalendarSize(&style, cw, ch)) {
      std::fprintf(stderr, "calendar: the picture would be too large\n");
      return 1;
    }
    Print(out, "size: %dx%d\n", style.width, style.height);
    const std::vector<CalendarItem> items = LayoutCalendar(style, cw, ch, style.margin);
    // Going by day on the outside prints the days in date order, whatever order the layout lists
    // its items in.
    for (int d = 1; d <= days; ++d) {
      for (const CalendarItem& item : items) {
        if (item.day != d) continue;
        if (item.kind == CalendarItemKind::kDayCell) {
          Print(out, "day %d: cell %d,%d-%d,%d\n", d, item.x, item.y, item.right, item.bottom);
        } else {
          // Text items are characters of "%2d"; the number starts one cell
          // before a lone digit.
          Print(out, "day %d: text %d,%d\n", d, d < 10 ? item.x - cw : item.x, item.y);
        }
        // Only the first item of a day counts. A two-digit day drawn as text has an item for each
        // character, and the first marks where the number starts.
        break;
      }
    }
  }
  return 0;
}


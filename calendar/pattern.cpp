/*
 * Sizes, lays out and colours a month calendar as a list of positioned texts, without needing a
 * font or a drawing surface. The pattern number picks a row in two parallel tables: family and
 * label flag steer LayoutCalendar, cell counts steer CalendarSize. The two must agree, so moving a
 * row or column in the layout needs the same change in the counts. CalendarSize has to accept the
 * cell first, because the layout does not check sizes again. CalendarItemColour then gives an item
 * its colour, and PickKeyColour finds a colour that no text uses.
 */
#include "calendar/pattern.h"

#include <cstdint>
#include <cstdio>

#include "calendar/month.h"

namespace {

// The index is the pattern number, shared with kCellSizes and written into saved arrangements, so
// reordering the rows changes what an existing arrangement shows. Within a family the rows go:
// variable with labels, variable without, fixed with, fixed without.
constexpr CalendarPatternInfo kPatterns[kCalendarPatterns] = {
    {CalendarFamily::kBlock, true, false, u"方块型日历：可变尺寸版", u"方块型日历的可变尺寸版。\n适合少数日历。"},
    {CalendarFamily::kBlock, false, false, u"方块型日历：可变尺寸版（无星期信息）", u"方块型日历的可变尺寸版。\n没有星期信息。"},
    {CalendarFamily::kBlock, true, true, u"方块型日历：固定尺寸版", u"方块型日历的固定尺寸版。\n复数日历进行排列后显得美观。"},
    {CalendarFamily::kBlock, false, true, u"方块型日历：固定尺寸版（无星期信息）", u"方块型日历的固定尺寸版。\n没有星期信息。"},
    {CalendarFamily::kHorizontal, true, false, u"横型日历：可变尺寸版", u"横型日历的可变尺寸版。\n适合少数日历。"},
    {CalendarFamily::kHorizontal, false, false, u"横型日历：可变尺寸版（无星期信息）", u"横型日历的可变尺寸版。\n没有星期信息。"},
    {CalendarFamily::kHorizontal, true, true, u"横型日历：固定尺寸版", u"横型日历的固定尺寸版。\n复数日历进行排列后显得美观。"},
    {CalendarFamily::kHorizontal, false, true, u"横型日历：固定尺寸版（无星期信息）", u"横型日历的固定尺寸版。\n没有星期信息。"},
    {CalendarFamily::kVertical, true, false, u"纵型日历：可变尺寸版", u"纵型日历的可变尺寸版。\n适合少数日历。"},
    {CalendarFamily::kVertical, false, false, u"纵型日历：可变尺寸版（无星期信息）", u"纵型日历的可变尺寸版。\n没有星期信息。"},
    {CalendarFamily::kVertical, true, true, u"纵型日历：固定尺寸版", u"纵型日历的固定尺寸版。\n复数日历进行排列后显得美观。"},
    {CalendarFamily::kVertical, false, true, u"纵型日历：固定尺寸版（无星期信息）", u"纵型日历的固定尺寸版。\n没有星期信息。"},
};

// Size in cells (width, height) of each pattern: fixed cells plus multiples
// of the month's days D and week rows W.
struct CellSize {
  int w, wPerDay;
  int h, hPerDay, hPerRow;
};
// Block widths are seven columns of two digits with a gap between columns: 7 * 3 - 1 = 20. The
// fixed sizes are the variable ones worked out for 31 days or six week rows: 4 + 3 * 31 = 97, 2 +
// 6 = 8, 4 + 31 = 35.
constexpr CellSize kCellSizes[kCalendarPatterns] = {
    {20, 0, 2, 0, 1}, {20, 0, 1, 0, 1}, {20, 0, 8, 0, 0}, {20, 0, 7, 0, 0},
    {4, 3, 2, 0, 0},  {7, 3, 1, 0, 0},  {97, 0, 2, 0, 0}, {100, 0, 1, 0, 0},
    {6, 0, 2, 1, 0},  {2, 0, 4, 1, 0},  {6, 0, 33, 0, 0}, {2, 0, 35, 0, 0},
};

// Nothing the program draws is larger than a picture it could read back.
constexpr int64_t kMaxEdge = kDibMaxEdge;

// A format with a single conversion leaves b unused, which snprintf permits.
std::string Format(const char* format, int a, int b = 0) {
  char buf[32];
  std::snprintf(buf, sizeof buf, format, a, b);
  return buf;
}

CalendarItem Text(CalendarItemKind kind, int x, int y, std::string text, int day = 0, int weekday = 0) {
  return CalendarItem{kind, x, y, 0, 0, std::move(text), day, weekday};
}

// The title "yyyy/mm" or "yyyymm" one character at a time on the cell pitch:
// the characters after the year's digits and the separator are the month's.
void PerCharacterTitle(std::vector<CalendarItem>* items, const std::string& title, size_t monthFrom, int x, int y,
                       int cw) {
  // For "2024/05" monthFrom is 5, so the slash at index 4 counts as part of the year and the month
  // starts at x + 5 * cw.
  for (size_t i = 0; i < title.size(); ++i)
    items->push_back(Text(i >= monthFrom ? CalendarItemKind::kTitleMonth : CalendarItemKind::kTitleYear,
                          x + int(i) * cw, y, std::string(1, title[i])));
}

}  // namespace

const char* const kWeekdayLabels[7] = {"SUN", "MON", "TUE", "WED", "THU", "FRI", "SAT"};

const CalendarPatternInfo* CalendarPattern(int pattern) {
  return pattern >= 0 && pattern < kCalendarPatterns ? &kPatterns[pattern] : nullptr;
}

bool CalendarSize(CalendarStyle* style, int cellWidth, int cellHeight) {
  if (cellWidth <= 0 || cellHeight <= 0) return false;
  // The fallback stays local: style->pattern keeps its value, and LayoutCalendar returns no items
  // for such a style.
  const int pattern = CalendarPattern(style->pattern) ? style->pattern : 0;
  const CellSize& c = kCellSizes[pattern];
  const int64_t days = DaysInMonth(style->year, style->month);
  const int64_t rows = WeekRows(style->year, style->month);
  // The margin lies on both sides, while the shadow adds 2 pixels to the whole. The sums are
  // 64-bit so that a huge margin or cell reaches the limit test below instead of overflowing.
  const int64_t pad = 2 * int64_t(style->margin) + (style->useShadow == 1 ? 2 : 0);
  // Pattern 0 with an 8 by 16 cell, no margin or shadow, and a 31-day month that starts on a
  // Saturday: six week rows, so 20 * 8 = 160 wide and (2 + 6) * 16 = 128 high.
  const int64_t width = (c.w + c.wPerDay * days) * cellWidth + pad;
  const int64_t height = (c.h + c.hPerDay * days + c.hPerRow * rows) * cellHeight + pad;
  if (width <= 0 || height <= 0 || width > kMaxEdge || height > kMaxEdge) return false;
  style->width = int32_t(width);
  style->height = int32_t(height);
  return true;
}

// Reads only the family and the label flag of the pattern, so a fixed pattern places the same
// items as its variable twin; just the picture around them differs.
std::vector<CalendarItem> LayoutCalendar(const CalendarStyle& style, int cw, int ch, int o) {
  std::vector<CalendarItem> items;
  const CalendarPatternInfo* info = CalendarPattern(style.pattern);
  if (!info) return items;
  const int f = FirstWeekday(style.year, style.month);
  const int days = DaysInMonth(style.year, style.month);
  const int half = CalendarSmallFontSize(style.fontSize) / 2;
  const std::string year = Format("%04d", style.year);
  const std::string month = Format("%02d", style.month);

  switch (info->family) {
    case CalendarFamily::kBlock: {
      PerCharacterTitle(&items, year + "/" + month, year.size() + 1, o, o, cw);
      const int y0 = o + (info->labels ? 2 : 1) * ch;
      for (int d = 1; d <= days; ++d) {
        // f + d - 1 counts cells from the Sunday that opens the grid. With f = 6, day 1 gives 6
        // (column 6, row 0) and day 2 gives 7 (column 0, row 1).
        const int k = (f + d - 1) % 7, r = (f + d - 1) / 7;
        const int x = o + 3 * k * cw, y = y0 + r * ch;
        items.push_back(CalendarItem{CalendarItemKind::kDayCell, x, y, x + 2 * cw, y + ch, Format("%2d", d), d, k});
      }
      if (info->labels)
        for (int k = 0; k < 7; ++k)
          items.push_back(Text(CalendarItemKind::kLabel, o + 3 * k * cw, o + ch + half, kWeekdayLabels[k], 0, k));
      break;
    }
    case CalendarFamily::kHorizontal: {
      if (info->labels) {
        items.push_back(Text(CalendarItemKind::kTitleYear, o, o, year));
        items.push_back(Text(CalendarItemKind::kTitleMonth, o, o + ch, month));
      } else {
        PerCharacterTitle(&items, year + "/" + month, year.size() + 1, o, o, cw);
      }
      // With labels, year and month are stacked, so a four-digit year and one blank cell put the
      // days at 5; without, "2024/05" and a blank put them at 8. Day 31 then ends at 5 + 90 + 2 =
      // 97 or 8 + 90 + 2 = 100, the fixed widths.
      const int c0 = info->labels ? 5 : 8;
      const int top = info->labels ? o + ch : o;
      for (int d = 1; d <= days; ++d) {
        const int x = o + (c0 + 3 * (d - 1)) * cw;
        items.push_back(
            CalendarItem{CalendarItemKind::kDayCell, x, top, x + 2 * cw, top + ch, Format("%2d", d), d, WeekdayOfDay(f, d)});
      }
      if (info->labels)
        for (int d = 1; d <= days; ++d) {
          const int w = WeekdayOfDay(f, d);
          items.push_back(Text(CalendarItemKind::kLabel, o + 5 * cw + 3 * (d - 1) * cw, o + half, kWeekdayLabels[w], 0, w));
        }
      break;
    }
    case CalendarFamily::kVertical: {
      if (info->labels) {
        // No separator here: a four-digit year and the month fill exactly the six cells of this
        // pattern's width.
        PerCharacterTitle(&items, year + month, year.size(), o, o, cw);
      } else {
        // Two digits to a row: the century, the year in it, the month.
        for (int i = 0; i < 4 && i < int(year.size()); ++i)
          items.push_back(Text(CalendarItemKind::kTitleYear, o + (i % 2) * cw, o + (i / 2) * ch, std::string(1, year[i])));
        for (int i = 0; i < 2; ++i)
          items.push_back(Text(CalendarItemKind::kTitleMonth, o + i * cw, o + 2 * ch, std::string(1, month[i])));
      }
      // One blank row parts the title from the days, after one title row with labels or three
      // without. Day 31 ends at row 33 or 35, the fixed heights.
      const int r0 = (info->labels ? 2 : 4) * ch;
      const int c0 = info->labels ? 4 : 0;
      for (int d = 1; d <= days; ++d) {
        const int y = o + r0 + (d - 1) * ch;
        const int w = WeekdayOfDay(f, d);
        const std::string number = Format("%2d", d);
        // The "%2d" blank of days 1 to 9 keeps the digits right-aligned; it draws nothing.
        for (int i = 0; i < 2; ++i)
          if (number[i] != ' ')
            items.push_back(Text(CalendarItemKind::kDayText, o + (c0 + i) * cw, y, std::string(1, number[i]), d, w));
        if (info->labels) items.push_back(Text(CalendarItemKind::kLabel, o, y + half, kWeekdayLabels[w], 0, w));
      }
      break;
    }
  }
  return items;
}

ColorRef CalendarItemColour(const CalendarStyle& s, const CalendarItem& item, const bool (&holiday)[32]) {
  switch (item.kind) {
    case CalendarItemKind::kTitleYear: return s.colYear;
    case CalendarItemKind::kTitleMonth: return s.colMonth;
    case CalendarItemKind::kDayCell:
    case CalendarItemKind::kDayText:
      // A holiday outranks Saturday and Sunday. The range test keeps the index inside the array; a
      // day that fails it gets its weekday's colour.
      if (item.day >= 1 && item.day <= 31 && holiday[item.day]) return s.colHoliday;
      [[fallthrough]];
    case CalendarItemKind::kLabel:  // labels never take the holiday colour
      return item.weekday == kSunday ? s.colSunday : item.weekday == kSaturday ? s.colSaturday : s.colWeekday;
  }
  return s.colWeekday;
}

ColorRef PickKeyColour(const CalendarStyle& s, const std::function<int()>& next) {
  const ColorRef taken[7] = {s.colSunday, s.colSaturday, s.colHoliday, s.colWeekday, s.colYear, s.colMonth, s.colShadow};
  auto free = [&](ColorRef c) {
    for (ColorRef t : taken)
      if (t == c) return false;
    return true;
  };
  // A broken generator must not hang the rendering: after many draws take
  // the smallest free value (one of eight always is).
  for (int tries = 0; tries < 1000; ++tries) {
    // The unsigned cast keeps a negative draw from giving a negative remainder, and the modulus
    // leaves out 0xFFFFFF.
    const ColorRef c = ColorRef(uint32_t(next()) % 0xFFFFFFu);
    if (free(c)) return c;
  }
  ColorRef c = 0;
  while (!free(c)) ++c;
  return c;
}

/*
 * Supplies the fallback calendar style and translates the font style number into weight and
 * italic.
 */
#include "calendar/calendar_style.h"

#include <cstring>

const char16_t kDefaultCalendarFont[] = u"\u5b8b\u4f53         ";

CalendarStyle DefaultCalendarStyle() {
  CalendarStyle s;
  // Fields not set below stay 0, among them the year, month, bitmap size and key colour.
  std::memset(&s, 0, sizeof s);
  s.colSunday = 0x0000FF;
  s.colSaturday = 0xFF0000;
  s.colHoliday = 0xFF00FF;
  s.colWeekday = 0xFFFFFF;
  s.colYear = 0xFFFFFF;
  s.colMonth = 0x00FFFF;
  s.colShadow = 0x000000;
  s.colWaku = 0xFFFFFF;
  s.useShadow = 1;
  s.useWaku = 0;
  static_assert(sizeof kDefaultCalendarFont <= sizeof s.fontName, "default face fits");
  // The size counts the terminator, so it is copied along with the name.
  std::memcpy(s.fontName, kDefaultCalendarFont, sizeof kDefaultCalendarFont);
  s.fontStyle = 1;
  s.fontSize = 24;
  s.margin = 8;
  s.margSpace = 3;
  s.pattern = 0;
  return s;
}

int CalendarFontWeight(int fontStyle) { return fontStyle == 1 || fontStyle == 3 ? 700 : 400; }
bool CalendarFontItalic(int fontStyle) { return fontStyle == 2 || fontStyle == 3; }

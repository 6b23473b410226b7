// The style record of one month calendar: colours, font, spacing, pattern,
// and for an open calendar its year, month and bitmap size. A plain record,
// copied whole between the editor, each calendar and the style dialog.
#pragma once

#include <cstdint>

#include "image/dib.h"

constexpr int kCalendarFontNameChars = 80;  // including the terminator
constexpr int kCalendarPatterns = 12;

struct CalendarStyle {
  ColorRef colSunday;
  ColorRef colSaturday;
  ColorRef colHoliday;
  ColorRef colWeekday;
  ColorRef colYear;      // year digits and the "/" of the title
  ColorRef colMonth;     // month digits of the title
  ColorRef colShadow;
  ColorRef colWaku;      // frame, drawn by the calendar window, not into the bitmap
  ColorRef keyColor;     // transparent key, chosen anew at every rendering
  int32_t useShadow;     // 1: shadow 2 pixels right of and below the text
  int32_t useWaku;       // 1: frame around the calendar
  char16_t fontName[kCalendarFontNameChars];
  int32_t fontStyle;     // 0 standard, 1 bold, 2 italic, 3 bold italic
  int32_t fontSize;      // font height in pixels
  int32_t margin;        // blank border inside the bitmap, pixels
  int32_t margSpace;     // gap between arranged calendars, pixels
  int32_t pattern;       // 0 to 11 (CalendarPattern)
  int32_t year;
  int32_t month;         // 1 to 12
  int32_t width;         // bitmap size, written by the rendering
  int32_t height;
};

// The style every setting falls back to: red Sundays, blue Saturdays, magenta
// holidays, white weekdays and years, yellow months, a black shadow, no frame,
// "宋体" bold at 24 pixels, margin 8, gap 3, pattern 0. Year and month 0.
CalendarStyle DefaultCalendarStyle();

// The default face name as the settings store it: "宋体" and nine blanks.
extern const char16_t kDefaultCalendarFont[];

// Weight and italic of fontStyle; any value outside 0 to 3 is standard.
int CalendarFontWeight(int fontStyle);
bool CalendarFontItalic(int fontStyle);
// Height of the small font of the weekday labels.
inline int CalendarSmallFontSize(int fontSize) { return 2 * fontSize / 3; }

// The twelve calendar patterns and their geometry. Every position is a whole
// number of pixels computed from the character cell (the width and height of
// "8" in the calendar's main font), the origin and the small font's height,
// so the layout is known without any font.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "calendar/calendar_style.h"

enum class CalendarFamily { kBlock, kHorizontal, kVertical };

struct CalendarPatternInfo {
  CalendarFamily family;
  bool labels;       // weekday labels drawn
  bool fixed;        // always sized for the longest month
  const char16_t* name;         // shown in the style dialog's list
  const char16_t* description;  // one text with a line break
};

// The pattern's facts, or null for a number outside 0 to 11.
const CalendarPatternInfo* CalendarPattern(int pattern);

// Weekday labels, Sunday first.
extern const char* const kWeekdayLabels[7];

// Writes style->width and style->height for the style's pattern, year and
// month (a pattern outside 0 to 11 is sized like pattern 0). False, with the
// size left alone, when the cell is empty or the picture would be empty or
// larger than any picture the program makes.
bool CalendarSize(CalendarStyle* style, int cellWidth, int cellHeight);

// One thing to draw.
enum class CalendarItemKind {
  kTitleYear,   // year digits or the "/" of the title
  kTitleMonth,  // month digits of the title
  kDayCell,     // a day number drawn into [x, right) x [y, bottom), aligned right and bottom
  kDayText,     // one character of a day number at (x, y)
  kLabel,       // a weekday label at (x, y) in the small font
};

struct CalendarItem {
  CalendarItemKind kind;
  int x, y;
  int right, bottom;  // cells only
  std::string text;
  int day;            // day items, else 0
  int weekday;        // day and label items, else 0
};

// Every item of the style's pattern, year and month with the origin
// `origin` (the margin, or the margin + 2 for the shadow). Empty for a
// pattern outside 0 to 11. Texts are ASCII. Meant for a cell that
// CalendarSize accepted: every position then lies within the picture.
std::vector<CalendarItem> LayoutCalendar(const CalendarStyle& style, int cellWidth, int cellHeight, int origin);

// Colour of an item in the main pass. `holiday[d]` tells whether day d is a
// holiday (days 1 to 31; index 0 unused).
ColorRef CalendarItemColour(const CalendarStyle& style, const CalendarItem& item, const bool (&holiday)[32]);

// A transparent key colour differing from the seven text colours (the frame
// colour may coincide). `next` gives pseudo-random numbers 0 to 32767.
ColorRef PickKeyColour(const CalendarStyle& style, const std::function<int()>& next);

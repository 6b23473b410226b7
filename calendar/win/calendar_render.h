// Drawing one month calendar into a picture: the title, the day numbers and
// the weekday labels of its pattern in the style's font and colours, the
// holidays in the holiday colour, and the shadow when the style asks for it.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>

#include "calendar/calendar_style.h"
#include "calendar/holiday.h"

class CDib;

// The part of a background picture a calendar is drawn over: the picture
// (its working copy) and the calendar's top-left corner on the screen.
struct CalendarBackdrop {
  CDib* picture;
  int left, top;
};

// The main or the small font of a style; the caller deletes it.
HFONT CreateCalendarFont(const CalendarStyle& style, int height);
// The character cell: the size of "8" in the style's main font on `dc`.
bool MeasureCalendarCell(HDC dc, const CalendarStyle& style, int* cellWidth, int* cellHeight);

// Renders the style's year and month into a new canonical 24-bit packed DIB
// (the caller frees it with DibFree) of exactly CalendarSize, and writes
// keyColor, width and height into the style. Without a backdrop the picture's
// background is the key colour; with one it is that part of the backdrop,
// black where the calendar reaches beyond the backdrop's picture.
// The device context of `owner` (the screen's when null) measures the font.
// On failure the user has been told, in a box owned by `owner`, and the
// result is null.
uint8_t* RenderCalendar(HWND owner, CalendarStyle* style, const HolidayTable& holidays,
                        const CalendarBackdrop* backdrop = nullptr);
// What RenderCalendar looks up for every calendar, which a caller rendering
// many of them looks up once: a device context of the owner (or of the
// screen) to measure the font on, and whether the lunar festivals are shown.
struct CalendarRenderShared {
  HDC measure = nullptr;  // null is refused as a context RenderCalendar cannot get
  bool lunarFestivals = false;
};
// RenderCalendar with `shared`, pasting the calendar into the canonical
// 24-bit picture `into` with its top-left corner at (left, top), as DibPaste
// would paste its result, without making that picture; false when it failed.
bool RenderCalendarOnto(const CalendarRenderShared& shared, HWND owner, CalendarStyle* style,
                        const HolidayTable& holidays, const CalendarBackdrop* backdrop, uint8_t* into, int left,
                        int top);

// The generator of key colours (numbers 0 to 32767); rand() unless a test
// sets its own. An empty function restores rand().
std::function<int()> SetCalendarRandom(std::function<int()> next);  // returns the one it replaces

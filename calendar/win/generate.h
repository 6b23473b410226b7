// Composing the calendar wallpaper: the unfiltered wallpaper picture
// everywhere and each calendar over the filtered part of the background that
// lies under its window; written as the wallpaper bitmap and applied.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "calendar/calendar_style.h"
#include "calendar/holiday.h"

class CDib;

// One calendar as it stands on the screen.
struct PlacedCalendar {
  RECT window;          // screen rectangle of its window
  CalendarStyle style;  // its own style (year, month); rendered from a copy
};

// The new wallpaper picture (canonical 24-bit, screen-sized as the
// background), calendars drawn in the order given (the last on top), each
// with a one-pixel outline in its colWaku when `frames`. A calendar whose
// rendering fails has shown its message and is left out. `bar` (or null)
// is advanced by one per calendar from *barPos. Null when memory is short.
uint8_t* ComposeCalendarWallpaper(HWND owner, CDib& background, const std::vector<PlacedCalendar>& calendars,
                                  const HolidayTable& holidays, bool frames, HWND bar = nullptr,
                                  int* barPos = nullptr);

// The whole generation after the user confirmed: compose, write the
// wallpaper bitmap, apply it centred. True when the wallpaper was set (the
// editor then closes); on failure the user has been told.
bool WriteCalendarWallpaper(HWND owner, CDib& background, const std::vector<PlacedCalendar>& calendars,
                            const HolidayTable& holidays, bool frames);

// The same without a window: composes, writes `file` and applies it
// centred; nothing is shown (a failure is only the result). A calendar whose
// window rectangle is empty takes the size of its picture.
bool WriteCalendarWallpaperQuietly(CDib& background, const std::vector<PlacedCalendar>& calendars,
                                   const HolidayTable& holidays, bool frames, const std::filesystem::path& file);

// Test seam: what hands the written bitmap to the system (ApplyWallpaper
// unless set; null restores it). The system's refusal cannot be brought
// about from a test otherwise.
using WallpaperApplier = bool (*)(const wchar_t* path, int display);
WallpaperApplier SetCalendarWallpaperApplierForTest(WallpaperApplier apply);  // returns the one it replaces

// The last calendar wallpaper kept beside the program: its arrangement
// (calendar/saved_arrangement.h) and the background it was drawn over, as
// work files of the album folder (the program's folder, or the per-user
// fallback). The editor opens those calendars again; while the tray runs,
// RefreshCalendarWallpaper redraws them for a new month.
#pragma once

#include <windows.h>

#include <filesystem>
#include <vector>

#include "calendar/holiday.h"
#include "calendar/saved_arrangement.h"
#include "calendar/win/generate.h"

class CDib;

// Work files: the arrangement, the unfiltered background and, when the
// background was filtered, its filtered copy. Empty paths when the program's
// paths cannot be made.
struct CalendarStoreFiles {
  std::filesystem::path arrangement, background, filtered;
};
CalendarStoreFiles CalendarStorePaths();

// Keeps what was just generated: `calendars` bottom first, drawn over
// `background`, written to `wallpaperFile` in the month (year, month).
// False when a work file could not be written (nothing then claims to be
// kept: the arrangement file is removed).
bool StoreCalendarWallpaper(const std::vector<PlacedCalendar>& calendars, const std::vector<bool>& inYear,
                            CDib& background, bool frames, const std::filesystem::path& wallpaperFile, int year,
                            int month);
// The kept arrangement; false when none is kept or it cannot be read.
bool LoadCalendarArrangement(SavedArrangement* out);

// The local clock's year and month; a test sets its own (null restores it).
using CalendarClock = void (*)(int* year, int* month);
CalendarClock SetCalendarClockForTest(CalendarClock clock);  // returns the one it replaces
void CalendarNow(int* year, int* month);

// Size and last-write time of a file; false when it cannot be read.
bool CalendarFileStamp(const std::filesystem::path& file, uint64_t* size, uint64_t* time);

enum class CalendarRefresh {
  kNothing,    // off, nothing kept, the same month, or the wallpaper is another one now
  kRefreshed,  // redrawn for the new month and applied
  kFailed,     // it should have been redrawn but could not: nothing was changed
};
// Redraws the kept calendars for the current month over the kept background
// and applies the result, when Cal_AutoRefresh is on, the month differs from
// the month of generation and the desktop still shows the generated file
// unchanged. Never shows a window or a box.
CalendarRefresh RefreshCalendarWallpaper();

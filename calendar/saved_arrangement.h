// The calendars of the last generated calendar wallpaper, kept so that the
// editor can open them again and the tray can redraw them for a new month:
// for each calendar its style, its window's top-left corner and the month it
// shows relative to the month of generation. Stored as a small text file;
// what is read back is checked field by field, as anything on disk may be
// damaged.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "calendar/calendar_style.h"

constexpr int kSavedCalendarsMax = 20;

struct SavedCalendar {
  // false: the month `offset` months after the month of generation ("this
  // month", "next month", a chosen month); true: month `month` of the year
  // `offset` years after the year of generation (the this-year and next-year
  // commands), which moves to the new year on 1 January.
  bool inYear = false;
  int offset = 0;
  int month = 0;  // inYear only
  int left = 0, top = 0;
  CalendarStyle style{};  // year, month, width and height are not kept
};

struct SavedArrangement {
  int year = 0, month = 0;  // the month of generation
  bool frames = false;      // one-pixel frames in each calendar's colWaku
  // The wallpaper file as written, to tell whether it is still the one on the
  // desktop: its path, size and last-write time (as the system gives it).
  std::u16string wallpaper;
  uint64_t wallpaperSize = 0;
  uint64_t wallpaperTime = 0;
  std::vector<SavedCalendar> calendars;  // bottom first
};

// A calendar showing (year, month) when generated in (genYear, genMonth).
SavedCalendar MakeSavedCalendar(int genYear, int genMonth, int year, int month, bool inYear, int left, int top,
                                const CalendarStyle& style);
// The year and month a saved calendar shows when the month is (year, month).
void SavedCalendarMonth(const SavedCalendar& c, int year, int month, int* outYear, int* outMonth);

std::string FormatArrangement(const SavedArrangement& a);
// False, with *out untouched, for anything but a whole, well-formed text.
bool ParseArrangement(const std::string& text, SavedArrangement* out);

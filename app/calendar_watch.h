// Keeps a calendar wallpaper current while the tray runs: checks at start,
// at local midnight, when the system time changes and on resume from sleep,
// and redraws the kept calendars for a new month (calendar/win/calendar_store.h).
// A failed redraw says so once in a balloon from the tray icon.
#pragma once

#include <windows.h>

constexpr UINT_PTR kCalendarCheckTimer = 3046;  // the next check: start, then each local midnight
constexpr UINT kCalendarStartDelay = 1000;      // ms after the tray window is made

// What shows the balloon; the tray icon's own unless a test sets its own
// (null restores it).
using CalendarBalloon = void (*)(HWND tray, const wchar_t* text);
CalendarBalloon SetCalendarBalloonForTest(CalendarBalloon balloon);  // returns the one it replaces

// Milliseconds from the local time `now` to just after the next midnight.
UINT MillisecondsToMidnight(const SYSTEMTIME& now);

class CalendarWatch {
 public:
  explicit CalendarWatch(HWND tray) : tray_(tray) {}
  // Arms the first check.
  void Start();
  // The tray window's messages: the check timer, WM_TIMECHANGE and
  // WM_POWERBROADCAST (resume). True when the message was the timer.
  bool OnMessage(UINT msg, WPARAM wp);
  // Checks now; a month change redraws and applies once.
  void Check();

 private:
  HWND tray_;
};

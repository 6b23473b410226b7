#include "app/calendar_watch.h"

#include <shellapi.h>

#include <cwchar>
#include <utility>

#include "app/tray_icon_wnd.h"
#include "calendar/win/calendar_store.h"

namespace {

CalendarBalloon g_balloon = nullptr;

void TrayBalloon(HWND tray, const wchar_t* text) {
  NOTIFYICONDATAW data{};
  data.cbSize = sizeof data;
  data.hWnd = tray;
  data.uID = kTrayIconId;
  data.uFlags = NIF_INFO;
  data.dwInfoFlags = NIIF_WARNING;
  wcsncpy(data.szInfoTitle, L"Parlourscape", std::size(data.szInfoTitle) - 1);
  wcsncpy(data.szInfo, text, std::size(data.szInfo) - 1);
  Shell_NotifyIconW(NIM_MODIFY, &data);
}

}  // namespace

CalendarBalloon SetCalendarBalloonForTest(CalendarBalloon balloon) { return std::exchange(g_balloon, balloon); }

UINT MillisecondsToMidnight(const SYSTEMTIME& now) {
  const UINT spent = ((UINT(now.wHour) * 60 + now.wMinute) * 60 + now.wSecond) * 1000 + now.wMilliseconds;
  const UINT day = 24u * 60 * 60 * 1000;
  // A second past midnight, so that the clock reads the new day.
  return (spent < day ? day - spent : 0) + 1000;
}

void CalendarWatch::Start() { SetTimer(tray_, kCalendarCheckTimer, kCalendarStartDelay, nullptr); }

bool CalendarWatch::OnMessage(UINT msg, WPARAM wp) {
  switch (msg) {
    case WM_TIMER:
      if (wp != kCalendarCheckTimer) return false;
      Check();
      return true;
    case WM_TIMECHANGE: Check(); return false;
    case WM_POWERBROADCAST:
      if (wp == PBT_APMRESUMEAUTOMATIC || wp == PBT_APMRESUMESUSPEND) Check();
      return false;
  }
  return false;
}

void CalendarWatch::Check() {
  // Whatever happens, the next check is at the next midnight: a changed
  // clock or a resume re-arms it from the new time.
  SYSTEMTIME now;
  GetLocalTime(&now);
  SetTimer(tray_, kCalendarCheckTimer, MillisecondsToMidnight(now), nullptr);
  if (RefreshCalendarWallpaper() != CalendarRefresh::kFailed) return;
  (g_balloon ? g_balloon : TrayBalloon)(tray_, L"日历墙纸未能随月份更新。");
}

// The calendar editor with calendars floating over a wallpaper, and a
// generated calendar wallpaper.
#include <windows.h>

#include <memory>
#include <vector>

#include "calendar/arrange.h"
#include "calendar/calendar_style.h"
#include "calendar/holiday.h"
#include "calendar/win/calendar_dlg.h"
#include "calendar/win/calendar_render.h"
#include "calendar/win/generate.h"
#include "image/dib.h"
#include "image/dib_win.h"
#include "res/resource.h"
#include "tools/shots/scene.h"
#include "ui/message_box.h"

namespace {

// Serves both as the editor's background maker and for the wallpaper window. The fixed seed and
// screen size give both the same picture, so they line up. The caller takes over the DIB; on
// failure null is returned and *bytes is left as it was.
uint8_t* ScreenPhoto(HWND, size_t* bytes) {
  uint8_t* photo = MakeFixturePhoto(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), 33);
  if (photo) *bytes = size_t(DibPackedSize(*DibHead(photo)));
  return photo;
}

// The desktop of the shot: the same photograph the editor takes as its
// background, filling the screen behind everything.
CDib* g_wallpaper = nullptr;

// Draws through g_wallpaper unchecked, so the picture must be attached before a window of this
// class can paint. BeginPaint validates the update region; without it WM_PAINT would keep coming.
LRESULT CALLBACK WallpaperProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_PAINT) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    const DibSize s = g_wallpaper->GetSize();
    g_wallpaper->Draw(dc, 0, 0, s.cx, s.cy);
    EndPaint(hwnd, &ps);
    return 0;
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

HWND ShowWallpaperWindow() {
  size_t bytes = 0;
  uint8_t* photo = ScreenPhoto(nullptr, &bytes);
  g_wallpaper = new CDib();
  if (!photo || !g_wallpaper->Attach(photo, bytes, nullptr)) return nullptr;
  WNDCLASSW wc{};
  wc.lpfnWndProc = WallpaperProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = L"ShotWallpaper";
  RegisterClassW(&wc);
  // Created visible, so it can be asked to paint from here on; g_wallpaper is already filled by
  // then.
  HWND w = CreateWindowExW(WS_EX_TOOLWINDOW, L"ShotWallpaper", L"", WS_POPUP | WS_VISIBLE, 0, 0,
                           GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), nullptr, nullptr,
                           wc.hInstance, nullptr);
  // Paints at once instead of waiting for the message loop, which the tool starts only after the
  // scene returns.
  UpdateWindow(w);
  return w;
}

}  // namespace

// The message box hook and the background maker are set before the editor is created, so both
// already apply during Create. The desktop window is returned to make the shot the whole screen,
// with wallpaper, calendars and editor together.
SHOT_SCENE("calendar-editor") {
  // Message boxes (a missing holiday file) would cover the shot.
  ui::SetMessageBoxHook([](const ui::MessageBoxCall&) { return IDOK; });
  HWND desk = ShowWallpaperWindow();
  if (!desk) return nullptr;
  SetCalendarBackgroundMaker(ScreenPhoto);
  auto* editor = new CCalendarDlg(desk, nullptr);
  if (!editor->Create()) return nullptr;
  editor->guideFlag = 0;
  for (int month = 4; month <= 6; ++month)
    if (!editor->AddCalendar(2026, month, false)) return nullptr;
  editor->RunCommand(ID_CAL_ARRANGE_ROWS_3);
  // Shifts the three calendars by the same amount, which keeps the spacing the arrange command has
  // just given them; done before that command, the shift would be lost.
  for (int i = 0; i < 3; ++i) {
    const RECT r = editor->Slot(i).WindowRect();
    editor->Slot(i).MoveTo(r.left + 120, r.top + 160);
  }
  // With SWP_NOSIZE the two zeros are ignored and the editor keeps its size.
  SetWindowPos(editor->hwnd(), HWND_TOPMOST, 40, 40, 0, 0, SWP_NOSIZE);
  return GetDesktopWindow();
}

// Opens no window: it returns null on success as well as on failure, and the tool tells them apart
// by whether the output PNG exists. The background takes over the photo, so only the probes and
// the finished wallpaper are freed here.
SHOT_SCENE("calendar-wallpaper") {
  ui::SetMessageBoxHook([](const ui::MessageBoxCall&) { return IDOK; });
  const int W = 1280, H = 800;
  uint8_t* photo = MakeFixturePhoto(W, H, 33);
  CDib background;
  if (!photo || !background.Attach(photo, size_t(DibPackedSize(*DibHead(photo))), nullptr)) return nullptr;
  background.MakeSepia();  // only the calendars' rectangles show the filter
  auto holidays = std::make_unique<HolidayTable>();
  ClearHolidayTable(holidays.get());
  holidays->slots[0] = HolidayRule{5, 5, 1, 0, 0, 0, "Children"};
  std::vector<PlacedCalendar> placed;
  std::vector<ArrangeItem> items;
  std::vector<CalendarStyle> styles;
  for (int month = 4; month <= 7; ++month) {
    CalendarStyle s = DefaultCalendarStyle();
    s.year = 2026;
    s.month = month;
    s.useWaku = 1;
    s.pattern = 0;
    // The style goes in by address, and its width and height are read only after this call. The
    // copies in `styles` and `items` must therefore be made below it.
    uint8_t* probe = RenderCalendar(nullptr, &s, *holidays);  // for its size
    if (!probe) return nullptr;
    DibFree(probe);
    styles.push_back(s);
    items.push_back({s.year, s.month, s.width, s.height});
  }
  const std::vector<ArrangePoint> at = ArrangeCalendars(items, ArrangeDirection::kRows, 2, 12, W, H);
  for (size_t i = 0; i < styles.size(); ++i) {
    // Moves the whole arrangement 700 right and 80 down: a 200 x 150 calendar arranged at (0, 0)
    // gets the rectangle 700, 80, 900, 230. Points and styles share an index, as `items` was
    // filled in the same order.
    const RECT r{at[i].x + 700, at[i].y + 80, at[i].x + 700 + styles[i].width, at[i].y + 80 + styles[i].height};
    placed.push_back({r, styles[i]});
  }
  uint8_t* wallpaper = ComposeCalendarWallpaper(nullptr, background, placed, *holidays, true);
  if (!wallpaper) return nullptr;
  WriteScenePng(ctx.outputPng, wallpaper);
  DibFree(wallpaper);
  return nullptr;
}

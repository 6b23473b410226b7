/*
 * Drives CSplashWnd through its static interface: switch it on, show it over a hidden owner, then
 * feed its message filter or fire its timer and check whether Current() still returns a window.
 * The switch and the current splash are shared by the whole process, so the tests set the switch
 * themselves and HiddenOwner clears it again on the way out. Messages reach the filter by a direct
 * call, through Pump, or through the filter installed for the thread when Windows runs the loop.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include "app/splash.h"
#include "tests/support/installed.h"
#include "tests/win/app/fake_clock.h"
#include "ui/app.h"

namespace {

// Drains the queue without blocking and returns once it is empty. The filter is asked first, and a
// message it consumes is neither translated nor dispatched, so the target window never sees it.
void Pump() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (CSplashWnd::PreTranslateAppMessage(&msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

// The window handle stays null, so these messages test the filter's choice by message number
// alone.
MSG Message(UINT message) {
  MSG m{};
  m.message = message;
  return m;
}

// The hidden main frame the splash is shown over.
class HiddenOwner {
 public:
  HiddenOwner() {
    hwnd_ = CreateWindowExW(0, L"Static", L"frame", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr, nullptr,
                            GetModuleHandleW(nullptr), nullptr);
  }
  // Destroying an owner also destroys the windows it owns, so a splash still up at the end of a
  // test goes too. Clearing the switch keeps one test from enabling the splash for the next.
  ~HiddenOwner() {
    DestroyWindow(hwnd_);
    CSplashWnd::EnableSplashScreen(false);
  }
  HWND hwnd() const { return hwnd_; }

 private:
  HWND hwnd_;
};

TEST(Splash, NothingUntilTheStartUpSwitchesItOn) {
  HiddenOwner owner;
  CSplashWnd::EnableSplashScreen(false);
  CSplashWnd::ShowSplashScreen(owner.hwnd());
  EXPECT_EQ(CSplashWnd::Current(), nullptr);
  MSG click = Message(WM_LBUTTONDOWN);
  EXPECT_FALSE(CSplashWnd::PreTranslateAppMessage(&click)) << "no splash, nothing consumed";
}

TEST(Splash, ShowsTheBitmapCentredOnTheScreenOnce) {
  HiddenOwner owner;
  CSplashWnd::EnableSplashScreen(true);
  CSplashWnd::ShowSplashScreen(owner.hwnd());
  HWND splash = CSplashWnd::Current();
  ASSERT_NE(splash, nullptr);
  EXPECT_TRUE(IsWindowVisible(splash));
  EXPECT_EQ(GetWindow(splash, GW_OWNER), owner.hwnd());
  EXPECT_EQ(GetWindowTextLengthW(splash), 0);
  RECT r, area;
  GetWindowRect(splash, &r);
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
  EXPECT_EQ(r.right - r.left, 222);
  EXPECT_EQ(r.bottom - r.top, 120);
  // Centred in the work area, which leaves out the taskbar. For a work area of 1920 by 1040 at 0,0
  // the left edge is (1920 - 222) / 2 = 849 and the top is (1040 - 120) / 2 = 460.
  EXPECT_EQ(r.left, area.left + (area.right - area.left - 222) / 2);
  EXPECT_EQ(r.top, area.top + (area.bottom - area.top - 120) / 2);
  // The painted pixels are the bitmap's, not a blank window.
  UpdateWindow(splash);
  // Samples three points far apart inside the 222 by 120 window; the check fails only when all
  // three have the same colour.
  HDC dc = GetDC(splash);
  COLORREF seen[3] = {GetPixel(dc, 5, 5), GetPixel(dc, 111, 60), GetPixel(dc, 200, 100)};
  ReleaseDC(splash, dc);
  EXPECT_FALSE(seen[0] == seen[1] && seen[1] == seen[2]) << "a flat window";

  CSplashWnd::ShowSplashScreen(owner.hwnd());
  EXPECT_EQ(CSplashWnd::Current(), splash) << "one splash at a time";
  DestroyWindow(splash);
  EXPECT_EQ(CSplashWnd::Current(), nullptr);
}

// Each press closes it at once and is consumed; anything else passes by.
TEST(Splash, AKeyOrAButtonClosesItAndIsSwallowed) {
  HiddenOwner owner;
  CSplashWnd::EnableSplashScreen(true);
  const UINT presses[] = {WM_KEYDOWN,       WM_SYSKEYDOWN,    WM_LBUTTONDOWN,   WM_RBUTTONDOWN,
                          WM_MBUTTONDOWN,   WM_NCLBUTTONDOWN, WM_NCRBUTTONDOWN, WM_NCMBUTTONDOWN};
  const UINT others[] = {WM_MOUSEMOVE, WM_KEYUP, WM_LBUTTONUP, WM_CHAR, WM_PAINT, WM_COMMAND};
  for (UINT press : presses) {
    CSplashWnd::ShowSplashScreen(owner.hwnd());
    HWND splash = CSplashWnd::Current();
    ASSERT_NE(splash, nullptr);
    // These run while the splash is up, so a false result means the message was passed over, not
    // that there was nothing to close.
    for (UINT other : others) {
      MSG m = Message(other);
      EXPECT_FALSE(CSplashWnd::PreTranslateAppMessage(&m)) << other;
    }
    EXPECT_TRUE(IsWindow(splash));
    MSG m = Message(press);
    EXPECT_TRUE(CSplashWnd::PreTranslateAppMessage(&m)) << press;
    EXPECT_FALSE(IsWindow(splash)) << press;
    EXPECT_EQ(CSplashWnd::Current(), nullptr);
    EXPECT_FALSE(CSplashWnd::PreTranslateAppMessage(&m)) << "gone, nothing more consumed";
  }
}

TEST(Splash, ClosesByItselfWhenItsTimerOfTwoAndAHalfSecondsRuns) {
  // Declared before the owner so that it is destroyed after it, and the splash's window goes while
  // the clock still exists.
  traytest::FakeClock clock;
  HiddenOwner owner;
  CSplashWnd::EnableSplashScreen(true);
  CSplashWnd::ShowSplashScreen(owner.hwnd());
  HWND splash = CSplashWnd::Current();
  ASSERT_NE(splash, nullptr);
  EXPECT_EQ(clock.Period(splash, 1), 2500u);
  // Handles whatever is already queued; without a tick the splash must survive it.
  Pump();
  EXPECT_EQ(CSplashWnd::Current(), splash) << "up until the tick";
  ASSERT_TRUE(clock.Fire(splash, 1));
  EXPECT_EQ(CSplashWnd::Current(), nullptr);
  EXPECT_FALSE(IsWindow(splash));
  EXPECT_FALSE(clock.Running(splash, 1)) << "the timer goes with the window";
}

// A press closes it early, and its timer with it.
TEST(Splash, APressStopsTheTimer) {
  traytest::FakeClock clock;
  HiddenOwner owner;
  CSplashWnd::EnableSplashScreen(true);
  CSplashWnd::ShowSplashScreen(owner.hwnd());
  HWND splash = CSplashWnd::Current();
  ASSERT_NE(splash, nullptr);
  MSG m = Message(WM_KEYDOWN);
  EXPECT_TRUE(CSplashWnd::PreTranslateAppMessage(&m));
  EXPECT_FALSE(clock.Running(splash, 1));
}

// A window that counts the presses that reach it.
struct PressTarget {
  PressTarget() {
    WNDCLASSW wc{};
    // A lambda without captures converts to a window procedure, so the counter is reached through
    // the window's user data. That is set only after creation, which is enough because neither
    // counted message is sent while a window is being created.
    wc.lpfnWndProc = [](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
      if (m == WM_KEYDOWN || m == WM_LBUTTONDOWN) ++*reinterpret_cast<int*>(GetWindowLongPtrW(h, GWLP_USERDATA));
      return DefWindowProcW(h, m, w, l);
    };
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"PsTestPressTarget";
    RegisterClassW(&wc);
    hwnd = CreateWindowExW(0, L"PsTestPressTarget", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                           GetModuleHandleW(nullptr), nullptr);
    // The window keeps the address of this member, so the object must stay where it was built.
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&presses));
  }
  ~PressTarget() { DestroyWindow(hwnd); }
  HWND hwnd;
  int presses = 0;
};

// The program's filter sees what every loop of the thread takes, not only
// the main loop: a press during a dialog or any other modal loop closes the
// splash and goes no further.
TEST(Splash, PressesInsideModalLoopsCloseItToo) {
  HiddenOwner owner;
  PressTarget target;
  // Pump calls the filter itself, but the dialog loop below belongs to Windows and can reach it
  // only through this installation.
  testkit::Installed<ui::SetMessageFilter> filter{&CSplashWnd::PreTranslateAppMessage};
  CSplashWnd::EnableSplashScreen(true);

  // A loop of its own, as a window that runs modally has.
  CSplashWnd::ShowSplashScreen(owner.hwnd());
  ASSERT_NE(CSplashWnd::Current(), nullptr);
  PostMessageW(target.hwnd, WM_KEYDOWN, 'A', 0);
  Pump();
  EXPECT_EQ(CSplashWnd::Current(), nullptr);
  EXPECT_EQ(target.presses, 0) << "the press was consumed";
  // The same key without a splash must arrive, which also proves that the zero above was not due
  // to a target that cannot count.
  PostMessageW(target.hwnd, WM_KEYDOWN, 'A', 0);
  Pump();
  EXPECT_EQ(target.presses, 1) << "without a splash, presses pass";

  // A system dialog box loop: a click, then Cancel, posted before it runs.
  CSplashWnd::ShowSplashScreen(owner.hwnd());
  ASSERT_NE(CSplashWnd::Current(), nullptr);
  // The three zero words after the template mean no menu, the default dialog class and an empty
  // title. With no DS_SETFONT style and an item count of zero, nothing more has to follow.
  struct {
    DLGTEMPLATE t;
    WORD menu, cls, title;
  } tmpl{};
  tmpl.t.style = WS_POPUP | DS_MODALFRAME;
  tmpl.t.cx = 50;
  tmpl.t.cy = 20;
  // Static so that the dialog procedure, which cannot capture, can reach it; reset by hand because
  // it keeps its value if the test is repeated in one process.
  static int s_presses;
  s_presses = 0;
  INT_PTR r = DialogBoxIndirectParamW(
      GetModuleHandleW(nullptr), &tmpl.t, owner.hwnd(),
      [](HWND d, UINT m, WPARAM, LPARAM) -> INT_PTR {
        if (m == WM_INITDIALOG) {
          // Posted messages are taken in order, so the filter meets the click before Cancel ends
          // the dialog.
          PostMessageW(d, WM_LBUTTONDOWN, 0, 0);
          PostMessageW(d, WM_COMMAND, IDCANCEL, 0);
          return TRUE;
        }
        if (m == WM_LBUTTONDOWN) ++s_presses;
        if (m == WM_COMMAND) EndDialog(d, IDCANCEL);
        return FALSE;
      },
      0);
  // Shows that the dialog really ran and ended through the posted command, since a failed creation
  // would return another value.
  EXPECT_EQ(r, IDCANCEL);
  EXPECT_EQ(CSplashWnd::Current(), nullptr) << "the click inside the dialog closed it";
  EXPECT_EQ(s_presses, 0) << "and was consumed";
}

}  // namespace

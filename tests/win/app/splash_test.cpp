#include <windows.h>

#include <gtest/gtest.h>

#include "app/splash.h"
#include "tests/win/app/fake_clock.h"

namespace {

void Pump() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (CSplashWnd::PreTranslateAppMessage(&msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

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
  EXPECT_EQ(r.left, area.left + (area.right - area.left - 222) / 2);
  EXPECT_EQ(r.top, area.top + (area.bottom - area.top - 120) / 2);
  // The painted pixels are the bitmap's, not a blank window.
  UpdateWindow(splash);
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
  traytest::FakeClock clock;
  HiddenOwner owner;
  CSplashWnd::EnableSplashScreen(true);
  CSplashWnd::ShowSplashScreen(owner.hwnd());
  HWND splash = CSplashWnd::Current();
  ASSERT_NE(splash, nullptr);
  EXPECT_EQ(clock.Period(splash, 1), 2500u);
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

}  // namespace

// The tray window's desktop watch: a change of the wallpaper settings made by
// another process, or a system-colour notice, re-applies transparent icon
// text when DtPaneModeAt asks for it.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "settings/setting_io_win.h"
#include "desktop/wallpaper.h"
#include "res/resource.h"
#include "tests/support/process_win.h"
#include "tests/win/app/fake_clock.h"
#include "tests/win/app/tray_frame.h"
#include "tests/support/pump_win.h"
#include "tests/support/shell_desktop_win.h"

namespace {

using namespace traytest;
using testkit::PumpUntil;

// Runs a real tray frame against a fake clock and a fake shell desktop, so that timers go off when
// a test fires them and the icon-text background can be read back. The watch timer compares the
// system's wallpaper settings with the frame's snapshot; a difference starts the transparency
// timer, and firing that one clears the background if DtPaneModeAt is set. A colour notice starts
// the same timer with a longer delay. Tests set the background to kBox, which differs from
// CLR_NONE, so an untouched desktop can be told from a re-applied one.
constexpr COLORREF kBox = RGB(1, 2, 3);

// Changes the desktop pattern from another process, as the display settings
// of the system would.
void ChangePatternElsewhere(const wchar_t* rows) {
  wchar_t system[MAX_PATH];
  GetSystemDirectoryW(system, MAX_PATH);
  // The value is quoted because the rows contain spaces, and /f overwrites the existing Pattern
  // without a prompt that would keep reg.exe waiting. Reading the value back proves the change is
  // in place before the caller fires the watch timer.
  ChildProcess reg;
  ASSERT_TRUE(reg.Start(std::wstring(system) + L"\\reg.exe",
                        std::wstring(L"add \"HKCU\\Control Panel\\desktop\" /v Pattern /t REG_SZ /d \"") + rows +
                            L"\" /f"));
  ASSERT_TRUE(reg.WaitExit(10000));
  ASSERT_EQ(reg.ExitCode(), 0u);
  ASSERT_EQ(testkit::ReadText(kDesktopKey, L"Pattern"), rows);
}

class TrayWatchTest : public testing::Test {
 protected:
  void SetUp() override {
    // Written before StartFrame, because the frame takes its snapshot while it is constructed; a
    // later write would look like a change at the first tick.
    testkit::WriteText(kDesktopKey, L"Pattern", L"(\u65E0)");
    shell.SetTextBackground(kBox);
    frame = StartFrame(&log);
    ASSERT_NE(frame, nullptr);
    hwnd = frame->hwnd();
  }
  void TearDown() override { StopFrame(&log, frame); }
  void SetAt(int v) { CSettingIO().Write(settings::kDtPaneModeAt, v); }

  FakeClock clock;  // before the frame, so that it sees every timer
  testkit::WallpaperGuard wallpaper;
  testkit::SettingsGuard settingsGuard{{settings::kDtPaneModeAt.key}};
  testkit::FakeShellDesktop shell;
  TrayLog log;
  TestFrame* frame = nullptr;
  HWND hwnd = nullptr;
};

TEST_F(TrayWatchTest, SnapshotIsTakenAtConstruction) {
  WallpaperInfo now;
  // memcmp looks at padding as well, so this copy starts from zeros instead of whatever the stack
  // held.
  std::memset(&now, 0, sizeof now);
  ReadWallpaper(&now);
  EXPECT_EQ(std::memcmp(&now, &frame->wallpaperSnapshot(), sizeof now), 0);
}

TEST_F(TrayWatchTest, ChangeByAnotherProcessIsSeenAtTheNextWatchTick) {
  SetAt(1);
  EXPECT_EQ(clock.Period(hwnd, kWatchTimer), 500u) << "the watch runs from the start";
  // A first tick with no change is the control: without it, a watch that re-applies at every tick
  // would pass the rest of the test.
  ASSERT_TRUE(clock.Fire(hwnd, kWatchTimer));
  EXPECT_FALSE(clock.Running(hwnd, kTransparencyTimer)) << "nothing changed, nothing to re-apply";
  EXPECT_EQ(shell.TextBackground(), kBox);

  ChangePatternElsewhere(L"1 2 3 4 5 6 7 8");
  ASSERT_TRUE(clock.Fire(hwnd, kWatchTimer));
  EXPECT_EQ(clock.Period(hwnd, kTransparencyTimer), 10u) << "re-applied 10 ms after the change is seen";
  EXPECT_EQ(shell.TextBackground(), kBox) << "not at once";
  const uint8_t rows[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  EXPECT_EQ(std::memcmp(frame->wallpaperSnapshot().pattern, rows, 8), 0) << "the new settings are remembered";
  ASSERT_TRUE(clock.Fire(hwnd, kTransparencyTimer));
  EXPECT_EQ(shell.TextBackground(), CLR_NONE);
  EXPECT_FALSE(clock.Running(hwnd, kTransparencyTimer)) << "once";
  EXPECT_EQ(clock.Period(hwnd, kWatchTimer), 500u) << "the watch goes on";

  // Once seen, the same settings do not trigger again.
  shell.SetTextBackground(kBox);
  ASSERT_TRUE(clock.Fire(hwnd, kWatchTimer));
  EXPECT_FALSE(clock.Running(hwnd, kTransparencyTimer));
  EXPECT_EQ(shell.TextBackground(), kBox);
}

TEST_F(TrayWatchTest, ChangeIsRememberedButLeftAloneWithoutTheSetting) {
  SetAt(0);
  ChangePatternElsewhere(L"8 7 6 5 4 3 2 1");
  ASSERT_TRUE(clock.Fire(hwnd, kWatchTimer));
  EXPECT_EQ(frame->wallpaperSnapshot().pattern[0], 8);
  // Fire succeeds here, so the delay timer is started even with the setting at 0; what the setting
  // holds back is the re-apply itself.
  ASSERT_TRUE(clock.Fire(hwnd, kTransparencyTimer));
  EXPECT_EQ(shell.TextBackground(), kBox);
}

TEST_F(TrayWatchTest, SystemColourNoticeReappliesHalfASecondLater) {
  SetAt(1);
  SendMessageW(hwnd, WM_SYSCOLORCHANGE, 0, 0);
  EXPECT_EQ(clock.Period(hwnd, kTransparencyTimer), 500u);
  EXPECT_EQ(shell.TextBackground(), kBox) << "not at once";
  ASSERT_TRUE(clock.Fire(hwnd, kTransparencyTimer));
  EXPECT_EQ(shell.TextBackground(), CLR_NONE);

  SetAt(0);
  // The first half left CLR_NONE behind, so the box colour is put back; otherwise an unwanted
  // re-apply could not be seen.
  shell.SetTextBackground(kBox);
  SendMessageW(hwnd, WM_SYSCOLORCHANGE, 0, 0);
  ASSERT_TRUE(clock.Fire(hwnd, kTransparencyTimer));
  EXPECT_EQ(shell.TextBackground(), kBox) << "DtPaneModeAt 0: nothing happens";
}

TEST_F(TrayWatchTest, RestoringTheBackgroundComesBackTransparent) {
  // The restore's own colour notice reaches the tray window.
  SetAt(1);
  SendMessageW(hwnd, WM_COMMAND, ID_TRAY_ICON_TEXT_RESTORE, 0);
  // The notice may arrive after the command has returned, so messages are pumped until it starts
  // the timer. The 500 ms period then tells it from the 10 ms path of the watch.
  ASSERT_TRUE(PumpUntil(5000, [&] { return clock.Running(hwnd, kTransparencyTimer); })) << "no colour notice";
  EXPECT_EQ(clock.Period(hwnd, kTransparencyTimer), 500u);
  ASSERT_TRUE(clock.Fire(hwnd, kTransparencyTimer));
  EXPECT_EQ(shell.TextBackground(), CLR_NONE);
}

}  // namespace

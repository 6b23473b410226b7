// Every window command of the tray menu opens the program's own window: a
// timer inside the window's modal loop looks at it (it holds the main-window
// role while it runs) and closes it as a user would.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/main_frame.h"
#include "res/resource.h"
#include "settings/setting_io_win.h"
#include "tests/support/message_recorder_win.h"
#include "tests/win/app/tray_frame.h"
#include "tests/support/shell_desktop_win.h"
#include "ui/app.h"
#include "ui/message_box.h"

namespace {

using namespace traytest;

struct Seen {
  HWND frame = nullptr;
  HWND window = nullptr;
  std::wstring caption;
  bool busy = false;
  int closes = 0;
};
Seen g_seen;
CMainFrame* g_frame = nullptr;
TrayWindowKind g_kind{};

void CALLBACK CloseTheTrayWindow(HWND, UINT, UINT_PTR, DWORD) {
  HWND w = ui::MainWindow();
  if (!w || w == g_seen.frame || !IsWindowVisible(w)) return;
  if (!g_seen.window) {
    g_seen.window = w;
    wchar_t text[256] = {};
    GetWindowTextW(w, text, 256);
    g_seen.caption = text;
    g_seen.busy = g_frame->IsBusy(g_kind);
  }
  // Cancel, as the window's close box or Escape would; a question on the
  // way out is answered with yes by the message-box hook.
  ++g_seen.closes;
  PostMessageW(w, WM_COMMAND, IDCANCEL, 0);
}

class TrayWindowsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    frame = StartFrame(&log);
    ASSERT_NE(frame, nullptr);
    frame->realWindows = true;
    g_frame = frame;
    recorder_.answer = [](const ui::MessageBoxCall& c) { return (c.type & MB_YESNO) ? IDYES : IDOK; };
  }
  void TearDown() override { StopFrame(&log, frame); }
  TrayLog log;
  TestFrame* frame = nullptr;
  MessageRecorder recorder_;
  std::vector<std::wstring>& boxes = recorder_.texts;
  testkit::WallpaperGuard wallpaper_;
};

TEST_F(TrayWindowsTest, EachWindowCommandOpensItsWindow) {
  const struct {
    UINT id;
    TrayWindowKind kind;
  } cases[] = {
      {ID_TRAY_NEW_ALBUM, TrayWindowKind::kAlbumInput},     {ID_TRAY_OPEN_ALBUM, TrayWindowKind::kAlbumList},
      {ID_TRAY_CALENDAR, TrayWindowKind::kCalendar},        {ID_TRAY_WALLPAPER, TrayWindowKind::kDirectWall},
      {ID_TRAY_ABOUT, TrayWindowKind::kVersionSheet},       {ID_TRAY_SETTINGS, TrayWindowKind::kSettingsSheet},
  };
  for (const auto& c : cases) {
    g_seen = Seen{};
    g_seen.frame = frame->hwnd();
    g_kind = c.kind;
    boxes.clear();
    const UINT_PTR timer = SetTimer(nullptr, 0, 50, CloseTheTrayWindow);
    SendMessageW(frame->hwnd(), WM_COMMAND, c.id, 0);
    KillTimer(nullptr, timer);
    EXPECT_NE(g_seen.window, nullptr) << c.id;
    EXPECT_FALSE(g_seen.caption.empty()) << c.id;
    EXPECT_TRUE(g_seen.busy) << c.id << ": the frame is busy while its window runs";
    EXPECT_TRUE(frame->IsIdle()) << c.id;
    EXPECT_EQ(ui::MainWindow(), frame->hwnd()) << c.id << ": the main-window role comes back";
    // The tray's own failure messages are for windows that could not run;
    // what a window says itself (no holiday file yet, say) may come.
    for (const std::wstring& b : boxes) {
      EXPECT_NE(b, L"打开新建相册画面失败。") << c.id;
      EXPECT_NE(b, L"启动日历设置失败。") << c.id;
    }
  }
}

}  // namespace

// The settings sheet opened from the tray: in-process through the main frame
// (settings, version and Help commands), and end to end in the real program,
// where OK stores a changed value.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include "app/main_app.h"
#include "app/main_frame.h"
#include "res/resource.h"
#include "settings/setting_io_win.h"
#include "tests/support/message_recorder_win.h"
#include "tests/support/process_win.h"
#include "tests/win/app/tray_frame.h"
#include "tests/support/pump_win.h"
#include "tests/support/registry_win.h"
#include "ui/app.h"
#include "ui/message_box.h"

namespace {

using namespace traytest;

constexpr const wchar_t* kSheetCaption = L"Parlourscape [环境设置]";

// What the sheet showed while it ran; filled by a timer inside its modal loop.
struct SheetSeen {
  HWND sheet = nullptr;
  HWND main = nullptr;
  HWND owner = nullptr;
  int tabs = 0;
  bool busy[kTrayWindowKinds] = {};
};
SheetSeen g_seen;
CMainFrame* g_frame = nullptr;

void CALLBACK LookAtTheSheet(HWND, UINT, UINT_PTR id, DWORD) {
  HWND sheet = FindWindowW(L"#32770", kSheetCaption);
  if (!sheet || !PropSheet_GetCurrentPageHwnd(sheet)) return;
  KillTimer(nullptr, id);
  g_seen.sheet = sheet;
  g_seen.main = ui::MainWindow();
  g_seen.owner = GetWindow(sheet, GW_OWNER);
  g_seen.tabs = TabCtrl_GetItemCount(PropSheet_GetTabControl(sheet));
  for (int k = 0; k < kTrayWindowKinds; ++k) g_seen.busy[k] = g_frame->IsBusy(TrayWindowKind(k));
  // A change on the shown page, then OK.
  HWND page = PropSheet_GetCurrentPageHwnd(sheet);
  if (HWND splash = GetDlgItem(page, IDC_BASIC_SPLASH)) SendMessageW(splash, BM_CLICK, 0, 0);
  PropSheet_PressButton(sheet, PSBTN_OK);
}

class SheetFromTrayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    frame = StartFrame(&log);
    ASSERT_NE(frame, nullptr);
    frame->realWindows = true;
    g_frame = frame;
  }
  void TearDown() override { StopFrame(&log, frame); }
  MessageRecorder boxes_;  // every box answered with OK
  TrayLog log;
  TestFrame* frame = nullptr;
  testkit::SettingsGuard settings_{{settings::kSplashMode.key, settings::kWakuSize.key}};
};

TEST_F(SheetFromTrayTest, TrayCommandsOpenTheSheet) {
  struct Case {
    UINT id;
    int tabs;
    TrayWindowKind kind;
    bool stores;  // the basic page is shown and OK stores it
  } cases[] = {
      {ID_TRAY_SETTINGS, 4, TrayWindowKind::kSettingsSheet, true},
      {ID_TRAY_ABOUT, 1, TrayWindowKind::kVersionSheet, false},
      {ID_HELP_INDEX, 1, TrayWindowKind::kVersionSheet, false},
  };
  CSettingIO io;
  for (const Case& c : cases) {
    io.Write(settings::kSplashMode, 0);
    g_seen = SheetSeen{};
    log.opened.clear();
    UINT_PTR t = SetTimer(nullptr, 0, 100, LookAtTheSheet);
    SendMessageW(frame->hwnd(), WM_COMMAND, c.id, 0);
    KillTimer(nullptr, t);
    ASSERT_NE(g_seen.sheet, nullptr) << c.id << ": the sheet did not open";
    ASSERT_EQ(log.opened.size(), 1u);
    EXPECT_EQ(log.opened[0].kind, c.kind) << c.id;
    EXPECT_EQ(g_seen.tabs, c.tabs) << c.id;
    EXPECT_EQ(g_seen.main, g_seen.sheet) << "the sheet is the main window while it runs";
    EXPECT_EQ(g_seen.owner, nullptr) << "the sheet has no parent";
    EXPECT_TRUE(g_seen.busy[int(c.kind)]) << c.id;
    EXPECT_FALSE(IsWindow(g_seen.sheet));
    EXPECT_EQ(ui::MainWindow(), frame->hwnd()) << "the role goes back to the frame";
    EXPECT_TRUE(frame->IsIdle());
    EXPECT_EQ(log.calls.back().tip, L"Parlourscape");
    EXPECT_EQ(io.Get(settings::kSplashMode), c.stores ? 1 : 0) << c.id;
  }
  EXPECT_FALSE(testkit::Pump()) << "closing the sheet ends nothing";
}

// The real program: "环境设置(&S)" opens the sheet, a change and OK are
// stored, and the program goes on until "退出(&X)".
TEST(SheetProgram, SettingsCommandOpensTheSheetAndOkStores) {
  testkit::SettingsGuard settings(
      {settings::kSplashMode.key, settings::kWakuSize.key, settings::kSpiFold.key, settings::kTrayHintShown.key});
  CSettingIO io;
  io.Write(settings::kSplashMode, 0);  // no splash at start; the test checks the box
  io.Write(settings::kWakuSize, 4);

  ASSERT_FALSE(MutexExists(kTrayMutex)) << "another tray instance is still running";
  ChildProcess program;
  ASSERT_TRUE(program.Start(ProgramPath(), L""));
  HWND tray = program.WaitWindow(L"ParlourscapeTrayFrame", L"TrayIconHandler", 15000);
  ASSERT_NE(tray, nullptr) << "no tray window";

  ASSERT_TRUE(PostMessageW(tray, WM_COMMAND, ID_TRAY_SETTINGS, 0));
  HWND sheet = program.WaitWindow(L"#32770", kSheetCaption, 15000);
  ASSERT_NE(sheet, nullptr) << "the settings sheet did not open";
  HWND page = nullptr;
  ASSERT_TRUE(testkit::PumpUntil(5000, [&] {
    page = FindWindowExW(sheet, nullptr, L"#32770", nullptr);
    return page && IsWindowVisible(page);
  }));
  HWND splash = GetDlgItem(page, IDC_BASIC_SPLASH);
  ASSERT_NE(splash, nullptr) << "the first page is the basic settings";
  SendMessageW(splash, BM_CLICK, 0, 0);
  SendMessageW(GetDlgItem(page, IDC_BASIC_WAKU_SIZE), WM_SETTEXT, 0, LPARAM(L"12"));
  PostMessageW(sheet, WM_COMMAND, IDOK, 0);
  EXPECT_TRUE(testkit::PumpUntil(10000, [&] { return !IsWindow(sheet); })) << "OK did not close the sheet";
  EXPECT_EQ(io.Get(settings::kSplashMode), 1);
  EXPECT_EQ(io.Get(settings::kWakuSize), 12);

  EXPECT_TRUE(program.Running()) << "closing the sheet does not end the program";
  ASSERT_TRUE(PostMessageW(tray, WM_COMMAND, ID_TRAY_EXIT, 0));
  ASSERT_TRUE(program.WaitExit(15000)) << "the program did not end";
  EXPECT_EQ(program.ExitCode(), 0u);
}

}  // namespace

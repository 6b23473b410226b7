#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/main_frame.h"
#include "settings/setting_io_win.h"
#include "res/resource.h"
#include "tests/support/bmp_builder.h"
#include "tests/support/message_recorder_win.h"
#include "tests/win/app/fake_clock.h"
#include "tests/win/app/tray_frame.h"
#include "tests/support/pump_win.h"
#include "tests/support/shell_desktop_win.h"
#include "ui/app.h"
#include "ui/message_box.h"

namespace {

using namespace traytest;
using testkit::Pump;
using testkit::PumpUntil;

// The tray answers a mouse message from the shell by posting it to itself,
// so that the shell's call returns first; no timer runs under the fake
// clock. What a test sends is therefore in the queue when it pumps: Pump()
// hands it all out, and a test that expects something waits for it.
constexpr DWORD kWait = 5000;

// Starts one frame for each test and stops it in TearDown, which runs while the clock and the log
// still exist. The log belongs to the fixture because the frame deletes itself with its window,
// and tests still read the log after that.
class TrayFrameTest : public testing::Test {
 protected:
  void SetUp() override {
    // Creating the frame already adds the icon, so the log holds one NIM_ADD when a test begins.
    // Tests that count calls clear the log first or look at the last entry.
    frame = StartFrame(&log);
    ASSERT_NE(frame, nullptr);
    hwnd = frame->hwnd();
  }
  void TearDown() override { StopFrame(&log, frame); }
  FakeClock clock;  // before the frame, so that it sees every timer
  TrayLog log;
  TestFrame* frame = nullptr;
  HWND hwnd = nullptr;
  testkit::SettingsGuard settingsGuard{
      {settings::kDoubleClickModeL.key, settings::kDtPaneModeAt.key, settings::kTrayHintShown.key}};
};

TEST_F(TrayFrameTest, HiddenToolWindowAddsTheIcon) {
  wchar_t text[64];
  GetWindowTextW(hwnd, text, 64);
  EXPECT_EQ(std::wstring(text), L"TrayIconHandler");
  EXPECT_FALSE(IsWindowVisible(hwnd));
  EXPECT_TRUE(GetWindowLongPtrW(hwnd, GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
  EXPECT_EQ(GetParent(hwnd), nullptr);

  ASSERT_EQ(log.calls.size(), 1u);
  const NotifyCall& add = log.calls[0];
  EXPECT_EQ(add.operation, DWORD(NIM_ADD));
  EXPECT_EQ(add.iconId, UINT(IDI_TRAY));
  EXPECT_EQ(add.tip, L"Parlourscape");
  EXPECT_EQ(add.record.hWnd, hwnd);
  // The id and the callback message below are given as plain numbers, so a changed constant in the
  // program fails here even though the helper that sends tray messages would follow it.
  EXPECT_EQ(add.record.uID, 200u);
  EXPECT_EQ(add.record.uFlags, UINT(NIF_MESSAGE | NIF_ICON | NIF_TIP));
  EXPECT_EQ(add.record.uCallbackMessage, 3024u);
  // The small-icon size of the window's DPI, not the large icon.
  ICONINFO info{};
  ASSERT_TRUE(GetIconInfo(add.record.hIcon, &info));
  BITMAP bitmap{};
  // A monochrome icon has no colour bitmap, and its mask holds two images one above the other.
  // Only the width is compared, which is right in both cases.
  GetObjectW(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof bitmap, &bitmap);
  EXPECT_EQ(bitmap.bmWidth, GetSystemMetrics(SM_CXSMICON));
  // GetIconInfo hands out copies of both bitmaps, and the caller has to delete them.
  if (info.hbmColor) DeleteObject(info.hbmColor);
  if (info.hbmMask) DeleteObject(info.hbmMask);
}

TEST_F(TrayFrameTest, MenuHoldsEveryCommandInOrder) {
  Tray(hwnd, WM_RBUTTONUP);
  ASSERT_TRUE(PumpUntil(kWait, [&] { return !log.menus.empty(); })) << "no menu";
  ASSERT_EQ(log.menus.size(), 1u);
  // Fifteen entries, counting the separators, which ItemsOf reports with id 0 and which carry no
  // text.
  std::vector<MenuItem> expected = {
      {32806, L"新建相册(&N)"}, {32805, L"打开相册(&O)"},   {32911, L"下一张相册墙纸(&E)"}, {0, L""},
      {32863, L"日历设置(&C)"}, {32827, L"墙纸设置(&F)"},   {32826, L"取消墙纸(&D)"},
      {0, L""},                 {32907, L"图标文字透明(&B)"}, {32909, L"取消透明(&F)"},
      {0, L""},                 {32772, L"关于本程序(&A)"}, {0, L""},
      {32815, L"环境设置(&S)"}, {32771, L"退出(&X)"},
  };
  // The sizes have to agree before the loop indexes both lists by the same number.
  ASSERT_EQ(log.menus[0].size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(log.menus[0][i].id, expected[i].id) << i;
    EXPECT_EQ(log.menus[0][i].text, expected[i].text) << i;
  }
  // The pop-up's own name in the resource.
  HMENU menu = LoadMenuW(ui::Instance(), MAKEINTRESOURCEW(IDR_TRAYMENU));
  wchar_t name[32] = {};
  GetMenuStringW(menu, 0, name, 32, MF_BYPOSITION);
  EXPECT_EQ(std::wstring(name), L"TrayMenu");
  // A menu loaded from a resource and not attached to a window is not freed by the system, so it
  // is destroyed here.
  DestroyMenu(menu);
}

TEST_F(TrayFrameTest, EachShellMouseMessage) {
  CSettingIO().Write(settings::kDoubleClickModeL, 1);
  // The counts are what one message alone must cause. A right click acts on the button's release,
  // and a left click opens something only as a double click.
  struct Case {
    UINT mouse;
    size_t menus;
    size_t windows;
  } cases[] = {
      {WM_LBUTTONDOWN, 0, 0}, {WM_LBUTTONUP, 0, 0},   {WM_LBUTTONDBLCLK, 0, 1}, {WM_RBUTTONDOWN, 0, 0},
      {WM_RBUTTONUP, 1, 0},   {WM_RBUTTONDBLCLK, 0, 0}, {WM_MOUSEMOVE, 0, 0},  {WM_MBUTTONDOWN, 0, 0},
  };
  for (const Case& c : cases) {
    log.menus.clear();
    log.opened.clear();
    Tray(hwnd, c.mouse);
    Pump();
    EXPECT_EQ(log.menus.size(), c.menus) << std::hex << c.mouse;
    EXPECT_EQ(log.opened.size(), c.windows) << std::hex << c.mouse;
    EXPECT_TRUE(frame->IsIdle());
  }
}

TEST_F(TrayFrameTest, RealMenuAppearsAndGoesAway) {
  // TrackPopupMenu only returns once the menu is dismissed: a timer finds
  // the menu window on screen and ends it.
  frame->realMenu = true;
  // Static because the timer callback has to be a plain function pointer, and a lambda that
  // captures cannot become one. It is reset below since it keeps its value when the test is
  // repeated in one process.
  static bool seen;
  seen = false;
  // The menu runs its own message loop inside the call that shows it, and that loop still
  // dispatches this timer. Without it TrackPopupMenu would wait for a user and the test would
  // hang.
  UINT_PTR t = SetTimer(nullptr, 0, 300, [](HWND, UINT, UINT_PTR, DWORD) {
    HWND menu = FindWindowW(L"#32768", nullptr);
    if (menu && IsWindowVisible(menu)) seen = true;
    EndMenu();
  });
  Tray(hwnd, WM_RBUTTONUP);
  // The menu is logged before it is tracked, so a filled log alone does not mean that it has been
  // dismissed; the frame must be idle as well.
  EXPECT_TRUE(PumpUntil(kWait, [&] { return !log.menus.empty() && frame->IsIdle(); }));
  KillTimer(nullptr, t);
  EXPECT_EQ(log.menus.size(), 1u);
  EXPECT_TRUE(seen) << "the tray menu was on screen";
  EXPECT_TRUE(frame->IsIdle());
}

TEST_F(TrayFrameTest, DoubleClickOpensTheChosenWindow) {
  // Modes 0 to 3 each open their own window. 7 and -1 lie outside that range and must open
  // nothing, so their kind is never compared.
  struct Case {
    int mode;
    bool opens;
    TrayWindowKind kind;
    const wchar_t* tip;
  } cases[] = {
      {0, true, TrayWindowKind::kAlbumInput, L"Parlourscape【相册生成中】"},
      {1, true, TrayWindowKind::kAlbumList, L"Parlourscape【相册浏览中】"},
      {2, true, TrayWindowKind::kDirectWall, L"Parlourscape【启动墙纸设置】"},
      {3, true, TrayWindowKind::kCalendar, L"Parlourscape【日历生成中】"},
      {7, false, TrayWindowKind::kAlbumInput, nullptr},
      {-1, false, TrayWindowKind::kAlbumInput, nullptr},
  };
  for (const Case& c : cases) {
    CSettingIO().Write(settings::kDoubleClickModeL, c.mode);
    log.opened.clear();
    bool busyInside = false;
    // The body refers to locals of this round, so it is replaced in each round before a window can
    // open.
    frame->body = [&](HWND, TrayWindowKind kind) {
      busyInside = frame->IsBusy(kind) && !frame->IsIdle();
      return INT_PTR(IDOK);
    };
    Tray(hwnd, WM_LBUTTONDBLCLK);
    // The double click was only queued, so the window opens, runs its body and closes within this
    // call.
    Pump();
    ASSERT_EQ(log.opened.size(), c.opens ? 1u : 0u) << c.mode;
    if (!c.opens) continue;
    EXPECT_EQ(log.opened[0].kind, c.kind) << c.mode;
    EXPECT_TRUE(busyInside) << c.mode;
    EXPECT_TRUE(frame->IsIdle()) << c.mode;
  }
}

TEST_F(TrayFrameTest, WindowCommandsOpenOneWindowWithItsOwnerAndTip) {
  // The two sheets are opened without a parent, while the other windows get the frame. All six
  // still receive the frame as the previous main window, because each has to hand that role back.
  struct Case {
    UINT id;
    TrayWindowKind kind;
    const wchar_t* tip;
    bool hasParent;
  } cases[] = {
      {32806, TrayWindowKind::kAlbumInput, L"Parlourscape【相册生成中】", true},
      {32805, TrayWindowKind::kAlbumList, L"Parlourscape【相册浏览中】", true},
      {32863, TrayWindowKind::kCalendar, L"Parlourscape【日历生成中】", true},
      {32827, TrayWindowKind::kDirectWall, L"Parlourscape【启动墙纸设置】", true},
      {32772, TrayWindowKind::kVersionSheet, L"Parlourscape【版本信息显示中】", false},
      {32815, TrayWindowKind::kSettingsSheet, L"Parlourscape【环境设置中】", false},
  };
  for (const Case& c : cases) {
    log.opened.clear();
    // Dropping the earlier calls makes the first entry in the snapshot below the one caused by the
    // first blink tick.
    log.calls.clear();
    HWND mainInside = nullptr, window = nullptr;
    std::vector<NotifyCall> during;
    frame->body = [&](HWND w, TrayWindowKind) {
      window = w;
      mainInside = ui::MainWindow();
      // The first blink tick shows the window's tip.
      clock.Fire(hwnd, kBlinkTimer);
      // The copy has to be taken while the window is open: on closing, the frame logs one more
      // change that puts the plain icon and tip back.
      during = log.calls;
      return INT_PTR(IDOK);
    };
    SendMessageW(hwnd, WM_COMMAND, c.id, 0);
    ASSERT_EQ(log.opened.size(), 1u) << c.id;
    EXPECT_EQ(log.opened[0].kind, c.kind) << c.id;
    EXPECT_EQ(log.opened[0].previousMain, hwnd) << c.id;
    EXPECT_EQ(log.opened[0].parent, c.hasParent ? hwnd : nullptr) << c.id;
    EXPECT_EQ(mainInside, window) << "the open window is the main window while it runs";
    EXPECT_EQ(ui::MainWindow(), hwnd) << "and hands the role back";
    ASSERT_FALSE(during.empty()) << c.id;
    EXPECT_EQ(during[0].operation, DWORD(NIM_MODIFY));
    EXPECT_EQ(during[0].tip, c.tip) << c.id;
    ASSERT_FALSE(log.calls.empty());
    EXPECT_EQ(log.calls.back().operation, DWORD(NIM_MODIFY));
    EXPECT_EQ(log.calls.back().iconId, UINT(IDI_TRAY));
    EXPECT_EQ(log.calls.back().tip, L"Parlourscape");
    EXPECT_TRUE(frame->IsIdle());
  }
}

TEST_F(TrayFrameTest, IconBlinksWhileAWindowIsOpenAndReturnsAfter) {
  std::vector<NotifyCall> during;
  std::vector<UINT> periods;
  frame->body = [&](HWND, TrayWindowKind) {
    log.calls.clear();
    Pump(0);
    EXPECT_TRUE(log.calls.empty()) << "the icon keeps still until the first tick";
    for (int tick = 0; tick < 4; ++tick) {
      // The period is read before each of the four ticks and once after them, giving five
      // readings. All must be 500, so a tick may neither stop the timer nor change its pace.
      periods.push_back(clock.Period(hwnd, kBlinkTimer));
      EXPECT_TRUE(clock.Fire(hwnd, kBlinkTimer)) << tick;
    }
    periods.push_back(clock.Period(hwnd, kBlinkTimer));
    during = log.calls;
    return INT_PTR(IDOK);
  };
  SendMessageW(hwnd, WM_COMMAND, ID_TRAY_OPEN_ALBUM, 0);
  EXPECT_EQ(periods, std::vector<UINT>(5, 500u)) << "one change every 500 ms";
  ASSERT_EQ(during.size(), 4u);
  for (size_t i = 0; i < during.size(); ++i) {
    EXPECT_EQ(during[i].operation, DWORD(NIM_MODIFY)) << i;
    // The first tick keeps the normal icon and only brings the new tip; the second shows the blink
    // icon. Four ticks therefore give normal, blink, normal, blink.
    EXPECT_EQ(during[i].iconId, UINT(i % 2 == 0 ? IDI_TRAY : IDI_TRAY_BLINK)) << i;
    EXPECT_EQ(during[i].tip, L"Parlourscape【相册浏览中】") << i;
  }
  const NotifyCall& back = log.calls.back();
  EXPECT_EQ(back.iconId, UINT(IDI_TRAY));
  EXPECT_EQ(back.tip, L"Parlourscape");
  EXPECT_FALSE(clock.Running(hwnd, kBlinkTimer)) << "the blink has stopped";
  // The blink and the wallpaper watch are separate timers on the same window, so ending one must
  // leave the other running.
  EXPECT_EQ(clock.Period(hwnd, kWatchTimer), 500u) << "the wallpaper watch goes on";
}

TEST_F(TrayFrameTest, BusyFrameRefusesAndRaisesTheOpenWindow) {
  // Mode 0 would open the album input on a double click, so a refusal below is due to the busy
  // frame and not to a mode that opens nothing.
  CSettingIO().Write(settings::kDoubleClickModeL, 0);
  HWND cover = nullptr;
  bool raised = false, refusedAll = false;
  frame->body = [&](HWND w, TrayWindowKind) {
    // The open window is on screen, but another window covers it.
    ShowWindow(w, SW_SHOWNA);
    testkit::RegisterPlainClass(L"PsTestCover");
    // Created after the open window was shown and laid over the same place, so it starts out above
    // that window in the z-order.
    cover = CreateWindowExW(0, L"PsTestCover", L"cover", WS_POPUP | WS_VISIBLE, 100, 100, 300, 300, nullptr, nullptr,
                            GetModuleHandleW(nullptr), nullptr);
    Tray(hwnd, WM_RBUTTONUP);
    Pump();
    raised = IsWindowVisible(w) && !(GetWindowLongPtrW(w, GWL_EXSTYLE) & WS_EX_TOPMOST);
    // Above the cover window in the z-order.
    for (HWND z = GetTopWindow(nullptr); z; z = GetWindow(z, GW_HWNDNEXT)) {
      if (z == cover) {
        raised = false;
        break;
      }
      if (z == w) break;
    }
    // A double click, the menu's commands and exit all do nothing now.
    Tray(hwnd, WM_LBUTTONDBLCLK);
    SendMessageW(hwnd, WM_COMMAND, ID_TRAY_CALENDAR, 0);
    SendMessageW(hwnd, WM_COMMAND, ID_TRAY_EXIT, 0);
    Pump();
    // The one logged window is the one running this body, so a count of 1 shows that neither the
    // double click nor the calendar command opened another. The frame's window still exists, so
    // exit was refused too.
    refusedAll = log.opened.size() == 1 && IsWindow(hwnd) && log.menus.empty();
    // A left click raises it too.
    ShowWindow(w, SW_HIDE);
    // The window was hidden just before, so it can only become visible again through this click.
    Tray(hwnd, WM_LBUTTONDOWN);
    EXPECT_TRUE(PumpUntil(kWait, [&] { return IsWindowVisible(w) != FALSE; }));
    DestroyWindow(cover);
    return INT_PTR(IDOK);
  };
  SendMessageW(hwnd, WM_COMMAND, ID_TRAY_NEW_ALBUM, 0);
  EXPECT_TRUE(raised) << "shown and brought above the other windows, not left on top";
  EXPECT_TRUE(refusedAll);
  EXPECT_TRUE(log.menus.empty()) << "no menu while a window is open";
  EXPECT_FALSE(IsWindowVisible(hwnd)) << "the frame itself is never shown";
  // Idle again: the left click does nothing, the menu works.
  Tray(hwnd, WM_LBUTTONDOWN);
  Tray(hwnd, WM_RBUTTONUP);
  EXPECT_TRUE(PumpUntil(kWait, [&] { return !log.menus.empty(); }));
  EXPECT_EQ(log.menus.size(), 1u);
}

// A second start of the program posts its registered message to the tray
// window it finds: the running frame opens what a double click opens, or,
// with a window open, raises that one.
TEST_F(TrayFrameTest, ASecondStartOpensWhatADoubleClickOpens) {
  // The setting picks the album list, which tells this opening apart from the album input opened
  // by command further down.
  CSettingIO().Write(settings::kDoubleClickModeL, 1);
  ASSERT_TRUE(TellRunningTrayInstance());
  // The message is posted to the frame's window, so nothing has happened yet when
  // TellRunningTrayInstance returns.
  ASSERT_TRUE(PumpUntil(kWait, [&] { return !log.opened.empty(); })) << "nothing opened";
  ASSERT_EQ(log.opened.size(), 1u);
  EXPECT_EQ(log.opened[0].kind, TrayWindowKind::kAlbumList);
  EXPECT_TRUE(frame->IsIdle());

  bool raised = false;
  frame->body = [&](HWND w, TrayWindowKind) {
    ShowWindow(w, SW_HIDE);
    TellRunningTrayInstance();
    raised = PumpUntil(kWait, [&] { return IsWindowVisible(w) != FALSE; });
    return INT_PTR(IDOK);
  };
  SendMessageW(hwnd, WM_COMMAND, ID_TRAY_NEW_ALBUM, 0);
  EXPECT_TRUE(raised) << "the open window is brought forward";
  // One window came from the first notice and one from the command; the notice sent while that
  // second window was open added none.
  EXPECT_EQ(log.opened.size(), 2u) << "and no second window opens";
}

// Runs without the fixture, so this process has no tray frame. A real tray instance on the same
// desktop would make it fail.
TEST(TrayFrameAlone, NoRunningInstanceToTell) { EXPECT_FALSE(TellRunningTrayInstance()); }

// The very first start says where the icon lives, once.
TEST_F(TrayFrameTest, FirstStartShowsTheBalloonOnce) {
  // Without the stored value the frame takes this for the first start, whatever earlier runs have
  // left behind.
  testkit::DeleteValue(testkit::DefaultDataKey(), settings::kTrayHintShown.key);
  log.calls.clear();
  frame->ShowFirstStartHint();
  ASSERT_EQ(log.calls.size(), 1u);
  const NOTIFYICONDATAW& r = log.calls[0].record;
  EXPECT_EQ(log.calls[0].operation, DWORD(NIM_MODIFY));
  EXPECT_EQ(r.cbSize, sizeof(NOTIFYICONDATAW));
  EXPECT_EQ(r.hWnd, hwnd);
  EXPECT_EQ(r.uID, 200u);
  EXPECT_EQ(r.uFlags, UINT(NIF_INFO)) << "the icon and its tip stay";
  EXPECT_EQ(std::wstring(r.szInfoTitle), kFirstStartTitle);
  EXPECT_EQ(std::wstring(r.szInfo), kFirstStartText);
  // The stored 1 is what keeps the second call below silent.
  EXPECT_EQ(CSettingIO().Get(settings::kTrayHintShown), 1);

  frame->ShowFirstStartHint();
  EXPECT_EQ(log.calls.size(), 1u) << "never again";
}

// What the single-picture window showed the test while it was open.
struct DirectWallSeen {
  HWND dialog = nullptr;
  HWND main = nullptr;
  HWND owner = nullptr;
  bool busy = false;
  // The starting values are the opposite of what the test expects, so a timer that never found the
  // window cannot pass the checks.
  bool frameIdle = true;
};
// These are globals because the timer callback cannot capture anything, neither the frame nor a
// place for the results.
DirectWallSeen g_directSeen;
CMainFrame* g_directFrame = nullptr;

TEST_F(TrayFrameTest, WallpaperCommandOpensTheSinglePictureWindow) {
  frame->realWindows = true;
  g_directSeen = DirectWallSeen{};
  g_directFrame = frame;
  // The window runs its own modal loop: a timer looks at it and closes it.
  UINT_PTR t = SetTimer(nullptr, 0, 200, [](HWND, UINT, UINT_PTR id, DWORD) {
    HWND dlg = FindWindowW(L"#32770", L"墙纸设置");
    if (!dlg) return;
    // Stops the timer at the first sighting, so that the values are taken once and only one cancel
    // is posted.
    KillTimer(nullptr, id);
    g_directSeen.dialog = dlg;
    g_directSeen.main = ui::MainWindow();
    g_directSeen.owner = GetWindow(dlg, GW_OWNER);
    g_directSeen.busy = g_directFrame->IsBusy(TrayWindowKind::kDirectWall);
    g_directSeen.frameIdle = g_directFrame->IsIdle();
    // Posted, so that the callback returns before the dialog starts to close.
    PostMessageW(dlg, WM_COMMAND, IDCANCEL, 0);
  });
  SendMessageW(hwnd, WM_COMMAND, ID_TRAY_WALLPAPER, 0);
  // Needed when the window never opened and the timer still runs; if the callback has already
  // ended the timer, this call merely fails.
  KillTimer(nullptr, t);
  ASSERT_NE(g_directSeen.dialog, nullptr) << "the window did not open";
  EXPECT_EQ(g_directSeen.main, g_directSeen.dialog) << "it is the main window while it runs";
  EXPECT_EQ(g_directSeen.owner, hwnd);
  EXPECT_TRUE(g_directSeen.busy);
  EXPECT_FALSE(g_directSeen.frameIdle);
  EXPECT_FALSE(IsWindow(g_directSeen.dialog));
  EXPECT_EQ(ui::MainWindow(), hwnd) << "closing it hands the role back; the program goes on";
  EXPECT_TRUE(IsWindow(hwnd));
  EXPECT_FALSE(Pump()) << "no quit message";
  EXPECT_TRUE(frame->IsIdle());
  EXPECT_EQ(log.calls.back().tip, L"Parlourscape");
}

TEST_F(TrayFrameTest, FailedEditorsSayItOtherWindowsStayQuiet) {
  MessageRecorder boxesRecorder;
  std::vector<ui::MessageBoxCall>& boxes = boxesRecorder.calls;
  // For the album editor (32806) and the calendar editor (32863), a result other than IDOK counts
  // as a failure, so cancel and -1 give the same message. The album list, the wallpaper window and
  // the settings sheet stay quiet on cancel.
  struct Case {
    UINT id;
    INT_PTR result;
    const wchar_t* message;  // null: none
  } cases[] = {
      {32806, IDCANCEL, L"打开新建相册画面失败。"}, {32806, -1, L"打开新建相册画面失败。"},
      {32806, IDOK, nullptr},                       {32863, IDCANCEL, L"启动日历设置失败。"},
      {32863, IDOK, nullptr},                       {32805, IDCANCEL, nullptr},
      {32827, IDCANCEL, nullptr},                   {32815, IDCANCEL, nullptr},
  };
  for (const Case& c : cases) {
    boxes.clear();
    frame->body = [&](HWND, TrayWindowKind) { return c.result; };
    SendMessageW(hwnd, WM_COMMAND, c.id, 0);
    if (!c.message) {
      EXPECT_TRUE(boxes.empty()) << c.id;
      continue;
    }
    ASSERT_EQ(boxes.size(), 1u) << c.id;
    EXPECT_EQ(boxes[0].text, c.message);
    EXPECT_EQ(boxes[0].owner, hwnd);
    EXPECT_EQ(boxes[0].caption, L"Parlourscape");
    EXPECT_TRUE(boxes[0].type & MB_ICONWARNING);
    EXPECT_TRUE(boxes[0].type & MB_SYSTEMMODAL);
    EXPECT_TRUE(frame->IsIdle());
  }
}

TEST_F(TrayFrameTest, CommandsWhoseWindowCannotBeMadeSaySo) {
  // Without its window a command leaves the frame idle; the album and
  // calendar editors, which have a failure message, show it.
  frame->noWindows = true;
  MessageRecorder boxesRecorder;
  std::vector<ui::MessageBoxCall>& boxes = boxesRecorder.calls;
  // The version command (32772) is not among these, because without its window it shows the
  // program's name and version, which would add a box to the count.
  for (UINT id : {32806u, 32805u, 32863u, 32827u, 32815u}) {
    SendMessageW(hwnd, WM_COMMAND, id, 0);
    EXPECT_TRUE(frame->IsIdle()) << id;
    EXPECT_EQ(log.calls.back().tip, L"Parlourscape") << id;
  }
  // Five commands give two boxes, in the order sent: the album editor first, then the calendar
  // editor.
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].text, L"打开新建相册画面失败。");
  EXPECT_EQ(boxes[1].text, L"启动日历设置失败。");
}

TEST_F(TrayFrameTest, DesktopCommandsOpenNoWindow) {
  testkit::WallpaperGuard wallpaper;
  testkit::FakeShellDesktop shell;
  // Starts from 1, so that the 0 read below must have been written by the command.
  testkit::WriteText(kDesktopKey, L"TileWallpaper", L"1");
  log.calls.clear();

  SendMessageW(hwnd, WM_COMMAND, ID_TRAY_CLEAR_WALLPAPER, 0);
  EXPECT_EQ(testkit::ReadText(kDesktopKey, L"Wallpaper"), L"");
  EXPECT_EQ(testkit::ReadText(kDesktopKey, L"TileWallpaper"), L"0");

  // An opaque colour first, so that CLR_NONE afterwards can only be the command's doing.
  shell.SetTextBackground(RGB(9, 9, 9));
  SendMessageW(hwnd, WM_COMMAND, ID_TRAY_ICON_TEXT_CLEAR, 0);
  EXPECT_EQ(shell.TextBackground(), CLR_NONE);

  // Restoring the icon text must leave the system's desktop colour as it was, so it is read before
  // the command and compared after it.
  COLORREF desktop = GetSysColor(COLOR_BACKGROUND);
  SendMessageW(hwnd, WM_COMMAND, ID_TRAY_ICON_TEXT_RESTORE, 0);
  EXPECT_EQ(GetSysColor(COLOR_BACKGROUND), desktop);

  EXPECT_TRUE(log.opened.empty());
  EXPECT_TRUE(log.calls.empty()) << "the icon does not blink";
  EXPECT_TRUE(frame->IsIdle());
}

TEST_F(TrayFrameTest, HelpFileThatIsNotThereIsReported) {
  MessageRecorder boxesRecorder;
  std::vector<ui::MessageBoxCall>& boxes = boxesRecorder.calls;
  std::string folder = TempDir("help");  // no Plscape.chm in it
  std::wstring dir(folder.begin(), folder.end());
  wchar_t old[MAX_PATH];
  GetCurrentDirectoryW(MAX_PATH, old);
  SetCurrentDirectoryW(dir.c_str());
  SendMessageW(hwnd, WM_COMMAND, ID_TRAY_HELP, 0);
  // The current directory belongs to the whole process. It is put back before the first ASSERT,
  // which could otherwise leave the test with the directory still changed.
  SetCurrentDirectoryW(old);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, L"启动帮助文件失败。\n没有找到帮助文件(Plscape.chm)。");
  EXPECT_EQ(boxes[0].owner, hwnd);
}

// After a restart of the shell (Explorer crashed, say) the icon is gone from
// the tray until the program adds it again; without it the program can be
// neither reached nor ended.
TEST_F(TrayFrameTest, ShellRestartAddsTheIconAgainAsItWas) {
  // Registering the same text gives the same number in every process of the session, so this is
  // the message the shell itself broadcasts when its taskbar is created.
  const UINT taskbarCreated = RegisterWindowMessageW(L"TaskbarCreated");
  ASSERT_NE(taskbarCreated, 0u);
  log.calls.clear();
  SendMessageW(hwnd, taskbarCreated, 0, 0);
  ASSERT_EQ(log.calls.size(), 1u);
  EXPECT_EQ(log.calls[0].operation, DWORD(NIM_ADD));
  EXPECT_EQ(log.calls[0].iconId, UINT(IDI_TRAY));
  EXPECT_EQ(log.calls[0].tip, L"Parlourscape");
  EXPECT_EQ(log.calls[0].record.hWnd, hwnd);
  EXPECT_EQ(log.calls[0].record.uID, 200u);
  EXPECT_EQ(log.calls[0].record.uCallbackMessage, 3024u);

  // Mid-blink: the icon and tip of that moment, and the blink goes on.
  std::vector<NotifyCall> added;
  bool blinking = false;
  frame->body = [&](HWND, TrayWindowKind) {
    clock.Fire(hwnd, kBlinkTimer);
    clock.Fire(hwnd, kBlinkTimer);  // now the blink icon
    // Drops the two blink changes, so that the copy holds just what the shell's message caused.
    log.calls.clear();
    SendMessageW(hwnd, taskbarCreated, 0, 0);
    added = log.calls;
    // Read after the icon was added again: the timer must still be running at its usual pace.
    blinking = clock.Period(hwnd, kBlinkTimer) == 500;
    return INT_PTR(IDOK);
  };
  SendMessageW(hwnd, WM_COMMAND, ID_TRAY_OPEN_ALBUM, 0);
  ASSERT_EQ(added.size(), 1u);
  EXPECT_EQ(added[0].operation, DWORD(NIM_ADD));
  EXPECT_EQ(added[0].iconId, UINT(IDI_TRAY_BLINK));
  EXPECT_EQ(added[0].tip, L"Parlourscape【相册浏览中】");
  EXPECT_TRUE(blinking);
}

// Help (57670) opens the version page of the settings sheet; a build without
// the sheet names the program and its version instead.
TEST_F(TrayFrameTest, HelpOpensTheVersionPageOrNamesTheVersion) {
  MessageRecorder boxesRecorder;
  std::vector<ui::MessageBoxCall>& boxes = boxesRecorder.calls;
  SendMessageW(hwnd, WM_COMMAND, 57670, 0);
  ASSERT_EQ(log.opened.size(), 1u);
  EXPECT_EQ(log.opened[0].kind, TrayWindowKind::kVersionSheet);
  EXPECT_EQ(log.opened[0].parent, nullptr);
  EXPECT_TRUE(boxes.empty());
  EXPECT_TRUE(frame->IsIdle());

  // From here on MakeTrayWindow returns null before it logs anything, so the help command has to
  // fall back to the message box.
  frame->noWindows = true;
  log.opened.clear();
  SendMessageW(hwnd, WM_COMMAND, 57670, 0);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, L"Parlourscape 3.5");
  EXPECT_EQ(boxes[0].caption, L"Parlourscape");
  EXPECT_EQ(boxes[0].owner, hwnd);
  // The icon kind is a number within these bits and not a single flag, so the whole field is
  // masked out and compared.
  EXPECT_EQ(boxes[0].type & MB_ICONMASK, UINT(MB_ICONINFORMATION));
  EXPECT_TRUE(frame->IsIdle());
  EXPECT_EQ(log.calls.back().tip, L"Parlourscape");

  // While another window is open, Help does nothing.
  frame->noWindows = false;
  boxes.clear();
  frame->body = [&](HWND, TrayWindowKind) {
    SendMessageW(hwnd, WM_COMMAND, 57670, 0);
    return INT_PTR(IDOK);
  };
  SendMessageW(hwnd, WM_COMMAND, ID_TRAY_CALENDAR, 0);
  // The list was cleared above and stayed empty while no window could be made, so the single entry
  // is the calendar; the help command sent from inside it opened nothing.
  ASSERT_EQ(log.opened.size(), 1u);
  EXPECT_EQ(log.opened[0].kind, TrayWindowKind::kCalendar);
  EXPECT_TRUE(boxes.empty());
}

TEST_F(TrayFrameTest, ExitRemovesTheIconAndEndsTheLoop) {
  SendMessageW(hwnd, WM_COMMAND, ID_TRAY_EXIT, 0);
  EXPECT_TRUE(IsWindow(hwnd)) << "a close request is posted, not carried out on the spot";
  bool quit = Pump();  // the posted close, and the quit it leads to
  // The frame object has deleted itself by now, so the checks use only the log and the saved
  // window handle. TearDown sees the same flag and does not touch the frame.
  EXPECT_TRUE(log.frameGone);
  EXPECT_FALSE(IsWindow(hwnd));
  EXPECT_TRUE(quit) << "the main window is gone, so the loop ends";
  ASSERT_FALSE(log.calls.empty());
  // The shell knows an icon by its window and id together, so the removal has to name the same
  // pair as the NIM_ADD did.
  EXPECT_EQ(log.calls.back().operation, DWORD(NIM_DELETE));
  EXPECT_EQ(log.calls.back().record.uID, 200u);
  EXPECT_EQ(log.calls.back().record.hWnd, hwnd);
  EXPECT_EQ(ui::MainWindow(), nullptr);
}

TEST(BringToFront, ShowsAndRaisesWithoutStayingOnTop) {
  testkit::RegisterPlainClass(L"PsTestFront");
  // Created hidden, while the second window is visible at the same place, so BringToFront has both
  // to show this one and to lift it over the other.
  HWND back = CreateWindowExW(0, L"PsTestFront", L"back", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr,
                              GetModuleHandleW(nullptr), nullptr);
  HWND front = CreateWindowExW(0, L"PsTestFront", L"front", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr,
                               GetModuleHandleW(nullptr), nullptr);
  RECT before;
  GetWindowRect(back, &before);
  BringToFront(back);
  EXPECT_TRUE(IsWindowVisible(back));
  EXPECT_FALSE(GetWindowLongPtrW(back, GWL_EXSTYLE) & WS_EX_TOPMOST);
  HWND first = nullptr;
  // Other programs' windows may lie above both, so the walk skips them and keeps whichever of the
  // two it meets first.
  for (HWND z = GetTopWindow(nullptr); z && !first; z = GetWindow(z, GW_HWNDNEXT))
    if (z == back || z == front) first = z;
  EXPECT_EQ(first, back);
  RECT after;
  GetWindowRect(back, &after);
  EXPECT_TRUE(EqualRect(&before, &after)) << "neither moved nor sized";
  DestroyWindow(front);
  DestroyWindow(back);
}

}  // namespace

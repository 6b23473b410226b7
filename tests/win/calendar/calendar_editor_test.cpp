#include "calendar/win/calendar_dlg.h"

#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "calendar/arrange.h"
#include "calendar/background_layout.h"
#include "calendar/win/calendar_panel_dlg.h"
#include "calendar/win/calendar_render.h"
#include "calendar/win/generate.h"
#include "desktop/desktop_background.h"
#include "desktop/wallpaper.h"
#include "image/dib.h"
#include "res/resource.h"
#include "tests/support/bmp_builder.h"
#include "tests/support/installed.h"
#include "tests/support/job_watch_win.h"
#include "tests/support/message_recorder_win.h"
#include "tests/support/pump_win.h"
#include "tests/support/registry_win.h"
#include "tests/win/app/tray_frame.h"
#include "tests/support/shell_desktop_win.h"
#include "ui/app.h"
#include "ui/dpi.h"
#include "ui/message_box.h"

namespace {

constexpr ColorRef kBack = MakeRgb(10, 20, 30);

uint8_t* PlainBackground(HWND, size_t* bytes) {
  uint8_t* dib = DibCreate24(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
  if (!dib) return nullptr;
  FillSolid(dib, kBack);
  *bytes = size_t(DibPackedSize(*DibHead(dib)));
  return dib;
}

std::vector<std::wstring> StyleKeys() {
  return {L"Cal_GuideFlg",  L"Cal_SetMoveFlg", L"Cal_PaintColor", L"Cal_ColSunday",  L"Cal_ColSaturday",
          L"Cal_ColHoliday", L"Cal_ColWeekday", L"Cal_ColYear",    L"Cal_ColMonth",   L"Cal_ColShadow",
          L"Cal_ColWaku",    L"Cal_UseShadow",  L"Cal_UseWaku",    L"Cal_FontName",   L"Cal_FontStyle",
          L"Cal_FontSize",   L"Cal_Margine",    L"Cal_MargSpace",  L"Cal_Pattern"};
}

int ThisYear() {
  SYSTEMTIME now;
  GetLocalTime(&now);
  return now.wYear;
}

class CalendarEditorTest : public ::testing::Test {
 protected:
  CalendarEditorTest()
      : settings_(StyleKeys()), placement_(testkit::SystemDataKey(), {settings::kCalendWindowData}) {}

  void SetUp() override {
    previousMain_ = ui::MainWindow();
    editor_ = std::make_unique<CCalendarDlg>(previousMain_, nullptr);
    ASSERT_TRUE(editor_->Create());
    ASSERT_NE(editor_->hwnd(), nullptr);
    messages_.Clear();  // the holiday file may be missing here
  }
  void TearDown() override {
    editor_.reset();
    ui::SetMainWindow(previousMain_);
  }

  static void Pump() { testkit::Pump(); }
  RECT Rect(int slot) { return editor_->Slot(slot).WindowRect(); }
  void Add(int month) { editor_->RunCommand(ID_CAL_ADD_MONTH_1 + month - 1); }
  // A left-button drag of a calendar window by (dx, dy), grabbed at (5, 5).
  void Drag(int slot, int dx, int dy) {
    HWND w = editor_->Slot(slot).hwnd();
    SendMessageW(w, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    SendMessageW(w, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(5 + dx, 5 + dy));
    Pump();
    SendMessageW(w, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    Pump();
  }

  testkit::SettingsGuard settings_;
  testkit::RegistryGuard placement_;
  MessageRecorder messages_;  // answered with `messages_.otherwise`
  testkit::Installed<SetCalendarRandom> random_{[] { return 4321; }};
  testkit::Installed<SetCalendarBackgroundMaker> background_{PlainBackground};
  std::unique_ptr<CCalendarDlg> editor_;
  HWND previousMain_ = nullptr;
};

TEST_F(CalendarEditorTest, MonthsOpenInCascadeAndDuplicatesAreReported) {
  const int h = GetSystemMetrics(SM_CYCAPTION);
  Add(5);
  Add(6);
  ASSERT_EQ(editor_->OpenCount(), 2);
  EXPECT_EQ(Rect(0).left, 0);
  EXPECT_EQ(Rect(0).top, 0);
  EXPECT_EQ(Rect(1).left, h);
  EXPECT_EQ(Rect(1).top, h);
  const CalendarStyle& s = editor_->Slot(0).style;
  EXPECT_EQ(Rect(0).right - Rect(0).left, s.width);
  EXPECT_EQ(Rect(0).bottom - Rect(0).top, s.height);
  EXPECT_EQ(s.month, 5);

  Add(5);
  EXPECT_EQ(editor_->OpenCount(), 2);
  ASSERT_EQ(messages_.texts.size(), 1u);
  wchar_t want[64];
  swprintf(want, 64, L"%04d年 5月的日历已经打开。", ThisYear());
  EXPECT_EQ(messages_.texts[0], want);

  // The whole year adds the ten others silently; a freed slot is reused at
  // its own cascade place; the 13th slot starts the second cascade.
  editor_->RunCommand(ID_CAL_THIS_YEAR);
  EXPECT_EQ(editor_->OpenCount(), 12);
  EXPECT_EQ(messages_.texts.size(), 1u);
  editor_->RunCommand(ID_CAL_NEXT_YEAR);
  EXPECT_EQ(editor_->OpenCount(), 20);
  ASSERT_EQ(messages_.texts.size(), 2u);
  EXPECT_EQ(messages_.texts[1], L"不能再打开更多日历。");
  EXPECT_EQ(Rect(12).left, 0);
  EXPECT_EQ(Rect(12).top, h);
  SendMessageW(editor_->Slot(2).hwnd(), WM_KEYDOWN, VK_ESCAPE, 0);
  EXPECT_FALSE(editor_->Slot(2).InUse());
  EXPECT_EQ(editor_->OpenCount(), 19);
  Add(1);  // January of this year was in slot 2
  ASSERT_TRUE(editor_->Slot(2).InUse());
  EXPECT_EQ(Rect(2).left, 2 * h);
  EXPECT_EQ(Rect(2).top, 2 * h);
}

// A calendar window has no border the compositor could own: its window
// rectangle is all client area, the rectangle the wallpaper composes it in.
TEST_F(CalendarEditorTest, CalendarWindowsAreBorderlessAndAllClientArea) {
  Add(3);
  HWND w = editor_->Slot(0).hwnd();
  EXPECT_FALSE(GetWindowLongPtrW(w, GWL_STYLE) & (WS_THICKFRAME | WS_BORDER | WS_DLGFRAME));
  editor_->Slot(0).MoveTo(-40, 30);
  const RECT r = Rect(0);
  EXPECT_EQ(r.left, -40);
  RECT client{};
  GetClientRect(w, &client);
  POINT origin{0, 0};
  ClientToScreen(w, &origin);
  EXPECT_EQ(origin.x, r.left);
  EXPECT_EQ(origin.y, r.top);
  EXPECT_EQ(client.right, r.right - r.left);
  EXPECT_EQ(client.bottom, r.bottom - r.top);
  for (POINT p : {POINT{r.left, r.top}, POINT{r.right - 1, r.bottom - 1}, POINT{r.left, r.bottom - 1}})
    EXPECT_EQ(SendMessageW(w, WM_NCHITTEST, 0, MAKELPARAM(p.x, p.y)), HTCLIENT) << "no edge resizes a calendar";
}

// The toolbar's text buttons are sized for 96 DPI: at 150 % they are half as
// large again, so their words still fit.
TEST_F(CalendarEditorTest, ToolbarButtonsFollowTheWindowsDpi) {
  struct Case {
    UINT dpi;
    int w, h;
  } cases[] = {{96, 38, 30}, {144, 57, 45}};
  for (const Case& c : cases) {
    editor_.reset();
    ui::DpiForTest dpi(c.dpi);
    editor_ = std::make_unique<CCalendarDlg>(previousMain_, nullptr);
    ASSERT_TRUE(editor_->Create());
    HWND toolbar = GetDlgItem(editor_->hwnd(), IDC_CAL_TOOLBAR);
    ASSERT_NE(toolbar, nullptr);
    const DWORD size = DWORD(SendMessageW(toolbar, TB_GETBUTTONSIZE, 0, 0));
    EXPECT_GE(LOWORD(size), c.w) << c.dpi;
    EXPECT_GE(HIWORD(size), c.h) << c.dpi;
    EXPECT_LT(LOWORD(size), c.w * 3 / 2) << c.dpi << ": not the next DPI's size";
  }
}

TEST_F(CalendarEditorTest, ConfirmButtonFollowsTheOpenCalendars) {
  HWND toolbar = GetDlgItem(editor_->hwnd(), IDC_CAL_TOOLBAR);
  ASSERT_NE(toolbar, nullptr);
  SendMessageW(editor_->hwnd(), WM_TIMER, kCalendarButtonTimer, 0);
  EXPECT_FALSE(SendMessageW(toolbar, TB_ISBUTTONENABLED, ID_CAL_GENERATE, 0));
  Add(1);
  SendMessageW(editor_->hwnd(), WM_TIMER, kCalendarButtonTimer, 0);
  EXPECT_TRUE(SendMessageW(toolbar, TB_ISBUTTONENABLED, ID_CAL_GENERATE, 0));
  EXPECT_TRUE(SendMessageW(toolbar, TB_ISBUTTONENABLED, ID_CAL_LEAVE, 0));
}

TEST_F(CalendarEditorTest, DraggingMovesOneOrAllAndKeysMoveByOnePixel) {
  Add(1);
  Add(2);
  Add(3);
  const RECT a0 = Rect(0), b0 = Rect(1), c0 = Rect(2);
  editor_->moveTogether = 0;
  Drag(0, 20, 10);
  EXPECT_EQ(Rect(0).left, a0.left + 20);
  EXPECT_EQ(Rect(0).top, a0.top + 10);
  EXPECT_EQ(Rect(1).left, b0.left);

  editor_->moveTogether = 1;
  Drag(1, -7, 30);
  EXPECT_EQ(Rect(1).left, b0.left - 7);
  EXPECT_EQ(Rect(1).top, b0.top + 30);
  EXPECT_EQ(Rect(0).left, a0.left + 20 - 7);
  EXPECT_EQ(Rect(0).top, a0.top + 10 + 30);
  EXPECT_EQ(Rect(2).left, c0.left - 7);
  EXPECT_EQ(Rect(2).top, c0.top + 30);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(editor_->Slot(i).movingAlong, 0);

  // The key goes to the focused calendar: it moves itself, the others follow.
  SetFocus(editor_->Slot(2).hwnd());
  Pump();
  const RECT a1 = Rect(0), c1 = Rect(2);
  SendMessageW(editor_->Slot(2).hwnd(), WM_KEYDOWN, VK_RIGHT, 0);
  EXPECT_EQ(Rect(2).left, c1.left + 1);
  EXPECT_EQ(Rect(0).left, a1.left + 1);
  EXPECT_EQ(Rect(0).top, a1.top);
}

TEST_F(CalendarEditorTest, FocusRanksTheCalendarsLastFirst) {
  Add(1);
  Add(2);
  Add(3);
  SendMessageW(editor_->Slot(0).hwnd(), WM_SETFOCUS, 0, 0);
  EXPECT_EQ(editor_->Slot(0).stackRank, 1);
  SendMessageW(editor_->Slot(1).hwnd(), WM_SETFOCUS, 0, 0);
  EXPECT_EQ(editor_->Slot(1).stackRank, 1);
  EXPECT_EQ(editor_->Slot(0).stackRank, 2);
  EXPECT_EQ(editor_->Slot(2).stackRank, 3);
}

TEST_F(CalendarEditorTest, ArrangingPutsTheCalendarsWhereTheArrangementSays) {
  Add(3);
  Add(1);
  Add(2);
  editor_->RunCommand(ID_CAL_ARRANGE_ROWS_2);
  std::vector<ArrangeItem> items;
  for (int i = 0; i < 3; ++i) {
    const CalendarStyle& s = editor_->Slot(i).style;
    items.push_back({s.year, s.month, s.width, s.height});
  }
  const std::vector<ArrangePoint> want =
      ArrangeCalendars(items, ArrangeDirection::kRows, 2, editor_->CurrentStyle().margSpace,
                       GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(Rect(i).left, want[i].x) << i;
    EXPECT_EQ(Rect(i).top, want[i].y) << i;
  }
  // January comes first at the top-left corner.
  EXPECT_EQ(Rect(1).left, 0);
  EXPECT_EQ(Rect(1).top, 0);
}

TEST_F(CalendarEditorTest, MenuShowsThisYearsMonthsAndTheFlags) {
  editor_->guideFlag = 1;
  editor_->moveTogether = 0;
  HMENU menu = editor_->LoadFunctionMenu();
  ASSERT_NE(menu, nullptr);
  wchar_t text[64] = {};
  GetMenuStringW(menu, ID_CAL_ADD_MONTH_1 + 4, text, 64, MF_BYCOMMAND);
  wchar_t want[64];
  swprintf(want, 64, L"%04d年５月", ThisYear());
  EXPECT_STREQ(text, want);
  GetMenuStringW(menu, ID_CAL_ADD_MONTH_12, text, 64, MF_BYCOMMAND);
  swprintf(want, 64, L"%04d年12月", ThisYear());
  EXPECT_STREQ(text, want);
  EXPECT_TRUE(GetMenuState(menu, ID_CAL_GUIDE, MF_BYCOMMAND) & MF_CHECKED);
  EXPECT_FALSE(GetMenuState(menu, ID_CAL_MOVE_TOGETHER, MF_BYCOMMAND) & MF_CHECKED);
  DestroyMenu(menu);
  editor_->CurrentStyle().useWaku = 1;
  menu = editor_->LoadFunctionMenu();
  EXPECT_TRUE(GetMenuState(menu, ID_CAL_GUIDE, MF_BYCOMMAND) & MF_GRAYED);
  DestroyMenu(menu);
}

TEST_F(CalendarEditorTest, LeavingWithoutCalendarsClosesAndSavesTheFlags) {
  editor_->RunCommand(ID_CAL_GUIDE);  // 1 -> 0 with the default
  editor_->RunCommand(ID_CAL_MOVE_TOGETHER);
  const int guide = editor_->guideFlag, move = editor_->moveTogether;
  editor_->RunCommand(ID_CAL_LEAVE);
  EXPECT_TRUE(messages_.texts.empty());
  EXPECT_EQ(editor_->hwnd(), nullptr);
  CSettingIO io;
  EXPECT_EQ(io.Get(settings::kCalGuideFlg), guide);
  EXPECT_EQ(io.Get(settings::kCalSetMoveFlg), move);
  WINDOWPLACEMENT wp{};
  EXPECT_TRUE(io.ReadPlacement(settings::kCalendWindowData, &wp));
}

TEST_F(CalendarEditorTest, LeavingWithCalendarsAsksAndNoKeepsThem) {
  Add(4);
  messages_.otherwise = IDNO;
  editor_->RunCommand(ID_CAL_LEAVE);
  ASSERT_EQ(messages_.texts.size(), 1u);
  EXPECT_EQ(messages_.texts[0], L"正在编辑的日历将被放弃。\n确定吗？");
  EXPECT_EQ(messages_.calls[0].type, UINT(MB_YESNO | MB_ICONQUESTION | MB_SYSTEMMODAL));
  EXPECT_EQ(editor_->OpenCount(), 1);
  EXPECT_NE(editor_->hwnd(), nullptr);
}

TEST_F(CalendarEditorTest, GeneratingWithNoCalendarOrANoChangesNothing) {
  editor_->RunCommand(ID_CAL_GENERATE);
  ASSERT_EQ(messages_.texts.size(), 1u);
  EXPECT_EQ(messages_.texts[0], L"没有任何日历…(；；)");
  Add(7);
  messages_.otherwise = IDNO;
  editor_->RunCommand(ID_CAL_GENERATE);
  ASSERT_EQ(messages_.texts.size(), 2u);
  EXPECT_EQ(messages_.texts[1], L"按指定的位置生成墙纸。\n确定吗？");
  EXPECT_EQ(messages_.calls[1].type, UINT(MB_YESNO | MB_ICONQUESTION | MB_SYSTEMMODAL)) << "the confirmation is system-modal";
  EXPECT_NE(editor_->hwnd(), nullptr);
}

// The composition: unfiltered outside the calendars, filtered inside, the
// calendar focused last on top, and a calendar partly off the screen leaves
// no key colour behind; the calendars keep their own key colours.
TEST_F(CalendarEditorTest, ComposingKeepsTheFilterInsideTheCalendarsOnly) {
  Add(8);
  Add(9);
  editor_->RunCommand(ID_CAL_BACK_GREY);
  editor_->Slot(0).MoveTo(-30, -20);
  editor_->Slot(1).MoveTo(200, 150);
  const ColorRef key0 = editor_->Slot(0).style.keyColor;
  std::vector<PlacedCalendar> placed = {{Rect(0), editor_->Slot(0).style}, {Rect(1), editor_->Slot(1).style}};
  uint8_t* out = ComposeCalendarWallpaper(nullptr, editor_->Background(), placed, editor_->Holidays(), true);
  ASSERT_NE(out, nullptr);
  const RECT r1 = Rect(1);
  // Outside: unfiltered; the frame along the window edge; inside the
  // calendar where no character is: the grey background.
  EXPECT_EQ(DibPixel(out, r1.right + 5, r1.bottom + 5), kBack);
  EXPECT_EQ(DibPixel(out, r1.left, r1.top + 3), editor_->CurrentStyle().colWaku);
  EXPECT_EQ(DibPixel(out, r1.left + 1, r1.top + 1), MakeRgb(20, 20, 20));
  const RECT r0 = Rect(0);
  for (int y = 0; y < r0.bottom; ++y)
    for (int x = 0; x < r0.right; ++x) ASSERT_NE(DibPixel(out, x, y), key0) << x << "," << y;
  EXPECT_EQ(editor_->Slot(0).style.keyColor, key0);
  DibFree(out);
}

TEST_F(CalendarEditorTest, GenerationWritesTheCalendarsAtTheirPanelsAndSetsTheWallpaper) {
  testkit::WallpaperGuard wallpaper;
  const std::string dir = TempDir("calendar_generate");
  const std::wstring wdir = std::filesystem::path(dir).wstring();
  PathCandidates candidates{wdir, wdir, wdir};
  testkit::Installed<SetPathCandidatesForTest> paths{&candidates};
  Add(10);
  editor_->Slot(0).MoveTo(100, 60);
  const RECT r = Rect(0);
  // What the calendar looks like over the (unfiltered) background there.
  CalendarStyle copy = editor_->Slot(0).style;
  uint8_t* under = DibCutOut(editor_->Background().GetDib(), r.left, r.top, r.right - r.left, r.bottom - r.top);
  CDib backdrop;
  ASSERT_TRUE(backdrop.Attach(under, size_t(DibPackedSize(*DibHead(under))), nullptr));
  const CalendarBackdrop where{&backdrop, 0, 0};
  uint8_t* month = RenderCalendar(nullptr, &copy, editor_->Holidays(), &where);
  ASSERT_NE(month, nullptr);

  messages_.otherwise = IDYES;
  editor_->RunCommand(ID_CAL_GENERATE);
  EXPECT_EQ(editor_->hwnd(), nullptr) << "the editor closes after success";
  const std::wstring file = wdir + L"\\Parlourscape.BMP";
  CDib written;
  ASSERT_TRUE(written.LoadBmpFile(file, 0, nullptr));
  const uint8_t* w = written.GetDib();
  ASSERT_EQ(DibHead(w)->width, GetSystemMetrics(SM_CXSCREEN));
  EXPECT_EQ(DibPixel(w, 5, 5), kBack);
  for (int y = 0; y < r.bottom - r.top; ++y)
    for (int x = 0; x < r.right - r.left; ++x)
      ASSERT_EQ(DibPixel(w, r.left + x, r.top + y), DibPixel(month, x, y)) << x << "," << y;
  DibFree(month);
  wchar_t current[MAX_PATH] = {};
  SystemParametersInfoW(SPI_GETDESKWALLPAPER, MAX_PATH, current, 0);
  EXPECT_EQ(std::filesystem::path(current), std::filesystem::path(file));
  written.Free();
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}

// The bitmap was written but the system would not take it as the wallpaper:
// the message says so, not that the file could not be made.
TEST_F(CalendarEditorTest, AWallpaperTheSystemRefusesIsReportedAsNotSet) {
  testkit::WallpaperGuard wallpaper;
  const std::string dir = TempDir("calendar_generate_refused");
  const std::wstring wdir = std::filesystem::path(dir).wstring();
  PathCandidates candidates{wdir, wdir, wdir};
  testkit::Installed<SetPathCandidatesForTest> paths{&candidates};
  static int applied;
  applied = 0;
  testkit::Installed<SetCalendarWallpaperApplierForTest> refusing{[](const wchar_t*, int) {
    ++applied;
    return false;
  }};
  Add(11);
  messages_.otherwise = IDYES;
  editor_->RunCommand(ID_CAL_GENERATE);
  EXPECT_EQ(applied, 1);
  ASSERT_FALSE(messages_.texts.empty());
  EXPECT_EQ(messages_.texts.back(), L"无法设置墙纸。");
  EXPECT_TRUE(std::filesystem::exists(wdir + L"\\Parlourscape.BMP")) << "the file was made";
  EXPECT_NE(editor_->hwnd(), nullptr);
  EXPECT_EQ(editor_->OpenCount(), 1);
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}

// The editor prepares its background as a job while it opens: it answers a
// second thread meanwhile, and a command that reaches it then, posted as the
// tray or another program posts one or sent, waits until the background is
// ready and runs afterwards in the message loop (run at once it would open
// calendars over no background, and a generation would fail).
TEST_F(CalendarEditorTest, CommandsArrivingWhilePreparingRunOnceTheEditorIsReady) {
  testkit::WallpaperGuard wallpaper;
  testkit::SettingsGuard spi({L"SpiFold"});
  CSettingIO().Write(settings::kSpiFold, L"");
  const std::string dir = TempDir("calendar_prepare_job");
  const std::string wall = dir + "\\wall.bmp";
  Picture plain;
  plain.width = plain.height = 8;
  plain.pixels.assign(64, Rgb{30, 120, 200});
  WriteFileBytes(wall, BmpFileBytes(EncodeUncompressed(plain, 24)));
  ASSERT_TRUE(ApplyWallpaper(std::filesystem::path(wall).c_str(), kWallpaperTile));
  editor_.reset();
  background_.Replace(nullptr);  // the program's own preparation

  std::atomic<int> jobs{0}, answered{0}, sentAnswered{0};
  testkit::Installed<ui::SetJobStartHookForTesting> hook{[&](HWND window) {
    jobs++;
    std::thread asker([&, window] {
      DWORD_PTR r = 0;
      if (SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, 60000, &r)) answered++;
      PostMessageW(window, WM_COMMAND, ID_CAL_ADD_MONTH_1, 0);
      if (SendMessageTimeoutW(window, WM_COMMAND, ID_CAL_ADD_MONTH_1 + 1, 0, SMTO_NORMAL, 60000, &r)) sentAnswered++;
    });
    asker.join();
  }};
  editor_ = std::make_unique<CCalendarDlg>(previousMain_, nullptr);
  ASSERT_TRUE(editor_->Create());
  hook.Restore();
  messages_.Clear();  // the holiday file may be missing here
  EXPECT_EQ(jobs.load(), 1);
  EXPECT_EQ(answered.load(), 1);
  EXPECT_EQ(sentAnswered.load(), 1) << "a command sent meanwhile is answered, not left hanging";
  EXPECT_EQ(editor_->OpenCount(), 0) << "no command ran while the background was prepared";
  ASSERT_FALSE(editor_->Background().IsEmpty());
  EXPECT_TRUE(IsWindowEnabled(editor_->hwnd()));
  Pump();
  EXPECT_EQ(editor_->OpenCount(), 2) << "both commands ran once the editor was ready";
  for (int slot = 0; slot < 2; ++slot) {
    ASSERT_TRUE(editor_->Slot(slot).InUse());
    EXPECT_EQ(editor_->Slot(slot).style.year, ThisYear());
  }
  EXPECT_NE(editor_->Slot(0).style.month, editor_->Slot(1).style.month);
  const Picture back = PictureOfDib(editor_->Background().GetDib());
  EXPECT_EQ(back.at(3, 5), (Rgb{30, 120, 200}));
  EXPECT_TRUE(messages_.texts.empty());
  editor_.reset();
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}

// Generation runs as a job: the editor answers a second thread meanwhile,
// and neither the editor nor its calendars take input; the failure's message
// comes once, from this thread.
TEST_F(CalendarEditorTest, GenerationKeepsTheEditorAnsweringAndItsCalendarsStill) {
  testkit::WallpaperGuard wallpaper;
  const std::string dir = TempDir("calendar_generate_job");
  const std::wstring wdir = std::filesystem::path(dir).wstring();
  PathCandidates candidates{wdir, wdir, wdir};
  testkit::Installed<SetPathCandidatesForTest> paths{&candidates};
  testkit::Installed<SetCalendarWallpaperApplierForTest> refusing{[](const wchar_t*, int) { return false; }};
  Add(4);
  Add(5);
  editor_->moveTogether = 1;
  const RECT before = Rect(0);
  messages_.otherwise = IDYES;
  bool panelsRefused = false;
  {
    JobWatch watch;
    // After the watch's own hook: a drag and a key sent to a calendar while
    // the job is held.
    const auto held = [&](HWND window) {
      HWND panel = editor_->Slot(0).hwnd();
      panelsRefused = !IsWindowEnabled(panel) && !IsWindowEnabled(editor_->Slot(1).hwnd());
      PostMessageW(panel, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
      PostMessageW(panel, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(40, 30));
      PostMessageW(panel, WM_LBUTTONUP, 0, MAKELPARAM(40, 30));
      PostMessageW(panel, WM_KEYDOWN, VK_RIGHT, 0);
      PostMessageW(window, WM_KEYDOWN, VK_ESCAPE, 0);
    };
    ui::SetJobStartHookForTesting([&](HWND window) {
      watch.jobs++;
      std::thread asker([&] {
        DWORD_PTR r = 0;
        if (SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, 60000, &r)) watch.answered++;
        if (!IsWindowEnabled(window)) watch.refusing++;
        held(window);
      });
      asker.join();
    });
    editor_->RunCommand(ID_CAL_GENERATE);
    EXPECT_EQ(watch.jobs.load(), 1);
    EXPECT_EQ(watch.answered.load(), 1);
    EXPECT_EQ(watch.refusing.load(), 1);
  }
  Pump();
  refusing.Restore();
  EXPECT_TRUE(panelsRefused);
  ASSERT_EQ(messages_.texts.size(), 2u);  // the question, then the failure
  EXPECT_EQ(messages_.texts.back(), L"无法设置墙纸。");
  EXPECT_EQ(messages_.threads.back(), GetCurrentThreadId());
  ASSERT_NE(editor_->hwnd(), nullptr);
  EXPECT_EQ(Rect(0).left, before.left);
  EXPECT_EQ(Rect(0).top, before.top);
  EXPECT_TRUE(IsWindowEnabled(editor_->hwnd()));
  EXPECT_TRUE(IsWindowEnabled(editor_->Slot(0).hwnd()));
  EXPECT_TRUE(IsWindowEnabled(editor_->Slot(1).hwnd()));
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}

// A wallpaper file that cannot be written is a failure the user is told
// of, and the arrangement stays open.
TEST_F(CalendarEditorTest, AFailedWallpaperKeepsTheEditorOpen) {
  testkit::WallpaperGuard wallpaper;
  const std::string dir = TempDir("calendar_generate_fail");
  const std::string blocker = dir + "\\not-a-folder";
  WriteFileBytes(blocker, {1, 2, 3});
  const std::wstring wblocker = std::filesystem::path(blocker).wstring();
  PathCandidates candidates{wblocker, wblocker, wblocker};
  testkit::Installed<SetPathCandidatesForTest> paths{&candidates};
  Add(11);
  messages_.otherwise = IDYES;
  editor_->RunCommand(ID_CAL_GENERATE);
  ASSERT_FALSE(messages_.texts.empty());
  EXPECT_EQ(messages_.texts.back(), L"生成墙纸文件失败。");
  EXPECT_NE(editor_->hwnd(), nullptr);
  EXPECT_EQ(editor_->OpenCount(), 1);
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}

TEST_F(CalendarEditorTest, BlinkPhaseIsSharedByEveryCalendar) {
  Add(1);
  Add(2);
  SendMessageW(editor_->Slot(0).hwnd(), WM_KEYDOWN, VK_ESCAPE, 0);
  Add(3);
  const int before = editor_->blinkPhase;
  SendMessageW(editor_->hwnd(), WM_TIMER, kCalendarBlinkTimer, 0);
  EXPECT_NE(editor_->blinkPhase, before);
  for (int i = 0; i < 2; ++i) EXPECT_EQ(editor_->Slot(i).blinkPhase, editor_->blinkPhase) << i;
}

// The style dialog works on the editor's style: OK restyles every calendar
// with it, anything else puts the old style back.
INT_PTR g_styleResult = IDOK;
INT_PTR ChangePattern(HWND, CalendarStyle* style, int openCount) {
  EXPECT_EQ(openCount, 2);
  style->pattern = 4;
  return g_styleResult;
}

TEST_F(CalendarEditorTest, StyleDialogRestylesOnOkAndRestoresOtherwise) {
  editor_->CurrentStyle().pattern = 0;
  Add(1);
  Add(2);
  const RECT before = Rect(1);
  CalendarEditorDialogs dialogs;
  dialogs.style = ChangePattern;
  testkit::Installed<SetCalendarEditorDialogs> stand{dialogs};
  g_styleResult = IDCANCEL;
  editor_->RunCommand(ID_CAL_STYLE);
  EXPECT_EQ(editor_->CurrentStyle().pattern, 0);
  EXPECT_EQ(editor_->Slot(1).style.pattern, 0);
  g_styleResult = IDOK;
  editor_->RunCommand(ID_CAL_STYLE);
  EXPECT_EQ(editor_->CurrentStyle().pattern, 4);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(editor_->Slot(i).style.pattern, 4);
    EXPECT_EQ(Rect(i).right - Rect(i).left, editor_->Slot(i).style.width);
    EXPECT_EQ(Rect(i).bottom - Rect(i).top, editor_->Slot(i).style.height);
  }
  EXPECT_EQ(Rect(1).left, before.left);
  EXPECT_EQ(Rect(1).top, before.top);
  EXPECT_EQ(editor_->Slot(1).style.month, 2);
}

// A restyle whose new picture could not be taken left the calendar with an
// empty picture and said nothing. The calendar now keeps its picture, style
// and size, and the user is told.
TEST_F(CalendarEditorTest, ARestyleThatCannotTakeItsPictureKeepsTheOldCalendar) {
  editor_->CurrentStyle().pattern = 0;
  Add(1);
  Add(2);
  std::vector<std::vector<uint8_t>> pictures;
  std::vector<RECT> rects;
  for (int i = 0; i < 2; ++i) {
    const uint8_t* dib = editor_->Slot(i).picture.GetDib();
    ASSERT_NE(dib, nullptr);
    pictures.emplace_back(dib, dib + DibPackedSize(*DibHead(dib)));
    rects.push_back(Rect(i));
  }
  CalendarEditorDialogs dialogs;
  dialogs.style = ChangePattern;
  testkit::Installed<SetCalendarEditorDialogs> stand{dialogs};
  g_styleResult = IDOK;
  {
    testkit::Installed<SetCalendarPictureCopyFaultForTest> fault{true};
    editor_->RunCommand(ID_CAL_STYLE);
  }
  ASSERT_EQ(messages_.texts.size(), 1u) << "said once for the whole restyle";
  EXPECT_EQ(messages_.texts[0], L"无法更改日历样式，保留原来的日历。");
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    const uint8_t* dib = editor_->Slot(i).picture.GetDib();
    ASSERT_NE(dib, nullptr);
    EXPECT_EQ(std::vector<uint8_t>(dib, dib + DibPackedSize(*DibHead(dib))), pictures[size_t(i)]);
    EXPECT_EQ(editor_->Slot(i).style.pattern, 0);
    EXPECT_EQ(Rect(i).right - Rect(i).left, rects[size_t(i)].right - rects[size_t(i)].left);
    EXPECT_EQ(Rect(i).bottom - Rect(i).top, rects[size_t(i)].bottom - rects[size_t(i)].top);
  }

  // Without the fault the same restyle takes.
  messages_.Clear();
  editor_->RunCommand(ID_CAL_STYLE);
  EXPECT_TRUE(messages_.texts.empty());
  for (int i = 0; i < 2; ++i) EXPECT_EQ(editor_->Slot(i).style.pattern, 4);
}

// Stored style values from outside are kept within what the calendars can
// draw; a face name longer than the record is cut, never overrun.
TEST(CalendarEditorSettings, StoredStyleIsReadWithinItsLimits) {
  testkit::SettingsGuard settings(StyleKeys());
  CSettingIO io;
  io.Write(settings::kCalFontSize, 500);
  io.Write(settings::kCalMargine, -5);
  io.Write(settings::kCalMargSpace, 1000);
  io.Write(settings::kCalFontStyle, 9);
  io.Write(settings::kCalPattern, 12);
  io.Write(settings::kCalFontName, std::wstring(100, L'A'));
  CalendarStyle s = LoadCalendarStyleSettings();
  EXPECT_EQ(s.fontSize, 120);
  EXPECT_EQ(s.margin, 0);
  EXPECT_EQ(s.margSpace, 100);
  EXPECT_EQ(s.fontStyle, 0);
  EXPECT_EQ(s.pattern, 0);
  EXPECT_EQ(std::char_traits<char16_t>::length(s.fontName), size_t(kCalendarFontNameChars - 1));
  io.Write(settings::kCalFontSize, 2);
  EXPECT_EQ(LoadCalendarStyleSettings().fontSize, 8);

  // Written and read back whole.
  s.colSunday = 0x123456;
  s.useWaku = 1;
  s.fontSize = 30;
  s.pattern = 7;
  SaveCalendarStyleSettings(s);
  const CalendarStyle back = LoadCalendarStyleSettings();
  EXPECT_EQ(back.colSunday, 0x123456u);
  EXPECT_EQ(back.useWaku, 1);
  EXPECT_EQ(back.fontSize, 30);
  EXPECT_EQ(back.pattern, 7);
  EXPECT_EQ(std::u16string(back.fontName), std::u16string(s.fontName));
}

// What a calendar window shows: the background under it, the characters
// (not the key colour), the outline; a following calendar only the
// background; nothing from beyond the screen's edge.
TEST(CalendarWindowPicture, BackgroundCharactersAndFrame) {
  uint8_t* back = DibCreate24(50, 40);
  uint8_t* cal = DibCreate24(10, 8);
  ASSERT_TRUE(back && cal);
  FillSolid(back, kBack);
  const ColorRef key = MakeRgb(1, 254, 3), ink = MakeRgb(250, 250, 250);
  FillSolid(cal, key);
  DibFrame(cal, 4, 4, 1, 1, ink);  // one character pixel at (4, 4)
  struct Case {
    RECT at;
    bool plain, framed;
    ColorRef inside, character, edge;
  } cases[] = {
      {{20, 10, 30, 18}, false, false, kBack, ink, kBack},
      {{20, 10, 30, 18}, false, true, kBack, ink, 0xFFFFFF},
      {{20, 10, 30, 18}, true, true, kBack, kBack, 0xFFFFFF},
      {{-5, 10, 5, 18}, false, false, 0, ink, 0},  // (1, 1) lies left of the screen
  };
  for (const Case& c : cases) {
    uint8_t* out = ComposeCalendarWindow(back, cal, c.at, key, c.plain, c.framed, 0xFFFFFF);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(DibPixel(out, 1, 1), c.inside);
    EXPECT_EQ(DibPixel(out, 4, 4), c.character);
    EXPECT_EQ(DibPixel(out, 0, 7), c.edge);
    DibFree(out);
  }
  DibFree(back);
  DibFree(cal);
}

// From the tray: the editor runs modally as the main window, owned by the
// frame, and hands the role back when it closes; a background that cannot
// be prepared ends it at once with the tray's failure message.
struct TraySeen {
  HWND dialog = nullptr, main = nullptr, owner = nullptr;
};
TraySeen g_traySeen;

uint8_t* NoBackground(HWND, size_t*) { return nullptr; }

TEST(CalendarEditorTray, TheTrayCommandRunsTheEditorAsTheMainWindow) {
  testkit::SettingsGuard settings(StyleKeys());
  testkit::RegistryGuard placement(testkit::SystemDataKey(), {settings::kCalendWindowData});
  MessageRecorder boxes;
  traytest::TrayLog log;
  traytest::RunningFrame running(&log);
  traytest::TestFrame* frame = running.frame;
  ASSERT_NE(frame, nullptr);
  frame->realWindows = true;
  testkit::Installed<SetCalendarBackgroundMaker> background{PlainBackground};
  g_traySeen = TraySeen{};
  UINT_PTR t = SetTimer(nullptr, 0, 100, [](HWND, UINT, UINT_PTR id, DWORD) {
    HWND dlg = FindWindowW(L"#32770", L"日历设置");
    if (!dlg) return;
    KillTimer(nullptr, id);
    g_traySeen = {dlg, ui::MainWindow(), GetWindow(dlg, GW_OWNER)};
    PostMessageW(dlg, WM_COMMAND, IDCANCEL, 0);  // leaving with no calendar open
  });
  SendMessageW(frame->hwnd(), WM_COMMAND, ID_TRAY_CALENDAR, 0);
  KillTimer(nullptr, t);
  ASSERT_NE(g_traySeen.dialog, nullptr);
  EXPECT_EQ(g_traySeen.main, g_traySeen.dialog);
  EXPECT_EQ(g_traySeen.owner, frame->hwnd());
  EXPECT_EQ(ui::MainWindow(), frame->hwnd());
  boxes.Clear();

  background.Replace(NoBackground);
  SendMessageW(frame->hwnd(), WM_COMMAND, ID_TRAY_CALENDAR, 0);
  ASSERT_FALSE(boxes.texts.empty());
  EXPECT_EQ(boxes.texts.back(), L"启动日历设置失败。");
  EXPECT_EQ(ui::MainWindow(), frame->hwnd());
}

}  // namespace

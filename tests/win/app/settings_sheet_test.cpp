// The settings sheet, opened modelessly and driven through its controls: every
// page's settings through the registry and back, the frame width's bounds,
// Cancel, the plug-in page with the test plug-ins, and the outside viewer's
// folder read as hostile input.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/main_app.h"
#include "app/settings_sheet.h"
#include "formats/jpeg_io.h"
#include "res/resource.h"
#include "settings/setting_io_win.h"
#include "tests/support/controls_inside_win.h"
#include "tests/support/bmp_builder.h"
#include "tests/support/installed.h"
#include "tests/support/message_recorder_win.h"
#include "tests/support/pump_win.h"
#include "tests/support/registry_win.h"
#include "tests/support/window_win.h"
#include "ui/app.h"
#include "ui/common_dialogs.h"
#include "ui/folder_dialog.h"
#include "ui/message_box.h"

namespace {

namespace fs = std::filesystem;
using testkit::Pump;

// Positions of the pages in settings mode, as Show takes them and CurrentPage returns them.
// Version mode has a single page at index 0, so kVersion does not apply there.
constexpr int kBasic = 0, kFolders = 1, kPlugins = 2, kVersion = 3;
constexpr const wchar_t* kNotInstalled = L"Susie 没有正确安装，\n无法搜索插件。";

// The path is built from the folder of the running test program, so the working directory does not
// matter: "tar" gives plugins/spi/tar.spi beside the executable. Whether the file exists is not
// checked here; a missing one shows up when PluginFolder copies it.
fs::path BuiltPlugin(const char* name) {
  wchar_t buf[MAX_PATH * 2] = {};
  GetModuleFileNameW(nullptr, buf, MAX_PATH * 2);
  return fs::path(buf).parent_path() / "plugins" / "spi" / (std::string(name) + ".spi");
}

// Every key the sheet reads or writes.
std::vector<std::wstring> SheetKeys() {
  // The order is fixed from call to call. CancelChangesNothing depends on that: it calls this
  // twice and pairs the values before and after by index.
  std::vector<std::wstring> keys;
  for (const IntSetting& s :
       {settings::kSplashMode, settings::kAlbumPrevHokan, settings::kDirectPrevHokan, settings::kDtPaneModeEx,
        settings::kDtPaneModeAt, settings::kDtPaneModeWp, settings::kDoubleClickModeL, settings::kGraphHokanFlg,
        settings::kKabeHokanFlg, settings::kBackXYMushi, settings::kMouseSizeMode, settings::kMouseSizeXyMode,
        settings::kWakuColor, settings::kWakuSize, settings::kDirListSamColor, settings::kDirListSamSize,
        settings::kDirListReportMode, settings::kArchiveOpenMode, settings::kDirListNewWindow,
        settings::kDirListSeparateMode, settings::kAlbumRotate, settings::kAlbumRotateShuffle})
    keys.push_back(s.key);
  // The plug-in folder is a text setting, so it cannot stand in the braced list above, whose
  // elements must share one type.
  keys.push_back(settings::kSpiFold.key);
  return keys;
}

// The check boxes of the basic page, in the order of BasicValues::checks.
struct CheckKey {
  int id;
  IntSetting setting;
};
// The tests walk this table and BasicValues::checks together with a literal bound of 11. A new row
// needs a further entry in that array, in each case of the test and in those loop bounds.
const CheckKey kBasicChecks[] = {
    {IDC_BASIC_SPLASH, settings::kSplashMode},
    {IDC_BASIC_ALBUM_PREV_HOKAN, settings::kAlbumPrevHokan},
    {IDC_BASIC_DIRECT_PREV_HOKAN, settings::kDirectPrevHokan},
    {IDC_BASIC_DT_PANE_EX, settings::kDtPaneModeEx},
    {IDC_BASIC_DT_PANE_AT, settings::kDtPaneModeAt},
    {IDC_BASIC_DT_PANE_WP, settings::kDtPaneModeWp},
    {IDC_BASIC_GRAPH_HOKAN, settings::kGraphHokanFlg},
    {IDC_BASIC_KABE_HOKAN, settings::kKabeHokanFlg},
    {IDC_BASIC_BACK_XY_MUSHI, settings::kBackXYMushi},
    {IDC_BASIC_MOUSE_SIZE, settings::kMouseSizeMode},
    {IDC_BASIC_MOUSE_SIZE_XY, settings::kMouseSizeXyMode},
};
// The position of a button here is the number stored under kDoubleClickModeL: 0 for the new album
// up to 3 for the calendar.
const int kDoubleClickRadios[] = {IDC_BASIC_DBL_NEW_ALBUM, IDC_BASIC_DBL_OPEN_ALBUM, IDC_BASIC_DBL_WALLPAPER,
                                  IDC_BASIC_DBL_CALENDAR};

// Drives a modeless sheet by messages sent within one thread, so an action is finished when its
// helper returns and the registry can be read on the next line. The hooks keep system dialogs from
// waiting for a user, and the guards put the registry back after each test.
class SettingsSheetTest : public ::testing::Test {
 protected:
  // The folder carries the test's name, for instance ps-sheet-CancelChangesNothing, so two tests
  // do not share one. Remains of an aborted run are removed first; with the error code given, a
  // failure to remove does not throw.
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           (std::string("ps-sheet-") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::error_code ec;
    fs::remove_all(dir_, ec);
    fs::create_directories(dir_ / "spi");
    fs::create_directories(dir_ / "empty");
  }
  void TearDown() override {
    // The sheet goes first, while its folder, the hooks and the registry guards still stand. The
    // guards are declared after the sheet and would otherwise be destroyed before it.
    sheet.reset();
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  // Opening again replaces the sheet of the previous round. References to the old sheet's pages
  // end there, which is why tests that open twice fetch the page a second time.
  CMyPropertySheet& Open(int mode = CMyPropertySheet::kSettingsMode) {
    sheet = std::make_unique<CMyPropertySheet>(nullptr, mode);
    EXPECT_TRUE(sheet->Create());
    return *sheet;
  }
  // Asks the sheet to show page `index`; the shown page may refuse to go.
  void Show(int index) {
    // A page gets its window when it is first shown, so a test has to show a page before it
    // touches that page's controls. Nothing is returned on a refusal; the tests ask CurrentPage to
    // find out.
    PropSheet_SetCurSel(sheet->hwnd(), nullptr, index);
    Pump(0);
  }
  // Goes from the window of the shown page to its index, so it reports where the sheet really is
  // and not which page was last asked for.
  int CurrentPage() const {
    return int(PropSheet_HwndToIndex(sheet->hwnd(), PropSheet_GetCurrentPageHwnd(sheet->hwnd())));
  }
  // Sends the command of the OK button. The sheet object stays alive after its window has closed,
  // so Closed and Result can still be asked.
  void PressOK() { SendMessageW(sheet->hwnd(), WM_COMMAND, IDOK, 0); }
  void PressCancel() { SendMessageW(sheet->hwnd(), WM_COMMAND, IDCANCEL, 0); }
  // BM_CLICK takes the button through its own click handling: an automatic check box toggles and
  // the page is notified. Setting the check state directly would skip the notification, and with
  // it the enabling and disabling of other controls.
  static void Click(const ui::PropertyPage& page, int id) { SendMessageW(page.Item(id), BM_CLICK, 0, 0); }
  static bool Checked(const ui::PropertyPage& page, int id) { return page.IsChecked(id); }
  static bool Enabled(const ui::PropertyPage& page, int id) { return IsWindowEnabled(page.Item(id)) != FALSE; }

  // A plug-in folder with the image and the archive test plug-ins, and a
  // file that is none.
  std::wstring PluginFolder() {
    for (const char* name : {"psimg", "tar"}) {
      fs::path to = dir_ / "spi" / BuiltPlugin(name).filename();
      EXPECT_TRUE(CopyFileW(BuiltPlugin(name).c_str(), to.c_str(), FALSE)) << name;
    }
    // The text file must not turn up in the plug-in list: the folder holds three files, and the
    // tests count two rows.
    WriteFileBytes((dir_ / "spi" / "notes.txt").u8string(), {'h', 'i'});
    return (dir_ / "spi").wstring();
  }
  std::wstring EmptyFolder() const { return (dir_ / "empty").wstring(); }

  static std::wstring ListText(HWND list, int row, int column) {
    // Cleared beforehand, so a row that does not exist reads as an empty string. Text beyond 299
    // characters is cut.
    wchar_t text[300] = {};
    ListView_GetItemText(list, row, column, text, 300);
    return text;
  }

  CSettingIO io;
  // No dialog of the system opens: boxes are recorded, choices cancelled
  // unless a test answers them.
  MessageRecorder recorder_;
  std::vector<ui::MessageBoxCall>& boxes = recorder_.calls;
  testkit::Installed<ui::SetColourHook> colour_{[](ui::ColourRequest&) { return false; }};
  testkit::Installed<ui::SetFolderChoiceHook> folder_{[](const ui::FolderChoiceCall&, std::wstring*) { return false; }};
  std::unique_ptr<CMyPropertySheet> sheet;
  fs::path dir_;
  // Declared after the guards it must outlive: the viewer's key and every key
  // of the sheet are put back as they were.
  testkit::RegistryGuard takechin_{L"Software\\Takechin", {}};
  testkit::RegistryGuard susie_{kSusieViewerKey, {L"Path"}};
  testkit::SettingsGuard settings_{SheetKeys()};
};

TEST_F(SettingsSheetTest, FourPagesWithTheirTabsStartingOnTheFirst) {
  testkit::RegisterPlainClass(L"PsTestSheetOwner");
  HWND before = CreateWindowExW(0, L"PsTestSheetOwner", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                GetModuleHandleW(nullptr), nullptr);
  // The main window is state of the whole process, so the present one is kept and put back at the
  // end for the tests that follow.
  HWND savedMain = ui::MainWindow();
  ui::SetMainWindow(before);
  // Built by hand because Open passes no parent. This one is given a window, which shows that the
  // sheet stays without an owner even then.
  sheet = std::make_unique<CMyPropertySheet>(before, CMyPropertySheet::kSettingsMode);
  ASSERT_TRUE(sheet->Create());
  HWND h = sheet->hwnd();

  wchar_t caption[64] = {};
  GetWindowTextW(h, caption, 64);
  EXPECT_EQ(std::wstring(caption), L"Parlourscape [环境设置]");
  EXPECT_EQ(GetWindow(h, GW_OWNER), nullptr) << "the sheet has no parent";
  EXPECT_EQ(reinterpret_cast<HICON>(SendMessageW(h, WM_GETICON, ICON_BIG, 0)),
            LoadIconW(ui::Instance(), MAKEINTRESOURCEW(IDR_MAINFRAME)));
  HWND tabs = PropSheet_GetTabControl(h);
  ASSERT_EQ(TabCtrl_GetItemCount(tabs), 4);
  const wchar_t* texts[] = {L"基本设置", L"目录设置", L"Susie32 插件设置", L"Parlourscape 3.5"};
  for (int i = 0; i < 4; ++i) {
    // A fresh buffer for each tab: a failed read then compares as empty and not as the text of the
    // tab before.
    wchar_t text[64] = {};
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    item.pszText = text;
    item.cchTextMax = 64;
    TabCtrl_GetItem(tabs, i, &item);
    EXPECT_EQ(std::wstring(text), texts[i]) << i;
  }
  EXPECT_EQ(CurrentPage(), kBasic);
  // OK and Cancel only.
  EXPECT_TRUE(IsWindowVisible(GetDlgItem(h, IDOK)));
  EXPECT_TRUE(IsWindowVisible(GetDlgItem(h, IDCANCEL)));
  // Either button may be absent or merely hidden; both count as not offered.
  HWND apply = GetDlgItem(h, 0x3021), help = GetDlgItem(h, IDHELP);
  EXPECT_FALSE(apply && IsWindowVisible(apply));
  EXPECT_FALSE(help && IsWindowVisible(help));

  EXPECT_EQ(ui::MainWindow(), h) << "the main window while it runs";
  // The main window is handed back when the object is destroyed, so this has to come before the
  // check below and before that window itself is destroyed.
  sheet.reset();
  EXPECT_EQ(ui::MainWindow(), before) << "handed back when it goes";
  // Put back before the window is destroyed, so that the program's main window does not name a
  // dead handle.
  ui::SetMainWindow(savedMain);
  DestroyWindow(before);
}

// Laid out at the session's DPI, the sheet and each of its pages show every
// control whole.
TEST_F(SettingsSheetTest, EveryPageShowsItsControlsWholeAtThisDpi) {
  Open();
  // A page is measured while it is the shown one, as its window does not exist before its first
  // showing. The frame with its buttons and tabs is measured once, after the pages.
  for (int i = 0; i < 4; ++i) {
    Show(i);
    HWND page = PropSheet_GetCurrentPageHwnd(sheet->hwnd());
    ASSERT_NE(page, nullptr) << i;
    for (const std::string& o : testui::ControlsOutside(page, true)) ADD_FAILURE() << "page " << i << ": " << o;
  }
  for (const std::string& o : testui::ControlsOutside(sheet->hwnd(), true)) ADD_FAILURE() << "sheet: " << o;
}

// In version mode the one page is shown, although the mode's index is 2.
TEST_F(SettingsSheetTest, VersionModeShowsTheVersionPageAlone) {
  Open(CMyPropertySheet::kVersionMode);
  EXPECT_EQ(sheet->PageCount(), 1);
  EXPECT_EQ(sheet->FirstPage(), 0);
  EXPECT_EQ(TabCtrl_GetItemCount(PropSheet_GetTabControl(sheet->hwnd())), 1);
  HWND page = PropSheet_GetCurrentPageHwnd(sheet->hwnd());
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page, sheet->VersionPage().hwnd());
  EXPECT_EQ(sheet->VersionPage().ItemText(IDC_VERSION_NAME), L"Parlourscape 3.5");
  // The wording is left open; it just must not be empty.
  EXPECT_FALSE(sheet->VersionPage().ItemText(IDC_VERSION_MAKER).empty());
  EXPECT_FALSE(IsWindowVisible(sheet->VersionPage().Item(IDC_VERSION_HOMEPAGE)));
  // The basic page exists as an object in this mode too, but it is not part of the sheet and so
  // was never set up.
  EXPECT_FALSE(sheet->BasicPage().Initialised());
  PressOK();
  EXPECT_TRUE(sheet->Closed());
  EXPECT_EQ(sheet->Result(), IDOK);
}

// Values a user would not get from the defaults, and the defaults.
struct BasicValues {
  // Entry i is the state of the box kBasicChecks[i], 0 or 1.
  int checks[11];
  // An index into kDoubleClickRadios, which is also the stored number.
  int doubleClick;
  COLORREF colour;
  int width;
};

// The photo-orientation and Windows-decoder switches: read, written on OK,
// and the JPEG reader's switch follows at once.
TEST_F(SettingsSheetTest, OrientationAndWindowsDecoderSwitches) {
  // These two keys are not in SheetKeys, so the fixture does not restore them and the test needs
  // its own guard.
  testkit::SettingsGuard guard({settings::kExifRotate.key, settings::kUseWic.key});
  testkit::Installed<SetJpegAutoOrient> orient{JpegAutoOrient()};  // the sheet switches it
  // Both starting states are tried, and one click must reverse them. With 0 stored the boxes open
  // clear, the click ticks them, OK stores 1 and the JPEG reader turns to orienting.
  for (int on : {0, 1}) {
    io.Write(settings::kExifRotate, on);
    io.Write(settings::kUseWic, on);
    Open();
    CMyPropertyPage1& page = sheet->BasicPage();
    EXPECT_EQ(Checked(page, IDC_BASIC_EXIF_ROTATE), on == 1);
    EXPECT_EQ(Checked(page, IDC_BASIC_USE_WIC), on == 1);
    Click(page, IDC_BASIC_EXIF_ROTATE);
    Click(page, IDC_BASIC_USE_WIC);
    PressOK();
    ASSERT_TRUE(sheet->Closed());
    EXPECT_EQ(io.Get(settings::kExifRotate), 1 - on);
    EXPECT_EQ(io.Get(settings::kUseWic), 1 - on);
    // The reader's switch is compared with the new value, not the old one: on == 0 means that the
    // click has just turned the setting on.
    EXPECT_EQ(JpegAutoOrient(), on == 0);
  }
}

// The calendar wallpaper's monthly redraw: on by default, read and written
// on OK like the other switches.
TEST_F(SettingsSheetTest, CalendarAutoRefreshSwitch) {
  testkit::SettingsGuard guard({settings::kCalAutoRefresh.key});
  // With the value gone, the read below returns the built-in default and not what an earlier run
  // or the user has stored.
  testkit::DeleteValue(testkit::DefaultDataKey(), settings::kCalAutoRefresh.key);
  EXPECT_EQ(io.Get(settings::kCalAutoRefresh), 1);
  for (int on : {1, 0}) {
    io.Write(settings::kCalAutoRefresh, on);
    Open();
    CMyPropertyPage1& page = sheet->BasicPage();
    EXPECT_EQ(Checked(page, IDC_BASIC_CAL_AUTO_REFRESH), on == 1);
    EXPECT_EQ(page.ItemText(IDC_BASIC_CAL_AUTO_REFRESH), L"日历墙纸随月份更新");
    Click(page, IDC_BASIC_CAL_AUTO_REFRESH);
    PressOK();
    ASSERT_TRUE(sheet->Closed());
    EXPECT_EQ(io.Get(settings::kCalAutoRefresh), 1 - on);
  }
}

// Albums taking turns: the drop-down list of AlbumRotate and the shuffle
// switch, read and written on OK; a stored value outside the four choices
// shows as off and is written back as off.
TEST_F(SettingsSheetTest, AlbumRotationChoiceAndShuffle) {
  testkit::SettingsGuard guard({settings::kAlbumRotate.key, settings::kAlbumRotateShuffle.key});
  // A row is the number put in the registry, the entry that must then be selected, the entry
  // picked in a second opening, and the shuffle state at the start. For {7, 0, 2, 0} the list
  // shows entry 0, a plain OK turns 7 into 0, and the second round stores 2 and shuffle 1.
  const struct {
    int stored, shown, chosen, shuffle;
  } cases[] = {{0, 0, 1, 0}, {1, 1, 2, 1}, {2, 2, 3, 0}, {3, 3, 0, 1}, {7, 0, 2, 0}, {-1, 0, 0, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    io.Write(settings::kAlbumRotate, c.stored);
    io.Write(settings::kAlbumRotateShuffle, c.shuffle);
    Open();
    CMyPropertyPage1& page = sheet->BasicPage();
    HWND combo = page.Item(IDC_BASIC_ALBUM_ROTATE);
    ASSERT_EQ(SendMessageW(combo, CB_GETCOUNT, 0, 0), 4);
    wchar_t text[32] = {};
    // Reads the last of the four entries, so a changed order or a missing entry is noticed along
    // with the count above.
    SendMessageW(combo, CB_GETLBTEXT, 3, reinterpret_cast<LPARAM>(text));
    EXPECT_EQ(std::wstring(text), L"每次启动时");
    EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), c.shown);
    EXPECT_EQ(Checked(page, IDC_BASIC_ALBUM_ROTATE_SHUFFLE), c.shuffle == 1);
    EXPECT_EQ(page.ItemText(IDC_BASIC_ALBUM_ROTATE_SHUFFLE), L"随机顺序");
    // Nothing was touched, yet a stored 7 or -1 becomes 0 here. The radio groups behave
    // differently: they keep a number they cannot show, as StoredValuesOutsideTheChoices checks.
    PressOK();
    ASSERT_TRUE(sheet->Closed());
    EXPECT_EQ(io.Get(settings::kAlbumRotate), c.shown) << "unchanged, written back as shown";

    Open();
    CMyPropertyPage1& again = sheet->BasicPage();
    // CB_SETCURSEL sends the page no selection notification. The choice therefore reaches the
    // registry only if the page reads the list itself when OK is pressed.
    SendMessageW(again.Item(IDC_BASIC_ALBUM_ROTATE), CB_SETCURSEL, WPARAM(c.chosen), 0);
    Click(again, IDC_BASIC_ALBUM_ROTATE_SHUFFLE);
    PressOK();
    ASSERT_TRUE(sheet->Closed());
    EXPECT_EQ(io.Get(settings::kAlbumRotate), c.chosen);
    EXPECT_EQ(io.Get(settings::kAlbumRotateShuffle), 1 - c.shuffle);
  }
}

TEST_F(SettingsSheetTest, BasicPageReadsAndWritesEverySetting) {
  // The first two rows are opposites, so each box is seen both ticked and clear. The third
  // alternates, so two neighbours swapped by mistake would show. The widths include both ends of
  // the range, 0 and 30.
  const BasicValues cases[] = {
      {{0, 0, 0, 1, 1, 1, 0, 0, 0, 0, 0}, 3, RGB(10, 20, 30), 17},
      {{1, 1, 1, 0, 0, 0, 1, 1, 1, 1, 1}, 0, RGB(255, 255, 255), 0},
      {{1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1}, 1, RGB(0, 0, 0), 30},
  };
  for (const BasicValues& v : cases) {
    // Written before the sheet opens, because the page takes its values from the registry when it
    // starts.
    for (int i = 0; i < 11; ++i) io.Write(kBasicChecks[i].setting, v.checks[i]);
    io.Write(settings::kDoubleClickModeL, v.doubleClick);
    io.Write(settings::kWakuColor, int(v.colour));
    io.Write(settings::kWakuSize, v.width);

    Open();
    CMyPropertyPage1& page = sheet->BasicPage();
    for (int i = 0; i < 11; ++i) EXPECT_EQ(Checked(page, kBasicChecks[i].id), v.checks[i] == 1) << i;
    for (int r = 0; r < 4; ++r) EXPECT_EQ(Checked(page, kDoubleClickRadios[r]), r == v.doubleClick) << r;
    EXPECT_EQ(page.FrameColour(), v.colour);
    EXPECT_EQ(page.ItemText(IDC_BASIC_WAKU_SIZE), std::to_wstring(v.width));
    // Unchanged, the values come back as they were.
    PressOK();
    ASSERT_TRUE(sheet->Closed());
    for (int i = 0; i < 11; ++i) EXPECT_EQ(io.Get(kBasicChecks[i].setting), v.checks[i]) << i;
    EXPECT_EQ(io.Get(settings::kDoubleClickModeL), v.doubleClick);
    EXPECT_EQ(COLORREF(io.Get(settings::kWakuColor)), v.colour);
    EXPECT_EQ(io.Get(settings::kWakuSize), v.width);

    // Every control changed: every key follows.
    Open();
    CMyPropertyPage1& again = sheet->BasicPage();
    for (const CheckKey& c : kBasicChecks) Click(again, c.id);
    // Two places further round the four buttons, so it is never the stored one: 3 becomes 1, 0
    // becomes 2 and 1 becomes 3.
    int otherMode = (v.doubleClick + 2) % 4;
    Click(again, kDoubleClickRadios[otherMode]);
    COLORREF offered = 0;
    // The hook plays the colour chooser: it receives the starting colour in the request, leaves
    // the chosen one in the same place and returns true for an accepted choice.
    colour_.Replace([&](ui::ColourRequest& request) {
      offered = request.colour;
      request.colour = RGB(1, 2, 3);
      return true;
    });
    Click(again, IDC_BASIC_WAKU_COLOR);
    EXPECT_EQ(offered, v.colour) << "the chooser starts at the current colour";
    EXPECT_EQ(again.FrameColour(), RGB(1, 2, 3));
    // Mirroring the width within 0 to 30 gives a valid and different number in these cases: 17
    // becomes 13, 0 becomes 30 and 30 becomes 0.
    SetWindowTextW(again.Item(IDC_BASIC_WAKU_SIZE), std::to_wstring(30 - v.width).c_str());
    PressOK();
    ASSERT_TRUE(sheet->Closed());
    for (int i = 0; i < 11; ++i) EXPECT_EQ(io.Get(kBasicChecks[i].setting), v.checks[i] == 1 ? 0 : 1) << i;
    EXPECT_EQ(io.Get(settings::kDoubleClickModeL), otherMode);
    EXPECT_EQ(COLORREF(io.Get(settings::kWakuColor)), RGB(1, 2, 3));
    EXPECT_EQ(io.Get(settings::kWakuSize), 30 - v.width);
    // Back to a cancelled chooser. The hook above refers to locals of this pass of the loop, so it
    // must not stay installed once they are gone.
    colour_.Replace([](ui::ColourRequest&) { return false; });
  }
}

// The fixture's hook declines the choice, as a user pressing Cancel in the chooser would. OK on
// the sheet still writes the colour, so this shows that the page's own copy was left alone.
TEST_F(SettingsSheetTest, ColourChooserCancelledKeepsTheColour) {
  io.Write(settings::kWakuColor, int(RGB(40, 50, 60)));
  Open();
  Click(sheet->BasicPage(), IDC_BASIC_WAKU_COLOR);
  PressOK();
  EXPECT_EQ(COLORREF(io.Get(settings::kWakuColor)), RGB(40, 50, 60));
}

TEST_F(SettingsSheetTest, SwatchFillsItsRectangleShrunkByOnePixel) {
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  // Made from the screen's context, not from the memory one: a new memory context holds a
  // monochrome bitmap, and one compatible with that would lose the colours the test reads back.
  HBITMAP bmp = CreateCompatibleBitmap(screen, 10, 8);
  ReleaseDC(nullptr, screen);
  HGDIOBJ old = SelectObject(dc, bmp);
  RECT all{0, 0, 10, 8};
  // A known black ground, so pixels that PaintSwatch leaves alone can be told from those it fills.
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  // The rectangle 0,0 to 10,8 shrinks to 1,1 to 9,7. As the right and bottom edges are exclusive,
  // the filled pixels run from (1,1) to (8,6), while (0,0) and (9,7) stay black.
  PaintSwatch(dc, all, RGB(200, 100, 50));
  EXPECT_EQ(GetPixel(dc, 0, 0), RGB(0, 0, 0));
  EXPECT_EQ(GetPixel(dc, 9, 7), RGB(0, 0, 0));
  EXPECT_EQ(GetPixel(dc, 1, 1), RGB(200, 100, 50));
  EXPECT_EQ(GetPixel(dc, 8, 6), RGB(200, 100, 50));
  // A bitmap cannot be deleted while it is selected into a context, so the old one goes back
  // first.
  SelectObject(dc, old);
  DeleteObject(bmp);
  DeleteDC(dc);
}

// The frame width is 0 to 30: one beyond either end, or no number, keeps the
// page and says why; OK is refused as well.
TEST_F(SettingsSheetTest, FrameWidthOutsideItsRangeKeepsThePage) {
  struct Case {
    const wchar_t* text;
    bool accepted;
    // The stored number counts for accepted texts alone; after a refusal the registry must still
    // hold the 4 written below.
    int stored;
  } cases[] = {
      {L"-1", false, 0}, {L"0", true, 0},   {L"30", true, 30}, {L"31", false, 0},
      {L"abc", false, 0}, {L"", false, 0}, {L"12x", false, 0}, {L"99999999999", false, 0},
  };
  for (const Case& c : cases) {
    // A valid width that differs from both accepted results, 0 and 30, so a missing write and a
    // wrong write can both be seen.
    io.Write(settings::kWakuSize, 4);
    Open();
    // Neither variable starts at an expected bound, so a control that does not answer fails the
    // two checks.
    int lo = -1, hi = -1;
    SendMessageW(sheet->BasicPage().Item(IDC_BASIC_WAKU_SPIN), UDM_GETRANGE32, WPARAM(&lo), LPARAM(&hi));
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 30);
    // The spin control's range does not restrict text put into the edit, so it is the page that
    // has to check it.
    SetWindowTextW(sheet->BasicPage().Item(IDC_BASIC_WAKU_SIZE), c.text);
    // Emptied here so that the counts below cover the attempts to leave: one box after the page
    // change is refused, a second after OK is refused.
    boxes.clear();
    Show(kFolders);
    if (c.accepted) {
      EXPECT_EQ(CurrentPage(), kFolders) << c.text;
      EXPECT_TRUE(boxes.empty()) << c.text;
      // OK is pressed on the folders page, and the width of the basic page must be stored all the
      // same: a page that has been set up is written even when it is not in front.
      PressOK();
      EXPECT_TRUE(sheet->Closed()) << c.text;
      EXPECT_EQ(io.Get(settings::kWakuSize), c.stored) << c.text;
      continue;
    }
    EXPECT_EQ(CurrentPage(), kBasic) << c.text;
    ASSERT_EQ(boxes.size(), 1u) << c.text;
    EXPECT_EQ(boxes[0].text, L"请输入一个介于 0 和 30 之间的整数。");
    EXPECT_TRUE(boxes[0].type & MB_ICONWARNING);
    PressOK();
    EXPECT_FALSE(sheet->Closed()) << c.text;
    EXPECT_EQ(boxes.size(), 2u) << c.text;
    EXPECT_EQ(io.Get(settings::kWakuSize), 4) << c.text;
    // A refused sheet is still open, so it is ended here before the next case opens its own.
    PressCancel();
  }
}

TEST_F(SettingsSheetTest, FoldersPageReadsAndWritesEverySetting) {
  struct Case {
    int colours, size, report, archive, newWindow, separate;
    // The slider has five steps of 16 pixels from 32 to 96, and a stored size between two steps
    // goes down. So 70 shows at step 2 and is written back as 64, 200 is held at step 4 as 96, and
    // 10 at step 0 as 32.
    int slider, sizeWritten;
  } cases[] = {
      {0, 80, 0, 0, 0, 1, 3, 80},  {3, 70, 0, 1, 0, 0, 2, 64}, {2, 96, 1, 1, 1, 0, 4, 96},
      {1, 32, 0, 0, 0, 0, 0, 32},  {1, 200, 0, 0, 0, 0, 4, 96}, {1, 10, 1, 0, 0, 1, 0, 32},
  };
  const int colourRadios[] = {IDC_FOLDERS_COLOR4, IDC_FOLDERS_COLOR8, IDC_FOLDERS_COLOR16, IDC_FOLDERS_COLOR24};
  for (const Case& c : cases) {
    io.Write(settings::kDirListSamColor, c.colours);
    io.Write(settings::kDirListSamSize, c.size);
    io.Write(settings::kDirListReportMode, c.report);
    io.Write(settings::kArchiveOpenMode, c.archive);
    io.Write(settings::kDirListNewWindow, c.newWindow);
    // No row sets both window choices, because the page does not allow the two together; what
    // happens when both are stored is tested in StoredValuesOutsideTheChoices.
    io.Write(settings::kDirListSeparateMode, c.separate);
    Open();
    // Needed before OK as well as for the checks: a page that was not shown writes nothing.
    Show(kFolders);
    CMyPropertyPage4& page = sheet->FoldersPage();
    ASSERT_TRUE(page.Initialised());
    for (int r = 0; r < 4; ++r) EXPECT_EQ(Checked(page, colourRadios[r]), r == c.colours) << c.size;
    EXPECT_EQ(SendMessageW(page.Item(IDC_FOLDERS_SIZE), TBM_GETPOS, 0, 0), c.slider) << c.size;
    EXPECT_EQ(SendMessageW(page.Item(IDC_FOLDERS_SIZE), TBM_GETRANGEMIN, 0, 0), 0);
    EXPECT_EQ(SendMessageW(page.Item(IDC_FOLDERS_SIZE), TBM_GETRANGEMAX, 0, 0), 4);
    EXPECT_EQ(Checked(page, IDC_FOLDERS_LIST), c.report == 1);
    EXPECT_EQ(Checked(page, IDC_FOLDERS_ARCHIVE_MEMORY), c.archive == 1);
    EXPECT_EQ(Checked(page, IDC_FOLDERS_NEW_WINDOW), c.newWindow == 1);
    EXPECT_EQ(Checked(page, IDC_FOLDERS_SEPARATE), c.separate == 1);
    EXPECT_EQ(Enabled(page, IDC_FOLDERS_SIZE), c.report == 0) << "list mode disables the thumbnail controls";
    PressOK();
    ASSERT_TRUE(sheet->Closed());
    EXPECT_EQ(io.Get(settings::kDirListSamColor), c.colours);
    EXPECT_EQ(io.Get(settings::kDirListSamSize), c.sizeWritten) << c.size;
    EXPECT_EQ(io.Get(settings::kDirListReportMode), c.report);
    EXPECT_EQ(io.Get(settings::kArchiveOpenMode), c.archive);
    EXPECT_EQ(io.Get(settings::kDirListNewWindow), c.newWindow);
    EXPECT_EQ(io.Get(settings::kDirListSeparateMode), c.separate);
  }

  // Every control changed.
  io.Write(settings::kDirListSamSize, 80);
  Open();
  Show(kFolders);
  CMyPropertyPage4& page = sheet->FoldersPage();
  Click(page, IDC_FOLDERS_COLOR8);
  // TBM_SETPOS moves the thumb without notifying the page, so the 32 expected below also shows
  // that the position is read when OK is pressed.
  SendMessageW(page.Item(IDC_FOLDERS_SIZE), TBM_SETPOS, TRUE, 0);  // to the top: 32
  Click(page, IDC_FOLDERS_LIST);
  Click(page, IDC_FOLDERS_ARCHIVE_FILE);
  Click(page, IDC_FOLDERS_SEPARATE);  // checked before: now unchecked, the other enabled
  Click(page, IDC_FOLDERS_NEW_WINDOW);
  PressOK();
  EXPECT_EQ(io.Get(settings::kDirListSamColor), 1);
  EXPECT_EQ(io.Get(settings::kDirListSamSize), 32);
  EXPECT_EQ(io.Get(settings::kDirListReportMode), 1);
  EXPECT_EQ(io.Get(settings::kArchiveOpenMode), 0);
  EXPECT_EQ(io.Get(settings::kDirListSeparateMode), 0);
  EXPECT_EQ(io.Get(settings::kDirListNewWindow), 1);
}

TEST_F(SettingsSheetTest, FolderWindowChoicesExcludeEachOther) {
  io.Write(settings::kDirListNewWindow, 1);
  io.Write(settings::kDirListSeparateMode, 0);
  io.Write(settings::kDirListReportMode, 0);
  Open();
  Show(kFolders);
  CMyPropertyPage4& page = sheet->FoldersPage();
  EXPECT_TRUE(Checked(page, IDC_FOLDERS_NEW_WINDOW));
  EXPECT_FALSE(Enabled(page, IDC_FOLDERS_SEPARATE));

  Click(page, IDC_FOLDERS_NEW_WINDOW);  // unchecked: the other comes back
  EXPECT_TRUE(Enabled(page, IDC_FOLDERS_SEPARATE));
  // Ticks the box and clears it again, so that the click on the other one starts with both enabled
  // and neither ticked.
  Click(page, IDC_FOLDERS_NEW_WINDOW);
  Click(page, IDC_FOLDERS_NEW_WINDOW);
  Click(page, IDC_FOLDERS_SEPARATE);  // checked: clears and disables the first
  EXPECT_TRUE(Checked(page, IDC_FOLDERS_SEPARATE));
  EXPECT_FALSE(Checked(page, IDC_FOLDERS_NEW_WINDOW));
  EXPECT_FALSE(Enabled(page, IDC_FOLDERS_NEW_WINDOW));
  Click(page, IDC_FOLDERS_SEPARATE);  // unchecked: enabled again, still unchecked
  EXPECT_TRUE(Enabled(page, IDC_FOLDERS_NEW_WINDOW));
  EXPECT_FALSE(Checked(page, IDC_FOLDERS_NEW_WINDOW));

  // The colour buttons, the size slider and the controls known by number alone must all follow the
  // switch between list and thumbnails. One left out of that switch fails with its id in the
  // message.
  const int thumbControls[] = {IDC_FOLDERS_COLOR4, IDC_FOLDERS_COLOR8, IDC_FOLDERS_COLOR16, IDC_FOLDERS_COLOR24,
                               IDC_FOLDERS_SIZE,   1142,               1143,                1144,
                               1145,               1146,               1147,                1148};
  Click(page, IDC_FOLDERS_LIST);
  for (int id : thumbControls) EXPECT_FALSE(Enabled(page, id)) << id;
  Click(page, IDC_FOLDERS_THUMBS);
  for (int id : thumbControls) EXPECT_TRUE(Enabled(page, id)) << id;
}

// Values this sheet never writes: a radio group checks no button and keeps
// the value; both window choices stored as 1 leave the second one usable.
TEST_F(SettingsSheetTest, StoredValuesOutsideTheChoices) {
  io.Write(settings::kDoubleClickModeL, 7);
  io.Write(settings::kDirListSamColor, -2);
  io.Write(settings::kDirListReportMode, 5);
  io.Write(settings::kArchiveOpenMode, 9);
  io.Write(settings::kDirListNewWindow, 1);
  io.Write(settings::kDirListSeparateMode, 1);
  Open();
  // Both pages must have been set up for this test to mean anything: on a page that was never
  // shown the odd numbers would survive simply because nothing is written.
  Show(kFolders);
  for (int id : kDoubleClickRadios) EXPECT_FALSE(Checked(sheet->BasicPage(), id)) << id;
  CMyPropertyPage4& page = sheet->FoldersPage();
  EXPECT_TRUE(Checked(page, IDC_FOLDERS_SEPARATE));
  EXPECT_TRUE(Enabled(page, IDC_FOLDERS_SEPARATE));
  EXPECT_FALSE(Checked(page, IDC_FOLDERS_NEW_WINDOW));
  EXPECT_FALSE(Enabled(page, IDC_FOLDERS_NEW_WINDOW));
  PressOK();
  ASSERT_TRUE(sheet->Closed());
  EXPECT_EQ(io.Get(settings::kDoubleClickModeL), 7);
  EXPECT_EQ(io.Get(settings::kDirListSamColor), -2);
  EXPECT_EQ(io.Get(settings::kDirListReportMode), 5);
  EXPECT_EQ(io.Get(settings::kArchiveOpenMode), 9);
  // When both are stored as 1, Separate wins; OK settles the conflict by writing the other one as
  // 0.
  EXPECT_EQ(io.Get(settings::kDirListNewWindow), 0);
  EXPECT_EQ(io.Get(settings::kDirListSeparateMode), 1);
}

// A 32-bit plug-in in the plug-in folder of the 64-bit program: listed as
// not loadable, after the loadable ones, with the line that names the
// program that loads it.
TEST_F(SettingsSheetTest, PluginPageNamesPluginsOfTheOtherWidth) {
  std::wstring folder = PluginFolder();
  // Two steps up from plugins/spi/psimg.spi is plugins, which also holds the spi32 folder with the
  // 32-bit build.
  const fs::path built32 = BuiltPlugin("psimg").parent_path().parent_path() / "spi32" / "psimg32.spi";
  ASSERT_TRUE(CopyFileW(built32.c_str(), (fs::path(folder) / "psimg32.spi").c_str(), FALSE)) << GetLastError();
  io.Write(settings::kSpiFold, folder);
  Open();
  Show(kPlugins);
  CMyPropertyPage2& page = sheet->PluginsPage();
  HWND list = page.Item(IDC_PLUGINS_LIST);
  // Two loadable plug-ins and the foreign one; the text file is still left out. The foreign row
  // comes last, at index 2.
  ASSERT_EQ(ListView_GetItemCount(list), 3);
  EXPECT_EQ(ListText(list, 2, 1), L"psimg32.spi");
  EXPECT_EQ(ListText(list, 2, 3), L"32 位插件：本程序(64 位版)不能加载");
  LVITEMW item{};
  item.mask = LVIF_IMAGE;
  item.iItem = 2;
  ListView_GetItem(list, &item);
  EXPECT_EQ(item.iImage, I_IMAGENONE) << "neither the image nor the archive icon";
  EXPECT_EQ(page.ItemText(IDC_PLUGINS_COUNT), L"【可以使用的插件数  2 个】");
  EXPECT_EQ(page.ItemText(IDC_PLUGINS_OTHER_WIDTH),
            L"另有 1 个 32 位插件本程序(64 位版)不能加载：\n请启动 32 位版 Parlourscape 使用它们。");

  // Without it, the line goes.
  SetWindowTextW(page.Item(IDC_PLUGINS_FOLDER), EmptyFolder().c_str());
  EXPECT_EQ(page.ItemText(IDC_PLUGINS_OTHER_WIDTH), L"");
}

// The 32-bit program's texts for 64-bit plug-ins (it cannot run here).
TEST(PluginWidthTexts, TheReverseInThe32BitProgram) {
  // The first width is that of the plug-in and the second that of the program. As both are passed
  // in, a 64-bit test can ask for the texts of the 32-bit program.
  EXPECT_EQ(ForeignPluginDescription(64, 32), L"64 位插件：本程序(32 位版)不能加载");
  EXPECT_EQ(ForeignPluginsLine(2, 64, 32), L"另有 2 个 64 位插件本程序(32 位版)不能加载：\n请启动 64 位版 Parlourscape 使用它们。");
  // With no foreign plug-ins the line is empty, which blanks the text on the page.
  EXPECT_EQ(ForeignPluginsLine(0, 64, 32), L"");
}

TEST_F(SettingsSheetTest, PluginPageListsTheTestPlugins) {
  std::wstring folder = PluginFolder();
  io.Write(settings::kSpiFold, folder);
  Open();
  Show(kPlugins);
  CMyPropertyPage2& page = sheet->PluginsPage();
  ASSERT_TRUE(page.Initialised());
  EXPECT_EQ(page.ItemText(IDC_PLUGINS_FOLDER), folder);
  // Filling the edit while the page starts is no change by the user: the
  // plug-ins are listed once.
  EXPECT_EQ(page.ListCount(), 1);

  HWND list = page.Item(IDC_PLUGINS_LIST);
  ASSERT_EQ(ListView_GetItemCount(list), 2);
  EXPECT_EQ(page.ItemText(IDC_PLUGINS_COUNT), L"【可以使用的插件数  2 个】");
  // Image plug-ins first (kind ascending).
  EXPECT_EQ(ListText(list, 0, 1), L"psimg.spi");
  EXPECT_EQ(ListText(list, 1, 1), L"tar.spi");
  EXPECT_EQ(ListText(list, 1, 2), L"*.tar");
  EXPECT_EQ(ListText(list, 1, 3), L"tar test archives");
  LVITEMW item{};
  item.mask = LVIF_IMAGE;
  item.iItem = 1;
  ListView_GetItem(list, &item);
  EXPECT_EQ(item.iImage, 1) << "the archive icon";
  HWND header = ListView_GetHeader(list);
  // The column without heading text is the one for the kind; clicking it orders image and archive
  // plug-ins.
  ASSERT_EQ(Header_GetItemCount(header), 4);
  const wchar_t* headers[] = {L"", L"插件   ", L"对应扩展名", L"信息       "};
  for (int c = 0; c < 4; ++c) {
    wchar_t text[32] = {};
    LVCOLUMNW col{};
    col.mask = LVCF_TEXT;
    col.pszText = text;
    col.cchTextMax = 32;
    ListView_GetColumn(list, c, &col);
    EXPECT_EQ(std::wstring(text), headers[c]) << c;
  }
  DWORD ex = ListView_GetExtendedListViewStyle(list);
  EXPECT_TRUE(ex & LVS_EX_GRIDLINES);
  EXPECT_TRUE(ex & LVS_EX_FULLROWSELECT);

  // The next click on the kind column sorts it descending, then ascending.
  NMLISTVIEW click{};
  // A click on a heading is imitated by sending the page the notification that the list would
  // send. The sender's handle, id and code are filled in, so the page can tell whose notification
  // it is.
  click.hdr.hwndFrom = list;
  click.hdr.idFrom = IDC_PLUGINS_LIST;
  click.hdr.code = LVN_COLUMNCLICK;
  click.iSubItem = 0;
  SendMessageW(page.hwnd(), WM_NOTIFY, IDC_PLUGINS_LIST, LPARAM(&click));
  EXPECT_EQ(ListText(list, 0, 1), L"tar.spi");
  SendMessageW(page.hwnd(), WM_NOTIFY, IDC_PLUGINS_LIST, LPARAM(&click));
  EXPECT_EQ(ListText(list, 0, 1), L"psimg.spi");
  click.iSubItem = 3;  // by description, ignoring letter case
  SendMessageW(page.hwnd(), WM_NOTIFY, IDC_PLUGINS_LIST, LPARAM(&click));
  // Just the order of the two descriptions is compared, so the test does not depend on the wording
  // of the image plug-in's description.
  std::wstring first = ListText(list, 0, 3), second = ListText(list, 1, 3);
  EXPECT_LE(_wcsicmp(first.c_str(), second.c_str()), 0);

  // Typing a folder lists it at once; OK stores the edit's text.
  SetWindowTextW(page.Item(IDC_PLUGINS_FOLDER), EmptyFolder().c_str());
  // ListCount counts how often a folder was listed, not the rows: once when the page started and
  // once for this change.
  EXPECT_EQ(page.ListCount(), 2);
  EXPECT_EQ(ListView_GetItemCount(list), 0);
  EXPECT_EQ(page.ItemText(IDC_PLUGINS_COUNT), L"【可以使用的插件数  0 个】");
  PressOK();
  EXPECT_EQ(io.Get(settings::kSpiFold), EmptyFolder());
}

TEST_F(SettingsSheetTest, TypingAFolderListsAfterEveryLetter) {
  std::wstring plugins = PluginFolder();
  io.Write(settings::kSpiFold, L"");
  Open();
  Show(kPlugins);
  CMyPropertyPage2& page = sheet->PluginsPage();
  HWND edit = page.Item(IDC_PLUGINS_FOLDER);
  // Taken after the page has started, so the listing made at the start is not counted as typing.
  int lists = page.ListCount();
  // Each character reaches the edit on its own and changes its text once. A path of 40 characters
  // must therefore add 40 listings, most of them for folders that are only part of the way there.
  for (wchar_t ch : plugins) SendMessageW(edit, WM_CHAR, ch, 0);
  EXPECT_EQ(page.ItemText(IDC_PLUGINS_FOLDER), plugins);
  EXPECT_EQ(page.ListCount(), lists + int(plugins.size()));
  EXPECT_EQ(ListView_GetItemCount(page.Item(IDC_PLUGINS_LIST)), 2);
  SendMessageW(edit, WM_CHAR, L'x', 0);  // a folder that is not there
  EXPECT_EQ(ListView_GetItemCount(page.Item(IDC_PLUGINS_LIST)), 0);
  EXPECT_EQ(page.ItemText(IDC_PLUGINS_COUNT), L"【可以使用的插件数  0 个】");
}

TEST_F(SettingsSheetTest, PluginFolderChosenThroughTheFolderChooser) {
  std::wstring plugins = PluginFolder();
  io.Write(settings::kSpiFold, EmptyFolder());
  Open();
  Show(kPlugins);
  CMyPropertyPage2& page = sheet->PluginsPage();
  ui::FolderChoiceCall seen{};
  // Plays the folder chooser: it notes what the page asked for, hands over the test folder and
  // returns true for an accepted choice. It refers to locals of the test and is replaced further
  // down by one that cancels.
  folder_.Replace([&](const ui::FolderChoiceCall& call, std::wstring* chosen) {
    seen = call;
    *chosen = plugins;
    return true;
  });
  Click(page, IDC_PLUGINS_BROWSE);
  EXPECT_EQ(seen.title, L"请指定Susie32 插件所在目录。");
  EXPECT_EQ(seen.initial, EmptyFolder()) << "the edit's folder is preselected";
  EXPECT_EQ(page.ItemText(IDC_PLUGINS_FOLDER), plugins);
  EXPECT_EQ(ListView_GetItemCount(page.Item(IDC_PLUGINS_LIST)), 2);

  // Cancelled: nothing changes.
  folder_.Replace([](const ui::FolderChoiceCall&, std::wstring*) { return false; });
  // A cancelled choice must not cause a listing either, so the count is compared along with the
  // folder.
  int lists = page.ListCount();
  Click(page, IDC_PLUGINS_BROWSE);
  EXPECT_EQ(page.ItemText(IDC_PLUGINS_FOLDER), plugins);
  EXPECT_EQ(page.ListCount(), lists);
  PressOK();
  EXPECT_EQ(io.Get(settings::kSpiFold), plugins);
}

// Type and size are passed through unchanged, so a test can store a wrong type or a string without
// its final zero. The size is in bytes. A failed assertion ends this helper but not the test that
// called it.
void SetViewerValue(DWORD type, const void* data, DWORD size) {
  HKEY key;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kSusieViewerKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  RegSetValueExW(key, L"Path", 0, type, static_cast<const BYTE*>(data), size);
  RegCloseKey(key);
}

// The outside viewer's "Path" is taken only as a string, read into a buffer
// with room for a forced terminator; anything else counts as no viewer.
TEST_F(SettingsSheetTest, SearchTakesTheViewerFolderOnlyAsAString) {
  std::wstring plugins = PluginFolder();
  RegDeleteTreeW(HKEY_CURRENT_USER, kSusieViewerKey);
  const DWORD number = 12345;
  // The six bytes spell a plausible folder in UTF-16, so it is the value's type that must get it
  // refused and not its content.
  const BYTE bytes[] = {'C', 0, ':', 0, '\\', 0};  // no terminator, binary type
  // From no key at all, through a key without the value and two wrong types, to a proper string;
  // the last is the single case that counts as an installed viewer.
  enum Kind { kNoKey, kNoValue, kNumber, kBinary, kText };
  for (Kind kind : {kNoKey, kNoValue, kNumber, kBinary, kText}) {
    // Clears what the previous kind left, so that kNoValue does not find an old value and kNoKey
    // does not find the key.
    RegDeleteTreeW(HKEY_CURRENT_USER, kSusieViewerKey);
    if (kind == kNoValue) {
      HKEY key;
      RegCreateKeyExW(HKEY_CURRENT_USER, kSusieViewerKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr);
      RegCloseKey(key);
    }
    if (kind == kNumber) SetViewerValue(REG_DWORD, &number, sizeof number);
    if (kind == kBinary) SetViewerValue(REG_BINARY, bytes, sizeof bytes);
    // The size covers the terminating zero and is counted in bytes: 10 characters give 22.
    if (kind == kText) SetViewerValue(REG_SZ, plugins.c_str(), DWORD((plugins.size() + 1) * sizeof(wchar_t)));

    // Starts from a folder other than the viewer's, so that both an accepted and a refused search
    // can be read from the edit.
    io.Write(settings::kSpiFold, EmptyFolder());
    Open();
    Show(kPlugins);
    CMyPropertyPage2& page = sheet->PluginsPage();
    boxes.clear();
    Click(page, IDC_PLUGINS_SEARCH);
    if (kind == kText) {
      EXPECT_TRUE(boxes.empty());
      EXPECT_EQ(page.ItemText(IDC_PLUGINS_FOLDER), plugins);
      EXPECT_EQ(ListView_GetItemCount(page.Item(IDC_PLUGINS_LIST)), 2);
    } else {
      ASSERT_EQ(boxes.size(), 1u) << kind;
      EXPECT_EQ(boxes[0].text, kNotInstalled);
      EXPECT_EQ(boxes[0].caption, L"Parlourscape");
      EXPECT_EQ(boxes[0].type, UINT(MB_OK | MB_ICONWARNING | MB_SYSTEMMODAL));
      EXPECT_EQ(page.ItemText(IDC_PLUGINS_FOLDER), EmptyFolder()) << kind;
    }
    PressCancel();
  }
}

TEST_F(SettingsSheetTest, ViewerFolderOfFullLengthWithoutTerminator) {
  // The longest value that is taken: it fills all 260 places, so the zero that ends it needs one
  // more place in the reader's buffer.
  std::wstring full(kSettingTextBuffer, L'a');  // 260 characters, stored without a zero
  SetViewerValue(REG_SZ, full.data(), DWORD(full.size() * sizeof(wchar_t)));
  std::wstring folder;
  ASSERT_TRUE(ReadSusieViewerFolder(&folder));
  EXPECT_EQ(folder, full) << "nothing read beyond the value";

  // Longer than the reader's limit: it must be refused as a whole, not cut down to the name of
  // some other folder.
  std::wstring tooLong(300, L'b');
  SetViewerValue(REG_SZ, tooLong.c_str(), DWORD((tooLong.size() + 1) * sizeof(wchar_t)));
  EXPECT_FALSE(ReadSusieViewerFolder(&folder));

  // Nine characters are the eight of the path and its zero. An expandable string without variables
  // comes back as it is.
  SetViewerValue(REG_EXPAND_SZ, L"C:\\Susie", DWORD(9 * sizeof(wchar_t)));
  ASSERT_TRUE(ReadSusieViewerFolder(&folder));
  EXPECT_EQ(folder, L"C:\\Susie");

  // Variables in an expandable value are expanded.
  SetEnvironmentVariableW(L"PS_TEST_SUSIE", L"D:\\Apps");
  const std::wstring expandable = L"%PS_TEST_SUSIE%\\Susie";
  SetViewerValue(REG_EXPAND_SZ, expandable.c_str(), DWORD((expandable.size() + 1) * sizeof(wchar_t)));
  // The result is kept until the variable has been removed. Asserting at once would leave the test
  // on a failure with the variable still set for the whole process.
  const bool read = ReadSusieViewerFolder(&folder);
  SetEnvironmentVariableW(L"PS_TEST_SUSIE", nullptr);
  ASSERT_TRUE(read);
  EXPECT_EQ(folder, L"D:\\Apps\\Susie");
}

TEST_F(SettingsSheetTest, CancelChangesNothing) {
  io.Write(settings::kSplashMode, 1);
  io.Write(settings::kWakuSize, 9);
  io.Write(settings::kDirListSamSize, 48);
  io.Write(settings::kSpiFold, EmptyFolder());
  // One value is left absent on purpose: Cancel must not create it with its default either.
  testkit::DeleteValue(testkit::DefaultDataKey(), settings::kDirListNewWindow.key);
  std::vector<testkit::StoredValue> before;
  // The raw stored values are kept, not what CSettingIO returns, because a missing value and a
  // stored default read the same through the latter.
  for (const std::wstring& k : SheetKeys()) before.push_back(testkit::ReadStored(testkit::DefaultDataKey(), k.c_str()));

  Open();
  // All four pages are set up first, so each of them would have something to write. The basic page
  // comes last and is in front when Cancel is pressed.
  for (int p : {kFolders, kPlugins, kVersion, kBasic}) Show(p);
  Click(sheet->BasicPage(), IDC_BASIC_SPLASH);
  SetWindowTextW(sheet->BasicPage().Item(IDC_BASIC_WAKU_SIZE), L"20");
  // Step 4 stands for 96, so a size of 48 that has changed would give away a write.
  SendMessageW(sheet->FoldersPage().Item(IDC_FOLDERS_SIZE), TBM_SETPOS, TRUE, 4);
  Click(sheet->FoldersPage(), IDC_FOLDERS_NEW_WINDOW);
  SetWindowTextW(sheet->PluginsPage().Item(IDC_PLUGINS_FOLDER), L"C:\\elsewhere");
  PressCancel();
  EXPECT_TRUE(sheet->Closed());
  EXPECT_EQ(sheet->Result(), IDCANCEL);

  std::vector<std::wstring> keys = SheetKeys();
  for (size_t i = 0; i < keys.size(); ++i) {
    testkit::StoredValue after = testkit::ReadStored(testkit::DefaultDataKey(), keys[i].c_str());
    // Both are compared: a value must neither appear nor vanish, and its data must be the same.
    EXPECT_EQ(after.present, before[i].present) << std::string(keys[i].begin(), keys[i].end());
    EXPECT_EQ(after.data, before[i].data) << std::string(keys[i].begin(), keys[i].end());
  }
}

TEST_F(SettingsSheetTest, PagesNeverShownWriteNothing) {
  // With every key removed, whatever is present afterwards was written by this sheet's OK.
  for (const std::wstring& k : SheetKeys()) testkit::DeleteValue(testkit::DefaultDataKey(), k.c_str());
  Open();
  PressOK();
  ASSERT_TRUE(sheet->Closed());
  auto present = [](const wchar_t* key) { return testkit::ReadStored(testkit::DefaultDataKey(), key).present; };
  EXPECT_TRUE(present(settings::kSplashMode.key)) << "the shown page stores every key, changed or not";
  EXPECT_TRUE(present(settings::kWakuColor.key));
  // With nothing stored, the page shows the default width of 4, and that is what OK leaves behind.
  EXPECT_EQ(io.Get(settings::kWakuSize), 4);
  // The folders and plug-in pages were not opened in this run, so their keys must still be
  // missing.
  EXPECT_FALSE(present(settings::kDirListSamSize.key));
  EXPECT_FALSE(present(settings::kSpiFold.key));
}

TEST(SettingsSheetParts, ThumbSizeSteps) {
  struct Case {
    int size, position;
  } cases[] = {{32, 0}, {48, 1}, {64, 2}, {70, 2}, {80, 3}, {96, 4}, {97, 4}, {500, 4}, {31, 0}, {0, 0}, {-80, 0}};
  // The step is the size divided by 16, less 2, held within 0 to 4. So 70 gives 4 - 2 = 2, 97
  // gives 6 - 2 = 4, and 31 gives 1 - 2, which is raised to 0.
  for (const Case& c : cases) EXPECT_EQ(ThumbSizeToSlider(c.size), c.position) << c.size;
  // The way back gives 32, 48, 64, 80 and 96.
  for (int p = 0; p <= 4; ++p) EXPECT_EQ(SliderToThumbSize(p), (p + 2) * 16);
}

TEST(SettingsSheetParts, PluginRowOrder) {
  // The values follow the columns 1, 2 and 3, file name, extensions and description, with the kind
  // at the end although it is column 0.
  PluginRow a{L"Alpha.spi", L"*.BMP", L"zeta", 0}, b{L"beta.spi", L"*.abc", L"Eta", 1};
  EXPECT_LT(ComparePluginRows(a, b, 0), 0);
  EXPECT_LT(ComparePluginRows(a, b, 1), 0) << "letter case ignored";
  // Here letter case decides: without regard to it "*.BMP" comes after "*.abc", while by character
  // codes the capital B would come first.
  EXPECT_GT(ComparePluginRows(a, b, 2), 0);
  EXPECT_GT(ComparePluginRows(a, b, 3), 0);
  EXPECT_EQ(ComparePluginRows(a, a, 1), 0);
}

TEST(SettingsSheetParts, IntegerTexts) {
  // The whole text must be a number: spaces around it and a sign are taken, but a lone sign, a
  // space inside, a hexadecimal form or anything above 2147483647 is refused.
  struct Case {
    const wchar_t* text;
    bool ok;
    int value;
  } cases[] = {{L"0", true, 0},   {L" 30 ", true, 30}, {L"-5", true, -5},  {L"+7", true, 7}, {L"", false, 0},
               {L"-", false, 0},  {L"1 2", false, 0},  {L"0x1", false, 0}, {L"2147483647", true, 2147483647},
               {L"2147483648", false, 0}};
  for (const Case& c : cases) {
    // No case expects -99, so a call that reports success without setting the number is caught.
    // After a refusal the variable is not looked at.
    int v = -99;
    EXPECT_EQ(ui::ParseInt(c.text, &v), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(v, c.value) << c.text;
    }
  }
}

}  // namespace

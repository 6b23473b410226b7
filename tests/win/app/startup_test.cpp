/*
 * Checks the program's start from two sides. Some tests call CMainApp inside the test process and
 * look at the recorded message boxes, the instance mutexes and the stored SpiFold text. The others
 * start the real program with various command lines, recognise the chosen mode by the window that
 * appears, and close that window before they check the exit code. The children read the same
 * per-user settings as the test, so a setting has to be written before a child starts. The mutex
 * checks need a desktop where no other instance of the program is running.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "app/main_app.h"
#include "settings/setting_io_win.h"
#include "settings/setting_keys.h"
#include "tests/support/bmp_builder.h"
#include "tests/support/message_recorder_win.h"
#include "tests/support/process_win.h"
#include "tests/support/registry_win.h"
#include "ui/message_box.h"

namespace {

constexpr DWORD kWait = 15000;

// ---- In-process: the start-up's own decisions -------------------------------

TEST(Startup, MoreThanTwoQuotesWarnAndEnd) {
  MessageRecorder callsRecorder;
  std::vector<ui::MessageBoxCall>& calls = callsRecorder.calls;
  // Two quoted paths make four quote characters, which is over the limit of two, so InitInstance
  // has to give up before it takes either instance mutex.
  CMainApp app(GetModuleHandleW(nullptr), L"\"C:\\a.jpg\" \"C:\\b.jpg\"");
  EXPECT_FALSE(app.InitInstance());
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].text, L"不能同时打开复数文件。");
  EXPECT_EQ(calls[0].caption, L"Parlourscape");
  EXPECT_EQ(calls[0].owner, nullptr);
  EXPECT_EQ(calls[0].type, UINT(MB_OK | MB_ICONWARNING | MB_SYSTEMMODAL));
  EXPECT_FALSE(MutexExists(kTrayMutex));
  EXPECT_FALSE(MutexExists(kDirectMutex));
}

class SusieFolderTest : public ::testing::Test {
 protected:
  // Nothing stored, and no viewer key, whatever the user keeps there.
  testkit::SettingsAside settings_;
  testkit::KeyAside viewer_{L"Software\\Takechin"};
  // A null path still creates the key but leaves out its Path value, which is a different case
  // from having no key at all. A failed ASSERT here only leaves this helper; the calling test goes
  // on.
  static void SetViewerKey(const wchar_t* path) {
    HKEY key;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kSusieViewerKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    // The size is in bytes and includes the terminator: C:\Susie has 8 characters, so (8 + 1) * 2
    // = 18 bytes.
    if (path)
      RegSetValueExW(key, L"Path", 0, REG_SZ, reinterpret_cast<const BYTE*>(path),
                     DWORD((wcslen(path) + 1) * sizeof(wchar_t)));
    RegCloseKey(key);
  }
  // Tells a stored empty text from a value that was never written, which the text returned by Get
  // cannot show. A missing DefaultData key counts as not stored.
  static bool SpiFoldStored() {
    HKEY key;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, (CSettingIO::RootKey() + L"\\DefaultData").c_str(), 0, KEY_READ, &key))
      return false;
    bool there = RegQueryValueExW(key, L"SpiFold", nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
    RegCloseKey(key);
    return there;
  }
  CSettingIO io;
};

TEST_F(SusieFolderTest, TakenFromTheViewerKeyWhenEmpty) {
  SetViewerKey(L"C:\\Susie\\插件");
  CMainApp::EnsureSusieFolder();
  EXPECT_EQ(io.Get(settings::kSpiFold), L"C:\\Susie\\插件");
}

TEST_F(SusieFolderTest, AnExpandableViewerPathIsStoredExpanded) {
  // Creates the key without a Path, because SetViewerKey can only write REG_SZ and this test needs
  // REG_EXPAND_SZ.
  SetViewerKey(nullptr);
  HKEY key;
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, kSusieViewerKey, 0, KEY_SET_VALUE, &key), ERROR_SUCCESS);
  const std::wstring path = L"%PS_TEST_SUSIE%\\spi";
  RegSetValueExW(key, L"Path", 0, REG_EXPAND_SZ, reinterpret_cast<const BYTE*>(path.c_str()),
                 DWORD((path.size() + 1) * sizeof(wchar_t)));
  RegCloseKey(key);
  SetEnvironmentVariableW(L"PS_TEST_SUSIE", L"C:\\Tools\\Susie");
  CMainApp::EnsureSusieFolder();
  // The variable is gone before the setting is read, so the expected text can only come from an
  // expansion made when the folder was stored, not from one made on reading.
  SetEnvironmentVariableW(L"PS_TEST_SUSIE", nullptr);
  EXPECT_EQ(io.Get(settings::kSpiFold), L"C:\\Tools\\Susie\\spi");
}

TEST_F(SusieFolderTest, AViewerKeyWithoutPathStoresAnEmptyText) {
  SetViewerKey(nullptr);
  CMainApp::EnsureSusieFolder();
  EXPECT_TRUE(SpiFoldStored());
  EXPECT_EQ(io.Get(settings::kSpiFold), L"");
}

TEST_F(SusieFolderTest, NoViewerKeyWritesNothing) {
  CMainApp::EnsureSusieFolder();
  EXPECT_FALSE(SpiFoldStored());
}

TEST_F(SusieFolderTest, AFolderAlreadySetIsKept) {
  io.Write(settings::kSpiFold, L"D:\\mine");
  // The viewer key offers a different folder, so the test fails if the stored one is overwritten.
  SetViewerKey(L"C:\\Susie");
  CMainApp::EnsureSusieFolder();
  EXPECT_EQ(io.Get(settings::kSpiFold), L"D:\\mine");
}

// ---- Real processes ----------------------------------------------------------

class StartupProcessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = TempDir("startup");
    picture_ = dir_ + "\\picture one.bmp";
    WriteFileBytes(picture_, BmpFileBytes(EncodeUncompressed(RandomPicture(8, 6, 1), 24)));
    // The settings were put aside when the fixture was constructed, before SetUp, so this write
    // does not land among the user's own values.
    CSettingIO().Write(settings::kSplashMode, 0);
  }
  static std::wstring Wide(const std::string& s) { return std::filesystem::path(s).wstring(); }
  // The dialog ends by its cancel command, the tray window by WM_CLOSE. Both are posted, so the
  // test does not block on the child's handling and WaitExit sets the limit.
  static void Close(ChildProcess& p, HWND w, bool dialog) {
    if (dialog) PostMessageW(w, WM_COMMAND, IDCANCEL, 0);
    else PostMessageW(w, WM_CLOSE, 0, 0);
    ASSERT_TRUE(p.WaitExit(kWait));
    EXPECT_EQ(p.ExitCode(), 0u);
  }
  testkit::SettingsAside settings_;
  std::string dir_, picture_;
};

TEST_F(StartupProcessTest, OneInstanceOfEachMode) {
  ChildProcess tray;
  ASSERT_TRUE(tray.Start(ProgramPath(), L""));
  HWND trayWnd = tray.WaitWindow(nullptr, L"TrayIconHandler", kWait);
  ASSERT_NE(trayWnd, nullptr);
  EXPECT_FALSE(IsWindowVisible(trayWnd));
  EXPECT_TRUE(MutexExists(kTrayMutex));

  // A second tray start ends, and the running one opens what a double click
  // on its icon opens (DoubleClickModeL 2: the single-picture window).
  ChildProcess secondTray;
  ASSERT_TRUE(secondTray.Start(ProgramPath(), L""));
  ASSERT_TRUE(secondTray.WaitExit(kWait)) << "a second tray instance must end";
  EXPECT_TRUE(tray.Running());
  HWND opened = tray.WaitWindow(L"#32770", L"墙纸设置", kWait);
  ASSERT_NE(opened, nullptr) << "the running instance opened nothing";
  PostMessageW(opened, WM_COMMAND, IDCANCEL, 0);
  ASSERT_TRUE(WaitFor([&] { return !IsWindow(opened); }, kWait));

  // The direct mode may run beside the tray.
  ChildProcess direct;
  ASSERT_TRUE(direct.Start(ProgramPath(), L"\"" + Wide(picture_) + L"\""));
  HWND directWnd = direct.WaitWindow(L"#32770", L"墙纸设置", kWait);
  ASSERT_NE(directWnd, nullptr);
  EXPECT_TRUE(MutexExists(kDirectMutex));
  // Found as soon as it exists: minimise it only once it has opened.
  for (const DWORD start = GetTickCount(); !IsWindowVisible(directWnd) && GetTickCount() - start < kWait;) Sleep(20);

  // A second direct start ends and brings the first one's window forward.
  ShowWindow(directWnd, SW_MINIMIZE);
  ChildProcess secondDirect;
  ASSERT_TRUE(secondDirect.Start(ProgramPath(), L"\"" + Wide(picture_) + L"\""));
  ASSERT_TRUE(secondDirect.WaitExit(kWait));
  EXPECT_TRUE(direct.Running());
  EXPECT_FALSE(IsIconic(directWnd)) << "the running instance's window is restored";

  // The direct process is closed while the tray still runs, which shows that each mode gives up
  // its own mutex only.
  Close(direct, directWnd, true);
  EXPECT_FALSE(MutexExists(kDirectMutex));
  EXPECT_TRUE(tray.Running()) << "closing the direct window leaves the tray alone";
  Close(tray, trayWnd, false);
  EXPECT_FALSE(MutexExists(kTrayMutex));
}

TEST_F(StartupProcessTest, CommandLinesChooseTheMode) {
  // One quoted file, or one lone quote before an existing folder, gives the direct mode. Two
  // unquoted paths in a row, or a path that does not exist, fall back to the tray.
  struct Case {
    std::wstring args;
    bool direct;
  } cases[] = {
      {L"\"" + Wide(picture_) + L"\"", true},
      {L"\"" + Wide(dir_), true},  // a stray quote before a folder
      {Wide(picture_) + L" " + Wide(picture_), false},
      {L"C:\\no\\such\\picture.jpg", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.args.begin(), c.args.end()));
    ChildProcess p;
    ASSERT_TRUE(p.Start(ProgramPath(), c.args));
    HWND w = c.direct ? p.WaitWindow(L"#32770", L"墙纸设置", kWait) : p.WaitWindow(nullptr, L"TrayIconHandler", kWait);
    ASSERT_NE(w, nullptr);
    // The child has to be gone before the next round, since a second start in the same mode ends
    // without a window of its own.
    Close(p, w, c.direct);
  }
}

TEST_F(StartupProcessTest, TwoQuotedPathsShowTheWarningAndStartNothing) {
  ChildProcess p;
  ASSERT_TRUE(p.Start(ProgramPath(), L"\"a.jpg\" \"b.jpg\""));
  HWND box = p.WaitWindow(L"#32770", L"Parlourscape", kWait);
  ASSERT_NE(box, nullptr);
  // The box is found as soon as it exists; its text is there once it shows.
  for (const DWORD start = GetTickCount(); !IsWindowVisible(box) && GetTickCount() - start < kWait;) Sleep(20);
  wchar_t text[256] = {};
  // 0xFFFF is the control id of the static text in a system message box.
  GetDlgItemTextW(box, 0xFFFF, text, 256);
  EXPECT_EQ(std::wstring(text).rfind(L"不能同时打开复数文件。", 0), 0u) << "text: " << std::wstring(text).size();
  EXPECT_TRUE(GetWindowLongPtrW(box, GWL_EXSTYLE) & WS_EX_TOPMOST) << "system-modal";
  // Asked while the box is still open: the refused start holds neither mutex even before it ends.
  EXPECT_FALSE(MutexExists(kTrayMutex));
  EXPECT_FALSE(MutexExists(kDirectMutex));
  PostMessageW(box, WM_COMMAND, IDOK, 0);
  ASSERT_TRUE(p.WaitExit(kWait));
  EXPECT_EQ(p.ExitCode(), 0u);
}

}  // namespace

// The start-up's optional steps in a real process: the splash and the
// transparent icon text come only in tray mode, each only when its setting
// asks for it.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "settings/setting_io_win.h"
#include "settings/setting_keys.h"
#include "tests/support/bmp_builder.h"
#include "tests/support/process_win.h"
#include "tests/support/pump_win.h"
#include "tests/support/registry_win.h"
#include "tests/support/shell_desktop_win.h"

namespace {

using testkit::FakeShellDesktop;
using testkit::Pump;
using testkit::PumpUntil;

constexpr DWORD kWait = 15000;
constexpr COLORREF kOpaque = RGB(1, 2, 3);

struct GuardCase {
  const char* what;
  bool direct;
  int splashMode;
  int iconTextAtStart;
  bool splashShown;
  bool textTransparent;
};

class StartupGuardTest : public ::testing::TestWithParam<GuardCase> {
 protected:
  testkit::SettingsAside settings_;  // the user's own settings stay as they are
};

TEST_P(StartupGuardTest, SplashAndIconTextFollowTheirSettings) {
  const GuardCase& c = GetParam();
  CSettingIO io;
  io.Write(settings::kSplashMode, c.splashMode);
  io.Write(settings::kDtPaneModeEx, c.iconTextAtStart);
  FakeShellDesktop shell;
  shell.SetTextBackground(kOpaque);

  std::wstring args;
  if (c.direct) {
    std::string dir = TempDir("startup-guard");
    std::string picture = dir + "\\p.bmp";
    WriteFileBytes(picture, BmpFileBytes(EncodeUncompressed(RandomPicture(4, 4, 9), 24)));
    args = L"\"" + std::filesystem::path(picture).wstring() + L"\"";
  }
  ChildProcess p;
  ASSERT_TRUE(p.Start(ProgramPath(), args));
  HWND main = c.direct ? p.WaitWindow(L"#32770", L"墙纸设置", kWait) : p.WaitWindow(nullptr, L"TrayIconHandler", kWait);
  ASSERT_NE(main, nullptr);
  // The child's start-up is over once its message loop answers; meanwhile it
  // reaches the list view with sent messages, which this wait lets through.
  DWORD_PTR answer = 0;
  ASSERT_NE(SendMessageTimeoutW(main, WM_NULL, 0, 0, SMTO_NORMAL, kWait, &answer), 0) << "the child does not answer";
  // The answer can come while the child waits on the list view, before this
  // thread has handled what the child sent; a transparent text is awaited.
  if (c.textTransparent) PumpUntil(kWait, [&] { return shell.TextBackground() == CLR_NONE; });
  HWND splash = p.WaitWindow(L"ParlourscapeSplash", nullptr, 0);
  EXPECT_EQ(splash != nullptr && IsWindowVisible(splash), c.splashShown);
  EXPECT_EQ(shell.TextBackground() == CLR_NONE, c.textTransparent);

  if (c.direct) PostMessageW(main, WM_COMMAND, IDCANCEL, 0);
  else PostMessageW(main, WM_CLOSE, 0, 0);
  DWORD start = GetTickCount();
  while (!p.WaitExit(50) && GetTickCount() - start < kWait) Pump(10);
  EXPECT_FALSE(p.Running());
}

INSTANTIATE_TEST_SUITE_P(
    Modes, StartupGuardTest,
    ::testing::Values(GuardCase{"tray, both on", false, 1, 1, true, true},
                      GuardCase{"tray, both off", false, 0, 0, false, false},
                      GuardCase{"direct, both on", true, 1, 1, false, false}),
    [](const ::testing::TestParamInfo<GuardCase>& info) {
      std::string name = info.param.what;
      for (char& ch : name)
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return name;
    });

}  // namespace

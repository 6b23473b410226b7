// The real program in tray mode: its hidden tray window carries out the menu
// commands it is sent, and the exit command ends the process and frees its
// instance mutex.
#include <windows.h>

#include <gtest/gtest.h>

#include "app/main_app.h"
#include "desktop/wallpaper.h"
#include "res/resource.h"
#include "tests/support/bmp_builder.h"
#include "tests/support/process_win.h"
#include "tests/support/pump_win.h"
#include "tests/support/shell_desktop_win.h"

namespace {

TEST(TrayProgram, RemovesTheWallpaperAndExits) {
  testkit::WallpaperGuard wallpaper;
  testkit::SettingsGuard firstStart({settings::kTrayHintShown.key});  // the program's first start
  std::string folder = TempDir("tray-exe");
  std::string bmp = folder + "\\wall.bmp";
  WriteFileBytes(bmp, BmpFileBytes(EncodeUncompressed(RandomPicture(8, 8, 3), 24)));
  ASSERT_TRUE(ApplyWallpaper(std::wstring(bmp.begin(), bmp.end()).c_str(), kWallpaperTile));
  ASSERT_NE(testkit::ReadText(kDesktopKey, L"Wallpaper"), L"");

  ASSERT_FALSE(MutexExists(kTrayMutex)) << "another tray instance is still running";
  ChildProcess program;
  ASSERT_TRUE(program.Start(ProgramPath(), L""));
  HWND tray = program.WaitWindow(L"ParlourscapeTrayFrame", L"TrayIconHandler", 15000);
  ASSERT_NE(tray, nullptr) << "no tray window";
  EXPECT_FALSE(IsWindowVisible(tray));
  EXPECT_TRUE(MutexExists(kTrayMutex));

  // "取消墙纸(&D)"
  ASSERT_TRUE(PostMessageW(tray, WM_COMMAND, ID_TRAY_CLEAR_WALLPAPER, 0));
  EXPECT_TRUE(testkit::PumpUntil(5000, [] { return testkit::ReadText(kDesktopKey, L"Wallpaper").empty(); }))
      << "the wallpaper is still set";
  EXPECT_EQ(testkit::ReadText(kDesktopKey, L"TileWallpaper"), L"0");

  // "退出(&X)"
  ASSERT_TRUE(PostMessageW(tray, WM_COMMAND, ID_TRAY_EXIT, 0));
  ASSERT_TRUE(program.WaitExit(15000)) << "the program did not end";
  EXPECT_EQ(program.ExitCode(), 0u);
  EXPECT_FALSE(IsWindow(tray));
  EXPECT_FALSE(MutexExists(kTrayMutex));
}

}  // namespace

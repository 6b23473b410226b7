// The single-picture window in the real program: direct mode from a command
// line, to the wallpaper and out again.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/main_app.h"
#include "desktop/wallpaper.h"
#include "image/bmp_file.h"
#include "image/dib_block.h"
#include "res/resource.h"
#include "settings/setting_io_win.h"
#include "tests/support/bmp_builder.h"
#include "tests/support/process_win.h"
#include "tests/win/desktop/desktop_fixtures.h"

namespace {

namespace fs = std::filesystem;
constexpr DWORD kWait = 15000;

bool EndsWith(const std::wstring& s, const std::wstring& end) {
  return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

std::vector<Rgb> PixelsOf(const std::wstring& bmp) {
  BmpBlock block;
  if (!ReadBmpBlock(bmp, 0, &block)) return {};
  return PictureOfDib(DibBlock(block.dib).get()).pixels;
}

class DirectWallExeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The program starts from the default settings, whatever earlier tests
    // left in the store (a plug-in folder, a window placement).
    RegDeleteTreeW(HKEY_CURRENT_USER, CSettingIO::RootKey().c_str());
    dir_ = fs::path(TempDir("direct-exe"));
    fs::create_directories(dir_ / "bin");
    fs::create_directories(dir_ / "pics");
    // A copy of the program, so that its album folder lands in this test's folder.
    exe_ = dir_ / "bin" / "Parlourscape.exe";
    ASSERT_TRUE(CopyFileW(ProgramPath().c_str(), exe_.c_str(), FALSE));
    picture_ = dir_ / "pics" / "picture one.bmp";
    WriteFileBytes(picture_.u8string(), BmpFileBytes(EncodeUncompressed(RandomPicture(32, 24, 5), 24)));
    wallpaperFile_ = SystemPathCandidates().windowsFolder + L"\\" + kWallpaperFileName;
    wallpaperExisted_ = fs::exists(wallpaperFile_);
    // A direct-mode program of an earlier test may still be on its way out;
    // a start now would only bring that one's window forward.
    ASSERT_TRUE(WaitFor([] { return !MutexExists(kDirectMutex); }, kWait)) << "another direct-mode program runs";
  }
  void TearDown() override {
    RegDeleteTreeW(HKEY_CURRENT_USER, CSettingIO::RootKey().c_str());
    if (!wallpaperExisted_) DeleteFileW(wallpaperFile_.c_str());
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  std::wstring WorkFile(DWORD pid) const {
    return (dir_ / "bin" / "ALBUM").wstring() + L"\\DirectWall-" + std::to_wstring(pid) + L".BMP";
  }

  testdesk::WallpaperGuard wallpaper_;
  fs::path dir_, exe_, picture_;
  std::wstring wallpaperFile_;
  bool wallpaperExisted_ = false;
};

TEST_F(DirectWallExeTest, APictureOnTheCommandLineBecomesTheWallpaperAndEndsWithTheWindow) {
  ChildProcess p;
  ASSERT_TRUE(p.Start(exe_.wstring(), L"\"" + picture_.wstring() + L"\""));
  HWND w = p.WaitWindow(L"#32770", L"墙纸设置", kWait);
  ASSERT_NE(w, nullptr);
  // The window is found as soon as it exists, which may be before its
  // controls do: look the button up until it is there.
  HWND set = nullptr;
  const bool loaded = WaitFor(
      [&] {
        set = GetDlgItem(w, IDOK);
        return set && IsWindowEnabled(set);
      },
      kWait);
  ASSERT_TRUE(loaded) << "the picture loaded";
  EXPECT_TRUE(fs::exists(WorkFile(p.Pid())));
  EXPECT_TRUE(MutexExists(kDirectMutex));

  SendMessageW(set, BM_CLICK, 0, 0);
  std::wstring registered;
  EXPECT_TRUE(WaitFor(
      [&] {
        registered = testdesk::ReadText(kDesktopKey, L"Wallpaper");
        return EndsWith(Lower(registered), Lower(kWallpaperFileName));
      },
      kWait))
      << "registered: " << registered.size();
  EXPECT_EQ(testdesk::ReadText(kDesktopKey, L"TileWallpaper"), L"0");
  EXPECT_EQ(testdesk::ReadText(kDesktopKey, L"WallpaperStyle"), L"0");
  EXPECT_EQ(PixelsOf(registered), PixelsOf(picture_.wstring())) << "the picture itself";
  EXPECT_TRUE(p.Running()) << "the window stays open after setting";

  PostMessageW(w, WM_COMMAND, IDCANCEL, 0);
  ASSERT_TRUE(p.WaitExit(kWait)) << "closing the window ends the program";
  EXPECT_EQ(p.ExitCode(), 0u);
  EXPECT_FALSE(MutexExists(kDirectMutex));
  EXPECT_FALSE(fs::exists(WorkFile(p.Pid())));
}

TEST_F(DirectWallExeTest, AFolderOnTheCommandLineOpensTheFolderBrowser) {
  ChildProcess p;
  ASSERT_TRUE(p.Start(exe_.wstring(), L"\"" + (dir_ / "pics").wstring() + L"\""));
  HWND w = p.WaitWindow(L"#32770", L"墙纸设置", kWait);
  ASSERT_NE(w, nullptr);
  HWND browser = nullptr;
  ASSERT_TRUE(WaitFor(
      [&] {
        for (HWND h : VisibleWindowsOf(p.Pid()))
          if (h != w && FindWindowExW(h, nullptr, WC_LISTVIEWW, nullptr)) browser = h;
        return browser != nullptr;
      },
      kWait));
  HWND list = FindWindowExW(browser, nullptr, WC_LISTVIEWW, nullptr);
  EXPECT_TRUE(WaitFor([&] { return SendMessageW(list, LVM_GETITEMCOUNT, 0, 0) >= 1; }, kWait))
      << "the folder's picture is listed";
  EXPECT_NE(Lower(TitleOf(browser)).find(Lower((dir_ / "pics").wstring())), std::wstring::npos);
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(w, IDOK))) << "no picture yet";

  PostMessageW(w, WM_COMMAND, IDCANCEL, 0);
  ASSERT_TRUE(p.WaitExit(kWait));
  EXPECT_EQ(p.ExitCode(), 0u);
  EXPECT_FALSE(MutexExists(kDirectMutex));
}

}  // namespace

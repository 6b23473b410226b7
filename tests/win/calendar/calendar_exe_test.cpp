// The calendar wallpaper in the real program: from the tray's "日历设置(&C)"
// through the editor to the generated wallpaper, driven only by messages that
// cross processes.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/main_app.h"
#include "desktop/wallpaper.h"
#include "image/bmp_file.h"
#include "image/dib.h"
#include "res/resource.h"
#include "settings/setting_io_win.h"
#include "tests/support/bmp_builder.h"
#include "tests/support/process_win.h"
#include "tests/support/registry_win.h"
#include "tests/support/shell_desktop_win.h"

namespace {

namespace fs = std::filesystem;
constexpr DWORD kWait = 20000;
constexpr wchar_t kEditorCaption[] = L"日历设置";
const Rgb kWallColour{30, 120, 200};

// A message box of the child ("Parlourscape" with a button of that id).
HWND MessageBoxOf(DWORD pid, int button) {
  for (HWND h : VisibleWindowsOf(pid))
    if (TitleOf(h) == L"Parlourscape" && GetDlgItem(h, button)) return h;
  return nullptr;
}

std::vector<uint8_t> ReadAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class CalendarProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CSettingIO().Write(settings::kSplashMode, 0);  // no splash window among the calendars
    dir_ = fs::path(TempDir("calendar-exe"));
    fs::create_directories(dir_ / "bin");
    // A copy of the program with a holiday file beside it, so that the
    // editor opens without asking for one.
    exe_ = dir_ / "bin" / "Parlourscape.exe";
    ASSERT_TRUE(CopyFileW(ProgramPath().c_str(), exe_.c_str(), FALSE));
    WriteFileBytes((dir_ / "bin" / "Holiday.txt").string(), {'1', ',', '1', ',', '1', ',', '0', ',', '0', ',', '0',
                                                               ',', 'N', '\r', '\n'});
    // A one-colour tiled wallpaper: the background the calendars go over is
    // that colour everywhere.
    const fs::path wall = dir_ / "wall.bmp";
    Picture plain;
    plain.width = plain.height = 8;
    plain.pixels.assign(64, kWallColour);
    WriteFileBytes(wall.string(), BmpFileBytes(EncodeUncompressed(plain, 24)));
    ASSERT_TRUE(ApplyWallpaper(wall.c_str(), kWallpaperTile));
    // The program's wallpaper file is put back as it was; it is removed now
    // so that the one found afterwards is the generation's.
    wallpaperFile_ = SystemPathCandidates().windowsFolder + L"\\" + kWallpaperFileName;
    wallpaperExisted_ = fs::exists(wallpaperFile_);
    if (wallpaperExisted_) saved_ = ReadAll(wallpaperFile_);
    DeleteFileW(wallpaperFile_.c_str());
    ASSERT_FALSE(fs::exists(wallpaperFile_));
  }
  void TearDown() override {
    program_.Kill();
    DeleteFileW(wallpaperFile_.c_str());
    if (wallpaperExisted_) {
      std::ofstream out(fs::path(wallpaperFile_), std::ios::binary);
      out.write(reinterpret_cast<const char*>(saved_.data()), std::streamsize(saved_.size()));
    }
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  // The program starts from the default settings (its first start among
  // them), whatever earlier tests or the user left in the store.
  testkit::SettingsAside settings_;
  testkit::WallpaperGuard wallpaper_;  // restored after the files above
  ChildProcess program_;
  fs::path dir_, exe_;
  std::wstring wallpaperFile_;
  bool wallpaperExisted_ = false;
  std::vector<uint8_t> saved_;
};

TEST_F(CalendarProgramTest, TrayEditorAddMonthGenerateSetsTheNewWallpaper) {
  ASSERT_FALSE(MutexExists(kTrayMutex)) << "another tray instance is still running";
  ASSERT_TRUE(program_.Start(exe_.wstring(), L""));
  HWND tray = program_.WaitWindow(L"ParlourscapeTrayFrame", L"TrayIconHandler", kWait);
  ASSERT_NE(tray, nullptr) << "no tray window";

  // "日历设置(&C)"
  ASSERT_TRUE(PostMessageW(tray, WM_COMMAND, ID_TRAY_CALENDAR, 0));
  HWND editor = nullptr;
  ASSERT_TRUE(WaitFor(
      [&] {
        editor = program_.WaitWindow(L"#32770", kEditorCaption, 0);
        return editor && IsWindowVisible(editor);
      },
      kWait))
      << "the calendar editor did not open";
  EXPECT_EQ(MessageBoxOf(program_.Pid(), IDOK), nullptr) << "the holiday file beside the program was found";

  // "添加日历(&N)" for January: a calendar window floats on the desktop.
  ASSERT_TRUE(PostMessageW(editor, WM_COMMAND, ID_CAL_ADD_MONTH_1, 0));
  HWND calendar = nullptr;
  ASSERT_TRUE(WaitFor(
      [&] {
        for (HWND h : VisibleWindowsOf(program_.Pid()))
          if (h != editor && GetWindow(h, GW_OWNER) == tray && GetWindowTextLengthW(h) == 0) calendar = h;
        return calendar != nullptr;
      },
      kWait))
      << "no calendar window";
  RECT at{};
  ASSERT_TRUE(GetWindowRect(calendar, &at));
  ASSERT_GT(at.right - at.left, 20);
  ASSERT_GT(at.bottom - at.top, 20);

  // Generate, and answer Yes to "按指定的位置生成墙纸。\n确定吗？".
  ASSERT_TRUE(PostMessageW(editor, WM_COMMAND, ID_CAL_GENERATE, 0));
  HWND ask = nullptr;
  ASSERT_TRUE(WaitFor([&] { return (ask = MessageBoxOf(program_.Pid(), IDYES)) != nullptr; }, kWait))
      << "no confirmation";
  PostMessageW(GetDlgItem(ask, IDYES), BM_CLICK, 0, 0);

  // The editor closes after a successful generation; the registry names the
  // program's new wallpaper file.
  EXPECT_TRUE(WaitFor([&] { return !IsWindow(editor); }, kWait)) << "the editor stayed open";
  std::wstring registered;
  EXPECT_TRUE(WaitFor(
      [&] {
        registered = testkit::ReadText(kDesktopKey, L"Wallpaper");
        return Lower(registered) == Lower(wallpaperFile_);
      },
      kWait))
      << "registered: " << registered.size() << " characters";
  EXPECT_EQ(testkit::ReadText(kDesktopKey, L"TileWallpaper"), L"0");
  ASSERT_TRUE(fs::exists(wallpaperFile_)) << "the wallpaper file was written afresh";

  // The new bitmap: the screen's size, the wallpaper's colour outside the
  // calendar, and the calendar's characters inside its window's rectangle.
  BmpBlock block;
  ASSERT_TRUE(ReadBmpBlock(wallpaperFile_, 0, &block));
  Picture pic = PictureOfDib(block.dib);
  DibFree(block.dib);
  ASSERT_EQ(pic.width, GetSystemMetrics(SM_CXSCREEN));
  ASSERT_EQ(pic.height, GetSystemMetrics(SM_CYSCREEN));
  int inside = 0, outside = 0;
  for (int y = 0; y < pic.height; ++y)
    for (int x = 0; x < pic.width; ++x) {
      const bool in = x >= at.left && x < at.right && y >= at.top && y < at.bottom;
      if (pic.at(x, y) == kWallColour) continue;
      ++(in ? inside : outside);
    }
  EXPECT_EQ(outside, 0) << "the wallpaper is untouched outside the calendar";
  EXPECT_GT(inside, 50) << "the calendar's characters are in the wallpaper at its window";

  EXPECT_TRUE(program_.Running()) << "the program goes on in the tray";
  ASSERT_TRUE(PostMessageW(tray, WM_COMMAND, ID_TRAY_EXIT, 0));
  ASSERT_TRUE(program_.WaitExit(kWait)) << "the program did not end";
  EXPECT_EQ(program_.ExitCode(), 0u);
}

}  // namespace

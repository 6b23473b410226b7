// What every album editor in a test stands on: the program's folders in the
// test's own temporary folder (pictures in "pictures"), the editor's
// settings at known values and put back afterwards with its window
// placement and the wallpaper, message boxes recorded, and the main window
// restored when the editor is gone.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "album/win/album_input_dlg.h"
#include "settings/program_paths_win.h"
#include "settings/setting_io_win.h"
#include "tests/support/bmp_builder.h"
#include "tests/support/installed.h"
#include "tests/support/registry_win.h"
#include "tests/support/shell_desktop_win.h"
#include "tests/win/album/album_test_support.h"
#include "ui/app.h"

namespace album_test {

class EditorFixture : public ::testing::Test {
 protected:
  explicit EditorFixture(std::string folder) : folder_(std::move(folder)) {}

  void SetUp() override {
    root_ = std::filesystem::path(TempDir(folder_));
    for (const char* sub : {"windows", "program", "pictures"}) std::filesystem::create_directories(root_ / sub);
    candidates_.windowsFolder = (root_ / "windows").wstring();
    candidates_.programFolder = (root_ / "program").wstring();
    CSettingIO io;
    io.Write(settings::kBackMode, 0);
    io.Write(settings::kBackColor, int(RGB(0, 0, 255)));
    io.Write(settings::kWakuSize, 0);
    io.Write(settings::kGraphHokanFlg, 0);
    io.Write(settings::kDirListNewWindow, 0);
    io.Write(settings::kDirListSeparateMode, 1);
    io.Write(settings::kTentativeMoveSize, 1);
    io.Write(settings::kSpiFold, L"");
    previousMain_ = ui::MainWindow();
  }
  void TearDown() override {
    editor_.reset();
    ui::SetMainWindow(previousMain_);
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }

  void Command(int id) { SendMessageW(editor_->hwnd(), WM_COMMAND, MAKEWPARAM(id, 0), 0); }

  testkit::WallpaperGuard wallpaper_;
  testkit::SettingsGuard settings_{{settings::kBackMode.key, settings::kBackColor.key, settings::kWakuSize.key,
                                     settings::kWakuColor.key, settings::kGraphHokanFlg.key,
                                     settings::kDirListNewWindow.key, settings::kDirListSeparateMode.key,
                                     settings::kTentativeMoveSize.key, settings::kSpiFold.key,
                                     settings::kDirListReportMode.key}};
  testkit::RegistryGuard placement_{CSettingIO::RootKey() + L"\\" + settings::kSystemData,
                                     {settings::kInputWindowData, settings::kDirListWindowData}};
  Messages messages_;
  std::filesystem::path root_;
  PathCandidates candidates_;
  testkit::Installed<SetPathCandidatesForTest> paths_{&candidates_};
  HWND previousMain_ = nullptr;
  std::unique_ptr<CAlbumInputDlg> editor_;

 private:
  std::string folder_;
};

}  // namespace album_test

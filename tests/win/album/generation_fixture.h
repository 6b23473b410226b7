// What every album generation in a test stands on: the program's folders in
// the test's own temporary folder, the interpolation and frame settings and
// the wallpaper put back afterwards, message boxes recorded, a plug-in host,
// and a visible editor window (closing the title dialog activates it, so no
// panel takes the focus and restacks itself to the front).
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "album/win/album_generator.h"
#include "album/win/image_panel_dlg.h"
#include "loader/spi_host_win.h"
#include "res/resource.h"
#include "settings/program_paths_win.h"
#include "settings/setting_io_win.h"
#include "tests/support/bmp_builder.h"
#include "tests/support/installed.h"
#include "tests/support/shell_desktop_win.h"
#include "tests/win/album/album_test_support.h"

namespace album_test {

class GenerationFixture : public ::testing::Test {
 public:
  GenerationFixture(std::string folder, std::wstring editorClass)
      : folder_(std::move(folder)), editorClass_(std::move(editorClass)) {}

  void SetUp() override {
    root_ = std::filesystem::path(TempDir(folder_));
    std::filesystem::create_directories(root_ / "windows");
    std::filesystem::create_directories(root_ / "program");
    candidates_.windowsFolder = (root_ / "windows").wstring();
    candidates_.programFolder = (root_ / "program").wstring();
    CSettingIO io;
    io.Write(settings::kKabeHokanFlg, 0);
    io.Write(settings::kGraphHokanFlg, 0);
    io.Write(settings::kWakuSize, 0);
    testkit::RegisterPlainClass(editorClass_.c_str());
    editor_ = CreateWindowExW(0, editorClass_.c_str(), L"editor", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, nullptr,
                              nullptr, GetModuleHandleW(nullptr), nullptr);
  }
  void TearDown() override {
    panels_.clear();
    DestroyWindow(editor_);
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }

  // A generation of the panels with the title dialog answered by `answer`
  // (it gets the dialog); `initial` is the title the dialog starts with.
  GenerationReport RunGeneration(const AlbumBackground& back, const std::function<void(HWND)>& answer,
                                 const std::wstring& initial = L"") {
    ModalAnswer title(L"相册标题", answer);
    std::vector<CImagePanelDlg*> slots;
    for (auto& p : panels_) slots.push_back(p.get());
    SetForegroundWindow(editor_);
    SetActiveWindow(editor_);
    GenerationReport r = GenerateAlbum(editor_, slots.data(), int(slots.size()), back, &host_, initial);
    EXPECT_TRUE(title.answered);
    return r;
  }
  std::filesystem::path AlbumFolder() const { return root_ / "program" / "ALBUM"; }

  struct Ignored : PanelEditor {
    void PanelCommand(int) override {}
  } ignored_;
  testkit::WallpaperGuard wallpaper_;
  testkit::SettingsGuard settings_{{settings::kKabeHokanFlg.key, settings::kGraphHokanFlg.key,
                                     settings::kWakuSize.key, settings::kDtPaneModeWp.key}};
  Messages messages_;
  std::filesystem::path root_;
  PathCandidates candidates_;
  testkit::Installed<SetPathCandidatesForTest> paths_{&candidates_};
  HWND editor_ = nullptr;
  CSpiHost host_;
  std::vector<std::unique_ptr<CImagePanelDlg>> panels_;

 private:
  std::string folder_;
  std::wstring editorClass_;
};

}  // namespace album_test

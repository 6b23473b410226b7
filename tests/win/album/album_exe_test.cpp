// A new album in the real program, as a user makes one: the tray's new-album
// command, two pictures dropped on the editor, generate, a title. The album
// becomes the wallpaper and the album list shows it. Reopened from the list
// and generated again with nothing moved, it is the same picture.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "album/album_file.h"
#include "album/album_layout.h"
#include "album/album_list.h"
#include "app/main_app.h"
#include "desktop/wallpaper.h"
#include "image/bmp_file.h"
#include "image/dib.h"
#include "res/resource.h"
#include "settings/setting_io_win.h"
#include "tests/support/bmp_builder.h"
#include "tests/support/process_win.h"
#include "tests/support/registry_win.h"
#include "tests/support/remote_memory_win.h"
#include "tests/support/shell_desktop_win.h"

namespace {

namespace fs = std::filesystem;
constexpr DWORD kWait = 15000;

// The program's picture panels: shown pop-up dialogs without a caption or
// any control (progress windows have their bars).
std::vector<HWND> PanelsOf(DWORD pid) {
  std::vector<HWND> panels;
  for (HWND hwnd : VisibleWindowsOf(pid)) {
    wchar_t cls[16] = {};
    if (GetClassNameW(hwnd, cls, 16) && lstrcmpW(cls, L"#32770") == 0 &&
        !(GetWindowLongPtrW(hwnd, GWL_STYLE) & WS_CAPTION) && !GetWindow(hwnd, GW_CHILD))
      panels.push_back(hwnd);
  }
  return panels;
}

Picture PictureOfFile(const fs::path& path, bool album) {
  uint8_t* dib = nullptr;
  if (album) {
    if (ReadAlbumPicture(path, &dib) < 0) return {};
  } else {
    BmpBlock block;
    if (!ReadBmpBlock(path, 0, &block)) return {};
    dib = block.dib;
  }
  Picture p = PictureOfDib(dib);
  DibFree(dib);
  return p;
}

std::vector<fs::path> AlbumsIn(const fs::path& folder) {
  std::vector<fs::path> out;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(folder, ec))
    if (Lower(e.path().extension().wstring()) == L".alb") out.push_back(e.path());
  return out;
}

class AlbumProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The drop below writes its file list into the program's memory at an
    // address of this test's choosing and lets the program's DragFinish meet
    // a block that is no heap block: Wine refuses that harmlessly, Windows
    // need not.
    if (!RunningUnderWine()) GTEST_SKIP() << "the drop into another process's memory is only safe under Wine";
    dir_ = fs::path(TempDir("album-exe"));
    fs::create_directories(dir_ / "bin");
    fs::create_directories(dir_ / "pics");
    // A copy of the program, so that its album folder is this test's.
    exe_ = dir_ / "bin" / "Parlourscape.exe";
    ASSERT_TRUE(CopyFileW(ProgramPath().c_str(), exe_.c_str(), FALSE));
    pictures_ = {dir_ / "pics" / L"湖 one.bmp", dir_ / "pics" / "two.bmp"};
    for (size_t i = 0; i < pictures_.size(); ++i) {
      // Written under a plain name (the writer takes narrow paths), then named.
      const fs::path plain = dir_ / "pics" / ("p" + std::to_string(i) + ".bmp");
      WriteFileBytes(plain.string(), BmpFileBytes(EncodeUncompressed(RandomPicture(96 - 40 * int(i), 64, 7 + i), 24)));
      fs::rename(plain, pictures_[i]);
    }
    // The wallpaper bitmap goes to the Windows folder or, where that cannot
    // be written, the per-user folder: whichever appears is removed again.
    const PathCandidates c = SystemPathCandidates();
    for (const std::wstring& folder : {c.windowsFolder, c.localDataFolder}) {
      const fs::path f = fs::path(folder) / kWallpaperFileName;
      if (!folder.empty() && !fs::exists(f)) newWallpaperFiles_.push_back(f);
    }
  }
  void TearDown() override {
    std::error_code ec;
    for (const fs::path& f : newWallpaperFiles_) fs::remove(f, ec);
    fs::remove_all(dir_, ec);
  }

  // The tray program's window once it is there (`tray`), and its
  // "新建相册(&N)" chosen: the editor once it shows (null when either never
  // came).
  HWND OpenEditor(ChildProcess& program, HWND* tray) {
    *tray = program.WaitWindow(L"ParlourscapeTrayFrame", L"TrayIconHandler", kWait);
    if (!*tray || !PostMessageW(*tray, WM_COMMAND, ID_TRAY_NEW_ALBUM, 0)) return nullptr;
    HWND editor = program.WaitWindow(L"#32770", L"新建相册", kWait);
    if (!editor || !WaitFor([&] { return IsWindowVisible(editor) != FALSE; }, kWait)) return nullptr;
    return editor;
  }

  // The toolbar's generate, as the toolbar sends it: the title dialog once
  // it shows (its controls are there then), or null.
  HWND AskGenerate(ChildProcess& program, HWND editor) {
    HWND toolbar = GetDlgItem(editor, IDC_ALBUM_TOOLBAR);
    if (!PostMessageW(editor, WM_COMMAND, MAKEWPARAM(ID_ALBUM_GENERATE, 0), LPARAM(toolbar))) return nullptr;
    HWND titleDlg = program.WaitWindow(L"#32770", L"相册标题", kWait);
    if (!titleDlg || !WaitFor([&] { return IsWindowVisible(titleDlg) != FALSE; }, kWait)) return nullptr;
    return titleDlg;
  }

  testkit::SettingsAside settings_;  // the program starts from its defaults
  testkit::WallpaperGuard wallpaper_;
  fs::path dir_, exe_;
  std::vector<fs::path> pictures_;
  std::vector<fs::path> newWallpaperFiles_;
};

TEST_F(AlbumProgramTest, TwoDroppedPicturesBecomeAnAlbumTheWallpaperAndARowOfTheList) {
  ASSERT_FALSE(MutexExists(kTrayMutex)) << "another tray instance is still running";
  ChildProcess program;
  ASSERT_TRUE(program.Start(exe_.wstring(), L""));
  HWND tray = nullptr;
  HWND editor = OpenEditor(program, &tray);
  ASSERT_NE(editor, nullptr) << "the tray or the album editor did not open";
  HWND toolbar = GetDlgItem(editor, IDC_ALBUM_TOOLBAR);
  ASSERT_NE(toolbar, nullptr);
  EXPECT_FALSE(SendMessageW(toolbar, TB_ISBUTTONENABLED, ID_ALBUM_GENERATE, 0)) << "nothing to generate yet";

  // The drop, as the shell delivers it: the file list in the editor's process.
  std::unique_ptr<RemoteBlock> drop;
  ASSERT_TRUE(PostDropFiles(editor, program.Handle(), {pictures_[0].wstring(), pictures_[1].wstring()}, &drop));
  EXPECT_TRUE(WaitFor([&] { return PanelsOf(program.Pid()).size() == 2; }, kWait))
      << "panels shown: " << PanelsOf(program.Pid()).size();
  ASSERT_TRUE(WaitFor([&] { return SendMessageW(toolbar, TB_ISBUTTONENABLED, ID_ALBUM_GENERATE, 0) != 0; }, kWait))
      << "generate stays disabled";

  // Generate, as the toolbar sends it; the title dialog is answered.
  HWND titleDlg = AskGenerate(program, editor);
  ASSERT_NE(titleDlg, nullptr) << "no title dialog";
  const std::wstring title = L"湖边的相册";
  SendMessageW(GetDlgItem(titleDlg, IDC_ALBUM_TITLE), WM_SETTEXT, 0, LPARAM(title.c_str()));
  SendMessageW(GetDlgItem(titleDlg, IDOK), BM_CLICK, 0, 0);

  std::wstring registered;
  EXPECT_TRUE(WaitFor(
      [&] {
        registered = testkit::ReadText(kDesktopKey, L"Wallpaper");
        const std::wstring end = Lower(std::wstring(L"\\") + kWallpaperFileName);
        const std::wstring r = Lower(registered);
        return r.size() >= end.size() && r.compare(r.size() - end.size(), end.size(), end) == 0;
      },
      kWait))
      << "the wallpaper was not set";
  EXPECT_TRUE(WaitFor([&] { return !IsWindow(editor); }, kWait)) << "the editor closes once the album is made";
  EXPECT_TRUE(PanelsOf(program.Pid()).empty()) << "the panels go with the editor";
  EXPECT_EQ(testkit::ReadText(kDesktopKey, L"TileWallpaper"), L"0");
  EXPECT_EQ(testkit::ReadText(kDesktopKey, L"WallpaperStyle"), L"0");

  const std::vector<fs::path> albums = AlbumsIn(dir_ / "bin" / "ALBUM");
  ASSERT_EQ(albums.size(), 1u) << "one album in the program's album folder";
  const Picture album = PictureOfFile(albums[0], true);
  EXPECT_EQ(album.width, GetSystemMetrics(SM_CXSCREEN));
  EXPECT_EQ(album.height, GetSystemMetrics(SM_CYSCREEN));
  const Picture wall = PictureOfFile(registered, false);
  EXPECT_EQ(wall.width, album.width);
  EXPECT_EQ(wall.height, album.height);
  EXPECT_TRUE(wall.pixels == album.pixels) << "the wallpaper is the album's picture";

  // "打开相册(&O)": the new album is the list's one row, with its title.
  ASSERT_TRUE(PostMessageW(tray, WM_COMMAND, ID_TRAY_OPEN_ALBUM, 0));
  HWND listDlg = program.WaitWindow(L"#32770", L"Parlourscape [相册列表]", kWait);
  ASSERT_NE(listDlg, nullptr) << "the album list did not open";
  ASSERT_TRUE(WaitFor([&] { return IsWindowVisible(listDlg) != FALSE; }, kWait));
  HWND list = GetDlgItem(listDlg, IDC_ALBUM_LIST);
  EXPECT_TRUE(WaitFor([&] { return SendMessageW(list, LVM_GETITEMCOUNT, 0, 0) == 1; }, kWait))
      << "rows: " << SendMessageW(list, LVM_GETITEMCOUNT, 0, 0);
  EXPECT_EQ(RemoteListViewText(program.Handle(), list, 0, kAlbumSortTitle), title);
  PostMessageW(listDlg, WM_COMMAND, IDCANCEL, 0);
  EXPECT_TRUE(WaitFor([&] { return !IsWindow(listDlg); }, kWait)) << "the list did not close";

  // "退出(&X)"
  ASSERT_TRUE(PostMessageW(tray, WM_COMMAND, ID_TRAY_EXIT, 0));
  ASSERT_TRUE(program.WaitExit(kWait)) << "the program did not end";
  EXPECT_EQ(program.ExitCode(), 0u);
}

// Selects a row of a list view in another process (the item record placed
// there, as the list reads it).
bool RemoteSelectRow(HANDLE process, HWND list, int row) {
  RemoteBlock block(process, sizeof(LVITEMW));
  LVITEMW it{};
  it.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  it.state = LVIS_SELECTED | LVIS_FOCUSED;
  if (!block.ok() || !block.Write(&it, sizeof it)) return false;
  return SendMessageW(list, LVM_SETITEMSTATE, WPARAM(row), LPARAM(block.at(0))) != 0;
}

TEST_F(AlbumProgramTest, AnAlbumReopenedFromTheListAndGeneratedAgainIsTheSamePicture) {
  ASSERT_FALSE(MutexExists(kTrayMutex)) << "another tray instance is still running";
  ChildProcess program;
  ASSERT_TRUE(program.Start(exe_.wstring(), L""));
  // The first album, as above.
  HWND tray = nullptr;
  HWND editor = OpenEditor(program, &tray);
  ASSERT_NE(editor, nullptr) << "the tray or the album editor did not open";
  HWND toolbar = GetDlgItem(editor, IDC_ALBUM_TOOLBAR);
  std::unique_ptr<RemoteBlock> drop;
  ASSERT_TRUE(PostDropFiles(editor, program.Handle(), {pictures_[0].wstring(), pictures_[1].wstring()}, &drop));
  ASSERT_TRUE(WaitFor([&] { return SendMessageW(toolbar, TB_ISBUTTONENABLED, ID_ALBUM_GENERATE, 0) != 0; }, kWait));
  HWND titleDlg = AskGenerate(program, editor);
  ASSERT_NE(titleDlg, nullptr) << "no title dialog";
  const std::wstring title = L"湖边的相册";
  SendMessageW(GetDlgItem(titleDlg, IDC_ALBUM_TITLE), WM_SETTEXT, 0, LPARAM(title.c_str()));
  SendMessageW(GetDlgItem(titleDlg, IDOK), BM_CLICK, 0, 0);
  ASSERT_TRUE(WaitFor([&] { return !IsWindow(editor); }, kWait)) << "the editor did not close";
  const fs::path folder = dir_ / "bin" / "ALBUM";
  std::vector<fs::path> albums = AlbumsIn(folder);
  ASSERT_EQ(albums.size(), 1u);
  ASSERT_TRUE(fs::exists(LayoutPathFor(albums[0]))) << "no layout beside the album";
  // An older stamp, so that the album made again cannot take its name
  // within the same second.
  const fs::path first = folder / "20010203040506.ALB";
  fs::rename(albums[0], first);
  fs::rename(LayoutPathFor(albums[0]), LayoutPathFor(first));
  const Picture before = PictureOfFile(first, true);
  ASSERT_GT(before.width, 0);

  // The list: the row selected, "编辑相册(&E)".
  ASSERT_TRUE(PostMessageW(tray, WM_COMMAND, ID_TRAY_OPEN_ALBUM, 0));
  HWND listDlg = program.WaitWindow(L"#32770", L"Parlourscape [相册列表]", kWait);
  ASSERT_NE(listDlg, nullptr) << "the album list did not open";
  ASSERT_TRUE(WaitFor([&] { return IsWindowVisible(listDlg) != FALSE; }, kWait));
  HWND list = GetDlgItem(listDlg, IDC_ALBUM_LIST);
  ASSERT_TRUE(WaitFor([&] { return SendMessageW(list, LVM_GETITEMCOUNT, 0, 0) == 1; }, kWait));
  HWND reopen = GetDlgItem(listDlg, IDC_ALBUM_REOPEN);
  ASSERT_NE(reopen, nullptr);
  EXPECT_FALSE(IsWindowEnabled(reopen)) << "nothing selected yet";
  ASSERT_TRUE(RemoteSelectRow(program.Handle(), list, 0));
  ASSERT_TRUE(WaitFor([&] { return IsWindowEnabled(reopen) != FALSE; }, kWait)) << "the album has a layout";
  ASSERT_TRUE(PostMessageW(listDlg, WM_COMMAND, MAKEWPARAM(IDC_ALBUM_REOPEN, BN_CLICKED), LPARAM(reopen)));

  // The editor with both panels back; nothing is moved.
  editor = program.WaitWindow(L"#32770", L"新建相册", kWait);
  ASSERT_NE(editor, nullptr) << "the editor did not open again";
  ASSERT_TRUE(WaitFor([&] { return PanelsOf(program.Pid()).size() == 2; }, kWait))
      << "panels shown: " << PanelsOf(program.Pid()).size();
  toolbar = GetDlgItem(editor, IDC_ALBUM_TOOLBAR);
  ASSERT_TRUE(WaitFor([&] { return SendMessageW(toolbar, TB_ISBUTTONENABLED, ID_ALBUM_GENERATE, 0) != 0; }, kWait));
  titleDlg = AskGenerate(program, editor);
  ASSERT_NE(titleDlg, nullptr) << "no title dialog";
  wchar_t offered[128] = {};
  SendMessageW(GetDlgItem(titleDlg, IDC_ALBUM_TITLE), WM_GETTEXT, 128, LPARAM(offered));
  EXPECT_EQ(std::wstring(offered), title) << "the title dialog starts with the old title";
  SendMessageW(GetDlgItem(titleDlg, IDOK), BM_CLICK, 0, 0);
  ASSERT_TRUE(WaitFor([&] { return !IsWindow(editor); }, kWait)) << "the editor did not close";

  // Both albums are there, the same picture; the list shows both again.
  EXPECT_TRUE(WaitFor([&] { return IsWindowVisible(listDlg) != FALSE; }, kWait)) << "the list came back";
  EXPECT_TRUE(WaitFor([&] { return SendMessageW(list, LVM_GETITEMCOUNT, 0, 0) == 2; }, kWait));
  albums = AlbumsIn(folder);
  ASSERT_EQ(albums.size(), 2u);
  const fs::path again = albums[0] == first ? albums[1] : albums[0];
  const Picture after = PictureOfFile(again, true);
  EXPECT_EQ(after.width, before.width);
  EXPECT_EQ(after.height, before.height);
  EXPECT_TRUE(after.pixels == before.pixels) << "the album made again differs from the first";

  PostMessageW(listDlg, WM_COMMAND, IDCANCEL, 0);
  EXPECT_TRUE(WaitFor([&] { return !IsWindow(listDlg); }, kWait)) << "the list did not close";
  ASSERT_TRUE(PostMessageW(tray, WM_COMMAND, ID_TRAY_EXIT, 0));
  ASSERT_TRUE(program.WaitExit(kWait)) << "the program did not end";
  EXPECT_EQ(program.ExitCode(), 0u);
}

}  // namespace

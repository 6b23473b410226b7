// The album list window over fixture albums in a folder of its own: the
// columns and their sorting, the selection and its preview, setting and
// removing the wallpaper, retitling, deleting and the three exports.
#include "album/win/album_list_dlg.h"

#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <deque>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "album/album_file.h"
#include "album/album_layout.h"
#include "album/win/album_input_dlg.h"
#include "album/win/album_reopen.h"
#include "album/album_rotation.h"
#include "album/win/album_win.h"
#include "app/main_frame.h"
#include "desktop/wallpaper.h"
#include "formats/jpeg_io.h"
#include "formats/png_io.h"
#include "image/bmp_file.h"
#include "image/dib.h"
#include "res/resource.h"
#include "settings/setting_io_win.h"
#include "tests/support/bmp_builder.h"
#include "tests/support/installed.h"
#include "tests/support/job_watch_win.h"
#include "tests/support/message_recorder_win.h"
#include "tests/win/album/album_test_support.h"
#include "tests/win/app/tray_frame.h"
#include "tests/support/shell_desktop_win.h"
#include "ui/app.h"
#include "ui/common_dialogs.h"
#include "ui/message_box.h"

namespace {

namespace fs = std::filesystem;
using album_test::Click;
using album_test::ModalAnswer;

constexpr const wchar_t* kDeleteQuestion = L"即将删除指定的相册。确定吗？\n（无法复原削除后的文件）";

// One fixture album: its file, stamp and picture.
struct Fixture {
  fs::path path;
  std::string stamp;
  Picture picture;
};

class AlbumListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::path(TempDir("album-list-win-" +
                             std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
                             std::to_string(std::random_device{}())));
    for (const char* sub : {"win", "prog", "local", "out"}) fs::create_directories(root_ / sub);
    candidates_ = {(root_ / "win").wstring(), (root_ / "prog").wstring(), (root_ / "local").wstring()};
    ProgramPaths paths;
    ASSERT_TRUE(FillProgramPaths(&paths));
    albumFolder_ = paths.albumFolder;
    wallpaperFile_ = paths.wallpaperFile;

    previousMain_ = ui::MainWindow();
    standIn_ =
        CreateWindowExW(0, L"STATIC", L"stand-in main", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
    ui::SetMainWindow(standIn_);
  }
  void TearDown() override {
    DestroyList();
    ui::SetMainWindow(previousMain_);
    DestroyWindow(standIn_);
    MSG quit;
    EXPECT_FALSE(PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) << "a quit left for the next test";
    std::error_code ec;
    fs::remove_all(root_, ec);
  }

  // A version-101 album of a w x h picture, made on a `bits` display.
  Fixture AddAlbum(const std::string& stamp, std::u16string title, int w, int h, int bits, uint32_t seed) {
    Fixture f{fs::path(albumFolder_) / (stamp + ".ALB"), stamp, RandomPicture(w, h, seed)};
    std::vector<uint8_t> dib = PackedDib(EncodeUncompressed(f.picture, 24));
    EXPECT_EQ(WriteAlbumFile(f.path, dib.data(), bits, title, stamp), AlbumWriteResult::kOk);
    return f;
  }
  // A version-100 album: an 8-bit palette BMP file after the header.
  Fixture AddOldAlbum(const std::string& stamp, const char* title936, int w, int h, uint32_t seed) {
    Fixture f{fs::path(albumFolder_) / (stamp + ".ALB"), stamp, PalettePicture(w, h, 12, seed)};
    AlbumHeader header;
    std::memset(&header, 0, sizeof header);
    std::memcpy(header.magic, kAlbumMagic100, sizeof kAlbumMagic100);
    header.width = w;
    header.height = h;
    header.screenBits = 16;
    std::memcpy(header.created, stamp.c_str(), 14);
    std::strncpy(header.title, title936, 70);
    std::vector<uint8_t> bytes(reinterpret_cast<uint8_t*>(&header), reinterpret_cast<uint8_t*>(&header) + 140);
    const std::vector<uint8_t> bmp = BmpFileBytes(EncodeUncompressed(f.picture, 8));
    bytes.insert(bytes.end(), bmp.begin(), bmp.end());
    WriteFileBytes(f.path.string(), bytes);
    return f;
  }
  // Three albums: "Beta" 1024x768 on 32 bits, untitled 800x600 on 16 bits
  // (version 100), "alpha" 640x480 on 24 bits; pictures are small.
  void AddThree() {
    beta = AddAlbum("20040419134530", u"Beta", 24, 18, 32, 1);
    untitled = AddOldAlbum("20030101120000", "", 20, 15, 2);
    alpha = AddAlbum("20050607080910", u"alpha", 16, 12, 24, 3);
    // The header says what the list shows; set the sizes the cases need.
    SetHeaderSize(beta.path, 1024, 768);
    SetHeaderSize(untitled.path, 800, 600);
    SetHeaderSize(alpha.path, 640, 480);
  }
  static void SetHeaderSize(const fs::path& path, int32_t w, int32_t h) {
    std::vector<uint8_t> bytes = ReadFileBytes(path.string());
    std::memcpy(&bytes[28], &w, 4);
    std::memcpy(&bytes[32], &h, 4);
    WriteFileBytes(path.string(), bytes);
  }

  // The list makes itself the main window as it opens, and destroying the
  // main window posts the program's quit, which would end the next modal
  // loop of this thread at once (a later dialog, or another test's). The
  // stand-in gets the role back first, as the list's own closing does.
  void DestroyList() {
    if (dlg_ && ui::MainWindow() == dlg_->hwnd()) ui::SetMainWindow(standIn_);
    dlg_.reset();
  }
  HWND Open() {
    DestroyList();
    dlg_ = std::make_unique<CAlbumListDlg>(standIn_, nullptr);
    EXPECT_TRUE(dlg_->Create());
    dlg = dlg_->hwnd();
    list = GetDlgItem(dlg, IDC_ALBUM_LIST);
    return dlg;
  }
  int Rows() const { return int(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0)); }
  std::wstring Cell(int row, int column) const {
    wchar_t text[256] = {};
    LVITEMW it{};
    it.iSubItem = column;
    it.pszText = text;
    it.cchTextMax = 256;
    SendMessageW(list, LVM_GETITEMTEXTW, WPARAM(row), reinterpret_cast<LPARAM>(&it));
    return text;
  }
  std::vector<std::wstring> Column(int column) const {
    std::vector<std::wstring> texts;
    for (int i = 0; i < Rows(); ++i) texts.push_back(Cell(i, column));
    return texts;
  }
  int RowOf(const std::wstring& stampText) const {
    for (int i = 0; i < Rows(); ++i)
      if (Cell(i, 3) == stampText) return i;
    return -1;
  }
  // Selects a row as the list control does for a key, without telling the
  // window anything more.
  void SelectQuietly(int row) const {
    LVITEMW it{};
    it.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    it.state = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageW(list, LVM_SETITEMSTATE, WPARAM(row), reinterpret_cast<LPARAM>(&it));
  }
  void Notify(UINT code) const {
    NMHDR nm{list, UINT_PTR(IDC_ALBUM_LIST), code};
    SendMessageW(dlg, WM_NOTIFY, IDC_ALBUM_LIST, reinterpret_cast<LPARAM>(&nm));
  }
  void ClickRow(int row) const {
    SelectQuietly(row);
    Notify(NM_CLICK);
  }
  // A key moved the selection; the timer fires.
  void KeyTo(int row) const {
    SelectQuietly(row);
    NMLVKEYDOWN key{{list, UINT_PTR(IDC_ALBUM_LIST), UINT(LVN_KEYDOWN)}, VK_DOWN, 0};
    SendMessageW(dlg, WM_NOTIFY, IDC_ALBUM_LIST, reinterpret_cast<LPARAM>(&key));
    SendMessageW(dlg, WM_TIMER, CAlbumListDlg::kKeyTimer, 0);
  }
  void ClickColumn(int column) const {
    NMLISTVIEW nm{};
    nm.hdr = {list, UINT_PTR(IDC_ALBUM_LIST), UINT(LVN_COLUMNCLICK)};
    nm.iItem = -1;
    nm.iSubItem = column;
    SendMessageW(dlg, WM_NOTIFY, IDC_ALBUM_LIST, reinterpret_cast<LPARAM>(&nm));
  }
  // Answers the save dialog with `path` and `type`, keeping the request.
  void AnswerSave(std::wstring path, int type) {
    save_.Replace([this, path, type](ui::SaveFileRequest& r) {
      saveRequests.push_back(r);
      r.path = path;
      r.filterIndex = type;
      return true;
    });
  }
  std::wstring Out(const std::wstring& name) const { return (root_ / "out").wstring() + L"\\" + name; }
  // A layout beside `album` with one panel of a picture file of its own.
  std::wstring AddLayout(const fs::path& album) {
    const fs::path source = root_ / "out" / (album.stem().string() + ".bmp");
    WriteFileBytes(source.string(), BmpFileBytes(EncodeUncompressed(RandomPicture(12, 9, 5), 24)));
    AlbumLayout layout;
    layout.width = 24;
    layout.height = 18;
    layout.title = "Beta";
    LayoutPanel panel;
    panel.path = source.string();
    EXPECT_TRUE(SourceStamp(source.wstring(), &panel.fileSize, &panel.fileTime));
    panel.x = 3;
    panel.y = 2;
    panel.width = panel.curW = 12;
    panel.height = panel.curH = 9;
    layout.panels.push_back(panel);
    EXPECT_TRUE(SaveAlbumLayout(LayoutPathFor(album), layout));
    return source.wstring();
  }
  bool ReopenEnabled() const { return IsWindowEnabled(GetDlgItem(dlg, IDC_ALBUM_REOPEN)) != FALSE; }

  testkit::WallpaperGuard wallpaperGuard_;
  testkit::SettingsGuard settingsGuard_{{settings::kPreviewMode.key, settings::kAlbumPrevHokan.key,
                                          settings::kAlbumSortSw.key, settings::kAlbumSortIndex.key,
                                          settings::kSaveDefaultPath.key, settings::kSaveFilterIndex.key,
                                          settings::kJpegQuality.key}};
  testkit::RegistryGuard placementGuard_{CSettingIO::RootKey() + L"\\" + settings::kSystemData,
                                          {settings::kAlbumWindowData}};
  fs::path root_;
  PathCandidates candidates_;
  testkit::Installed<SetPathCandidatesForTest> paths_{&candidates_};
  std::wstring albumFolder_, wallpaperFile_;
  HWND previousMain_ = nullptr, standIn_ = nullptr;
  std::unique_ptr<CAlbumListDlg> dlg_;
  HWND dlg = nullptr, list = nullptr;
  MessageRecorder recorder_;  // answered from `answers`, then with OK
  std::vector<ui::MessageBoxCall>& boxes = recorder_.calls;
  std::deque<int>& answers = recorder_.answers;
  std::vector<ui::SaveFileRequest> saveRequests;
  testkit::Installed<ui::SetSaveFileHook> save_{nullptr};
  Fixture beta, untitled, alpha;
};

TEST_F(AlbumListTest, ListsEveryAlbumWithTitleSizeAndTime) {
  AddThree();
  WriteFileBytes((fs::path(albumFolder_) / "junk.ALB").string(), std::vector<uint8_t>(300, 'x'));
  Open();
  wchar_t caption[64] = {};
  GetWindowTextW(dlg, caption, 64);
  EXPECT_EQ(std::wstring(caption), L"Parlourscape [相册列表]");
  EXPECT_EQ(ui::MainWindow(), dlg);
  ASSERT_EQ(Rows(), 3);
  // Stored defaults: by creation time, ascending.
  EXPECT_EQ(Column(3), (std::vector<std::wstring>{L"2003/01/01 12:00.00", L"2004/04/19 13:45.30",
                                                  L"2005/06/07 08:09.10"}));
  EXPECT_EQ(Column(1), (std::vector<std::wstring>{L"<无标题>", L"Beta", L"alpha"}));
  EXPECT_EQ(Column(2), (std::vector<std::wstring>{L"800*600[16Bit]", L"1024*768[32Bit]", L"640*480[24Bit]"}));
  const wchar_t* headers[] = {L"参与轮换", L"标题    ", L"尺寸  ", L"生成日"};
  for (int c = 0; c < 4; ++c) {
    wchar_t text[32] = {};
    LVCOLUMNW col{};
    col.mask = LVCF_TEXT;
    col.pszText = text;
    col.cchTextMax = 32;
    ASSERT_TRUE(SendMessageW(list, LVM_GETCOLUMNW, c, reinterpret_cast<LPARAM>(&col)));
    EXPECT_EQ(std::wstring(text), headers[c]);
  }
  // Nothing is selected yet: the actions on an album wait.
  const int actions[] = {IDOK, IDC_ALBUM_RETITLE, IDC_ALBUM_DELETE, IDC_ALBUM_SAVE};
  for (int id : actions) EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, id))) << id;
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dlg, IDC_ALBUM_CLEAR_WALLPAPER)));
  ClickRow(0);
  for (int id : actions) EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dlg, id))) << id;
}

// "参与轮换": each row's check box comes from AlbumRotateList and a click
// stores the marks again; hostile names and those of albums that are gone
// drop out of the stored value.
TEST_F(AlbumListTest, RotationCheckBoxesFollowTheStoredMarks) {
  testkit::SettingsGuard rotation({settings::kAlbumRotateList.key});
  AddThree();
  CSettingIO io;
  const std::wstring stored = std::wstring(L"..\\x.ALB|") + std::wstring(300, L'y') +
                              L"|20040419134530.alb|19980101000000.ALB";  // the last one does not exist
  io.Write(settings::kAlbumRotateList, stored);
  Open();
  ASSERT_EQ(Rows(), 3);
  const auto checked = [&] {
    std::vector<std::wstring> stamps;
    for (int i = 0; i < Rows(); ++i)
      if (ListView_GetCheckState(list, i)) stamps.push_back(Cell(i, 3));
    return stamps;
  };
  EXPECT_EQ(checked(), std::vector<std::wstring>{L"2004/04/19 13:45.30"}) << "names match without letter case";
  EXPECT_EQ(io.Get(settings::kAlbumRotateList), stored) << "opening the list writes nothing";

  ListView_SetCheckState(list, RowOf(L"2005/06/07 08:09.10"), TRUE);
  std::vector<std::wstring> marks;
  for (const std::u16string& m : ParseAlbumNameList(AlbumTitleView(io.Get(settings::kAlbumRotateList))))
    marks.emplace_back(m.begin(), m.end());
  std::sort(marks.begin(), marks.end());
  EXPECT_EQ(marks, (std::vector<std::wstring>{L"20040419134530.ALB", L"20050607080910.ALB"}));
  EXPECT_EQ(io.Get(settings::kAlbumRotateList).find(L".."), std::wstring::npos);
  for (int i = 0; i < Rows(); ++i) ListView_SetCheckState(list, i, FALSE);
  EXPECT_EQ(io.Get(settings::kAlbumRotateList), L"") << "none marked: every album takes part";
}

TEST_F(AlbumListTest, HeaderClicksSortAndAreStored) {
  AddThree();
  Open();
  CSettingIO io;
  struct Step {
    int column;
    std::vector<std::wstring> order;  // column texts after the click
    int storedSign;
  } steps[] = {
      {1, {L"<无标题>", L"alpha", L"Beta"}, 1},  // untitled first, letter case ignored
      {1, {L"Beta", L"alpha", L"<无标题>"}, -1},
      {2, {L"1024*768[32Bit]", L"640*480[24Bit]", L"800*600[16Bit]"}, 1},  // as text
      {3, {L"2005/06/07 08:09.10", L"2004/04/19 13:45.30", L"2003/01/01 12:00.00"}, -1},  // opened ascending
      {3, {L"2003/01/01 12:00.00", L"2004/04/19 13:45.30", L"2005/06/07 08:09.10"}, 1},
  };
  for (const Step& s : steps) {
    ClickColumn(s.column);
    EXPECT_EQ(Column(s.column), s.order) << "column " << s.column;
    EXPECT_EQ(io.Get(settings::kAlbumSortIndex), s.column);
    EXPECT_EQ(io.Get(settings::kAlbumSortSw), s.storedSign);
  }
  // The first column only sizes the columns.
  ClickColumn(0);
  EXPECT_EQ(Column(3), steps[4].order);
  EXPECT_EQ(io.Get(settings::kAlbumSortIndex), 3);
}

TEST_F(AlbumListTest, StoredSortIsUsedAndOutOfRangeValuesFallBack) {
  AddThree();
  CSettingIO io;
  struct Case {
    int index, sign;
    std::vector<std::wstring> titles;
  } cases[] = {
      {1, -1, {L"Beta", L"alpha", L"<无标题>"}},
      {2, 1, {L"Beta", L"alpha", L"<无标题>"}},
      {7, 1, {L"<无标题>", L"Beta", L"alpha"}},   // column out of range: by time
      {-2, 0, {L"<无标题>", L"Beta", L"alpha"}},  // direction out of range: ascending
      {3, -5, {L"<无标题>", L"Beta", L"alpha"}},
  };
  for (const Case& c : cases) {
    io.Write(settings::kAlbumSortIndex, c.index);
    io.Write(settings::kAlbumSortSw, c.sign);
    Open();
    EXPECT_EQ(Column(1), c.titles) << c.index << " " << c.sign;
    DestroyList();
  }
}

TEST_F(AlbumListTest, SelectionLoadsThePreviewOfBothVersions) {
  AddThree();
  Open();
  EXPECT_TRUE(dlg_->currentPath().empty());
  for (const Fixture* f : {&beta, &untitled}) {
    ClickRow(RowOf(f == &beta ? L"2004/04/19 13:45.30" : L"2003/01/01 12:00.00"));
    EXPECT_EQ(fs::path(dlg_->currentPath()), f->path);
    ASSERT_FALSE(dlg_->preview().IsEmpty());
    // Paints (and reduces) the preview.
    RedrawWindow(dlg, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  }
  // With the check box off nothing is decoded.
  CheckDlgButton(dlg, IDC_ALBUM_SHOW_PREVIEW, BST_UNCHECKED);
  Click(dlg, IDC_ALBUM_SHOW_PREVIEW);
  EXPECT_TRUE(dlg_->preview().IsEmpty());
  ClickRow(RowOf(L"2005/06/07 08:09.10"));
  EXPECT_EQ(fs::path(dlg_->currentPath()), alpha.path);
  EXPECT_TRUE(dlg_->preview().IsEmpty());
  // Closing stores the check box and the placement, and hands the main
  // window back.
  Click(dlg, IDCANCEL);
  EXPECT_EQ(CSettingIO().Get(settings::kPreviewMode), 0);
  WINDOWPLACEMENT wp{};
  EXPECT_TRUE(CSettingIO().ReadPlacement(settings::kAlbumWindowData, &wp));
  EXPECT_EQ(ui::MainWindow(), standIn_);
  EXPECT_FALSE(IsWindow(dlg));
}

// The preview fills its area with the desktop colour and shows the album
// fitted with its proportions and centred; with ALBUM_PREV_HOKAN 1 the
// picture is reduced once to that size, with 0 it is only drawn scaled.
TEST_F(AlbumListTest, PreviewIsFittedCentredAndReducedOnce) {
  const uint32_t red = 0xC01010;
  uint8_t* wide = album_test::MakePicture(40, 10, [red](int, int) { return red; });
  ASSERT_NE(wide, nullptr);
  const fs::path album = fs::path(albumFolder_) / "20200101000000.ALB";
  ASSERT_EQ(WriteAlbumFile(album, wide, 32, u"wide", "20200101000000"), AlbumWriteResult::kOk);
  DibFree(wide);

  for (int hokan : {1, 0}) {
    SCOPED_TRACE(hokan);
    CSettingIO().Write(settings::kAlbumPrevHokan, hokan);
    Open();
    ClickRow(0);
    ASSERT_FALSE(dlg_->preview().IsEmpty());
    // Draw into a bitmap of 102 x 62: inside the frame 100 x 60, the
    // picture 100 x 25 from row 18.
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 102, 62);
    ReleaseDC(nullptr, screen);
    HGDIOBJ old = SelectObject(dc, bitmap);
    DRAWITEMSTRUCT dis{};
    dis.CtlType = ODT_STATIC;
    dis.CtlID = IDC_ALBUM_PREVIEW;
    dis.hwndItem = GetDlgItem(dlg, IDC_ALBUM_PREVIEW);
    dis.hDC = dc;
    dis.rcItem = {0, 0, 102, 62};
    SendMessageW(dlg, WM_DRAWITEM, IDC_ALBUM_PREVIEW, reinterpret_cast<LPARAM>(&dis));
    const COLORREF desktop = GetNearestColor(dc, GetSysColor(COLOR_BACKGROUND));
    const COLORREF picture = GetNearestColor(dc, RGB(0xC0, 0x10, 0x10));
    EXPECT_EQ(GetPixel(dc, 50, 5), desktop);
    EXPECT_EQ(GetPixel(dc, 50, 56), desktop);
    EXPECT_EQ(GetPixel(dc, 50, 30), picture);
    EXPECT_EQ(GetPixel(dc, 2, 30), picture);
    EXPECT_EQ(GetPixel(dc, 99, 30), picture);
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    const DibSize size = dlg_->preview().GetSize();
    EXPECT_EQ(size.cx, hokan ? 100 : 40);
    EXPECT_EQ(size.cy, hokan ? 25 : 10);
    DestroyList();
  }
}

// The key timer used to compare the selection with an index only it kept, so
// after a click it could miss a key's move back and leave the window acting
// on the album the user no longer sees.
TEST_F(AlbumListTest, KeyTimerFollowsTheSelectionAfterClicks) {
  AddThree();
  Open();
  KeyTo(0);
  EXPECT_EQ(fs::path(dlg_->currentPath()), untitled.path);
  ClickRow(1);
  EXPECT_EQ(fs::path(dlg_->currentPath()), beta.path);
  KeyTo(0);
  EXPECT_EQ(fs::path(dlg_->currentPath()), untitled.path);
  EXPECT_FALSE(dlg_->preview().IsEmpty());
}

TEST_F(AlbumListTest, DeleteAsksAndRemovesTheSelectedAlbum) {
  AddThree();
  Open();
  ClickRow(0);
  // A key moved on and its timer has not fired: the selected row counts.
  SelectQuietly(1);
  answers = {IDNO};
  Click(dlg, IDC_ALBUM_DELETE);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, kDeleteQuestion);
  EXPECT_EQ(boxes[0].owner, dlg);
  EXPECT_EQ(boxes[0].type & (MB_ICONQUESTION | MB_YESNO), UINT(MB_ICONQUESTION | MB_YESNO));
  EXPECT_TRUE(fs::exists(beta.path));
  EXPECT_EQ(Rows(), 3);

  answers = {IDYES};
  Click(dlg, IDC_ALBUM_DELETE);
  EXPECT_FALSE(fs::exists(beta.path));
  EXPECT_TRUE(fs::exists(untitled.path));
  EXPECT_TRUE(fs::exists(alpha.path));
  EXPECT_EQ(Column(1), (std::vector<std::wstring>{L"<无标题>", L"alpha"}));
  EXPECT_EQ(boxes.size(), 2u);

  // Nothing selected now: a further press deletes nothing and asks nothing.
  Click(dlg, IDC_ALBUM_DELETE);
  EXPECT_EQ(boxes.size(), 2u);
  EXPECT_TRUE(fs::exists(untitled.path));
}

TEST_F(AlbumListTest, FailedDeleteIsReported) {
  AddThree();
  Open();
  ClickRow(RowOf(L"2005/06/07 08:09.10"));
  fs::remove(alpha.path);
  answers = {IDYES};
  Click(dlg, IDC_ALBUM_DELETE);
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[1].text, L"删除相册失败。");
  EXPECT_TRUE(boxes[1].type & MB_ICONWARNING);
  EXPECT_EQ(Rows(), 3);  // what is still on disk keeps its row
  EXPECT_NE(RowOf(L"2005/06/07 08:09.10"), -1);
}

// A delete the system refuses (the file is held open without sharing) leaves
// the album on disk, and so its row, which a later try can remove.
TEST_F(AlbumListTest, AnAlbumThatCannotBeDeletedKeepsItsRow) {
  AddThree();
  Open();
  ClickRow(RowOf(L"2004/04/19 13:45.30"));
  HANDLE held = CreateFileW(beta.path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  answers = {IDYES};
  Click(dlg, IDC_ALBUM_DELETE);
  CloseHandle(held);
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[1].text, L"删除相册失败。");
  EXPECT_TRUE(fs::exists(beta.path));
  ASSERT_EQ(Rows(), 3);
  EXPECT_EQ(fs::path(dlg_->currentPath()), beta.path);

  answers = {IDYES};
  Click(dlg, IDC_ALBUM_DELETE);
  EXPECT_EQ(boxes.size(), 3u);
  EXPECT_FALSE(fs::exists(beta.path));
  EXPECT_EQ(Rows(), 2);
}

// Past 200 albums the newest are listed, and the caption says how many
// older ones are left out.
TEST_F(AlbumListTest, ManyAlbumsListTheNewestAndSayHowManyAreLeftOut) {
  AlbumHeader header;
  std::memset(&header, 0, sizeof header);
  std::memcpy(header.magic, kAlbumMagic101, sizeof kAlbumMagic101);
  header.width = 1024;
  header.height = 768;
  header.screenBits = 32;
  for (int i = 0; i < 203; ++i) {
    char stamp[16];
    std::snprintf(stamp, sizeof stamp, "2010%010d", i);
    std::memcpy(header.created, stamp, 14);
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&header);
    WriteFileBytes((fs::path(albumFolder_) / (std::string(stamp) + ".ALB")).string(),
                   std::vector<uint8_t>(bytes, bytes + sizeof header));
  }
  Open();
  EXPECT_EQ(Rows(), 200);
  EXPECT_EQ(dlg_->notShown(), 3u);
  EXPECT_EQ(RowOf(L"2010/00/00 00:00.00"), -1) << "the oldest is left out";
  EXPECT_NE(RowOf(L"2010/00/00 00:02.02"), -1) << "the newest is listed";
  wchar_t caption[128] = {};
  GetWindowTextW(dlg, caption, 128);
  EXPECT_EQ(std::wstring(caption), L"Parlourscape [相册列表]（未显示较早的 3 个相册）");
  EXPECT_EQ(AlbumListCaption(L"x", 0), L"x");
}

// The title is the offered file name; the save dialog refuses a name with
// characters no file name may hold and then does not open at all.
TEST_F(AlbumListTest, SaveOffersANameTheDialogTakesAndReportsADialogThatFails) {
  AddThree();
  ASSERT_EQ(RewriteAlbumTitle(beta.path, u"2004/04/19 a:b*c?"), true);
  Open();
  ClickRow(RowOf(L"2004/04/19 13:45.30"));
  AnswerSave(Out(L"dated"), kExportBmp);
  Click(dlg, IDC_ALBUM_SAVE);
  ASSERT_EQ(saveRequests.size(), 1u);
  EXPECT_EQ(saveRequests[0].path, L"2004_04_19 a_b_c_");
  EXPECT_TRUE(fs::exists(Out(L"dated.bmp")));
  EXPECT_TRUE(boxes.empty());

  // A dialog that cannot open is reported; a cancel is not.
  save_.Replace([](ui::SaveFileRequest& r) {
    r.failed = true;
    return false;
  });
  Click(dlg, IDC_ALBUM_SAVE);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, L"无法打开保存对话框。");
  EXPECT_TRUE(boxes[0].type & MB_ICONWARNING);
  save_.Replace([](ui::SaveFileRequest&) { return false; });
  Click(dlg, IDC_ALBUM_SAVE);
  EXPECT_EQ(boxes.size(), 1u);
}

TEST_F(AlbumListTest, RetitleChangesTheSelectedAlbumsTitleOnly) {
  AddThree();
  Open();
  ClickRow(0);
  SelectQuietly(1);  // the row the user sees is Beta's
  const std::vector<uint8_t> before = ReadFileBytes(beta.path.string());
  const std::vector<uint8_t> untouched = ReadFileBytes(untitled.path.string());
  for (const wchar_t* title : {L"相册 new", L""}) {
    ModalAnswer answer(L"相册标题", [title](HWND d) {
      SetDlgItemTextW(d, IDC_ALBUM_TITLE, title);
      Click(d, IDOK);
    });
    Click(dlg, IDC_ALBUM_RETITLE);
    EXPECT_TRUE(answer.answered);
    const std::vector<uint8_t> after = ReadFileBytes(beta.path.string());
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < after.size(); ++i) {
      if (i >= 56 && i < 128) continue;  // the title field
      ASSERT_EQ(after[i], before[i]) << "byte " << i;
    }
    AlbumHeader h;
    ASSERT_TRUE(ReadAlbumHeader(beta.path, &h));
    const std::u16string stored = AlbumTitle(h);
    EXPECT_EQ(std::wstring(stored.begin(), stored.end()), title);
    EXPECT_EQ(Cell(1, 1), *title ? std::wstring(title) : std::wstring(L"<无标题>"));
  }
  EXPECT_EQ(ReadFileBytes(untitled.path.string()), untouched);

  // Cancel changes nothing; an album that cannot be rewritten is reported.
  {
    ModalAnswer answer(L"相册标题", [](HWND d) { Click(d, IDCANCEL); });
    Click(dlg, IDC_ALBUM_RETITLE);
  }
  fs::remove(beta.path);
  {
    ModalAnswer answer(L"相册标题", [](HWND d) {
      SetDlgItemTextW(d, IDC_ALBUM_TITLE, L"x");
      Click(d, IDOK);
    });
    Click(dlg, IDC_ALBUM_RETITLE);
  }
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, L"无法保存标题更改。");
  EXPECT_EQ(Cell(1, 1), L"<无标题>");
}

TEST_F(AlbumListTest, SetAndRemoveTheWallpaper) {
  AddThree();
  Open();
  ClickRow(RowOf(L"2003/01/01 12:00.00"));
  Click(dlg, IDOK);
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(_wcsicmp(testkit::ReadText(kDesktopKey, L"Wallpaper").c_str(), wallpaperFile_.c_str()), 0);
  BmpBlock block;
  ASSERT_TRUE(ReadBmpBlock(wallpaperFile_, 0, &block));
  EXPECT_EQ(PictureOfDib(block.dib).pixels, untitled.picture.pixels);
  DibFree(block.dib);
  EXPECT_TRUE(IsWindow(dlg));  // the window stays open

  Click(dlg, IDC_ALBUM_CLEAR_WALLPAPER);
  EXPECT_EQ(testkit::ReadText(kDesktopKey, L"Wallpaper"), L"");

  // An album that went away is reported.
  ClickRow(RowOf(L"2004/04/19 13:45.30"));
  fs::remove(beta.path);
  Click(dlg, IDOK);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, L"生成墙纸失败。");
}

TEST_F(AlbumListTest, SavesAsBmpPngAndJpegOfBothVersions) {
  AddThree();
  CSettingIO io;
  io.Write(settings::kSaveDefaultPath, L"C:\\start\\");
  io.Write(settings::kSaveFilterIndex, 2);
  Open();
  for (const Fixture* f : {&beta, &untitled}) {
    const bool old = f == &untitled;
    SCOPED_TRACE(old ? "version 100" : "version 101");
    ClickRow(RowOf(old ? L"2003/01/01 12:00.00" : L"2004/04/19 13:45.30"));
    const std::wstring base = Out(old ? L"old" : L"new");

    AnswerSave(base + L".jpeg", kExportBmp);  // the name's own extension goes
    Click(dlg, IDC_ALBUM_SAVE);
    BmpBlock block;
    ASSERT_TRUE(ReadBmpBlock(base + L".bmp", 0, &block));
    uint8_t* canonical = DibConvertTo24(block.dib, block.bytes);
    ASSERT_NE(canonical, nullptr);
    EXPECT_EQ(PictureOfDib(canonical).pixels, f->picture.pixels);
    DibFree(canonical);
    DibFree(block.dib);

    AnswerSave(base, kExportPng);
    Click(dlg, IDC_ALBUM_SAVE);
    uint8_t* png = nullptr;
    ASSERT_GT(ReadPngFile(base + L".png", 0, &png), 0);
    EXPECT_EQ(PictureOfDib(png).pixels, f->picture.pixels);
    DibFree(png);

    AnswerSave(base, kExportJpeg);
    {
      ModalAnswer quality(L"JPEG保存质量", [](HWND d) { Click(d, IDOK); });
      Click(dlg, IDC_ALBUM_SAVE);
      EXPECT_TRUE(quality.answered);
    }
    uint8_t* jpeg = nullptr;
    ASSERT_GT(ReadJpegFile(base + L".jpg", 0, &jpeg), 0);
    EXPECT_EQ(DibHead(jpeg)->width, f->picture.width);
    EXPECT_EQ(std::abs(DibHead(jpeg)->height), f->picture.height);
    DibFree(jpeg);
  }
  EXPECT_TRUE(boxes.empty());
  ASSERT_EQ(saveRequests.size(), 6u);
  const ui::SaveFileRequest& first = saveRequests[0];
  EXPECT_EQ(first.owner, dlg);
  EXPECT_EQ(first.title, L"墙纸图像另存为");
  EXPECT_EQ(first.filter, L"BMP (*.BMP)|*.BMP|PNG (*.PNG)|*.PNG|JPEG (*.JPG)|*.JPG||");
  EXPECT_EQ(first.path, L"Beta");  // the title as the offered name
  EXPECT_EQ(first.initialFolder, L"C:\\start\\");
  EXPECT_EQ(first.filterIndex, 2);
  EXPECT_EQ(first.flags & (OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST),
            DWORD(OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST));
  EXPECT_EQ(saveRequests[1].initialFolder, Out(L""));  // the last folder is offered next
  EXPECT_EQ(saveRequests[1].filterIndex, kExportBmp);
  EXPECT_EQ(saveRequests[3].path, L"");  // untitled
  EXPECT_EQ(io.Get(settings::kSaveFilterIndex), kExportJpeg);

  // Cancelling the quality dialog writes nothing.
  AnswerSave(Out(L"cancelled"), kExportJpeg);
  {
    ModalAnswer quality(L"JPEG保存质量", [](HWND d) { Click(d, IDCANCEL); });
    Click(dlg, IDC_ALBUM_SAVE);
  }
  EXPECT_FALSE(fs::exists(Out(L"cancelled.jpg")));
}

TEST_F(AlbumListTest, SavingReadsAndWritesWhileTheListKeepsAnsweringAndRefusesInput) {
  AddThree();
  Open();
  ClickRow(RowOf(L"2004/04/19 13:45.30"));
  JobWatch watch;
  AnswerSave(Out(L"answering"), kExportPng);
  Click(dlg, IDC_ALBUM_SAVE);
  // Reading the album, then writing the file.
  EXPECT_EQ(watch.jobs.load(), 2);
  EXPECT_EQ(watch.answered.load(), 2);
  EXPECT_EQ(watch.refusing.load(), 2);
  EXPECT_TRUE(IsWindowEnabled(dlg));
  uint8_t* png = nullptr;
  ASSERT_GT(ReadPngFile(Out(L"answering.png"), 0, &png), 0);
  EXPECT_EQ(PictureOfDib(png).pixels, beta.picture.pixels);
  DibFree(png);
  EXPECT_TRUE(boxes.empty());
}

// The save dialog asked about the name as typed; once the extension is
// replaced the target can be another file that exists.
TEST_F(AlbumListTest, SaveAsksAgainForAnExistingFinalPathAndRefusesLongOnes) {
  AddThree();
  Open();
  ClickRow(0);
  const std::vector<uint8_t> kept = {'k', 'e', 'p', 't'};
  WriteFileBytes(fs::path(Out(L"wall.png")).string(), kept);

  AnswerSave(Out(L"wall.jpeg"), kExportPng);
  answers = {IDNO};
  Click(dlg, IDC_ALBUM_SAVE);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].text.find(Out(L"wall.png")), std::wstring::npos) << boxes[0].text;
  EXPECT_TRUE(boxes[0].type & MB_YESNO);
  EXPECT_EQ(ReadFileBytes(fs::path(Out(L"wall.png")).string()), kept);

  answers = {IDYES};
  Click(dlg, IDC_ALBUM_SAVE);
  EXPECT_EQ(boxes.size(), 2u);
  uint8_t* png = nullptr;
  ASSERT_GT(ReadPngFile(Out(L"wall.png"), 0, &png), 0);
  DibFree(png);

  // The same name in another letter case is the file the dialog asked about.
  AnswerSave(Out(L"wall.PNG"), kExportPng);
  Click(dlg, IDC_ALBUM_SAVE);
  EXPECT_EQ(boxes.size(), 2u);

  // 259 characters fit; one more is refused before anything is written.
  const std::wstring folder = Out(L"");
  const std::wstring fits = folder + std::wstring(259 - folder.size() - 4, L'a');
  const std::wstring tooLong = fits + L"b";
  AnswerSave(fits, kExportBmp);
  Click(dlg, IDC_ALBUM_SAVE);
  EXPECT_TRUE(fs::exists(fits + L".bmp"));
  EXPECT_EQ(boxes.size(), 2u);
  AnswerSave(tooLong, kExportBmp);
  Click(dlg, IDC_ALBUM_SAVE);
  ASSERT_EQ(boxes.size(), 3u);
  EXPECT_EQ(boxes[2].text, L"保存路径太长。");
  EXPECT_TRUE(boxes[2].type & MB_ICONWARNING);
}

TEST_F(AlbumListTest, ExportFailuresAreReported) {
  AddThree();
  Open();
  ClickRow(RowOf(L"2004/04/19 13:45.30"));
  struct Case {
    int type;
    const wchar_t* message;
  } cases[] = {
      {kExportBmp, L"保存BMP文件失败。"},
      {kExportPng, L"保存PNG文件失败。"},
      {kExportJpeg, L"保存JPEG文件失败。"},
  };
  for (const Case& c : cases) {
    boxes.clear();
    AnswerSave(Out(L"missing\\x"), c.type);
    ModalAnswer quality(L"JPEG保存质量", [](HWND d) { Click(d, IDOK); });
    Click(dlg, IDC_ALBUM_SAVE);
    ASSERT_EQ(boxes.size(), 1u) << c.type;
    EXPECT_EQ(boxes[0].text, c.message);
  }
  // An album that can no longer be read shows the loader's message.
  boxes.clear();
  WriteFileBytes(beta.path.string(), std::vector<uint8_t>(200, 0));
  AnswerSave(Out(L"y"), kExportBmp);
  Click(dlg, IDC_ALBUM_SAVE);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, L"释放图像错误");
  EXPECT_FALSE(fs::exists(Out(L"y.bmp")));
}

// "打开相册(&O)" in the tray opens the list as the application's main window,
// owned by the frame, and closing it hands the role back.
TEST_F(AlbumListTest, TrayCommandOpensTheList) {
  AddThree();
  traytest::TrayLog log;
  traytest::TestFrame* frame = traytest::StartFrame(&log);
  ASSERT_NE(frame, nullptr);
  frame->realWindows = true;
  struct Seen {
    HWND main = nullptr, owner = nullptr;
    int rows = 0;
    bool busy = false;
  } seen;
  {
    ModalAnswer answer(L"Parlourscape [相册列表]", [&](HWND d) {
      seen.main = ui::MainWindow();
      seen.owner = GetWindow(d, GW_OWNER);
      seen.rows = int(SendMessageW(GetDlgItem(d, IDC_ALBUM_LIST), LVM_GETITEMCOUNT, 0, 0));
      seen.busy = frame->IsBusy(TrayWindowKind::kAlbumList);
      Click(d, IDCANCEL);
    });
    SendMessageW(frame->hwnd(), WM_COMMAND, ID_TRAY_OPEN_ALBUM, 0);
    EXPECT_TRUE(answer.answered);
  }
  EXPECT_NE(seen.main, nullptr);
  EXPECT_NE(seen.main, frame->hwnd());
  EXPECT_EQ(seen.owner, frame->hwnd());
  EXPECT_EQ(seen.rows, 3);
  EXPECT_TRUE(seen.busy);
  EXPECT_EQ(ui::MainWindow(), frame->hwnd());
  EXPECT_TRUE(frame->IsIdle());
  EXPECT_TRUE(boxes.empty());  // closing is no failure
  traytest::StopFrame(&log, frame);
  ui::SetMainWindow(standIn_);
}

// The button is there for albums with a layout that loads; older albums,
// and layouts that are no layout, keep it disabled.
TEST_F(AlbumListTest, ReopenIsEnabledOnlyForAnAlbumWithALayout) {
  AddThree();
  AddLayout(beta.path);
  WriteFileBytes(LayoutPathFor(alpha.path).string(), {'n', 'o', 't', '\n'});
  Open();
  EXPECT_FALSE(ReopenEnabled()) << "nothing selected";
  ClickRow(RowOf(L"2004/04/19 13:45.30"));
  EXPECT_TRUE(ReopenEnabled());
  for (const wchar_t* other : {L"2005/06/07 08:09.10", L"2003/01/01 12:00.00"}) {
    ClickRow(RowOf(other));
    EXPECT_FALSE(ReopenEnabled()) << other;
    Click(dlg, IDC_ALBUM_REOPEN);  // a press reaching a disabled button does nothing
    EXPECT_EQ(CAlbumInputDlg::OpenEditor(), nullptr);
  }
}

TEST_F(AlbumListTest, DeleteRemovesTheLayoutWithItsAlbum) {
  AddThree();
  AddLayout(beta.path);
  Open();
  // With a layout, and without one.
  const std::pair<const Fixture*, const wchar_t*> rows[] = {{&beta, L"2004/04/19 13:45.30"},
                                                             {&alpha, L"2005/06/07 08:09.10"}};
  for (const auto& [f, row] : rows) {
    ClickRow(RowOf(row));
    answers = {IDYES};
    Click(dlg, IDC_ALBUM_DELETE);
    EXPECT_FALSE(fs::exists(f->path));
    EXPECT_FALSE(fs::exists(LayoutPathFor(f->path)));
  }
  EXPECT_EQ(boxes.size(), 2u) << "a missing layout is no failure";
  EXPECT_TRUE(fs::exists(untitled.path));
}

// What a timer saw of the editor the list ran.
struct ReopenSeen {
  HWND list = nullptr;
  int panels = 0;
  std::wstring path;
  bool listShown = true;
  HWND main = nullptr;
};
ReopenSeen g_reopenSeen;
std::deque<int>* g_reopenAnswers = nullptr;

// The button runs the editor over the list with the album's panels; the
// list steps aside meanwhile and is the main window again afterwards.
TEST_F(AlbumListTest, ReopenRunsTheEditorWithTheAlbumsPanels) {
  AddThree();
  const std::wstring source = AddLayout(beta.path);
  // The editor stores its placement and plug-in folder use as it closes.
  testkit::RegistryGuard editorPlacement{CSettingIO::RootKey() + L"\\" + settings::kSystemData,
                                         {settings::kInputWindowData}};
  testkit::SettingsGuard editorSettings{{settings::kSpiFold.key}};
  CSettingIO().Write(settings::kSpiFold, L"");
  Open();
  ClickRow(RowOf(L"2004/04/19 13:45.30"));
  // The editor runs its own modal loop and reads the sources inside it: a
  // timer looks at it once its panels are there, then closes it.
  g_reopenSeen = ReopenSeen{};
  g_reopenSeen.list = dlg;
  g_reopenAnswers = &answers;
  const UINT_PTR timer = SetTimer(nullptr, 0, 50, [](HWND, UINT, UINT_PTR id, DWORD) {
    CAlbumInputDlg* editor = CAlbumInputDlg::OpenEditor();
    if (!editor || !editor->hwnd() || editor->PanelsInUse() == 0 || ui::JobRunning()) return;
    KillTimer(nullptr, id);
    ReopenSeen& seen = g_reopenSeen;
    seen.panels = editor->PanelsInUse();
    seen.path = editor->Panel(0).path;
    seen.listShown = IsWindowVisible(seen.list) != FALSE;
    seen.main = ui::MainWindow();
    *g_reopenAnswers = {IDYES};  // the editor asks before it drops its panels
    PostMessageW(editor->hwnd(), WM_COMMAND, IDCANCEL, 0);
  });
  Click(dlg, IDC_ALBUM_REOPEN);
  KillTimer(nullptr, timer);
  const ReopenSeen seen = g_reopenSeen;
  ASSERT_EQ(boxes.size(), 1u) << "only the editor's question";
  EXPECT_EQ(seen.panels, 1);
  EXPECT_EQ(seen.path, source);
  EXPECT_FALSE(seen.listShown);
  EXPECT_NE(seen.main, dlg);
  EXPECT_EQ(CAlbumInputDlg::OpenEditor(), nullptr);
  EXPECT_TRUE(IsWindowVisible(dlg));
  EXPECT_EQ(ui::MainWindow(), dlg);
  EXPECT_EQ(Rows(), 3) << "nothing was generated";
  EXPECT_TRUE(fs::exists(beta.path));
}

// With an editor already open its panels are not to be dropped: it comes
// forward and the list says why nothing else opens.
TEST_F(AlbumListTest, ReopenWhileTheEditorIsOpenBringsItForwardAndRefuses) {
  AddThree();
  AddLayout(beta.path);
  Open();
  ClickRow(RowOf(L"2004/04/19 13:45.30"));
  CAlbumInputDlg open(standIn_, nullptr);
  ASSERT_TRUE(open.Create());
  Click(dlg, IDC_ALBUM_REOPEN);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, kEditorAlreadyOpen);
  EXPECT_EQ(boxes[0].owner, dlg);
  EXPECT_EQ(CAlbumInputDlg::OpenEditor(), &open);
  EXPECT_EQ(open.PanelsInUse(), 0);
  open.Close();
  ui::SetMainWindow(standIn_);
}

}  // namespace

// The album editor: its window, adding pictures (files, drops, browser
// hand-overs, the twenty-panel limit, missing and too-long paths), folders
// opening browsers, the stacking order, the toolbar states and the busy
// refusals, the background and batch dialogs, every way of closing, and
// generation from the editor.
#include <windows.h>
#include <commctrl.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "album/album_file.h"
#include "album/win/album_input_dlg.h"
#include "app/main_frame.h"
#include "desktop/wallpaper.h"
#include "image/bmp_file.h"
#include "image/dib.h"
#include "res/resource.h"
#include "tests/support/bmp_builder.h"
#include "tests/support/installed.h"
#include "tests/support/job_watch_win.h"
#include "tests/win/app/tray_frame.h"
#include "tests/win/album/album_test_support.h"
#include "tests/win/album/editor_fixture.h"
#include "tests/support/pump_win.h"
#include "tests/support/shell_desktop_win.h"
#include "ui/app.h"
#include "ui/dpi.h"
#include "ui/parallel.h"

namespace {

namespace fs = std::filesystem;
using album_test::MakePicture;
using album_test::ModalAnswer;

// Drives a real album editor window through messages and direct calls, then checks the panels,
// message texts, windows and files that result. Open creates the editor, Picture writes the
// bitmaps it is fed, and Timer makes the toolbar catch up with the panels. A modal dialog holds up
// the command that opens it, so its ModalAnswer has to be armed before that command is sent. The
// fixture's messages_ records message texts and supplies replies, so tests clear it before
// counting afresh. The tray test at the end has no fixture editor: it opens one through the
// frame's menu command and closes it from a timer.
class EditorTest : public album_test::EditorFixture {
 protected:
  EditorTest() : EditorFixture("album-editor") {}

  // The assignment builds the new dialog before it destroys an old one. Tests that open more than
  // once therefore reset editor_ in between, so that two editors do not overlap.
  void Open() {
    editor_ = std::make_unique<CAlbumInputDlg>(nullptr, nullptr);
    ASSERT_TRUE(editor_->Create());
  }
  // Writes a one-colour bitmap and returns its path. The DIB belongs to this function and is freed
  // once it is on disk, so callers hold nothing but the file.
  std::wstring Picture(const std::wstring& name, int w = 40, int h = 30, uint32_t colour = 0xFF0000) {
    const fs::path file = root_ / "pictures" / name;
    uint8_t* dib = MakePicture(w, h, [colour](int, int) { return colour; });
    EXPECT_TRUE(WriteBmpFile(file, dib, size_t(DibPackedSize(*DibHead(dib)))));
    DibFree(dib);
    return file.wstring();
  }
  // Sends WM_TIMER directly: the handler has run by the time SendMessageW returns, so a test can
  // look at the buttons without waiting for a real tick.
  void Timer() { SendMessageW(editor_->hwnd(), WM_TIMER, kToolbarTimer, 0); }
  // TB_ISBUTTONENABLED takes a command id, unlike TB_GETBUTTON and TB_GETITEMRECT, which take a
  // position.
  bool Enabled(int id) { return SendMessageW(editor_->Toolbar(), TB_ISBUTTONENABLED, id, 0) != 0; }
  // Lists the albums generated so far. With the error_code overload a missing folder gives an
  // empty list instead of an exception. The order is whatever the file system yields, so index 0
  // is meaningful only after checking that there is one album.
  std::vector<std::wstring> Albums() const {
    std::vector<std::wstring> out;
    std::error_code ec;
    // The comparison is case-sensitive: a file ending in ".alb" would not be counted.
    for (const auto& e : fs::directory_iterator(root_ / "program" / "ALBUM", ec))
      if (e.path().extension() == ".ALB") out.push_back(e.path().wstring());
    return out;
  }
};

TEST_F(EditorTest, WindowIsATopmostDropTargetSizedToItsFourButtons) {
  Open();
  HWND w = editor_->hwnd();
  EXPECT_EQ(ui::MainWindow(), w);
  EXPECT_TRUE(GetWindowLongPtrW(w, GWL_EXSTYLE) & WS_EX_ACCEPTFILES);
  EXPECT_TRUE(GetWindowLongPtrW(w, GWL_EXSTYLE) & WS_EX_TOPMOST);
  ASSERT_NE(editor_->Toolbar(), nullptr);
  EXPECT_EQ(SendMessageW(editor_->Toolbar(), TB_BUTTONCOUNT, 0, 0), 4);
  // In toolbar order. Later tests show 32835 starting generation, 32836 the batch dialog and 32829
  // the background dialog.
  const int ids[] = {32835, 32836, 32829, 32830};
  for (int i = 0; i < 4; ++i) {
    TBBUTTON b{};
    SendMessageW(editor_->Toolbar(), TB_GETBUTTON, i, reinterpret_cast<LPARAM>(&b));
    EXPECT_EQ(b.idCommand, ids[i]);
  }
  // The template's buttons lie below the visible part.
  RECT client, ok;
  GetClientRect(w, &client);
  GetWindowRect(GetDlgItem(w, IDOK), &ok);
  // GetWindowRect gives screen coordinates, while client is relative to the window. The RECT is
  // converted as two points so that the two can be compared.
  MapWindowPoints(nullptr, w, reinterpret_cast<POINT*>(&ok), 2);
  EXPECT_GE(ok.top, client.bottom);
  RECT last{};
  SendMessageW(editor_->Toolbar(), TB_GETITEMRECT, 3, reinterpret_cast<LPARAM>(&last));
  EXPECT_GE(client.right, last.right);
  EXPECT_EQ(ui::LoadString(32835), L"配置完成后请单击此按钮");
}

// The toolbar's images are drawn for 96 DPI: at 150 % they are half as large
// again, so the buttons keep their size on screen, and their grey ground
// still shows the button's face (the scaling copies whole pixels).
TEST_F(EditorTest, ToolbarImagesFollowTheWindowsDpi) {
  struct Case {
    UINT dpi;
    // Expected side in pixels, 30 * dpi / 96: 144 gives 45 and 192 gives 60.
    int side;
  } cases[] = {{96, 30}, {144, 45}, {192, 60}};
  for (const Case& c : cases) {
    // Must stand before Open so that the editor is created under this DPI. The reset at the end of
    // the body destroys the editor while this object is still in scope.
    ui::DpiForTest dpi(c.dpi);
    Open();
    HIMAGELIST images = reinterpret_cast<HIMAGELIST>(SendMessageW(editor_->Toolbar(), TB_GETIMAGELIST, 0, 0));
    ASSERT_NE(images, nullptr) << c.dpi;
    int w = 0, h = 0;
    ASSERT_TRUE(ImageList_GetIconSize(images, &w, &h));
    EXPECT_EQ(w, c.side) << c.dpi;
    EXPECT_EQ(h, c.side) << c.dpi;
    EXPECT_EQ(ImageList_GetImageCount(images), 4) << c.dpi;
    // Image 0 over magenta: its corner is ground, and the ground is masked.
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    // Made compatible with the screen, not with dc: a new memory DC holds a monochrome bitmap, and
    // a bitmap matching that could not keep the magenta.
    HBITMAP bitmap = CreateCompatibleBitmap(screen, c.side, c.side);
    ReleaseDC(nullptr, screen);
    HGDIOBJ old = SelectObject(dc, bitmap);
    RECT all{0, 0, c.side, c.side};
    HBRUSH magenta = CreateSolidBrush(RGB(255, 0, 255));
    FillRect(dc, &all, magenta);
    DeleteObject(magenta);
    ImageList_Draw(images, 0, dc, 0, 0, ILD_TRANSPARENT);
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(255, 0, 255)) << c.dpi;
    EXPECT_EQ(GetPixel(dc, c.side - 1, c.side - 1), RGB(255, 0, 255)) << c.dpi;
    // The bitmap has to be out of the DC before DeleteObject, which does not delete a bitmap that
    // is still selected.
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    RECT first{};
    SendMessageW(editor_->Toolbar(), TB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&first));
    EXPECT_GE(first.right - first.left, c.side) << c.dpi;
    editor_.reset();
  }
}

TEST_F(EditorTest, PicturesBecomePanelsUpToTwentyThenTheLimitMessage) {
  Open();
  std::vector<std::wstring> files;
  // Each file has its own width, 20 + i, so a panel can be matched to its file by size as well as
  // by path.
  for (int i = 0; i < 25; ++i) files.push_back(Picture(L"p" + std::to_wstring(i) + L".bmp", 20 + i, 10));
  editor_->DropPaths(files);
  EXPECT_EQ(editor_->PanelsInUse(), 20);
  // Five files are left over, yet the message comes once, not once per file.
  ASSERT_EQ(messages_.texts.size(), 1u);
  EXPECT_EQ(messages_.texts[0], L"超过了最大显示张数。\n最大显示张数为 20 张。");
  EXPECT_EQ(std::wstring(editor_->Panel(19).path), files[19]);
  // File 19 is 20 + 19 = 39 pixels wide, so the last panel shows the twentieth file at its own
  // size.
  EXPECT_EQ(editor_->Panel(19).curW, 39);
}

// A drop is read by one worker per core while the editor keeps answering and
// refuses input; the panels come in the drop's order with the pictures of a
// run with one worker (24-bit, top-down and 16-bit files alike), and the
// limit's message stays the same.
TEST_F(EditorTest, ADropIsReadByWorkersAndBecomesPanelsInOrderWhileTheEditorAnswers) {
  std::vector<std::wstring> files;
  // Two files more than the twenty panels, so every run also meets the limit.
  for (int i = 0; i < 22; ++i) {
    // The leading :: is needed, since inside the fixture Picture names the member function. Sizes
    // vary with i: file 0 is 30 x 20, file 6 is 72 x 23. The seed 100 + i is fixed, so the files
    // are the same for each core count.
    const ::Picture pic = RandomPicture(30 + 7 * i, 20 + 3 * (i % 5), uint32_t(100 + i));
    const BmpSpec layout = i % 3 == 0 ? EncodeUncompressed(pic, 24) : i % 3 == 1 ? EncodeUncompressed(pic, 24, true)
                                                                                 : Encode16(pic);
    const fs::path file = root_ / "pictures" / ("p" + std::to_string(i) + ".bmp");
    WriteFileBytes(file.string(), BmpFileBytes(layout));
    files.push_back(file.wstring());
  }
  struct Run {
    std::vector<std::wstring> paths;
    std::vector<std::vector<uint8_t>> pictures;
    std::vector<std::wstring> messages;
  };
  // Runs one complete drop in a fresh editor and returns copies of what it left behind, so that
  // runs with different core counts can be compared after their editors are gone.
  const auto drop = [&](int cores) {
    Open();
    messages_.texts.clear();
    ui::SetCoreCountForTesting(cores);
    JobWatch watch;
    editor_->DropPaths(files);
    ui::SetCoreCountForTesting(0);
    // The lambda returns a Run, so it can hold EXPECT checks but no ASSERT, which returns without
    // a value. The counters are read straight after DropPaths, which therefore must not return
    // before its job has ended.
    EXPECT_EQ(watch.jobs.load(), 1);
    EXPECT_EQ(watch.answered.load(), 1);
    EXPECT_EQ(watch.refusing.load(), 1);
    EXPECT_TRUE(IsWindowEnabled(editor_->hwnd()));
    Run run;
    // Goes over all slots, used or not, so that a stray panel in one run would show up as a
    // difference.
    for (int i = 0; i < CAlbumInputDlg::kSlots; ++i) {
      const CImagePanelDlg& p = editor_->Panel(i);
      run.paths.push_back(p.path);
      const uint8_t* dib = const_cast<CImagePanelDlg&>(p).picture.GetDib();
      // The bytes are copied because the editor is destroyed before the runs are compared. A slot
      // without a picture has a null dib and gives an empty vector.
      run.pictures.emplace_back(dib, dib + (dib ? DibPackedSize(*DibHead(dib)) : 0));
    }
    run.messages = messages_.texts;
    editor_.reset();
    return run;
  };
  // The run with one worker is the reference for the runs with 2 and 4.
  const Run one = drop(1);
  ASSERT_EQ(one.paths.size(), 20u);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(one.paths[size_t(i)], files[size_t(i)]);
  EXPECT_EQ(one.messages, std::vector<std::wstring>{L"超过了最大显示张数。\n最大显示张数为 20 张。"});
  for (int cores : {2, 4}) {
    SCOPED_TRACE(cores);
    const Run many = drop(cores);
    EXPECT_EQ(many.paths, one.paths);
    // EXPECT_TRUE on the comparison keeps gtest from printing the picture bytes when they differ,
    // as EXPECT_EQ would.
    EXPECT_TRUE(many.pictures == one.pictures);
    EXPECT_EQ(many.messages, one.messages);
  }
}

// A picture that cannot be read stops the drop there, however many workers
// read ahead: the pictures before it are panels, none after it, and its
// message is shown once, by this thread.
TEST_F(EditorTest, AnUnreadablePictureStopsAParallelDropWithOneMessage) {
  const std::wstring junk = (root_ / "pictures" / "junk.bmp").wstring();
  // 64 bytes of 0x11 do not start with the "BM" signature, so the file exists but is no bitmap.
  WriteFileBytes(fs::path(junk).string(), std::vector<uint8_t>(64, 0x11));
  const std::vector<std::wstring> files = {Picture(L"a.bmp"), Picture(L"b.bmp"), junk, Picture(L"c.bmp"),
                                           Picture(L"d.bmp")};
  std::vector<std::wstring> first;
  for (int cores : {1, 4}) {
    SCOPED_TRACE(cores);
    Open();
    messages_.texts.clear();
    messages_.threads.clear();
    ui::SetCoreCountForTesting(cores);
    editor_->DropPaths(files);
    ui::SetCoreCountForTesting(0);
    // The junk file has index 2, so a and b become panels. With four workers c or d may already
    // have been read by then, and must still not appear.
    EXPECT_EQ(editor_->PanelsInUse(), 2);
    EXPECT_EQ(std::wstring(editor_->Panel(1).path), files[1]);
    ASSERT_EQ(messages_.texts.size(), 1u);
    EXPECT_EQ(messages_.threads[0], GetCurrentThreadId());
    // The wording is not fixed here: the text from the run with one worker becomes what the run
    // with four has to repeat.
    if (first.empty()) first = messages_.texts;
    EXPECT_EQ(messages_.texts, first);
    editor_.reset();
  }
}

TEST_F(EditorTest, MissingAndTooLongPathsAreRefusedByName) {
  Open();
  const std::wstring missing = (root_ / "none.bmp").wstring();
  // 3 + 300 + 4 = 307 characters, well over MAX_PATH (260).
  const std::wstring tooLong = L"C:\\" + std::wstring(300, L'a') + L".bmp";
  for (const std::wstring& p : {missing, tooLong}) {
    messages_.texts.clear();
    EXPECT_FALSE(editor_->AddPicture(p.c_str()));
    ASSERT_EQ(messages_.texts.size(), 1u);
    EXPECT_EQ(messages_.texts[0], L"没有找到路径。");
  }
  // A drop stops at the first failure.
  messages_.texts.clear();
  editor_->DropPaths({Picture(L"a.bmp"), tooLong, Picture(L"b.bmp")});
  EXPECT_EQ(editor_->PanelsInUse(), 1);
  EXPECT_EQ(messages_.texts.size(), 1u);
}

// A real shell drop: a DROPFILES block with wide paths.
HDROP MakeDrop(const std::vector<std::wstring>& paths) {
  // Starts at 1 for the extra null that ends the list; each path then adds its length and its own
  // null. Two paths of 5 characters need 1 + 6 + 6 = 13.
  size_t chars = 1;
  for (const auto& p : paths) chars += p.size() + 1;
  // GHND zeroes the block, which supplies the closing null and leaves the remaining DROPFILES
  // fields at 0. The block is not freed here: it goes to the window that receives WM_DROPFILES.
  HGLOBAL g = GlobalAlloc(GHND, sizeof(DROPFILES) + chars * sizeof(wchar_t));
  auto* d = static_cast<DROPFILES*>(GlobalLock(g));
  // A byte offset from the start of the block: the paths follow directly after the header.
  d->pFiles = sizeof(DROPFILES);
  d->fWide = TRUE;
  wchar_t* at = reinterpret_cast<wchar_t*>(d + 1);
  for (const auto& p : paths) {
    wcscpy(at, p.c_str());
    at += p.size() + 1;
  }
  GlobalUnlock(g);
  return static_cast<HDROP>(g);
}

TEST_F(EditorTest, ShellDropsAndBrowserHandOversAddPictures) {
  Open();
  SendMessageW(editor_->hwnd(), WM_DROPFILES, WPARAM(MakeDrop({Picture(L"a.bmp"), Picture(L"b.bmp")})), 0);
  EXPECT_EQ(editor_->PanelsInUse(), 2);
  const std::wstring c = Picture(L"c.bmp");
  // The message carries a bare pointer. That works because SendMessageW returns after the handler
  // is done, while c is still alive. The result tells whether the picture was added: 1 here, 0 for
  // the junk file below.
  EXPECT_EQ(SendMessageW(editor_->hwnd(), kMsgAddPicture, WPARAM(c.c_str()), 0), 1);
  EXPECT_TRUE(editor_->ReceivePath(Picture(L"d.bmp").c_str()));
  EXPECT_EQ(editor_->PanelsInUse(), 4);
  const std::wstring junk = (root_ / "pictures" / "junk.bin").wstring();
  WriteFileBytes(fs::path(junk).string(), std::vector<uint8_t>(64, 0x11));
  EXPECT_EQ(SendMessageW(editor_->hwnd(), kMsgAddPicture, WPARAM(junk.c_str()), 0), 0);
  EXPECT_EQ(editor_->PanelsInUse(), 4);
  EXPECT_FALSE(messages_.texts.empty());  // the loader's own message
}

TEST_F(EditorTest, FoldersOpenBrowserWindows) {
  Open();
  Picture(L"a.bmp");
  const std::wstring folder = (root_ / "pictures").wstring();
  EXPECT_TRUE(editor_->AddPicture(folder.c_str()));
  ASSERT_NE(editor_->FolderWindow(0), nullptr);
  HWND first = editor_->FolderWindow(0)->hwnd();
  EXPECT_TRUE(IsWindow(first));
  EXPECT_TRUE(editor_->AddPicture(folder.c_str()));  // reuses window 0
  EXPECT_EQ(editor_->FolderWindow(0)->hwnd(), first);
  EXPECT_EQ(editor_->OpenBrowserCount(), 1);

  // A further window each time, ten at most; the refusal is no failure.
  editor_->Close();
  editor_.reset();
  // Written while no editor is open, so the next one finds the value whenever it reads the
  // setting.
  CSettingIO().Write(settings::kDirListNewWindow, 1);
  Open();
  for (int i = 0; i < 10; ++i) EXPECT_TRUE(editor_->AddPicture(folder.c_str()));
  EXPECT_EQ(editor_->OpenBrowserCount(), 10);
  messages_.texts.clear();
  EXPECT_TRUE(editor_->AddPicture(folder.c_str()));
  EXPECT_EQ(editor_->OpenBrowserCount(), 10);
  ASSERT_EQ(messages_.texts.size(), 1u);
  EXPECT_EQ(messages_.texts[0], L"不能再打开更多目录。\n请关闭不需要的目录。");
  // Closing the editor closes them all.
  editor_->Close();
  // Close ends the windows but not the C++ object, which can still be asked for its count.
  EXPECT_EQ(editor_->OpenBrowserCount(), 0);
}

TEST_F(EditorTest, BrowserBuildsGetAProgressWindowWithoutAnInstalledFactory) {
  Open();
  testkit::Installed<browser::SetThumbProgressFactory> none{nullptr};
  std::unique_ptr<browser::ThumbProgress> p = editor_->CreateThumbProgress(editor_->hwnd());
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(IsWindow(p->Window()));
  EXPECT_TRUE(IsWindow(p->UpperBar()));
  EXPECT_FALSE(p->Interrupted());
}

TEST_F(EditorTest, FocusAndSendToBottomKeepTheStackingOrder) {
  Open();
  editor_->DropPaths({Picture(L"a.bmp"), Picture(L"b.bmp"), Picture(L"c.bmp")});
  ASSERT_EQ(editor_->PanelsInUse(), 3);
  // Whatever focus did on its way, put a known order: 0 front, then 1, 2.
  editor_->Panel(0).z = 1;
  editor_->Panel(1).z = 2;
  editor_->Panel(2).z = 3;
  // Panel 2 takes the focus: it comes to the front, the others keep order.
  editor_->Panel(2).z = -1;
  Command(kCmdRestackPanels);
  EXPECT_EQ(editor_->Panel(2).z, 1);
  EXPECT_EQ(editor_->Panel(0).z, 2);
  EXPECT_EQ(editor_->Panel(1).z, 3);
  // The front one goes to the bottom through its menu.
  ASSERT_TRUE(editor_->Panel(2).RunCommand(ID_PANEL_TO_BOTTOM));
  EXPECT_EQ(editor_->Panel(2).z, 3);
  EXPECT_EQ(editor_->Panel(0).z, 1);
  EXPECT_EQ(editor_->Panel(1).z, 2);
  // A panel that never took the focus is still numbered (at the back).
  editor_->Panel(1).z = 0;
  Command(kCmdRestackPanels);
  EXPECT_EQ(editor_->Panel(1).z, 3);
}

TEST_F(EditorTest, ToolbarFollowsThePanelsAndBusyPanelsBlockEverything) {
  Open();
  Timer();
  EXPECT_FALSE(Enabled(32835));
  EXPECT_FALSE(Enabled(32836));
  EXPECT_TRUE(Enabled(32829));
  EXPECT_TRUE(Enabled(32830));
  editor_->AddPicture(Picture(L"a.bmp").c_str());
  Timer();
  EXPECT_TRUE(Enabled(32835));
  EXPECT_TRUE(Enabled(32836));
  // One busy panel is enough to grey the whole toolbar, including the two buttons that work
  // without pictures.
  editor_->Panel(0).SetBusy(true);
  Timer();
  for (int id : {32835, 32836, 32829, 32830}) EXPECT_FALSE(Enabled(id)) << id;

  // Enter and the background button are refused while busy: no dialog opens.
  ModalAnswer title(L"相册标题", [](HWND d) { album_test::Click(d, IDCANCEL); });
  Command(IDOK);
  ModalAnswer back(L"背景设置", [](HWND d) { album_test::Click(d, IDCANCEL); });
  Command(IDC_ALBUM_BACK_BUTTON);
  testkit::Pump();  // the posted answers are handed out and find no dialog
  EXPECT_FALSE(title.answered);
  EXPECT_FALSE(back.answered);
  EXPECT_TRUE(Albums().empty());
  // Esc tells why it stays.
  Command(IDCANCEL);
  ASSERT_EQ(messages_.texts.size(), 1u);
  EXPECT_EQ(messages_.texts[0], L"存在正处在编辑过程中的图像。请中断编辑过程后再退出。");
  EXPECT_TRUE(IsWindow(editor_->hwnd()));
  EXPECT_EQ(editor_->PanelsInUse(), 1);
  // A busy panel keeps the editor from closing, as the Esc above showed, so the state is cleared
  // before the test ends.
  editor_->Panel(0).SetBusy(false);
}

TEST_F(EditorTest, BackgroundAndBatchDialogsChangeThePanels) {
  Open();
  editor_->DropPaths({Picture(L"a.bmp", 40, 30), Picture(L"b.bmp", 80, 60)});
  ModalAnswer back(L"背景设置", [](HWND d) {
    CheckDlgButton(d, IDC_BACK_COLOUR_MODE, BST_UNCHECKED);
    CheckDlgButton(d, IDC_BACK_DESKTOP_MODE, BST_UNCHECKED);
    CheckDlgButton(d, IDC_BACK_WALLPAPER_MODE, BST_CHECKED);
    // CheckDlgButton changes the marks without notifying the dialog, so the click is what lets the
    // dialog's own handler see the choice.
    album_test::Click(d, IDC_BACK_WALLPAPER_MODE);
    SetDlgItemTextW(d, IDC_BACK_MOVE_UNIT, L"10");
    album_test::Click(d, IDOK);
  });
  Command(32829);
  ASSERT_TRUE(back.answered);
  EXPECT_EQ(editor_->Background().mode, 2);
  EXPECT_EQ(editor_->Panel(0).moveUnit, 10);
  EXPECT_EQ(editor_->Panel(1).moveUnit, 10);

  ModalAnswer batch(L"批量图片编辑", [](HWND d) {
    album_test::Check(d, IDC_BATCH_RESIZE);
    SetDlgItemTextW(d, IDC_BATCH_PERCENT, L"50");
    album_test::Check(d, IDC_BATCH_FRAME);
    SetDlgItemTextW(d, IDC_BATCH_WIDTH, L"3");
    album_test::Click(d, IDOK);
  });
  Command(32836);
  ASSERT_TRUE(batch.answered);
  for (int i : {0, 1}) {
    CImagePanelDlg& p = editor_->Panel(i);
    EXPECT_EQ(p.curW, (i == 0 ? 40 : 80) / 2);
    EXPECT_EQ(p.frameWidth, 3);
    RECT r;
    GetWindowRect(p.hwnd(), &r);
    // The window is the picture plus the frame on both sides: 40 at 50 % is 20, and 20 + 2 * 3 =
    // 26; the second panel gives 40 + 6 = 46.
    EXPECT_EQ(r.right - r.left, p.curW + 6);
  }
}

TEST_F(EditorTest, BatchEditWithoutPicturesSaysSo) {
  Open();
  // No answer is armed, because the command has to return with just a message and no dialog.
  Command(32836);
  ASSERT_EQ(messages_.texts.size(), 1u);
  EXPECT_EQ(messages_.texts[0], L"没有任何图像…(；；)");
}

TEST_F(EditorTest, EscAsksBeforeDroppingTheAlbumAndClosingStoresThePlacement) {
  Open();
  editor_->AddPicture(Picture(L"a.bmp").c_str());
  // The handle is kept in a variable so that the window can still be checked after the panel has
  // been closed.
  HWND panel = editor_->Panel(0).hwnd();
  // One reply for each Esc, in order: the first No keeps editor and panel, the second Yes closes
  // them.
  messages_.answers = {IDNO, IDYES};
  Command(IDCANCEL);
  EXPECT_TRUE(IsWindow(editor_->hwnd()));
  EXPECT_TRUE(IsWindow(panel));
  Command(IDCANCEL);
  ASSERT_EQ(messages_.texts.size(), 2u);
  EXPECT_EQ(messages_.texts[0], L"正在编辑的相册将被放弃。\n确定吗？");
  EXPECT_FALSE(IsWindow(editor_->hwnd()));
  EXPECT_FALSE(IsWindow(panel));
  EXPECT_EQ(editor_->PanelsInUse(), 0);
  EXPECT_NE(ui::MainWindow(), panel);
  WINDOWPLACEMENT wp{};
  // The test passes if a placement can be read back; its values are not compared.
  EXPECT_TRUE(CSettingIO().ReadPlacement(settings::kInputWindowData, &wp));
}

TEST_F(EditorTest, GenerateWritesTheAlbumAndClosesTheEditor) {
  Open();
  editor_->DropPaths({Picture(L"a.bmp", 40, 30, 0xFF0000), Picture(L"b.bmp", 20, 20, 0x00FF00)});
  editor_->Panel(0).MoveTo(10, 10);
  editor_->Panel(1).MoveTo(30, 30);
  // Panel 0 never took the focus: it still goes into the album, at the back.
  editor_->Panel(0).z = 0;
  editor_->Panel(1).z = 1;
  ModalAnswer title(L"相册标题", [](HWND d) { album_test::Click(d, IDOK); });
  Command(32835);
  ASSERT_TRUE(title.answered);
  // The streamed text is evaluated only when the check fails, and then there is a first message to
  // show.
  EXPECT_TRUE(messages_.texts.empty()) << messages_.texts.front();
  EXPECT_FALSE(IsWindow(editor_->hwnd()));
  ASSERT_EQ(Albums().size(), 1u);
  uint8_t* dib = nullptr;
  // The picture is handed over through dib, and the test frees it after the last pixel check.
  ASSERT_GT(ReadAlbumPicture(Albums()[0], &dib), 0);
  EXPECT_EQ(album_test::PixelAt(dib, 10, 10), 0xFF0000u);
  // (35, 35) lies in both pictures: panel 0 covers 10 to 49 by 10 to 39, panel 1 covers 30 to 49
  // in both directions. Green there proves that panel 1 is in front. (5, 5) is outside both and
  // shows the background.
  EXPECT_EQ(album_test::PixelAt(dib, 35, 35), 0x00FF00u);
  EXPECT_EQ(album_test::PixelAt(dib, 5, 5), 0x0000FFu);
  DibFree(dib);
}

}  // namespace

namespace {

// What the timer callback saw while the editor was open. It is kept in globals because a lambda
// passed as a TIMERPROC cannot capture anything.
struct TraySeen {
  HWND editor = nullptr;
  HWND main = nullptr;
  bool busy = false;
};
TraySeen g_traySeen;
CMainFrame* g_trayFrame = nullptr;

TEST(AlbumEditorTray, NewAlbumOpensTheEditorAsMainWindowAndClosingEndsWithOk) {
  traytest::TrayLog log;
  traytest::TestFrame* frame = traytest::StartFrame(&log);
  ASSERT_NE(frame, nullptr);
  testkit::SettingsGuard settings{{settings::kSpiFold.key}};
  testkit::RegistryGuard placement{CSettingIO::RootKey() + L"\\" + settings::kSystemData,
                                    {settings::kInputWindowData}};
  album_test::Messages messages;
  frame->realWindows = true;
  // Cleared first, so that a repeated run cannot pass on the handles of the run before.
  g_traySeen = TraySeen{};
  g_trayFrame = frame;
  // The editor runs its own modal loop: a timer looks at it and closes it
  // with Esc (no pictures, so no question).
  UINT_PTR t = SetTimer(nullptr, 0, 100, [](HWND, UINT, UINT_PTR id, DWORD) {
    // #32770 is the window class of Windows dialogs; together with the title it picks out the
    // editor.
    HWND dlg = FindWindowW(L"#32770", L"新建相册");
    if (!dlg) return;
    // Stopped before the Esc is posted, so that one Esc is sent and the values are recorded once.
    KillTimer(nullptr, id);
    g_traySeen.editor = dlg;
    g_traySeen.main = ui::MainWindow();
    g_traySeen.busy = g_trayFrame->IsBusy(TrayWindowKind::kAlbumInput);
    // Posted, not sent, so the callback returns before the dialog starts to close.
    PostMessageW(dlg, WM_COMMAND, IDCANCEL, 0);
  });
  // Does not return until the editor has closed, so the checks below see the state afterwards.
  SendMessageW(frame->hwnd(), WM_COMMAND, ID_TRAY_NEW_ALBUM, 0);
  // Covers the case where the editor never appeared and the callback left the timer running; if it
  // is already gone, the call merely fails.
  KillTimer(nullptr, t);
  ASSERT_NE(g_traySeen.editor, nullptr) << "the editor did not open";
  EXPECT_EQ(g_traySeen.main, g_traySeen.editor);
  EXPECT_TRUE(g_traySeen.busy);
  EXPECT_FALSE(IsWindow(g_traySeen.editor));
  EXPECT_EQ(ui::MainWindow(), frame->hwnd());
  EXPECT_TRUE(messages.texts.empty()) << "closing ends with OK: no failure message";
  EXPECT_TRUE(frame->IsIdle());
  traytest::StopFrame(&log, frame);
}

}  // namespace

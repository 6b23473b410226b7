// The folder list window over a temporary folder: both views, the order and
// what is left out, thumbnails' pixels, walking down and up the folder tree,
// the owner receiving chosen and dropped files, interrupting a build, the
// screen depths without thumbnails, the stored placement, and the refusals
// that keep a running build safe.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "browser/folder_list_dlg.h"
#include "loader/spi_host_win.h"
#include "res/resource.h"
#include "settings/setting_keys.h"
#include "tests/support/installed.h"
#include "tests/support/job_watch_win.h"
#include "tests/win/browser/browser_fixtures.h"
#include "ui/parallel.h"

namespace {

using namespace browser_test;

// The tests build their dialogs as locals, so a dialog is destroyed at the end of the test body,
// before the owner, host and settings held here. Members go in reverse order, which makes
// `settings_` the last to be undone: anything a closing window stores still lands in the test's
// own settings.
class FolderListTest : public ::testing::Test {
 protected:
  // Builds the folder that most expected listings rest on. Besides the parent entry, the icon view
  // should show Sub, A.bmp and b.jpg, four rows in all, and the report view should add broken.bmp
  // as a fifth. A new file here changes the row counts and image indexes throughout the tests.
  void SetUp() override {
    // b.jpg is a BMP under another name: pictures are known by content.
    WriteBmp(dir_.path() / "A.bmp", Solid(40, 30, Rgb{255, 0, 0}));
    // The size is used twice: halving 128 x 64 to 64 x 32 gives the thumbnail checks whole rows,
    // and 128 x 3 bytes a row needs no padding, so the file is exactly 24,576 + 54 = 24,630 bytes.
    WriteBmp(dir_.path() / "b.jpg", Solid(128, 64, Rgb{0, 0, 255}));
    WriteFileBytes((dir_.path() / "readme.txt").u8string(), {'h', 'i'});
    // Five bytes with a bitmap's signature and nothing usable after it. It tells the two views
    // apart: a look at the start of the file accepts it, while decoding fails.
    WriteFileBytes((dir_.path() / "broken.bmp").u8string(), {'B', 'M', 1, 2, 3});
    // This one is a valid bitmap, so its absence from the listings must come from its name and not
    // from its content.
    WriteBmp(dir_.path() / ".config", Solid(4, 4, Rgb{1, 2, 3}));
    fs::create_directories(dir_.path() / "Sub");
    WriteBmp(dir_.path() / "Sub" / "c.bmp", Solid(10, 10, Rgb{0, 255, 0}));
  }

  SettingsScope settings_;
  TempFolder dir_{"folder"};
  TestOwner owner_;
  CSpiHost host_;
  MessageRecorder messages_;
  // Tests that need another screen depth call `Replace` on this member. Being a fixture member, it
  // is set up afresh for each test.
  testkit::Installed<browser::SetScreenBitsForTests> screenBits_{0};
};

// Covers the whole result of one undisturbed build: title, order, image indexes and pixels. The
// pixel checks come in pairs on either side of an edge, so a picture placed one pixel off fails.
TEST_F(FolderListTest, IconViewListsParentFoldersAndPicturesInOrderWithThumbnails) {
  CFolderListDlg dlg(&owner_, &host_, nullptr);
  ASSERT_TRUE(dlg.OpenFolder(dir_.path().wstring()));
  HWND list = dlg.ListView();
  EXPECT_EQ(dlg.Folder(), dir_.Slash());
  EXPECT_EQ(Labels(list), (std::vector<std::wstring>{L"..", L"Sub", L"A.bmp", L"b.jpg"}));
  // broken.bmp is dropped from the listing without a message box.
  EXPECT_TRUE(messages_.texts.empty());
  EXPECT_EQ(owner_.progressWindows, 1);
  EXPECT_TRUE(IsWindowVisible(dlg.hwnd()));
  EXPECT_TRUE(IsWindowEnabled(dlg.hwnd()));
  EXPECT_TRUE(IsWindowEnabled(owner_.OwnerWindow()));
  EXPECT_EQ(GetWindowTextLengthW(dlg.hwnd()) > 0, true);
  wchar_t title[600] = {};
  GetWindowTextW(dlg.hwnd(), title, 600);
  EXPECT_EQ(std::wstring(title), L"目录列表 > " + dir_.Slash());

  EXPECT_EQ(ItemImage(list, 0), 0);
  EXPECT_EQ(ItemImage(list, 1), 1);
  EXPECT_EQ(ItemImage(list, 2), 5) << "thumbnails follow the five standard icons";
  EXPECT_EQ(ItemImage(list, 3), 6);
  // Five standard icons and two thumbnails. Folders and skipped files add no image of their own.
  EXPECT_EQ(ImageList_GetImageCount(dlg.ImageList()), 7);

  // A.bmp: 40 x 30 red, centred on white in 64 x 64.
  const Picture a = ImagePixels(dlg.ImageList(), 5);
  // The margins are (64 - 40) / 2 = 12 columns and (64 - 30) / 2 = 17 rows, so red covers columns
  // 12 to 51 and rows 17 to 46. A picture smaller than the cell is not enlarged.
  ASSERT_EQ(a.width, 64);
  ASSERT_EQ(a.height, 64);
  EXPECT_EQ(a.at(0, 0), (Rgb{255, 255, 255}));
  EXPECT_EQ(a.at(11, 30), (Rgb{255, 255, 255}));
  EXPECT_EQ(a.at(12, 17), (Rgb{255, 0, 0}));
  EXPECT_EQ(a.at(51, 46), (Rgb{255, 0, 0}));
  EXPECT_EQ(a.at(52, 46), (Rgb{255, 255, 255}));
  // b.jpg: 128 x 64 blue, reduced to 64 x 32 from row 16.
  const Picture b = ImagePixels(dlg.ImageList(), 6);
  // The width halves to fill the cell and the height becomes 32, leaving (64 - 32) / 2 = 16 white
  // rows above and below, so blue runs from row 16 to row 47.
  EXPECT_EQ(b.at(30, 15), (Rgb{255, 255, 255}));
  EXPECT_EQ(b.at(30, 16), (Rgb{0, 0, 255}));
  EXPECT_EQ(b.at(30, 47), (Rgb{0, 0, 255}));
  EXPECT_EQ(b.at(30, 48), (Rgb{255, 255, 255}));
}

// The thumbnails are made by one worker per core while the window keeps
// answering and refuses input; the listing and every thumbnail's bits are
// those of a run with one worker.
TEST_F(FolderListTest, ThumbnailsMadeByWorkersAreListedInOrderWhileTheWindowAnswers) {
  // The sizes run from 20 x 90 to 163 x 35, so some pictures fit the 64-pixel cell and others must
  // be reduced, and the work per picture differs. Each has its own colour, so swapped thumbnails
  // would show. Numbering from 10 keeps two digits in every name, so text order and number order
  // agree.
  for (int i = 0; i < 12; ++i) {
    const uint8_t v = uint8_t(20 * i);
    WriteBmp(dir_.path() / ("p" + std::to_string(10 + i) + ".bmp"),
             Solid(20 + 13 * i, 90 - 5 * i, Rgb{v, uint8_t(255 - v), uint8_t(7 * i)}));
  }
  // Each call makes a new dialog, so no run can reuse another's image list. The listing is copied
  // out before the dialog is destroyed. The 5 is the first thumbnail's index, after the standard
  // icons.
  const auto list = [&](int cores) {
    CFolderListDlg dlg(&owner_, &host_, nullptr);
    return ListedByWorkers(cores, dlg, [&] { return dlg.OpenFolder(dir_.path().wstring()); }, 5);
  };
  const Listing one = list(1);
  // The fixture's four rows and the twelve new pictures. Two rows, the parent and Sub, carry
  // icons, which leaves 14 thumbnails.
  ASSERT_EQ(one.labels.size(), 16u);
  EXPECT_EQ(one.labels[4], L"p10.bmp");
  EXPECT_EQ(one.labels[15], L"p21.bmp");
  EXPECT_EQ(one.thumbnails.size(), 14u);
  for (int cores : {2, 4}) {
    SCOPED_TRACE(cores);
    const Listing many = list(cores);
    EXPECT_EQ(many.labels, one.labels);
    EXPECT_EQ(many.images, one.images);
    // Compared as a single bool, so a mismatch does not print whole pixel vectors.
    EXPECT_TRUE(many.thumbnails == one.thumbnails);
  }
  EXPECT_TRUE(messages_.texts.empty());
}

// Messages sent to the progress window's lower bar and preview box from
// another thread: a worker that sends them waits for the user-interface
// thread, and the workers take turns with it.
struct CrossThreadSends {
  std::atomic<int> count{0};
  static LRESULT CALLBACK Proc(HWND w, UINT m, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR data) {
    // `InSendMessage` is true while the window handles a message sent by another thread and false
    // for the user-interface thread's own sends, so just the foreign ones are counted. The message
    // then goes on, and the control behaves as usual.
    if (InSendMessage()) ++reinterpret_cast<CrossThreadSends*>(data)->count;
    return DefSubclassProc(w, m, wp, lp);
  }
};

// The workers only decode and reduce: the lower bar and the preview box hear
// from the user-interface thread alone, which draws each picture's preview
// as it lists it, in the listing's order. (The watch starts at the first
// entry listed, ahead of most of the pictures.)
TEST_F(FolderListTest, ThumbnailWorkersSendNothingToTheProgressWindow) {
  // Red stays 0 and green rises by 20 per picture, from 0 to 220, so the green value seen in the
  // preview box tells which picture is shown.
  for (int i = 0; i < 12; ++i)
    WriteBmp(dir_.path() / ("p" + std::to_string(10 + i) + ".bmp"), Solid(400, 300, Rgb{0, uint8_t(20 * i), 0}));
  CrossThreadSends sends;
  std::vector<HWND> watched;
  std::vector<int> shownGreens;  // the preview box's middle pixel at each entry
  // Runs on the user-interface thread at each interrupt check. That matters twice: the progress
  // window can be found while it exists, and `SetWindowSubclass` works only from the thread that
  // owns the window.
  owner_.onCheck = [&] {
    for (HWND w = GetTopWindow(nullptr); w; w = GetWindow(w, GW_HWNDNEXT)) {
      // The progress window is recognised among the top-level windows by its interrupt button.
      if (!GetDlgItem(w, IDC_THUMB_INTERRUPT)) continue;
      HWND box = GetDlgItem(w, IDC_THUMB_PICTURE);
      RECT r{};
      GetClientRect(box, &r);
      HDC dc = GetDC(box);
      const COLORREF middle = GetPixel(dc, r.right / 2, r.bottom / 2);
      ReleaseDC(box, dc);
      // The red test filters out a white box and A.bmp, whose red is 255. b.jpg passes with green
      // 0, which does not disturb the rising order.
      if (middle != CLR_INVALID && GetRValue(middle) == 0) shownGreens.push_back(GetGValue(middle));
      // The preview is sampled at each check, but the controls are subclassed only once.
      if (!watched.empty()) break;
      for (HWND child = GetWindow(w, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        wchar_t cls[64] = {};
        GetClassNameW(child, cls, 64);
        if (std::wstring(cls) == PROGRESS_CLASSW || std::wstring(cls) == L"Static") {
          SetWindowSubclass(child, &CrossThreadSends::Proc, 1, reinterpret_cast<DWORD_PTR>(&sends));
          watched.push_back(child);
        }
      }
    }
  };
  ui::SetCoreCountForTesting(2);
  CFolderListDlg dlg(&owner_, &host_, nullptr);
  const bool opened = dlg.OpenFolder(dir_.path().wstring());
  // Reset before the assertion, because a failing `ASSERT_TRUE` returns from the test and would
  // leave two workers set for the tests after it.
  ui::SetCoreCountForTesting(0);
  ASSERT_TRUE(opened);
  // Guards the zero below: if no control had been subclassed, no send could have been counted
  // either.
  EXPECT_FALSE(watched.empty());
  EXPECT_EQ(sends.count.load(), 0);
  EXPECT_EQ(ItemCount(dlg.ListView()), 16);
  // The box follows the listing's order and ends on its last picture.
  ASSERT_FALSE(shownGreens.empty());
  // Equal neighbours are allowed, since one picture may still be in the box at two checks. The
  // last value, 20 x 11 = 220, belongs to p21.bmp.
  EXPECT_TRUE(std::is_sorted(shownGreens.begin(), shownGreens.end()));
  EXPECT_EQ(shownGreens.back(), 20 * 11);
}

// The interrupt button works while the workers run: pressed once the job
// has started, it stops the listing at the next entry; the next build lists
// everything.
TEST_F(FolderListTest, TheInterruptButtonStopsAListingWhoseThumbnailsAreBeingMade) {
  CFolderListDlg dlg(&owner_, &host_, nullptr);
  int pressed = 0;
  // `PressThumbnailInterrupt` waits for a thread that sends to the progress window. The hook
  // therefore relies on being called while that window's thread can still answer; on that thread
  // itself the send would run into its 60-second timeout and count no press.
  testkit::Installed<ui::SetJobStartHookForTesting> hook{
      [&](HWND window) { pressed += browser_test::PressThumbnailInterrupt(window); }};
  ASSERT_TRUE(dlg.OpenFolder(dir_.path().wstring()));
  // Without this the second build would be interrupted as well.
  hook.Restore();
  EXPECT_EQ(pressed, 1);
  // The press comes before the first entry is listed, so even the parent entry is missing.
  // `OpenFolder` still returns true: an interrupted build is not a failed one.
  EXPECT_TRUE(Labels(dlg.ListView()).empty());
  EXPECT_TRUE(IsWindowEnabled(dlg.hwnd()));
  ASSERT_TRUE(dlg.OpenFolder(dir_.path().wstring()));
  EXPECT_EQ(Labels(dlg.ListView()), (std::vector<std::wstring>{L"..", L"Sub", L"A.bmp", L"b.jpg"}));
}

// The mode is stored before the dialog is made. Rows keep the icon view's order, but the name
// moves to column 1, and column 0 has no text.
TEST_F(FolderListTest, ReportViewIsATableWithoutThumbnails) {
  settings_.Set(settings::kDirListReportMode, 1);
  CFolderListDlg dlg(&owner_, &host_, nullptr);
  ASSERT_TRUE(dlg.OpenFolder(dir_.path().wstring()));
  HWND list = dlg.ListView();
  EXPECT_EQ(GetWindowLongPtrW(list, GWL_STYLE) & LVS_TYPEMASK, LVS_REPORT);
  const wchar_t* headers[] = {L"\u3000", L"文件名    ", L"尺寸  ", L"类型", L"路径"};
  // The headers are compared with their padding spaces, so trimming one fails here.
  for (int c = 0; c < 5; ++c) EXPECT_EQ(ColumnHeader(list, c), headers[c]) << c;
  EXPECT_EQ(ColumnHeader(list, 5), L"<none>");

  // Detection without decoding: broken.bmp looks like a picture here.
  ASSERT_EQ(ItemCount(list), 5);
  // It comes last because in the order of names the dot of b.jpg sorts before the r of broken.bmp.
  EXPECT_EQ(ItemText(list, 4, 1), L"broken.bmp");
  EXPECT_EQ(ItemText(list, 0), L"");
  EXPECT_EQ(ItemText(list, 0, 1), L"..");
  EXPECT_EQ(ItemText(list, 1, 1), L"Sub");
  EXPECT_EQ(ItemText(list, 1, 2), L"");
  EXPECT_EQ(ItemText(list, 1, 3), L"文件目录");
  EXPECT_EQ(ItemText(list, 1, 4), dir_.Slash() + L"Sub");
  EXPECT_EQ(ItemText(list, 2, 1), L"A.bmp");
  // 40 x 30 x 3 and 54 bytes of headers make 3,654 bytes, enough to need a separator.
  EXPECT_EQ(ItemText(list, 2, 2), browser::FormatWithSeparators(fs::file_size(dir_.path() / "A.bmp")));
  EXPECT_EQ(ItemText(list, 2, 3), L"图像文件");
  EXPECT_EQ(ItemText(list, 3, 2), L"24,630") << "128 x 64 x 3 and the 54-byte headers";
  EXPECT_EQ(ItemImage(list, 2), 4);

  int cx = 0, cy = 0;
  ImageList_GetIconSize(dlg.ImageList(), &cx, &cy);
  EXPECT_EQ(cx, 16);
  EXPECT_EQ(cy, 16);
  EXPECT_EQ(ImageList_GetImageCount(dlg.ImageList()), 5) << "no thumbnail made";
}

// One dialog is used throughout, and `list` stays valid because each step refills the same list
// view. `FindItem` is called anew every time, since row numbers change with the folder.
TEST_F(FolderListTest, WalksDownIntoAFolderAndUpThroughItsParent) {
  CFolderListDlg dlg(&owner_, &host_, nullptr);
  ASSERT_TRUE(dlg.OpenFolder(dir_.path().wstring()));
  HWND list = dlg.ListView();
  Activate(dlg.hwnd(), list, FindItem(list, L"Sub"));
  EXPECT_EQ(dlg.Folder(), dir_.Slash() + L"Sub\\");
  EXPECT_EQ(Labels(list), (std::vector<std::wstring>{L"..", L"c.bmp"}));
  // Index 5 again, so the earlier folder's thumbnails were removed from the image list. The 10 x
  // 10 picture covers pixels 27 to 36 each way, and (32, 32) lies inside it.
  EXPECT_EQ(ImagePixels(dlg.ImageList(), 5).at(32, 32), (Rgb{0, 255, 0}));

  Activate(dlg.hwnd(), list, FindItem(list, L".."));
  EXPECT_EQ(dlg.Folder(), dir_.Slash());
  EXPECT_EQ(Labels(list), (std::vector<std::wstring>{L"..", L"Sub", L"A.bmp", L"b.jpg"}));
  EXPECT_TRUE(owner_.received.empty());

  // Choosing a file hands its full path to the owner.
  Activate(dlg.hwnd(), list, FindItem(list, L"b.jpg"));
  ASSERT_EQ(owner_.received.size(), 1u);
  EXPECT_EQ(owner_.received[0], dir_.Slash() + L"b.jpg");
  // Nothing selected: nothing happens.
  LVITEMW none{};
  none.stateMask = LVIS_SELECTED;
  // Item -1 applies the change to every row. The mask names the selection alone, so b.jpg keeps
  // the focus: a focused row that is not selected must not be chosen.
  SendMessageW(list, LVM_SETITEMSTATE, WPARAM(-1), reinterpret_cast<LPARAM>(&none));
  SendMessageW(dlg.hwnd(), WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  EXPECT_EQ(owner_.received.size(), 1u);
}

TEST_F(FolderListTest, EnterAndDoubleClickInTheListChooseAndEscapeCloses) {
  CFolderListDlg dlg(&owner_, &host_, nullptr);
  ASSERT_TRUE(dlg.OpenFolder(dir_.path().wstring()));
  HWND list = dlg.ListView();
  Select(list, FindItem(list, L"A.bmp"));
  // The keys go to the list view itself, not to the dialog, so its own key handling is what is
  // tested.
  SendMessageW(list, WM_KEYDOWN, VK_RETURN, 0);
  ASSERT_EQ(owner_.received.size(), 1u);
  EXPECT_EQ(owner_.received[0], dir_.Slash() + L"A.bmp");
  // A hand-made notification without a row number. A.bmp is still selected and is handed over a
  // second time.
  NMHDR dbl{list, UINT_PTR(IDC_FOLDER_LIST_VIEW), UINT(NM_DBLCLK)};
  SendMessageW(dlg.hwnd(), WM_NOTIFY, IDC_FOLDER_LIST_VIEW, reinterpret_cast<LPARAM>(&dbl));
  EXPECT_EQ(owner_.received.size(), 2u);
  SendMessageW(list, WM_KEYDOWN, VK_ESCAPE, 0);
  // The handle is already null when the send returns; the close does not wait for a later message.
  EXPECT_EQ(dlg.hwnd(), nullptr);
}

TEST_F(FolderListTest, NewWindowModeSendsChosenFoldersToTheOwner) {
  settings_.Set(settings::kDirListNewWindow, 1);
  CFolderListDlg dlg(&owner_, &host_, nullptr);
  ASSERT_TRUE(dlg.OpenFolder(dir_.path().wstring()));
  Activate(dlg.hwnd(), dlg.ListView(), FindItem(dlg.ListView(), L"Sub"));
  ASSERT_EQ(owner_.received.size(), 1u);
  // The folder is passed without a trailing backslash, unlike the form `Folder()` returns.
  EXPECT_EQ(owner_.received[0], dir_.Slash() + L"Sub");
  EXPECT_EQ(dlg.Folder(), dir_.Slash()) << "the window stays where it was";
}

TEST_F(FolderListTest, EightAndFourBitScreensShowThePictureIcon) {
  for (int bits : {8, 4}) {
    screenBits_.Replace(bits);
    CFolderListDlg dlg(&owner_, &host_, nullptr);
    ASSERT_TRUE(dlg.OpenFolder(dir_.path().wstring()));
    HWND list = dlg.ListView();
    // Still four rows: broken.bmp is left out even though no thumbnails are kept.
    ASSERT_EQ(ItemCount(list), 4) << bits;
    EXPECT_EQ(ItemImage(list, 2), 3) << bits;
    EXPECT_EQ(ItemImage(list, 3), 3) << bits;
    EXPECT_EQ(ImageList_GetImageCount(dlg.ImageList()), 5) << bits;
  }
}

TEST_F(FolderListTest, InterruptKeepsWhatIsListedAndTheNextBuildIsComplete) {
  // `TestProgress` reports an interrupt once its count exceeds this value, so checks one and two
  // pass and the third stops the build before A.bmp.
  owner_.interruptAfter = 2;  // the first two entries are listed
  CFolderListDlg dlg(&owner_, &host_, nullptr);
  ASSERT_TRUE(dlg.OpenFolder(dir_.path().wstring()));
  HWND list = dlg.ListView();
  EXPECT_EQ(Labels(list), (std::vector<std::wstring>{L"..", L"Sub"}));
  EXPECT_TRUE(IsWindowEnabled(dlg.hwnd()));
  EXPECT_TRUE(IsWindowEnabled(owner_.OwnerWindow()));

  // Each build gets a new progress window that copies this value and counts from zero, so the
  // change takes effect with the next build.
  owner_.interruptAfter = -1;
  Activate(dlg.hwnd(), list, FindItem(list, L"Sub"));
  EXPECT_EQ(Labels(list), (std::vector<std::wstring>{L"..", L"c.bmp"}));
}

TEST_F(FolderListTest, TheThumbnailEdgeComesFromTheSettingOrTheDefault) {
  // The value 50 lies between two accepted sizes and still gives 64, so a stored edge is not
  // clamped or rounded to a neighbour.
  const struct {
    int stored, edge;
  } cases[] = {{80, 80}, {32, 32}, {50, 64}, {1000, 64}};
  for (const auto& c : cases) {
    settings_.Set(settings::kDirListSamSize, c.stored);
    CFolderListDlg dlg(&owner_, &host_, nullptr);
    ASSERT_TRUE(dlg.OpenFolder(dir_.path().wstring()));
    EXPECT_EQ(dlg.ThumbEdge(), c.edge) << c.stored;
    int cx = 0, cy = 0;
    ImageList_GetIconSize(dlg.ImageList(), &cx, &cy);
    EXPECT_EQ(cx, c.edge) << c.stored;
    EXPECT_EQ(ImagePixels(dlg.ImageList(), 5).width, c.edge);
  }
}

TEST_F(FolderListTest, TheColourSettingChoosesTheImageListsDepth) {
  // The last row shows that a value past the known ones is treated like 3.
  const struct {
    int stored, bits;
  } cases[] = {{0, 4}, {1, 8}, {2, 16}, {3, 24}, {7, 24}};
  for (const auto& c : cases) {
    settings_.Set(settings::kDirListSamColor, c.stored);
    CFolderListDlg dlg(&owner_, &host_, nullptr);
    ASSERT_TRUE(dlg.OpenFolder(dir_.path().wstring()));
    IMAGEINFO info{};
    ASSERT_TRUE(ImageList_GetImageInfo(dlg.ImageList(), 0, &info));
    BITMAP bm{};
    GetObjectW(info.hbmImage, sizeof bm, &bm);
    EXPECT_EQ(bm.bmBitsPixel, c.bits) << c.stored;
    // A low colour depth of the image list does not remove pictures from the listing, in contrast
    // to a screen with few colours, which removes the thumbnails.
    EXPECT_EQ(ItemCount(dlg.ListView()), 4) << c.stored;
  }
}

TEST_F(FolderListTest, DropHandsOnlyTheFirstFileToTheOwner) {
  CFolderListDlg dlg(&owner_, &host_, nullptr);
  ASSERT_TRUE(dlg.OpenFolder(dir_.path().wstring()));
  // Neither path has to exist, since the recording owner just stores the text it is given.
  SendMessageW(dlg.hwnd(), WM_DROPFILES, reinterpret_cast<WPARAM>(MakeDrop({L"C:\\x\\one.bmp", L"C:\\x\\two.bmp"})),
               0);
  ASSERT_EQ(owner_.received.size(), 1u);
  EXPECT_EQ(owner_.received[0], L"C:\\x\\one.bmp");
}

// `a` and `b` share one owner. `b` is filled first, so that an unwanted change to its listing
// would be visible.
TEST_F(FolderListTest, WhileOneBrowserBuildsItsSiblingsRefuseEverything) {
  CFolderListDlg a(&owner_, &host_, nullptr);
  CFolderListDlg b(&owner_, &host_, nullptr);
  ASSERT_TRUE(b.OpenFolder((dir_.path() / "Sub").wstring()));
  ASSERT_EQ(ItemCount(b.ListView()), 2);

  // In the middle of a's build, everything that reaches b through the pumped
  // messages: a new folder, an activation, a drop.
  int checks = 0;
  // Both flags start with the value that fails, so a hook that never ran cannot pass the test.
  bool ownerEnabledDuringBuild = true;
  bool opened = true;
  owner_.onCheck = [&] {
    if (++checks != 2) return;
    ownerEnabledDuringBuild = IsWindowEnabled(owner_.OwnerWindow()) != FALSE;
    opened = b.OpenFolder(dir_.path().wstring());
    Activate(b.hwnd(), b.ListView(), FindItem(b.ListView(), L"c.bmp"));
    SendMessageW(b.hwnd(), WM_DROPFILES, reinterpret_cast<WPARAM>(MakeDrop({L"C:\\dropped.bmp"})), 0);
  };
  ASSERT_TRUE(a.OpenFolder(dir_.path().wstring()));
  // The hook refers to locals and has done its work; it is cleared before the later steps.
  owner_.onCheck = nullptr;
  EXPECT_GE(checks, 2);
  EXPECT_FALSE(opened);
  EXPECT_FALSE(ownerEnabledDuringBuild);
  EXPECT_TRUE(owner_.received.empty()) << "activation and drop refused";
  EXPECT_EQ(b.Folder(), dir_.Slash() + L"Sub\\") << "b's listing untouched";
  EXPECT_EQ(ItemCount(b.ListView()), 2);
  EXPECT_EQ(ItemCount(a.ListView()), 4);
  EXPECT_TRUE(IsWindowEnabled(owner_.OwnerWindow()));

  // Afterwards b works again.
  Activate(b.hwnd(), b.ListView(), FindItem(b.ListView(), L"c.bmp"));
  // Exactly one path: the activation refused during the build was not kept and carried out later.
  EXPECT_EQ(owner_.received.size(), 1u);
}

// The whole build of `c` runs inside the first check of `a`. When it ends, it may enable `other`
// but not `owner_`, whose own build is still going on. The progress window of `c` comes from
// `other`, which has no hook, so the nested build does not call this one again.
TEST_F(FolderListTest, BrowsersOfAnotherOwnerDoNotEnableThisOwnerEarly) {
  TestOwner other;
  CFolderListDlg a(&owner_, &host_, nullptr);
  CFolderListDlg c(&other, &host_, nullptr);
  bool ownerStillDisabled = false;
  int checks = 0;
  owner_.onCheck = [&] {
    if (++checks != 1) return;
    EXPECT_TRUE(c.OpenFolder((dir_.path() / "Sub").wstring()));
    ownerStillDisabled = !IsWindowEnabled(owner_.OwnerWindow());
  };
  ASSERT_TRUE(a.OpenFolder(dir_.path().wstring()));
  owner_.onCheck = nullptr;
  EXPECT_TRUE(ownerStillDisabled);
  EXPECT_TRUE(IsWindowEnabled(owner_.OwnerWindow()));
  EXPECT_TRUE(IsWindowEnabled(other.OwnerWindow()));
  EXPECT_EQ(ItemCount(c.ListView()), 2);
}

TEST_F(FolderListTest, PlacementIsSavedAndRestoredButNeverMinimised) {
  RECT placed{};
  {
    CFolderListDlg dlg(&owner_, &host_, nullptr);
    ASSERT_TRUE(dlg.OpenFolder(dir_.path().wstring()));
    // The position and size are unlikely defaults, so finding them again means they were stored.
    SetWindowPos(dlg.hwnd(), nullptr, 123, 77, 420, 330, SWP_NOZORDER);
    GetWindowRect(dlg.hwnd(), &placed);
    // The list view follows the window.
    RECT lv{}, cl{};
    GetWindowRect(dlg.ListView(), &lv);
    GetClientRect(dlg.hwnd(), &cl);
    EXPECT_EQ(lv.right - lv.left, cl.right - cl.left);
    SendMessageW(dlg.hwnd(), WM_CLOSE, 0, 0);
    Pump();
    EXPECT_EQ(dlg.hwnd(), nullptr);
  }
  WINDOWPLACEMENT wp{};
  ASSERT_TRUE(CSettingIO().ReadPlacement(settings::kDirListWindowData, &wp));
  EXPECT_EQ(wp.rcNormalPosition.left, 123);
  {
    CFolderListDlg dlg(&owner_, &host_, nullptr);
    ASSERT_TRUE(dlg.OpenFolder(dir_.path().wstring()));
    RECT r{};
    GetWindowRect(dlg.hwnd(), &r);
    EXPECT_EQ(r.left, placed.left);
    EXPECT_EQ(r.top, placed.top);
    EXPECT_EQ(r.right - r.left, placed.right - placed.left);
  }
  // The stored rectangle stays the same and only the show state changes, as if the window had been
  // closed while minimised.
  wp.showCmd = SW_SHOWMINIMIZED;
  ASSERT_TRUE(CSettingIO().WritePlacement(settings::kDirListWindowData, wp));
  {
    CFolderListDlg dlg(&owner_, &host_, nullptr);
    ASSERT_TRUE(dlg.OpenFolder(dir_.path().wstring()));
    EXPECT_FALSE(IsIconic(dlg.hwnd()));
    EXPECT_TRUE(IsWindowVisible(dlg.hwnd()));
  }
}

// The list's margins to the client area's right and bottom edges.
SIZE ListMargins(const CFolderListDlg& dlg) {
  RECT lv{}, cl{};
  GetWindowRect(dlg.ListView(), &lv);
  // `GetWindowRect` gives screen coordinates and `GetClientRect` client ones. The two corner
  // points are converted so that the edges can be subtracted.
  MapWindowPoints(nullptr, dlg.hwnd(), reinterpret_cast<POINT*>(&lv), 2);
  GetClientRect(dlg.hwnd(), &cl);
  return SIZE{cl.right - lv.right, cl.bottom - lv.bottom};
}

TEST_F(FolderListTest, TheListFillsAStoredPlacementLargerOrSmallerThanTheTemplate) {
  // The settings start empty, so the first window has the template's size and its margins serve as
  // the measure. A list that is not laid out again after the stored placement is applied would
  // show other margins.
  SIZE margins{};
  RECT normal{};
  {
    CFolderListDlg dlg(&owner_, &host_, nullptr);
    ASSERT_TRUE(dlg.OpenFolder(dir_.path().wstring()));
    margins = ListMargins(dlg);
    GetWindowRect(dlg.hwnd(), &normal);
    SendMessageW(dlg.hwnd(), WM_CLOSE, 0, 0);
    Pump();
  }
  const LONG w = normal.right - normal.left, h = normal.bottom - normal.top;
  const SIZE sizes[] = {{w + 250, h + 180}, {w - 200, h - 120}};
  for (const SIZE& size : sizes) {
    WINDOWPLACEMENT wp{};
    wp.length = sizeof wp;
    wp.showCmd = SW_SHOWNORMAL;
    wp.rcNormalPosition = {40, 30, 40 + size.cx, 30 + size.cy};
    ASSERT_TRUE(CSettingIO().WritePlacement(settings::kDirListWindowData, wp));
    CFolderListDlg dlg(&owner_, &host_, nullptr);
    ASSERT_TRUE(dlg.OpenFolder(dir_.path().wstring()));
    RECT r{};
    GetWindowRect(dlg.hwnd(), &r);
    // An assertion, because equal margins would prove nothing if the window had kept its old size.
    ASSERT_EQ(r.right - r.left, size.cx);
    const SIZE now = ListMargins(dlg);
    EXPECT_EQ(now.cx, margins.cx) << size.cx << "x" << size.cy;
    EXPECT_EQ(now.cy, margins.cy) << size.cx << "x" << size.cy;
  }
}

TEST_F(FolderListTest, AnOwnerDisabledBeforeTheBuildStaysDisabled) {
  // The owner under a modal dialog of its own: the dialog keeps it disabled.
  EnableWindow(owner_.OwnerWindow(), FALSE);
  CFolderListDlg dlg(&owner_, &host_, nullptr);
  ASSERT_TRUE(dlg.OpenFolder(dir_.path().wstring()));
  EXPECT_FALSE(IsWindowEnabled(owner_.OwnerWindow())) << "first build";
  // A second build in an open window must remember the owner's state just as the first one did.
  Activate(dlg.hwnd(), dlg.ListView(), FindItem(dlg.ListView(), L"Sub"));
  ASSERT_EQ(dlg.Folder(), dir_.Slash() + L"Sub\\");
  EXPECT_FALSE(IsWindowEnabled(owner_.OwnerWindow())) << "entering a folder";
  EXPECT_TRUE(IsWindowEnabled(dlg.hwnd()));

  // The dialog closing during a build enables the owner; the build leaves it so.
  int checks = 0;
  owner_.onCheck = [&] {
    // The owner is enabled while the build is running, so restoring the disabled state noted at
    // the start would be wrong here.
    if (++checks == 1) EnableWindow(owner_.OwnerWindow(), TRUE);
  };
  Activate(dlg.hwnd(), dlg.ListView(), FindItem(dlg.ListView(), L".."));
  owner_.onCheck = nullptr;
  EXPECT_GE(checks, 1);
  EXPECT_TRUE(IsWindowEnabled(owner_.OwnerWindow()));
}

TEST_F(FolderListTest, AHighContrastThemeGivesTheListTheSystemsWindowColour) {
  // A dark theme's window colour, put back afterwards.
  struct ColourScope {
    // The old colour is read before the change. System colours apply to the whole desktop, so the
    // destructor puts this one back even when an assertion leaves the test early.
    COLORREF old = GetSysColor(COLOR_WINDOW);
    ~ColourScope() {
      const INT element = COLOR_WINDOW;
      SetSysColors(1, &element, &old);
    }
  } scope;
  testkit::Installed<browser::SetHighContrastForTests> highContrast{-1};
  const INT element = COLOR_WINDOW;
  const COLORREF dark = RGB(0, 0, 0x20);
  ASSERT_TRUE(SetSysColors(1, &element, &dark));
  // The two passes also switch the view: the icon view without high contrast must stay white
  // despite the dark system colour, and the report view with it must turn dark.
  for (int high : {0, 1}) {
    highContrast.Replace(high);
    settings_.Set(settings::kDirListReportMode, high);
    CFolderListDlg dlg(&owner_, &host_, nullptr);
    ASSERT_TRUE(dlg.OpenFolder(dir_.path().wstring()));
    const COLORREF want = high ? dark : RGB(255, 255, 255);
    EXPECT_EQ(COLORREF(SendMessageW(dlg.ListView(), LVM_GETBKCOLOR, 0, 0)), want) << high;
    // The image list needs the same background as the list view, or its images would stand out as
    // boxes.
    EXPECT_EQ(ImageList_GetBkColor(dlg.ImageList()), want) << high;
  }
}

TEST_F(FolderListTest, PathsTooLongForTheirFieldsAreSkippedOrRefused) {
  // A folder whose path leaves room for the search pattern but not for
  // every name in it.
  std::wstring deep = dir_.Slash();
  while (deep.size() < 240) deep += L"d123456789\\";
  // Cutting to exactly 240 characters makes the sums below hold wherever the temporary folder
  // lies. The cut may end on a separator, which is replaced so that one more can be added.
  deep.resize(240);
  if (deep.back() == L'\\') deep.back() = L'x';
  fs::create_directories(fs::path(deep));
  const std::wstring shortName = L"s.bmp";
  const std::wstring longName = std::wstring(30, L'L') + L".bmp";  // 241 + 34 > 259
  const std::vector<uint8_t> bmp = BmpOf(Solid(4, 4, Rgb{9, 9, 9}));
  // 240 + 1 + 5 = 246 characters, within the 259 that fit in MAX_PATH with its terminator.
  ASSERT_TRUE(WriteWide(deep + L"\\" + shortName, bmp));
  ASSERT_TRUE(WriteWide(L"\\\\?\\" + deep + L"\\" + longName, bmp));

  CFolderListDlg dlg(&owner_, &host_, nullptr);
  ASSERT_TRUE(dlg.OpenFolder(deep));
  EXPECT_EQ(Labels(dlg.ListView()), (std::vector<std::wstring>{L"..", shortName}));

  // A folder that cannot take the pattern is refused with a message.
  const std::wstring tooLong = deep + L"\\" + std::wstring(20, L'x');
  messages_.texts.clear();
  EXPECT_FALSE(dlg.OpenFolder(tooLong));
  ASSERT_EQ(messages_.texts.size(), 1u);
  EXPECT_EQ(messages_.texts[0], L"目录路径太长。");
  EXPECT_EQ(Labels(dlg.ListView()), (std::vector<std::wstring>{L"..", shortName})) << "the listing stays";
  // `TempFolder` removes ordinary paths and ignores errors, so the overlong file is deleted here
  // through the prefix it was written with.
  DeleteFileW((L"\\\\?\\" + deep + L"\\" + longName).c_str());
}

TEST_F(FolderListTest, AMissingOrEmptyFolderGivesAnEmptyListingAndStaysOpen) {
  CFolderListDlg dlg(&owner_, &host_, nullptr);
  ASSERT_TRUE(dlg.OpenFolder((dir_.path() / "nowhere").wstring()));
  // Not even the parent entry is listed, yet opening succeeds and the same window can go on to
  // another folder.
  EXPECT_EQ(ItemCount(dlg.ListView()), 0);
  EXPECT_TRUE(IsWindow(dlg.hwnd()));
  ASSERT_TRUE(dlg.OpenFolder(dir_.path().wstring()));
  EXPECT_EQ(ItemCount(dlg.ListView()), 4);
}

}  // namespace

namespace {

// An owner that leaves the progress window to the application's factory.
class PlainOwner final : public browser::BrowserOwner {
 public:
  // With no owner window, the builds must also cope with having nothing to disable or enable.
  HWND OwnerWindow() const override { return nullptr; }
  bool ReceivePath(const wchar_t*) override { return true; }
};

TEST_F(FolderListTest, WithoutAProgressWindowOfItsOwnTheOwnerGetsTheApplicationsOne) {
  std::vector<HWND> parents;
  testkit::Installed<browser::SetThumbProgressFactory> factory{
      [&](HWND parent) -> std::unique_ptr<browser::ThumbProgress> {
        parents.push_back(parent);
        return std::make_unique<browser::ThumbProgressOf<CThumbProgressDlg>>(parent);
      }};
  PlainOwner plain;
  {
    CFolderListDlg dlg(&plain, &host_, nullptr);
    ASSERT_TRUE(dlg.OpenFolder(dir_.path().wstring()));
    EXPECT_EQ(ItemCount(dlg.ListView()), 4);
    ASSERT_EQ(parents.size(), 1u);
    // One build asks the factory once and passes the browser's own window as parent, not the
    // owner's, which is null here.
    EXPECT_EQ(parents[0], dlg.hwnd());
  }
  // And with no factory at all the build still runs.
  factory.Replace(nullptr);
  CFolderListDlg dlg(&plain, &host_, nullptr);
  ASSERT_TRUE(dlg.OpenFolder(dir_.path().wstring()));
  EXPECT_EQ(ItemCount(dlg.ListView()), 4);
}

}  // namespace

// The archive list window over tar archives read by the tar test plug-in:
// both views with sizes and ratios, members read by an image plug-in handed
// over in memory, the chosen member written to the work file and handed to
// the owner, and archives that are empty, missing or not archives.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "browser/archive_list_dlg.h"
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

// Drives the archive list dialog on real windows, with plug-ins taken from plugins/spi beside the
// running test program and copied into a temporary folder. The fixture loads them into a host and
// writes a small tar; a test then opens an archive and reads back the list's items, images, work
// files and recorded messages. Activating an item makes the dialog write that member to a work
// file and pass its path to the owner. Settings, work folder and screen depth are set before
// OpenArchive, since the list is built during that call. The later tests spread the thumbnails
// over several workers and compare the outcome with a single worker's.
fs::path BuiltPlugin(const char* name) {
  wchar_t buf[MAX_PATH * 2] = {};
  GetModuleFileNameW(nullptr, buf, MAX_PATH * 2);
  return fs::path(buf).parent_path() / "plugins" / "spi" / (std::string(name) + ".spi");
}

class ArchiveListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(dir_.path() / "plugins");
    fs::create_directories(dir_.path() / "work");
    for (const char* p : {"tar", "psimg"})
      ASSERT_TRUE(CopyFileW(BuiltPlugin(p).c_str(), (dir_.path() / "plugins" / BuiltPlugin(p).filename()).c_str(),
                            FALSE));
    // The result is the number of plug-ins loaded, so 2 proves that both copies were accepted
    // before a test relies on them.
    ASSERT_EQ(host_.LoadPlugins((dir_.path() / "plugins").wstring()), 2);
    // The folder is passed with its trailing backslash; the paths that Work() expects back are
    // this string with the file name appended.
    workFolder_.Replace((dir_.path() / "work").wstring() + L"\\");

    red_ = BmpOf(Solid(40, 30, Rgb{255, 0, 0}));
    green_ = PsimgOf(Solid(20, 10, Rgb{0, 255, 0}));
    archive_ = dir_.path() / "pictures.tar";
    // Of these four members two are listable: the text is no picture and empty.bmp has no bytes.
    // The subfolder of green.psi checks that the list shows the bare file name.
    WriteFileBytes(archive_.u8string(), TarOf({{"red.bmp", red_},
                                               {"notes.txt", {'n', 'o', 't', 'e', 's'}},
                                               {"sub/green.psi", green_},
                                               {"empty.bmp", {}}}));
  }
  void TearDown() override {
    // The plug-ins were loaded from copies inside dir_, and Windows does not delete the file of a
    // loaded module, so they are released before the members are destroyed.
    host_.UnloadPlugin(-1);
  }

  std::wstring Work(const std::wstring& name) const { return (dir_.path() / "work").wstring() + L"\\" + name; }
  // The work files carry the process id: another instance has its own.
  static std::wstring OfThisProcess(const wchar_t* name) {
    // For process 1234, "ArchiveWall" becomes "ArchiveWall-1234", with no extension.
    return name + (L"-" + std::to_wstring(GetCurrentProcessId()));
  }

  SettingsScope settings_;
  TempFolder dir_{"archive"};
  TestOwner owner_;
  CSpiHost host_;
  MessageRecorder messages_;
  testkit::Installed<&CArchiveListDlg::SetWorkFolderForTests> workFolder_{L""};
  testkit::Installed<browser::SetScreenBitsForTests> screenBits_{0};
  std::vector<uint8_t> red_, green_;
  fs::path archive_;
};

TEST_F(ArchiveListTest, IconViewShowsThumbnailsOfThePicturesOnly) {
  CArchiveListDlg dlg(&owner_, &host_, nullptr);
  ASSERT_TRUE(dlg.OpenArchive(archive_.wstring()));
  HWND list = dlg.ListView();
  ASSERT_EQ(ItemCount(list), 2);
  EXPECT_EQ(ItemText(list, 0), L"red.bmp");
  EXPECT_EQ(ItemText(list, 1), L"green.psi");
  EXPECT_EQ(ItemImage(list, 0), 2) << "thumbnails follow the two standard icons";
  EXPECT_EQ(ItemImage(list, 1), 3);
  EXPECT_EQ(ImagePixels(dlg.ImageList(), 2).at(32, 32), (Rgb{255, 0, 0}));
  EXPECT_EQ(ImagePixels(dlg.ImageList(), 3).at(32, 32), (Rgb{0, 255, 0}));
  // Centred on column 32 at its own size, the 20 pixel wide picture covers columns 22 to 41.
  // Column 21 lies just outside and is still white, which shows that small pictures are not
  // enlarged.
  EXPECT_EQ(ImagePixels(dlg.ImageList(), 3).at(21, 32), (Rgb{255, 255, 255}));
  EXPECT_TRUE(messages_.texts.empty());
  EXPECT_FALSE(fs::exists(dlg.ThumbWorkFile())) << "deleted once the picture was read";
  wchar_t title[600] = {};
  GetWindowTextW(dlg.hwnd(), title, 600);
  EXPECT_EQ(std::wstring(title), L"目录列表 > " + archive_.wstring());
}

TEST_F(ArchiveListTest, ReportViewShowsSizesRatiosAndMethod) {
  settings_.Set(settings::kDirListReportMode, 1);
  CArchiveListDlg dlg(&owner_, &host_, nullptr);
  ASSERT_TRUE(dlg.OpenArchive(archive_.wstring()));
  HWND list = dlg.ListView();
  // The first column has a blank header, a full-width space, so the file name is in column 1 here,
  // while the icon view has it as the item's own text.
  const wchar_t* headers[] = {L"\u3000", L"文件名    ", L"原尺寸  ", L"压缩尺寸  ", L"比率  ", L"类型  "};
  for (int c = 0; c < 6; ++c) EXPECT_EQ(ColumnHeader(list, c), headers[c]) << c;
  ASSERT_EQ(ItemCount(list), 2);
  EXPECT_EQ(ItemText(list, 0, 1), L"red.bmp");
  EXPECT_EQ(ItemText(list, 0, 2), browser::FormatWithSeparators(static_cast<long long>(red_.size())));
  // A row of 40 pixels takes 120 bytes, 30 rows take 3,600, and the BMP headers add 54. Tar stores
  // members uncompressed, so both sizes agree and the ratio is 100%.
  EXPECT_EQ(ItemText(list, 0, 2), L"3,654");
  EXPECT_EQ(ItemText(list, 0, 3), L"3,654");
  EXPECT_EQ(ItemText(list, 0, 4), L"100%");
  EXPECT_EQ(ItemText(list, 0, 5), L"tar");
  EXPECT_EQ(ItemText(list, 1, 1), L"green.psi");
  // The report view gives pictures the standard icon 1; the icon view falls back to icon 0 when it
  // makes no thumbnail.
  EXPECT_EQ(ItemImage(list, 0), 1);
  EXPECT_EQ(ImageList_GetImageCount(dlg.ImageList()), 2) << "no thumbnail made";
  EXPECT_FALSE(fs::exists(dlg.ThumbWorkFile())) << "the report view writes nothing";
}

TEST_F(ArchiveListTest, ChosenMemberIsWrittenToTheWorkFileAndHandedOver) {
  std::vector<uint8_t> seen;
  // The bytes are read during the handover because the next chosen member overwrites the same work
  // file.
  owner_.onReceive = [&](const wchar_t* path) { seen = ReadFileBytes(fs::path(path).u8string()); };
  CArchiveListDlg dlg(&owner_, &host_, nullptr);
  ASSERT_TRUE(dlg.OpenArchive(archive_.wstring()));
  // List item 1 is the third member of the tar, as notes.txt was left out between the two
  // pictures. The dialog has to map the item back to its member and not use the list position as
  // an archive index.
  Activate(dlg.hwnd(), dlg.ListView(), 1);
  ASSERT_EQ(owner_.received.size(), 1u);
  EXPECT_EQ(owner_.received[0], Work(OfThisProcess(L"ArchiveWall")));
  EXPECT_EQ(seen, green_);
  Activate(dlg.hwnd(), dlg.ListView(), 0);
  ASSERT_EQ(owner_.received.size(), 2u);
  EXPECT_EQ(seen, red_);
  EXPECT_EQ(ReadFileBytes(fs::path(Work(OfThisProcess(L"ArchiveWall"))).u8string()), red_) << "kept for the owner";
}

TEST_F(ArchiveListTest, WorkFilesAreNamedForTheProcessAndHoldOnlyTheMembersBytes) {
  CArchiveListDlg dlg(&owner_, &host_, nullptr);
  ASSERT_TRUE(dlg.OpenArchive(archive_.wstring()));
  EXPECT_EQ(dlg.ThumbWorkFile(), Work(OfThisProcess(L"ArchiveWork")));
  EXPECT_EQ(dlg.ChosenWorkFile(), Work(OfThisProcess(L"ArchiveWall")));

  // A plug-in whose memory block runs past the member's recorded size.
  ASSERT_TRUE(CopyFileW(BuiltPlugin("liararc").c_str(), (dir_.path() / "plugins" / "liararc.spi").c_str(), FALSE));
  // The fixture's host loaded its plug-ins before this one was copied in, so a second host loads
  // the folder again and finds three.
  CSpiHost host;
  ASSERT_EQ(host.LoadPlugins((dir_.path() / "plugins").wstring()), 3);
  const fs::path padded = dir_.path() / "padded.liar";
  WriteFileBytes(padded.u8string(), {'L', 'I', 'A', 'R', 'A', 'R', 'C', ':', 'p', 'a', 'd', 'd', 'e', 'd'});
  std::vector<uint8_t> handed;
  owner_.onReceive = [&](const wchar_t* path) { handed = ReadFileBytes(fs::path(path).u8string()); };
  // Both views are tried, since the report view makes no thumbnails and so reaches the chosen
  // member without having read it for one.
  for (int report : {0, 1}) {
    settings_.Set(settings::kDirListReportMode, report);
    CArchiveListDlg liar(&owner_, &host, nullptr);
    ASSERT_TRUE(liar.OpenArchive(padded.wstring())) << report;
    ASSERT_EQ(ItemCount(liar.ListView()), 1) << report;
    handed.clear();
    Activate(liar.hwnd(), liar.ListView(), 0);
    // The block is 64 bytes long and the recorded size is 58; the recorded size decides what is
    // written. 58 bytes fit a 24-bit BMP of one pixel: 54 of headers, three colour bytes and one
    // of padding, with red at offset 56.
    ASSERT_EQ(handed.size(), 58u) << "the block's six extra bytes are left out";
    EXPECT_EQ(handed[0], 'B');
    EXPECT_EQ(handed[56], 255);
  }
  EXPECT_TRUE(messages_.texts.empty());
  host.UnloadPlugin(-1);
}

TEST_F(ArchiveListTest, WorkFileModeReadsPluginPicturesFromTheFileToo) {
  settings_.Set(settings::kArchiveOpenMode, 0);
  CArchiveListDlg dlg(&owner_, &host_, nullptr);
  ASSERT_TRUE(dlg.OpenArchive(archive_.wstring()));
  ASSERT_EQ(ItemCount(dlg.ListView()), 2);
  // Image 3 belongs to green.psi, the member that needs the image plug-in, so its pixels show that
  // the plug-in could read it in this mode too.
  EXPECT_EQ(ImagePixels(dlg.ImageList(), 3).at(32, 32), (Rgb{0, 255, 0}));
  EXPECT_FALSE(fs::exists(dlg.ThumbWorkFile()));
}

TEST_F(ArchiveListTest, EightBitScreensListPicturesWithTheIcon) {
  // The depth is replaced before the dialog exists, so the build sees an 8-bit screen and makes no
  // thumbnails.
  screenBits_.Replace(8);
  CArchiveListDlg dlg(&owner_, &host_, nullptr);
  ASSERT_TRUE(dlg.OpenArchive(archive_.wstring()));
  ASSERT_EQ(ItemCount(dlg.ListView()), 2);
  EXPECT_EQ(ItemImage(dlg.ListView(), 0), 0);
  EXPECT_EQ(ItemImage(dlg.ListView(), 1), 0);
}

TEST_F(ArchiveListTest, EmptyMissingAndForeignArchives) {
  const fs::path empty = dir_.path() / "empty.tar";
  WriteFileBytes(empty.u8string(), {});
  CArchiveListDlg dlg(&owner_, &host_, nullptr);
  // An archive of zero bytes counts as a valid one without members: the call succeeds, the list is
  // empty and no message appears.
  ASSERT_TRUE(dlg.OpenArchive(empty.wstring()));
  EXPECT_EQ(ItemCount(dlg.ListView()), 0);
  EXPECT_TRUE(messages_.texts.empty());

  EXPECT_FALSE(dlg.OpenArchive((dir_.path() / "missing.tar").wstring()));
  ASSERT_EQ(messages_.texts.size(), 1u);
  EXPECT_EQ(messages_.texts[0], L"没有找到文件。");
  // A failed open leaves the window in place, and the same dialog is used for the remaining
  // archives to show that no failure spoils the next open.
  EXPECT_TRUE(IsWindow(dlg.hwnd()));

  const fs::path text = dir_.path() / "plain.tar";
  // 600 bytes are more than one 512-byte tar block, so a whole header block can be read and it is
  // the content that gets the file refused, not its length.
  WriteFileBytes(text.u8string(), std::vector<uint8_t>(600, 'x'));
  EXPECT_FALSE(dlg.OpenArchive(text.wstring()));
  ASSERT_EQ(messages_.texts.size(), 2u);
  EXPECT_FALSE(messages_.texts[1].empty());
  EXPECT_EQ(ItemCount(dlg.ListView()), 0);

  // And a good archive afterwards lists completely.
  ASSERT_TRUE(dlg.OpenArchive(archive_.wstring()));
  EXPECT_EQ(ItemCount(dlg.ListView()), 2);
}

TEST_F(ArchiveListTest, AnUnwritableWorkFolderFailsTheBuildWithItsMessage) {
  // Neither of these folders is created, so opening a work file in them has to fail.
  workFolder_.Replace((dir_.path() / "no" / "such").wstring() + L"\\");
  CArchiveListDlg dlg(&owner_, &host_, nullptr);
  EXPECT_TRUE(dlg.OpenArchive(archive_.wstring()));  // the window exists
  ASSERT_EQ(messages_.texts.size(), 1u);
  EXPECT_EQ(messages_.texts[0], L"生成工作文件失败。");
  EXPECT_EQ(ItemCount(dlg.ListView()), 0);
}

}  // namespace

namespace {

TEST_F(ArchiveListTest, TheFolderListShowsArchivesAndTheOwnerOpensThemInTheArchiveList) {
  WriteBmp(dir_.path() / "a.bmp", Solid(8, 8, Rgb{1, 2, 3}));
  // One archive window serves both passes: the first opens it, the second loads the archive into
  // the window that is already there.
  CArchiveListDlg archives(&owner_, &host_, nullptr);
  owner_.onReceive = [&](const wchar_t* path) {
    // The owner also receives paths that are not archives in other uses, so the host's
    // classification decides whether the archive list takes this one.
    if (host_.ClassifyFile(path) == kClassArchive) archives.OpenArchive(path);
  };
  for (int report : {0, 1}) {
    settings_.Set(settings::kDirListReportMode, report);
    CFolderListDlg folder(&owner_, &host_, nullptr);
    ASSERT_TRUE(folder.OpenFolder(dir_.path().wstring()));
    HWND list = folder.ListView();
    const int column = report ? 1 : 0;
    const int item = FindItem(list, L"pictures.tar", column);
    ASSERT_GE(item, 0) << report;
    EXPECT_EQ(ItemImage(list, item), 2) << "the archive icon";
    if (report) {
      EXPECT_EQ(ItemText(list, item, 3), L"压缩文件");
    }
    EXPECT_EQ(FindItem(list, L"plugins", column), 1) << "folders come first";

    Activate(folder.hwnd(), list, item);
    // The owner keeps the paths of both passes, so the latest entry is the one to check.
    EXPECT_EQ(owner_.received.back(), archive_.wstring());
    ASSERT_TRUE(IsWindow(archives.hwnd()));
    EXPECT_EQ(archives.ArchivePath(), archive_.wstring());
    EXPECT_EQ(ItemCount(archives.ListView()), 2) << report;
  }
}

}  // namespace

namespace {

TEST_F(ArchiveListTest, MembersTooShortForTheirHeadersAreLeftOut) {
  const fs::path shortOnes = dir_.path() / "short.tar";
  // The first five members begin like their formats but break off early: the PNG has three of its
  // eight signature bytes, and the JPEG announces a segment of 16 bytes after its four marker
  // bytes yet ends at eight. The complete red.bmp comes last to prove that skipping the others
  // does not end the listing.
  WriteFileBytes(shortOnes.u8string(), TarOf({{"a.bmp", {'B', 'M'}},
                                              {"b.jpg", {0xFF, 0xD8, 0xFF, 0xE0, 0, 0x10, 'J', 'F'}},
                                              {"c.png", {0x89, 'P', 'N'}},
                                              {"d.alb", {'P', 'a', 'r', 'l'}},
                                              {"e.psi", {'P', 'S', 'I', 'M', 'G', '1', 0, 0, 9}},
                                              {"red.bmp", red_}}));
  // Both open modes must reject the short members without a message.
  for (int mode : {1, 0}) {
    settings_.Set(settings::kArchiveOpenMode, mode);
    CArchiveListDlg dlg(&owner_, &host_, nullptr);
    ASSERT_TRUE(dlg.OpenArchive(shortOnes.wstring()));
    ASSERT_EQ(ItemCount(dlg.ListView()), 1) << mode;
    EXPECT_EQ(ItemText(dlg.ListView(), 0), L"red.bmp");
    EXPECT_TRUE(messages_.texts.empty());
  }
}

}  // namespace

namespace {

// Twelve members of both kinds: pictures the built-in readers take through
// the work files, pictures the image plug-in reads, and a text left out.
std::vector<std::pair<std::string, std::vector<uint8_t>>> ManyMembers() {
  std::vector<std::pair<std::string, std::vector<uint8_t>>> members;
  for (int i = 0; i < 12; ++i) {
    const uint8_t v = uint8_t(20 * i);
    // Size and colour differ from member to member, from 20 by 90 at i = 0 to 163 by 35 at i = 11,
    // so a thumbnail stored in the wrong place shows up in the comparison. The largest v is 220,
    // so no colour value wraps.
    const Picture p = Solid(20 + 13 * i, 90 - 5 * i, Rgb{v, uint8_t(255 - v), uint8_t(7 * i)});
    // Members 1, 4, 7 and 10 go to the image plug-in and the other eight are BMPs. Starting the
    // names at p10 keeps them all at two digits.
    members.push_back(i % 3 == 1 ? std::make_pair("p" + std::to_string(10 + i) + ".psi", PsimgOf(p))
                                 : std::make_pair("p" + std::to_string(10 + i) + ".bmp", BmpOf(p)));
    // The text sits after the sixth picture, so from p16 on the position in the tar is one ahead
    // of the position in the list.
    if (i == 5) members.push_back({"notes.txt", {'n', 'o', 't', 'e', 's'}});
  }
  return members;
}

// The thumbnails are made by one worker per core while the window keeps
// answering and refuses input, the plug-in's calls one at a time; in both
// open modes the listing and every thumbnail's bits are those of a run with
// one worker, and no worker's work file is left behind.
TEST_F(ArchiveListTest, ThumbnailsMadeByWorkersAreListedInOrderWhileTheWindowAnswers) {
  const fs::path many = dir_.path() / "many.tar";
  WriteFileBytes(many.u8string(), TarOf(ManyMembers()));
  const auto list = [&](int cores) {
    // A new dialog for each run keeps items and images of an earlier run out of the comparison.
    CArchiveListDlg dlg(&owner_, &host_, nullptr);
    return ListedByWorkers(cores, dlg, [&] { return dlg.OpenArchive(many.wstring()); }, 0);
  };
  for (int mode : {1, 0}) {
    SCOPED_TRACE(mode);
    settings_.Set(settings::kArchiveOpenMode, mode);
    const Listing one = list(1);
    ASSERT_EQ(one.labels.size(), 12u);
    EXPECT_EQ(one.labels[0], L"p10.bmp");
    EXPECT_EQ(one.labels[1], L"p11.psi");
    EXPECT_EQ(one.labels[11], L"p21.bmp");
    // Two standard icons come first, so the twelfth picture, item 11, has image 2 + 11 = 13.
    EXPECT_EQ(one.images[11], 13) << "thumbnails follow the two standard icons";
    for (int cores : {2, 4}) {
      SCOPED_TRACE(cores);
      const Listing run = list(cores);
      EXPECT_EQ(run.labels, one.labels);
      EXPECT_EQ(run.images, one.images);
      EXPECT_TRUE(run.thumbnails == one.thumbnails);
      // The whole folder is checked and not one file name, which covers the work files of all
      // workers.
      EXPECT_TRUE(fs::is_empty(dir_.path() / "work")) << "every work file was deleted once its picture was read";
    }
  }
  EXPECT_TRUE(messages_.texts.empty());
}

// The interrupt button works while the workers run: pressed once the job
// has started, it stops the listing at the next member; the next build lists
// everything.
TEST_F(ArchiveListTest, TheInterruptButtonStopsAListingWhoseThumbnailsAreBeingMade) {
  const fs::path many = dir_.path() / "many.tar";
  WriteFileBytes(many.u8string(), TarOf(ManyMembers()));
  CArchiveListDlg dlg(&owner_, &host_, nullptr);
  // This first open creates the window before the hook is installed, so the hook meets nothing but
  // the build of the large archive.
  ASSERT_TRUE(dlg.OpenArchive(archive_.wstring()));
  int pressed = 0;
  testkit::Installed<ui::SetJobStartHookForTesting> hook{
      [&](HWND window) { pressed += browser_test::PressThumbnailInterrupt(window); }};
  // An interrupted listing still counts as a successful open. The hook is removed right after it,
  // so that the last open runs to its end.
  ASSERT_TRUE(dlg.OpenArchive(many.wstring()));
  hook.Restore();
  EXPECT_EQ(pressed, 1);
  // The two items of the earlier archive are gone as well: the list was cleared before the
  // interrupted build began.
  EXPECT_TRUE(Labels(dlg.ListView()).empty());
  // Input is refused while the workers run, so the interrupted path must enable the window again
  // too.
  EXPECT_TRUE(IsWindowEnabled(dlg.hwnd()));
  ASSERT_TRUE(dlg.OpenArchive(many.wstring()));
  EXPECT_EQ(ItemCount(dlg.ListView()), 12);
  EXPECT_TRUE(messages_.texts.empty());
}

// A work file no worker can write fails the build at the first member that
// needs one: the message is shown once, from this thread, however many
// workers met the same failure.
TEST_F(ArchiveListTest, AWorkFileFailureOfTheWorkersIsShownOnceFromThisThread) {
  const fs::path many = dir_.path() / "many.tar";
  WriteFileBytes(many.u8string(), TarOf(ManyMembers()));
  workFolder_.Replace((dir_.path() / "no" / "such").wstring() + L"\\");
  // Four workers give the failure several chances to be met at once. The count is put back to 0
  // before the assertions, so a failing one cannot carry it into later tests.
  ui::SetCoreCountForTesting(4);
  CArchiveListDlg dlg(&owner_, &host_, nullptr);
  EXPECT_TRUE(dlg.OpenArchive(archive_.wstring()));  // the window exists
  // The first open returned true because it created the window, although its build failed. This
  // one finds the window there and returns the failure of the build.
  EXPECT_FALSE(dlg.OpenArchive(many.wstring()));
  ui::SetCoreCountForTesting(0);
  // One message for each of the two opens; a message from every failing worker would make the
  // count larger.
  ASSERT_EQ(messages_.texts.size(), 2u);
  EXPECT_EQ(messages_.texts[1], L"生成工作文件失败。");
  EXPECT_EQ(messages_.threads[1], GetCurrentThreadId());
  EXPECT_EQ(ItemCount(dlg.ListView()), 0);
  EXPECT_TRUE(IsWindowEnabled(dlg.hwnd()));
}

}  // namespace

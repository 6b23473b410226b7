// The single-picture wallpaper window in-process: loading from each source,
// the preview, every style's registry values and bitmap, and its failures.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "desktop/win/direct_wall_dlg.h"
#include "formats/jpeg_io.h"
#include "image/bmp_file.h"
#include "image/dib_block.h"
#include "loader/load_error_win.h"
#include "settings/setting_keys.h"
#include "tests/support/installed.h"
#include "tests/support/job_watch_win.h"
#include "tests/win/browser/browser_fixtures.h"
#include "tests/support/pump_win.h"
#include "tests/support/shell_desktop_win.h"
#include "ui/app.h"

namespace {

using namespace browser_test;
using testkit::ReadText;

// Builds the path from the folder of the running test executable, not from the current directory,
// so it holds wherever the tests are started. For C:\out\tests.exe and the name tar it yields
// C:\out\plugins\spi\tar.spi. It does not check that the file exists; the copy in SetUp does.
fs::path BuiltPlugin(const char* name) {
  wchar_t buf[MAX_PATH * 2] = {};
  GetModuleFileNameW(nullptr, buf, MAX_PATH * 2);
  return fs::path(buf).parent_path() / "plugins" / "spi" / (std::string(name) + ".spi");
}

// The scalers may round a plain colour by a step.
bool Near(const Rgb& a, const Rgb& b) {
  // The tolerance is two per channel, inclusive: 253 passes for an expected 255 and 252 does not.
  // Use it only for pixels that went through a scaler or a lossy format; copied pixels and the
  // desktop colour are compared exactly.
  return std::abs(a.r - b.r) <= 2 && std::abs(a.g - b.g) <= 2 && std::abs(a.b - b.b) <= 2;
}

// Works on its own copy, since CharLowerW changes the buffer in place. Paths are compared through
// this because Windows ignores case in file names, so a different spelling of the same path must
// not fail a test.
std::wstring Lower(std::wstring s) {
  CharLowerW(s.data());
  return s;
}

// Runs the window inside the test process against a private folder tree. The Windows, program and
// local data folders are replaced by subfolders of dir_, and the members put back settings,
// wallpaper and hooks when the test ends. Tests drive the window with sent messages and judge it
// by its button state, its files, the registry and the recorded message texts.
class DirectWallTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* sub : {"win", "prog", "local", "plugins", "work", "pics"})
      fs::create_directories(dir_.path() / sub);
    // paths_ received the address of candidates_ while the fixture was being constructed, when
    // these fields were still empty. They have to be filled before a test opens a window, or its
    // files would not land in the private tree.
    candidates_.windowsFolder = (dir_.path() / "win").wstring();
    candidates_.programFolder = (dir_.path() / "prog").wstring();
    candidates_.localDataFolder = (dir_.path() / "local").wstring();
    // The plug-ins are copied for every test but take effect only once UsePlugins names their
    // folder. A failed copy ends SetUp with a fatal failure, so the test body does not run with
    // half a set.
    for (const char* p : {"tar", "psimg"})
      ASSERT_TRUE(CopyFileW(BuiltPlugin(p).c_str(), (dir_.path() / "plugins" / BuiltPlugin(p).filename()).c_str(),
                            FALSE));
    // The member initialiser could only install a placeholder, as the work subfolder did not exist
    // yet. The path is handed over with its trailing backslash.
    workFolder_.Replace((dir_.path() / "work").wstring() + L"\\");
    previousMain_ = ui::MainWindow();
  }
  void TearDown() override {
    // The window goes first, while the replaced folders and the settings scope are still in force.
    // The members are destroyed only after TearDown, so a window living until then would outlast
    // the restored main window.
    dlg_.reset();
    ui::SetMainWindow(previousMain_);
  }

  // Call this before Open, as the tests that need plug-ins do. Without it a .psi picture is an
  // unknown format and loading it fails, which the test for broken files relies on.
  void UsePlugins() { CSettingIO().Write(settings::kSpiFold, (dir_.path() / "plugins").wstring()); }
  fs::path Pic(const char* name) const { return dir_.path() / "pics" / name; }
  fs::path WritePic(const char* name, const Picture& p) const {
    WriteBmp(Pic(name), p);
    return Pic(name);
  }
  // The name carries the process id, so two running programs do not share a work file. The window
  // lives in the test process, hence GetCurrentProcessId: for id 4321 the file is
  // prog\ALBUM\DirectWall-4321.BMP. It must stay in step with the name the window itself forms.
  std::wstring WorkFile() const {
    return (dir_.path() / "prog" / "ALBUM").wstring() + L"\\DirectWall-" + std::to_wstring(GetCurrentProcessId()) +
           L".BMP";
  }
  std::wstring WallpaperFile() const { return (dir_.path() / "win" / "Parlourscape.BMP").wstring(); }

  // Opens the window as a caller does, but without its own message loop.
  CDirectWallDlg* Open(const std::wstring& path) {
    // dlg_ owns the window object and the returned pointer is only borrowed: it dies with the next
    // Open or with TearDown. A start path that fails can close the window inside Create, so the
    // handle is tested before it is shown.
    dlg_ = std::make_unique<CDirectWallDlg>(path, nullptr, nullptr);
    dlg_->Create();
    if (dlg_->hwnd()) ShowWindow(dlg_->hwnd(), SW_SHOWNOACTIVATE);
    return dlg_.get();
  }
  HWND Wnd() const { return dlg_->hwnd(); }
  bool SetEnabled() const { return IsWindowEnabled(GetDlgItem(Wnd(), IDOK)) != FALSE; }
  void Choose(int id) const {
    // CheckRadioButton sets one button and clears the rest of the id range, so the style ids must
    // lie between the centre and the fill id. The command is sent, not posted: when Choose
    // returns, the window has already written the wallpaper or reported a failure.
    CheckRadioButton(Wnd(), IDC_DIRECT_CENTER, IDC_DIRECT_FILL, id);
    SendMessageW(Wnd(), WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  }
  // Closes the window but keeps the object, so a test can still ask dlg_ for its result or its
  // browser count afterwards.
  void Close() const { SendMessageW(Wnd(), WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0); }

  // The preview box as drawn, top row first.
  Picture Preview() const {
    // Paints into a memory bitmap instead of reading the screen, so windows lying on top cannot
    // disturb the result. A client rectangle starts at 0,0, which makes right and bottom the width
    // and height.
    RECT box;
    GetClientRect(GetDlgItem(Wnd(), IDC_DIRECT_PREVIEW), &box);
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = box.right;
    // The negative height asks for a top-down bitmap. With a positive one the first row in memory
    // would be the bottom row and each y passed to at() would be mirrored.
    bi.bmiHeader.biHeight = -box.bottom;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bmp = CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    ReleaseDC(nullptr, screen);
    HGDIOBJ old = SelectObject(dc, bmp);
    dlg_->PaintPreview(dc);
    // GDI may batch drawing calls. The pixels are read straight from memory below, so the batch
    // has to be carried out first or the buffer could still hold old contents.
    GdiFlush();
    Picture p;
    p.width = box.right;
    p.height = box.bottom;
    const uint32_t* px = static_cast<const uint32_t*>(bits);
    // At 32 bits a pixel the rows have no padding, so one running index covers the picture. A
    // pixel reads as 0x00RRGGBB: 0x0000C800 is shifted and cut to red 0, green 200, blue 0.
    for (int i = 0; i < p.width * p.height; ++i)
      p.pixels.push_back(Rgb{uint8_t(px[i] >> 16), uint8_t(px[i] >> 8), uint8_t(px[i])});
    // A bitmap cannot be deleted while it is selected into a device context, so the old one goes
    // back first.
    SelectObject(dc, old);
    DeleteObject(bmp);
    DeleteDC(dc);
    return p;
  }
  // The system's desktop background colour, expected wherever neither the picture nor the frame
  // covers the preview, and in the bands that Fit leaves. It is read on each call, so no
  // particular colour scheme is assumed.
  static Rgb Desktop() {
    const COLORREF c = GetSysColor(COLOR_BACKGROUND);
    return Rgb{GetRValue(c), GetGValue(c), GetBValue(c)};
  }

  SettingsScope settings_;
  testkit::WallpaperGuard wallpaper_;
  TempFolder dir_{"direct"};
  MessageRecorder messages_;
  PathCandidates candidates_;
  // Declared after candidates_ on purpose. Members are destroyed in reverse order, so the override
  // is withdrawn before the object it points to goes away.
  testkit::Installed<SetPathCandidatesForTest> paths_{&candidates_};
  testkit::Installed<&CArchiveListDlg::SetWorkFolderForTests> workFolder_{L""};
  HWND previousMain_ = nullptr;
  std::unique_ptr<CDirectWallDlg> dlg_;
};

TEST_F(DirectWallTest, EachStyleWritesItsValuesAndItsBitmap) {
  const fs::path pic = WritePic("red.bmp", Solid(40, 30, Rgb{255, 0, 0}));
  Open(pic.wstring());
  ASSERT_NE(Wnd(), nullptr);
  EXPECT_EQ(Lower(dlg_->path()), Lower(WorkFile())) << "the picture became this process's work file";
  EXPECT_TRUE(fs::exists(WorkFile()));
  EXPECT_TRUE(SetEnabled());
  EXPECT_EQ(IsDlgButtonChecked(Wnd(), IDC_DIRECT_CENTER), BST_CHECKED) << "the default style";

  const int screenW = GetSystemMetrics(SM_CXSCREEN), screenH = GetSystemMetrics(SM_CYSCREEN);
  struct Case {
    int id;
    const wchar_t* tile;
    const wchar_t* style;
    // True when the wallpaper must be a new bitmap of the screen's size, false when it must equal
    // the work file byte for byte. Fit and Fill expect the registry values of a centred picture,
    // since their bitmap already has the screen's size and needs no stretching by the desktop.
    bool rendered;
  } cases[] = {{IDC_DIRECT_TILE, L"1", L"0", false},
               {IDC_DIRECT_STRETCH, L"0", L"2", false},
               {IDC_DIRECT_FIT, L"0", L"0", true},
               {IDC_DIRECT_FILL, L"0", L"0", true},
               {IDC_DIRECT_CENTER, L"0", L"0", false}};
  // Centre comes last, right after Fill, so a screen-sized bitmap left from the round before
  // cannot pass for the plain copy.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    Choose(c.id);
    EXPECT_TRUE(messages_.texts.empty());
    EXPECT_EQ(ReadText(kDesktopKey, L"TileWallpaper"), c.tile);
    EXPECT_EQ(ReadText(kDesktopKey, L"WallpaperStyle"), c.style);
    EXPECT_EQ(Lower(ReadText(kDesktopKey, L"Wallpaper")), Lower(WallpaperFile()));
    BmpBlock block;
    ASSERT_TRUE(ReadBmpBlock(WallpaperFile(), 0, &block));
    const Picture wall = PictureOfDib(DibBlock(block.dib).get());
    if (!c.rendered) {
      EXPECT_EQ(ReadFileBytes(fs::path(WallpaperFile()).u8string()), ReadFileBytes(fs::path(WorkFile()).u8string()));
      continue;
    }
    ASSERT_EQ(wall.width, screenW);
    ASSERT_EQ(wall.height, screenH);
    EXPECT_TRUE(Near(wall.at(screenW / 2, screenH / 2), Rgb{255, 0, 0}));
    // A 4:3 picture on the screen: Fit leaves the desktop colour beside it
    // where the screen is wider, Fill reaches every corner.
    const bool wider = int64_t(screenW) * 3 > int64_t(screenH) * 4;
    // On a 1920x1080 screen 5760 > 4320, so the screen is wider: Fit draws the picture 1440 wide
    // and leaves 240 pixels on either side, and x = 0 shows the desktop colour. At 1024x768 both
    // products are 3072, the picture spans the full width and the left edge is red for Fit too.
    if (c.id == IDC_DIRECT_FILL || !wider) EXPECT_TRUE(Near(wall.at(0, screenH / 2), Rgb{255, 0, 0}));
    else EXPECT_EQ(wall.at(0, screenH / 2), Desktop());
  }
  EXPECT_TRUE(IsWindow(Wnd())) << "the window stays open";

  Choose(IDC_DIRECT_FILL);
  Close();
  CSettingIO io;
  // One choice is spread over two settings: Fill is stored as the fill scale plus the centre
  // position, while Tile further down is stored as the tile position with no scale. Both have to
  // be read to tell Fill from plain centring.
  EXPECT_EQ(io.Get(settings::kDirectFitFill), kScaleFill);
  EXPECT_EQ(io.Get(settings::kDirectPosInfo), kWallpaperCentre);
  EXPECT_FALSE(fs::exists(WorkFile())) << "closing deletes the work file";
  WINDOWPLACEMENT wp{};
  EXPECT_TRUE(io.ReadPlacement(settings::kDrectWindowData, &wp));

  // Reopened, the window shows the remembered choice.
  Open(L"");
  EXPECT_EQ(IsDlgButtonChecked(Wnd(), IDC_DIRECT_FILL), BST_CHECKED);
  EXPECT_FALSE(SetEnabled());
  // The button is disabled because no picture is loaded, but the command goes straight to the
  // window and so arrives all the same. The new style must be remembered even then, and the
  // earlier Fill must be reset.
  Choose(IDC_DIRECT_TILE);
  Close();
  EXPECT_EQ(io.Get(settings::kDirectPosInfo), kWallpaperTile);
  EXPECT_EQ(io.Get(settings::kDirectFitFill), kScaleNone);
}

// Fit and Fill bring a picture of any size to the screen's: one larger than
// the screen is shrunk, one smaller enlarged; centred, the work file goes
// as it is and the desktop crops or surrounds it.
TEST_F(DirectWallTest, PicturesLargerAndSmallerThanTheScreenMeetItsSize) {
  const int screenW = GetSystemMetrics(SM_CXSCREEN), screenH = GetSystemMetrics(SM_CYSCREEN);
  // For a 1920x1080 screen these are 2880x2160 and 640x216. Neither has the screen's proportions,
  // so Fit and Fill have to treat them differently and a plain stretch is not what is being
  // tested.
  struct Size {
    int w, h;
  } sizes[] = {{screenW + screenW / 2, screenH * 2}, {screenW / 3, screenH / 5}};
  Open(L"");
  for (const Size& size : sizes) {
    SCOPED_TRACE(testing::Message() << size.w << "x" << size.h);
    ASSERT_TRUE(dlg_->TakePath(WritePic("p.bmp", Solid(size.w, size.h, Rgb{0, 120, 240})).c_str()));
    for (int id : {IDC_DIRECT_FIT, IDC_DIRECT_FILL, IDC_DIRECT_CENTER}) {
      SCOPED_TRACE(id);
      Choose(id);
      BmpBlock block;
      ASSERT_TRUE(ReadBmpBlock(WallpaperFile(), 0, &block));
      const Picture wall = PictureOfDib(DibBlock(block.dib).get());
      if (id == IDC_DIRECT_CENTER) {
        EXPECT_EQ(wall.width, size.w);
        EXPECT_EQ(wall.height, size.h);
        continue;
      }
      ASSERT_EQ(wall.width, screenW);
      ASSERT_EQ(wall.height, screenH);
      EXPECT_TRUE(Near(wall.at(screenW / 2, screenH / 2), Rgb{0, 120, 240}));
      // Only Fill promises the corners. Fit keeps the whole picture visible and may leave bands
      // there, so for Fit the centre pixel is all that is checked.
      if (id == IDC_DIRECT_FILL) {
        EXPECT_TRUE(Near(wall.at(0, 0), Rgb{0, 120, 240})) << "every corner covered";
      }
    }
  }
  EXPECT_TRUE(messages_.texts.empty());
  Close();
}

TEST_F(DirectWallTest, ClosingLeavesAnotherInstancesWorkFileAlone) {
  Open(WritePic("a.bmp", Solid(8, 8, Rgb{0, 0, 255})).wstring());
  // A work file under a different process id stands for a second running program. Its content does
  // not matter, since only its existence is checked after the close.
  const std::wstring other = (dir_.path() / "prog" / "ALBUM" / "DirectWall-1.BMP").wstring();
  WriteWide(other, {'B', 'M'});
  Close();
  EXPECT_TRUE(fs::exists(other));
  EXPECT_FALSE(fs::exists(WorkFile()));
}

TEST_F(DirectWallTest, LargePicturesShrinkOnceAndSmallOnesStayCentred) {
  Open(WritePic("big.bmp", Solid(1600, 1000, Rgb{0, 200, 0})).wstring());
  ASSERT_NE(Wnd(), nullptr);
  Picture p = Preview();
  // The expected place is computed from the size of the source picture and of the preview box, so
  // the test does not depend on the dialog's font or scaling.
  const WallRect r = PreviewPlacement(1600, 1000, p.width, p.height);
  EXPECT_EQ(dlg_->Picture().GetSize().cx, r.width) << "resized once to the preview";
  EXPECT_EQ(p.at(p.width / 2, p.height / 2), (Rgb{0, 200, 0}));
  EXPECT_EQ(p.at(0, 0), (Rgb{0, 0, 0})) << "the frame";
  // The row above the picture is sampled next. With r.y equal to 1 that would be row 0, which
  // belongs to the black frame and not to the desktop band.
  ASSERT_GT(r.y, 1) << "a wide picture in a 4:3 box leaves bands";
  EXPECT_EQ(p.at(p.width / 2, r.y - 1), Desktop());
  SendMessageW(Wnd(), WM_MOVE, 0, 0);
  p = Preview();
  EXPECT_EQ(dlg_->Picture().GetSize().cx, r.width) << "redrawing does not resize again";

  ASSERT_TRUE(dlg_->TakePath(WritePic("small.bmp", Solid(20, 10, Rgb{0, 0, 200})).c_str()));
  p = Preview();
  const WallRect s = PreviewPlacement(20, 10, p.width, p.height);
  EXPECT_EQ(s.width, 20);
  EXPECT_EQ(dlg_->Picture().GetSize().cx, 20);
  // The 20x10 picture covers s.x to s.x + 19 and s.y to s.y + 9. Both end pixels and their outer
  // neighbours are checked, which catches a shift by one pixel as well as any enlargement.
  EXPECT_EQ(p.at(s.x, s.y), (Rgb{0, 0, 200}));
  EXPECT_EQ(p.at(s.x + 19, s.y + 9), (Rgb{0, 0, 200}));
  EXPECT_EQ(p.at(s.x - 1, s.y), Desktop());
  EXPECT_EQ(p.at(s.x + 20, s.y + 10), Desktop());
}

TEST_F(DirectWallTest, LowQualityPreviewKeepsThePictureSize) {
  // Must be set before Open. With this off the loaded picture keeps its 800 pixels and is scaled
  // only as it is drawn, whereas the test above expects it to be reduced once.
  settings_.Set(settings::kDirectPrevHokan, 0);
  Open(WritePic("big.bmp", Solid(800, 600, Rgb{0, 200, 0})).wstring());
  const Picture p = Preview();
  EXPECT_EQ(dlg_->Picture().GetSize().cx, 800);
  EXPECT_EQ(p.at(p.width / 2, p.height / 2), (Rgb{0, 200, 0}));
}

TEST_F(DirectWallTest, BrokenFilesAndUnknownFormatsWarnAndTheWindowStaysUsable) {
  Open(L"");
  ASSERT_NE(Wnd(), nullptr);
  EXPECT_FALSE(SetEnabled());
  const fs::path broken = Pic("broken.bmp");
  // Eleven bytes: the signature is right and the size field says 16, but the data ends inside the
  // 14-byte file header. The file is recognised by its start and still cannot be read.
  WriteFileBytes(broken.u8string(), {'B', 'M', 0x10, 0, 0, 0, 0, 0, 1, 2, 3});
  const fs::path psimg = Pic("green.psi");
  WriteFileBytes(psimg.u8string(), PsimgOf(Solid(12, 6, Rgb{0, 255, 0})));
  const fs::path good = WritePic("good.bmp", Solid(10, 10, Rgb{9, 9, 9}));

  // A good picture is loaded first, so the first failure has a path and an enabled button to
  // clear.
  ASSERT_TRUE(dlg_->TakePath(good.c_str()));
  for (const fs::path& bad : {broken, psimg}) {
    SCOPED_TRACE(bad.u8string());
    messages_.texts.clear();
    EXPECT_FALSE(dlg_->TakePath(bad.c_str()));
    ASSERT_EQ(messages_.texts.size(), 1u);
    uint8_t* dib = nullptr;
    // The same file is loaded directly to learn its error code. The window's message is then
    // compared with the text for that code, so this test holds no wording of its own.
    const int code = LoadPicture(bad, &dib, 0, nullptr, 0, nullptr, nullptr);
    EXPECT_LT(code, 0);
    EXPECT_EQ(messages_.texts[0], LoadErrorMessage(code));
    EXPECT_TRUE(dlg_->path().empty()) << "the source path is cleared";
    EXPECT_FALSE(SetEnabled());
    EXPECT_EQ(Preview().at(10, 10), Desktop()) << "nothing shown";
  }
  messages_.texts.clear();
  EXPECT_TRUE(dlg_->TakePath(good.c_str())) << "still usable";
  EXPECT_TRUE(SetEnabled());
  EXPECT_TRUE(messages_.texts.empty());
}

TEST_F(DirectWallTest, TheFullPictureIsReadWhileTheWindowKeepsAnsweringAndRefusesPicks) {
  Open(L"");
  ASSERT_NE(Wnd(), nullptr);
  const fs::path first = WritePic("first.bmp", Solid(10, 8, Rgb{9, 9, 9}));
  const fs::path second = WritePic("second.bmp", Solid(30, 20, Rgb{200, 9, 9}));
  {
    // The inner block ends the watch before the test installs its own job start hook below.
    JobWatch watch;
    ASSERT_TRUE(dlg_->TakePath(first.c_str()));
    EXPECT_EQ(watch.jobs.load(), 1);
    EXPECT_EQ(watch.answered.load(), 1);
    EXPECT_EQ(watch.refusing.load(), 1);
  }
  // A browser's pick that arrives while the picture is read is refused; the
  // first picture stays whole.
  int reads = 0;
  // The hook runs at the start of each read. The pick is sent only on the first call: were it
  // accepted, its own read would call the hook again, raising reads to 2, and the condition keeps
  // that from nesting without end.
  testkit::Installed<ui::SetJobStartHookForTesting> hook{[&](HWND window) {
    if (++reads == 1) SendMessageW(window, kDirectPickMessage, reinterpret_cast<WPARAM>(second.c_str()), 0);
  }};
  EXPECT_TRUE(dlg_->TakePath(first.c_str()));
  hook.Restore();
  EXPECT_EQ(reads, 1) << "the pick started no second read";
  EXPECT_EQ(dlg_->Picture().GetSize().cx, 10);
  EXPECT_EQ(Lower(dlg_->path()), Lower(WorkFile()));
  BmpBlock block;
  ASSERT_TRUE(ReadBmpBlock(WorkFile(), 0, &block));
  const DibBlock work(block.dib);
  EXPECT_EQ(DibHead(work.get())->width, 10);
  EXPECT_TRUE(IsWindowEnabled(Wnd()));
  EXPECT_TRUE(messages_.texts.empty());
}

TEST_F(DirectWallTest, PluginFormatsLoadThroughTheWindowsOwnHost) {
  UsePlugins();
  const fs::path psimg = Pic("green.psi");
  WriteFileBytes(psimg.u8string(), PsimgOf(Solid(12, 6, Rgb{0, 255, 0})));
  Open(psimg.wstring());
  ASSERT_NE(Wnd(), nullptr);
  EXPECT_TRUE(messages_.texts.empty());
  EXPECT_TRUE(SetEnabled());
  EXPECT_EQ(dlg_->Picture().GetSize().cx, 12);
}

TEST_F(DirectWallTest, MissingAndOverlongPaths) {
  const fs::path good = WritePic("good.bmp", Solid(10, 10, Rgb{9, 9, 9}));
  Open(good.wstring());
  ASSERT_NE(Wnd(), nullptr);

  // Too long for the source path: refused whole, the picture stays.
  const std::wstring longPath = dir_.path().wstring() + L"\\" + std::wstring(300, L'x') + L".bmp";
  // The file name alone has 304 characters, more than MAX_PATH. This refusal comes before anything
  // is changed, so path() still names the work file. The missing file below is different: it
  // clears the path and the picture.
  EXPECT_FALSE(dlg_->TakePath(longPath.c_str()));
  ASSERT_EQ(messages_.texts, std::vector<std::wstring>{L"路径太长。"});
  EXPECT_EQ(Lower(dlg_->path()), Lower(WorkFile()));
  EXPECT_TRUE(SetEnabled());

  // A path that is gone clears the source path and the picture.
  messages_.texts.clear();
  EXPECT_FALSE(dlg_->TakePath(Pic("gone.bmp").c_str()));
  ASSERT_EQ(messages_.texts, std::vector<std::wstring>{L"没有找到路径。"});
  EXPECT_TRUE(dlg_->path().empty());
  EXPECT_FALSE(SetEnabled());
  EXPECT_EQ(Preview().at(10, 10), Desktop());
}

TEST_F(DirectWallTest, ACommandLinePathThatFailsClosesTheWindowAtOnce) {
  Open(Pic("gone.bmp").wstring());
  EXPECT_EQ(dlg_->Result(), IDCANCEL);
  // Passes for a cleared handle as well as for one whose window has been destroyed.
  EXPECT_FALSE(dlg_->hwnd() && IsWindow(dlg_->hwnd()));
  EXPECT_EQ(messages_.texts, std::vector<std::wstring>{L"没有找到路径。"});
  EXPECT_EQ(CSettingIO().Get(settings::kDirectPosInfo), 0);
  WINDOWPLACEMENT wp{};
  EXPECT_FALSE(CSettingIO().ReadPlacement(settings::kDrectWindowData, &wp)) << "nothing saved";
}

// A window closed while minimised stored that state; it used to come back
// minimised, so that opening it seemed to do nothing. Like every other
// window it now comes back normal at its stored place; maximised stays.
TEST_F(DirectWallTest, AStoredMinimisedPlacementReopensNormal) {
  struct Case {
    UINT stored;
    bool iconic, zoomed;
  } cases[] = {{SW_SHOWMINIMIZED, false, false}, {SW_SHOWMAXIMIZED, false, true}, {SW_SHOWNORMAL, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    WINDOWPLACEMENT wp{};
    wp.length = sizeof wp;
    wp.showCmd = c.stored;
    wp.ptMinPosition = {-1, -1};
    wp.ptMaxPosition = {-1, -1};
    wp.rcNormalPosition = {40, 50, 40 + 460, 50 + 300};
    ASSERT_TRUE(CSettingIO().WritePlacement(settings::kDrectWindowData, wp));
    // Not Open(): its own ShowWindow would restore any state.
    dlg_ = std::make_unique<CDirectWallDlg>(L"", nullptr, nullptr);
    // Create alone has to bring the stored state back, with the correction for a minimised one.
    // The previous round's object is already gone, so its saving on close cannot overwrite the
    // placement written above.
    dlg_->Create();
    ASSERT_NE(Wnd(), nullptr);
    EXPECT_EQ(IsIconic(Wnd()) != FALSE, c.iconic);
    EXPECT_EQ(IsZoomed(Wnd()) != FALSE, c.zoomed);
    WINDOWPLACEMENT now{};
    now.length = sizeof now;
    ASSERT_TRUE(GetWindowPlacement(Wnd(), &now));
    // The normal rectangle is reported even while the window is maximised, so the same corner,
    // 40,50, holds for all three cases.
    EXPECT_EQ(now.rcNormalPosition.left, 40);
    EXPECT_EQ(now.rcNormalPosition.top, 50);
    Close();
    dlg_.reset();
  }
}

TEST_F(DirectWallTest, AWorkFileThatCannotBeWrittenIsAFailure) {
  // A folder of the same name makes creating the file fail without touching access rights.
  fs::create_directories(fs::path(WorkFile()));  // a folder where the file should go
  Open(L"");
  EXPECT_FALSE(dlg_->TakePath(WritePic("a.bmp", Solid(8, 8, Rgb{1, 2, 3})).c_str()));
  EXPECT_EQ(messages_.texts, std::vector<std::wstring>{L"生成墙纸文件失败。"});
  EXPECT_TRUE(dlg_->path().empty());
  EXPECT_FALSE(SetEnabled());
  Close();
  fs::remove(fs::path(WorkFile()));
}

// A photograph shows at once from a reduced decode; the full-size picture is
// read and written as the work file once the window is up.
TEST_F(DirectWallTest, ABigJpegIsPreviewedBeforeItsFullPictureIsRead) {
  const fs::path wide = Pic("wide.jpg"), tall = Pic("tall.jpg");
  ASSERT_TRUE(WriteJpegFile(PackedDib(EncodeUncompressed(Solid(1201, 799, Rgb{0, 160, 0}), 24)).data(), wide, 95));
  ASSERT_TRUE(WriteJpegFile(PackedDib(EncodeUncompressed(Solid(700, 1300, Rgb{0, 0, 170}), 24)).data(), tall, 95));
  RECT box{};
  Open(wide.wstring());
  ASSERT_NE(Wnd(), nullptr);
  GetClientRect(GetDlgItem(Wnd(), IDC_DIRECT_PREVIEW), &box);
  const WallRect r = PreviewPlacement(1201, 799, box.right, box.bottom);
  // The first preview comes from a reduced decode, and 1201x799 does not halve evenly, so its
  // rounded size can put the width off by one. Once the full picture has been read the exact width
  // is demanded.
  EXPECT_LE(std::abs(dlg_->Picture().GetSize().cx - r.width), 1) << "the preview is there at once";
  EXPECT_FALSE(fs::exists(WorkFile())) << "the full picture comes once the window shows";
  EXPECT_FALSE(SetEnabled());
  Picture p = Preview();
  EXPECT_TRUE(Near(p.at(p.width / 2, p.height / 2), Rgb{0, 160, 0}));

  // The full load waits for the message loop. Handling the pending messages lets it run, which
  // writes the work file and enables the button.
  Pump();
  EXPECT_TRUE(SetEnabled());
  EXPECT_EQ(dlg_->path(), WorkFile());
  BmpBlock block;
  ASSERT_TRUE(ReadBmpBlock(WorkFile(), 0, &block));
  DibBlock work(block.dib);
  EXPECT_EQ(DibHead(work.get())->width, 1201) << "the work file holds the full picture";
  // Heights are compared by magnitude, as a DIB with its top row first stores a negative height.
  EXPECT_EQ(std::abs(DibHead(work.get())->height), 799);
  EXPECT_EQ(dlg_->Picture().GetSize().cx, r.width) << "the full picture's size places the preview";
  EXPECT_EQ(std::abs(dlg_->Picture().GetSize().cy), r.height);

  // Taken while the window shows, both steps run at once.
  ASSERT_TRUE(dlg_->TakePath(tall.c_str()));
  const WallRect t = PreviewPlacement(700, 1300, box.right, box.bottom);
  EXPECT_TRUE(SetEnabled());
  ASSERT_TRUE(ReadBmpBlock(WorkFile(), 0, &block));
  // ReadBmpBlock has put a new block into block.dib. reset makes work its owner and lets go of the
  // previous picture.
  work.reset(block.dib);
  EXPECT_EQ(DibHead(work.get())->width, 700);
  EXPECT_EQ(dlg_->Picture().GetSize().cx, t.width);
  EXPECT_EQ(std::abs(dlg_->Picture().GetSize().cy), t.height);
  p = Preview();
  EXPECT_TRUE(Near(p.at(p.width / 2, p.height / 2), Rgb{0, 0, 170}));
  EXPECT_TRUE(messages_.texts.empty());
  Close();
}

// A modal window shows itself only when its queue is empty: the full load
// must not wait behind a hidden window.
TEST_F(DirectWallTest, AHiddenOpeningWindowShowsItselfBeforeReadingTheFullPicture) {
  const fs::path jpeg = Pic("photo.jpg");
  ASSERT_TRUE(WriteJpegFile(PackedDib(EncodeUncompressed(Solid(1200, 900, Rgb{9, 90, 9}), 24)).data(), jpeg, 90));
  dlg_ = std::make_unique<CDirectWallDlg>(jpeg.wstring(), nullptr, nullptr);
  ASSERT_TRUE(dlg_->Create());
  // Open would have shown the window, so it is not used here. The window starts hidden, and the
  // single Pump below must both show it and load the full picture.
  EXPECT_FALSE(IsWindowVisible(Wnd()));
  Pump();
  EXPECT_TRUE(IsWindowVisible(Wnd()));
  EXPECT_TRUE(fs::exists(WorkFile()));
  EXPECT_TRUE(SetEnabled());
  Close();
}

TEST_F(DirectWallTest, AJpegWhoseWorkFileFailsAfterItsPreviewClosesTheOpeningWindow) {
  const fs::path jpeg = Pic("photo.jpg");
  ASSERT_TRUE(WriteJpegFile(PackedDib(EncodeUncompressed(Solid(1200, 900, Rgb{9, 9, 9}), 24)).data(), jpeg, 90));
  fs::create_directories(fs::path(WorkFile()));  // a folder where the file should go
  Open(jpeg.wstring());
  ASSERT_NE(Wnd(), nullptr) << "the preview shows first";
  // The failure arrives only now, after the preview was already up. Since the picture came with
  // the opening of the window, the window closes; a failed TakePath on a window that is already
  // open leaves it usable.
  Pump();
  EXPECT_EQ(dlg_->Result(), IDCANCEL);
  EXPECT_FALSE(dlg_->hwnd() && IsWindow(dlg_->hwnd()));
  EXPECT_EQ(messages_.texts, std::vector<std::wstring>{L"生成墙纸文件失败。"});
  WINDOWPLACEMENT wp{};
  EXPECT_FALSE(CSettingIO().ReadPlacement(settings::kDrectWindowData, &wp)) << "nothing saved";
  fs::remove(fs::path(WorkFile()));
}

TEST_F(DirectWallTest, AWallpaperThatCannotBeWrittenIsReportedAndNotApplied) {
  // A known earlier registration, so that a failure which still changed the value would show.
  testkit::WriteText(kDesktopKey, L"Wallpaper", L"C:\\before.bmp");
  Open(WritePic("a.bmp", Solid(8, 8, Rgb{1, 2, 3})).wstring());
  fs::create_directories(fs::path(WallpaperFile()));  // the copy cannot replace a folder
  // The two ways of producing the file are both tried: Centre copies the work file, Fit writes a
  // newly rendered bitmap.
  for (int id : {IDC_DIRECT_CENTER, IDC_DIRECT_FIT}) {
    messages_.texts.clear();
    Choose(id);
    EXPECT_EQ(messages_.texts, std::vector<std::wstring>{L"生成墙纸文件失败。"}) << id;
    EXPECT_EQ(ReadText(kDesktopKey, L"Wallpaper"), L"C:\\before.bmp") << "nothing registered";
  }
  Close();
}

TEST_F(DirectWallTest, ClearRemovesTheWallpaper) {
  Open(WritePic("a.bmp", Solid(8, 8, Rgb{1, 2, 3})).wstring());
  Choose(IDC_DIRECT_CENTER);
  // Makes sure there is a registration to remove, as otherwise the final check could pass without
  // the button doing anything.
  ASSERT_EQ(Lower(ReadText(kDesktopKey, L"Wallpaper")), Lower(WallpaperFile()));
  SendMessageW(Wnd(), WM_COMMAND, MAKEWPARAM(IDC_DIRECT_CLEAR, BN_CLICKED), 0);
  EXPECT_EQ(ReadText(kDesktopKey, L"Wallpaper"), L"");
}

TEST_F(DirectWallTest, DropsTakeTheFirstFileAndOpenBrowsersForFoldersAndArchives) {
  UsePlugins();
  // The pictures in this test differ in width, 10, 20 and 14, so the loaded width alone tells
  // which source the window took.
  const fs::path first = WritePic("first.bmp", Solid(10, 10, Rgb{200, 0, 0}));
  const fs::path second = WritePic("second.bmp", Solid(20, 20, Rgb{0, 0, 200}));
  Open(L"");
  SendMessageW(Wnd(), WM_DROPFILES, WPARAM(MakeDrop({first.wstring(), second.wstring()})), 0);
  EXPECT_TRUE(SetEnabled());
  EXPECT_EQ(dlg_->Picture().GetSize().cx, 10) << "only the first dropped file";

  // A folder opens the folder browser, which hands a chosen picture back.
  SendMessageW(Wnd(), WM_DROPFILES, WPARAM(MakeDrop({(dir_.path() / "pics").wstring()})), 0);
  CFolderListDlg* folder = dlg_->FolderWindow(0);
  ASSERT_TRUE(folder && folder->hwnd());
  EXPECT_EQ(Lower(folder->Folder()), Lower((dir_.path() / "pics").wstring() + L"\\"));
  EXPECT_FALSE(SetEnabled()) << "a folder is no picture";
  const int item = FindItem(folder->ListView(), L"second.bmp");
  ASSERT_GE(item, 0);
  Activate(folder->hwnd(), folder->ListView(), item);
  EXPECT_TRUE(SetEnabled());
  EXPECT_EQ(dlg_->Picture().GetSize().cx, 20);

  // An archive opens the archive browser; by default it replaces the
  // folder window only when the two kinds share one place.
  const fs::path tar = Pic("pack.tar");
  WriteFileBytes(tar.u8string(), TarOf({{"green.psi", PsimgOf(Solid(14, 7, Rgb{0, 255, 0}))}}));
  SendMessageW(Wnd(), WM_DROPFILES, WPARAM(MakeDrop({tar.wstring()})), 0);
  CArchiveListDlg* archive = dlg_->ArchiveWindow(0);
  ASSERT_TRUE(archive && archive->hwnd());
  EXPECT_TRUE(folder->hwnd()) << "separate mode keeps the folder window";
  ASSERT_EQ(ItemCount(archive->ListView()), 1);
  Activate(archive->hwnd(), archive->ListView(), 0);
  EXPECT_EQ(dlg_->Picture().GetSize().cx, 14) << "the member came through the archive browser";
  EXPECT_TRUE(SetEnabled());

  // The pick notification of the browsers does the same.
  SendMessageW(Wnd(), kDirectPickMessage, reinterpret_cast<WPARAM>(first.c_str()), 0);
  EXPECT_EQ(dlg_->Picture().GetSize().cx, 10);
  EXPECT_TRUE(messages_.texts.empty());

  Close();
  EXPECT_EQ(dlg_->OpenBrowserCount(), 0) << "the browsers close with the window";
}

TEST_F(DirectWallTest, OneSharedPlaceClosesTheOtherKindOfBrowser) {
  UsePlugins();
  settings_.Set(settings::kDirListSeparateMode, 0);
  const fs::path tar = Pic("pack.tar");
  WriteFileBytes(tar.u8string(), TarOf({{"red.bmp", BmpOf(Solid(4, 4, Rgb{255, 0, 0}))}}));
  Open((dir_.path() / "pics").wstring());
  ASSERT_NE(Wnd(), nullptr) << "a folder on the command line keeps the window open";
  ASSERT_TRUE(dlg_->FolderWindow(0) && dlg_->FolderWindow(0)->hwnd());
  EXPECT_FALSE(SetEnabled());
  ASSERT_TRUE(dlg_->TakePath(tar.c_str()));
  EXPECT_EQ(dlg_->FolderWindow(0), nullptr);
  EXPECT_EQ(dlg_->OpenBrowserCount(), 1);
}

// Closes itself in the middle of its folder browser's first build.
class ClosedDuringBuild final : public CDirectWallDlg {
 public:
  using CDirectWallDlg::CDirectWallDlg;
  // Hooks into the build through the progress object. closes_ counts the callback's calls, not
  // actual closes, and only the first call sends the cancel command, so the window is asked to
  // close once.
  std::unique_ptr<browser::ThumbProgress> CreateThumbProgress(HWND parent) override {
    return std::make_unique<TestProgress>(parent, -1, [this] {
      if (closes_++ == 0) SendMessageW(hwnd(), WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    });
  }
  int closes_ = 0;
};

TEST_F(DirectWallTest, ACloseDuringABrowserBuildIsCarriedOutAfterIt) {
  WritePic("a.bmp", Solid(8, 8, Rgb{1, 2, 3}));
  WritePic("b.bmp", Solid(8, 8, Rgb{1, 2, 3}));
  // The raw pointer gives access to closes_, while dlg_ takes ownership so that TearDown destroys
  // the window as usual.
  auto* dlg = new ClosedDuringBuild(L"", nullptr, nullptr);
  dlg_.reset(dlg);
  ASSERT_TRUE(dlg->Create());
  ASSERT_TRUE(dlg->TakePath((dir_.path() / "pics").c_str()));
  ASSERT_GE(dlg->closes_, 1);
  // The cancel has already been received, yet the window must survive until the build returns,
  // because the browser being filled belongs to it. The close follows from the message loop.
  ASSERT_TRUE(dlg->hwnd()) << "not closed under the running build";
  ASSERT_TRUE(dlg->FolderWindow(0) && dlg->FolderWindow(0)->hwnd());
  EXPECT_TRUE(testkit::PumpUntil(5000, [&] { return dlg->hwnd() == nullptr; })) << "closed once the build was over";
  EXPECT_EQ(dlg->Result(), IDCANCEL);
  EXPECT_EQ(dlg->OpenBrowserCount(), 0);
}

TEST_F(DirectWallTest, NewWindowModeStopsAtTenBrowsers) {
  settings_.Set(settings::kDirListNewWindow, 1);
  Open(L"");
  // Each round uses a folder of its own, and in new-window mode each one takes a further slot, so
  // the loop fills them exactly without a message.
  for (int i = 0; i < kDirectBrowserSlots; ++i) {
    const fs::path sub = dir_.path() / "pics" / ("d" + std::to_string(i));
    fs::create_directories(sub);
    ASSERT_TRUE(dlg_->TakePath(sub.c_str()));
  }
  EXPECT_EQ(dlg_->OpenBrowserCount(), kDirectBrowserSlots);
  EXPECT_TRUE(messages_.texts.empty());
  // One folder more than there are slots. It must be refused with a message and must not take the
  // place of an open browser, which is why the count is checked again.
  dlg_->TakePath((dir_.path() / "pics").c_str());
  const std::vector<std::wstring> tooMany{L"不能再打开更多目录。\n请关闭不需要的目录。"};
  EXPECT_EQ(messages_.texts, tooMany);
  EXPECT_EQ(dlg_->OpenBrowserCount(), kDirectBrowserSlots);
  Close();
}

}  // namespace

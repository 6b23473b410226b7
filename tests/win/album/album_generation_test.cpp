// Album generation end to end on real panels: the composed album read back
// pixel by pixel for each background and arrangement, the title dialog, the
// progress steps, and every way generation can fail.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "album/album_file.h"
#include "album/album_layout.h"
#include "album/compose_layout.h"
#include "album/win/album_generator.h"
#include "album/win/image_panel_dlg.h"
#include "desktop/wallpaper.h"
#include "image/bmp_file.h"
#include "image/dib.h"
#include "image/dib_block.h"
#include "image/dib_win.h"
#include "image/resize.h"
#include "loader/loader.h"
#include "loader/spi_host_win.h"
#include "res/resource.h"
#include "tests/support/bmp_builder.h"
#include "tests/support/installed.h"
#include "tests/support/job_watch_win.h"
#include "tests/win/album/album_test_support.h"
#include "tests/win/album/generation_fixture.h"
#include "tests/support/shell_desktop_win.h"
#include "tests/win/desktop/monitor_fixtures.h"

namespace {

namespace fs = std::filesystem;
using album_test::MakePicture;
using album_test::ModalAnswer;
using album_test::PixelAt;

// Colours here are 0x00RRGGBB, the form the pixel checks compare in. A COLORREF keeps red in the
// low byte, so anything that goes to or comes from Windows passes through RGB() or Rgb() first.
constexpr uint32_t kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF, kWhite = 0xFFFFFF, kYellow = 0xFFFF00;

// 0x00RRGGBB of a COLORREF.
uint32_t Rgb(COLORREF c) { return uint32_t(GetRValue(c)) << 16 | uint32_t(GetGValue(c)) << 8 | GetBValue(c); }

// A picture whose pixel (x, y) tells its coordinates.
uint32_t Coded(int x, int y) { return uint32_t(x & 0xFF) << 16 | uint32_t(y & 0xFF) << 8 | 0x5A; }

// One panel to lay out. w and h are the size of the picture without its frame, while x and y place
// the outer corner of the frame on the screen. A 100 by 50 picture with a frame of 4 at (0, 0) has
// its own first pixel at (4, 4).
struct PanelSpec {
  int w, h, x, y, frame;
  uint32_t frameColour;  // 0x00RRGGBB
  // Stacking order: the smaller number covers the larger, except 0, which stands for a panel never
  // stacked and goes to the back.
  int z;
  // Asked for each picture pixel in the picture's own coordinates, before any frame or position
  // applies.
  std::function<uint32_t(int, int)> colour;
};

// One expected pixel of an album that is exactly the size of the primary screen; At() turns the
// negative coordinates into real ones.
struct Probe {
  int x, y;  // negative: from the right or bottom edge (-1 is the last)
  uint32_t colour;
};

// Everything a generation touches, pointed at the test's own folders and
// put back afterwards.
class GenerationTest : public album_test::GenerationFixture {
 public:
  GenerationTest() : GenerationFixture("album-generation", L"PsGenerationEditor") {}
  void SetUp() override {
    GenerationFixture::SetUp();
    // Expected positions near the edges are worked out from the primary monitor's real size, so
    // the tests do not depend on one resolution.
    screenW_ = GetSystemMetrics(SM_CXSCREEN);
    screenH_ = GetSystemMetrics(SM_CYSCREEN);
  }

  // Builds a real panel window and hands it to panels_. The ASSERT leaves this helper alone, not
  // the test that called it: after a failed Open the panel is not added and the test goes on
  // without it.
  void AddPanel(const PanelSpec& s) {
    auto p = std::make_unique<CImagePanelDlg>(&ignored_);
    uint8_t* dib = MakePicture(s.w, s.h, s.colour);
    // The panel's number is its index in panels_, which holds because the panel is pushed at the
    // end of this same call.
    ASSERT_EQ(p->Open(int(panels_.size()), dib, size_t(DibPackedSize(*DibHead(dib))), nullptr, 1, 1, 1, L"C:\\p.bmp"),
              0);
    p->frameWidth = s.frame;
    // Takes 0x00RRGGBB apart and rebuilds it as a COLORREF: 0xFFFF00 gives red 255, green 255,
    // blue 0, stored as 0x0000FFFF.
    p->frameColour = RGB((s.frameColour >> 16) & 0xFF, (s.frameColour >> 8) & 0xFF, s.frameColour & 0xFF);
    // The frame width is set before the window is fitted, and the move comes after the fitting, so
    // x and y are applied to a window that already has its final size.
    p->FitWindow();
    p->MoveTo(s.x, s.y);
    p->z = s.z;
    panels_.push_back(std::move(p));
  }
  // One colour for the whole picture: a probe then tells which panel covers a pixel, but not which
  // pixel of that panel it is. Tests that need the latter use Coded.
  void Solid(int w, int h, int x, int y, uint32_t colour, int z, int frame = 0, uint32_t frameColour = 0) {
    AddPanel({w, h, x, y, frame, frameColour, z, [colour](int, int) { return colour; }});
  }

  // Runs a generation with the title dialog answered.
  GenerationReport Generate(const AlbumBackground& back, const wchar_t* title = L"t", bool confirm = true) {
    // The title dialog is modal and blocks the generation, so the answer is given from a callback
    // that receives the dialog's window. The title is typed even when the dialog is then
    // cancelled.
    return RunGeneration(back, [&](HWND d) {
      SetDlgItemTextW(d, IDC_ALBUM_TITLE, title);
      album_test::Click(d, confirm ? IDOK : IDCANCEL);
    });
  }

  std::vector<fs::path> Albums() const {
    // With the error code passed in, a folder that is missing, or a plain file under its name,
    // gives an empty list instead of an exception. The failure tests depend on that.
    std::vector<fs::path> out;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(root_ / "program" / "ALBUM", ec))
      if (e.path().extension() == ".ALB") out.push_back(e.path());
    return out;
  }

  uint32_t At(const uint8_t* dib, int x, int y) const {
    // -1 becomes the last column or row: on a screen 1920 wide, x = -1 reads column 1919. This
    // fits albums of the primary screen's size; the tests with several monitors call PixelAt
    // directly, because their albums are larger.
    return PixelAt(dib, x < 0 ? screenW_ + x : x, y < 0 ? screenH_ + y : y);
  }

  // Registers a BMP of `pic` as the current wallpaper with the given values.
  void SetCurrentWallpaper(uint8_t* pic, const wchar_t* tile, const wchar_t* style, const wchar_t* ox,
                           const wchar_t* oy, const wchar_t* pattern = L"") {
    // Takes over pic and frees it once it is written. Null means no wallpaper picture, and the
    // path is then stored empty. Each call reuses the same file name, so a later picture replaces
    // the earlier one.
    const fs::path file = root_ / "current.bmp";
    if (pic) {
      ASSERT_TRUE(WriteBmpFile(file, pic, size_t(DibPackedSize(*DibHead(pic)))));
      DibFree(pic);
    }
    testkit::WriteText(kDesktopKey, L"Wallpaper", pic ? file.wstring() : L"");
    testkit::WriteText(kDesktopKey, L"TileWallpaper", tile);
    testkit::WriteText(kDesktopKey, L"WallpaperStyle", style);
    testkit::WriteText(kDesktopKey, L"WallpaperOriginX", ox);
    testkit::WriteText(kDesktopKey, L"WallpaperOriginY", oy);
    testkit::WriteText(kDesktopKey, L"Pattern", pattern);
  }

  int screenW_ = 0, screenH_ = 0;
};

// Mode 0 fills the background with one given colour.
AlbumBackground Colour(uint32_t rgb) {
  AlbumBackground b;
  b.mode = 0;
  b.colour = RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
  return b;
}
// Mode 2 draws the current wallpaper. ignoreOrigin 1 leaves the stored origins out of the placing;
// 0 applies them, both to a tiled and to a centred picture.
AlbumBackground OnWallpaper(int ignoreOrigin) {
  AlbumBackground b;
  b.mode = 2;
  b.ignoreOrigin = ignoreOrigin;
  return b;
}

// Each case is a pair of functions: arrange lays out the panels and returns the background, and
// probes lists the pixels to check once the album exists. They receive the fixture as an argument
// because the positions depend on the screen size.
TEST_F(GenerationTest, CompositionCasesReadBackFromTheAlbum) {
  struct Case {
    const char* name;
    std::function<AlbumBackground(GenerationTest&)> arrange;
    std::function<std::vector<Probe>(GenerationTest&)> probes;
  };
  const uint32_t desk = Rgb(GetSysColor(COLOR_BACKGROUND));
  const Case cases[] = {
      {"colour background, one picture",
       [](GenerationTest& t) {
         // The picture covers columns 10 to 109 and rows 20 to 69. The probes sit on its first and
         // last pixels and on the neighbours just outside, so a shift by one pixel fails.
         t.Solid(100, 50, 10, 20, kRed, 1);
         return Colour(kBlue);
       },
       [](GenerationTest&) {
         return std::vector<Probe>{{9, 20, kBlue},  {10, 20, kRed},  {109, 69, kRed},
                                   {110, 69, kBlue}, {10, 70, kBlue}, {-1, -1, kBlue}};
       }},
      {"frame geometry",
       [](GenerationTest& t) {
         // The frame adds 4 on each side, so the panel is 108 by 58: white up to (107, 57), and
         // green from (4, 4) to (103, 53).
         t.Solid(100, 50, 0, 0, kGreen, 1, 4, kWhite);
         return Colour(kBlue);
       },
       [](GenerationTest&) {
         return std::vector<Probe>{{0, 0, kWhite},   {107, 57, kWhite}, {108, 57, kBlue}, {107, 58, kBlue},
                                   {4, 4, kGreen},   {103, 53, kGreen}, {104, 53, kWhite}, {3, 30, kWhite}};
       }},
      {"overlap: the smaller z covers",
       [](GenerationTest& t) {
         // The two squares share the pixels from 100 to 149 in both directions. (149, 149) is the
         // last one of red, and (150, 150) belongs to green alone.
         t.Solid(100, 100, 50, 50, kRed, 1);
         t.Solid(100, 100, 100, 100, kGreen, 2);
         return Colour(kBlue);
       },
       [](GenerationTest&) {
         return std::vector<Probe>{{120, 120, kRed}, {149, 149, kRed}, {150, 150, kGreen}, {60, 60, kRed}};
       }},
      {"overlap, the other way round",
       [](GenerationTest& t) {
         // Same places as the case before with the two z values exchanged, so (120, 120) must
         // change from red to green.
         t.Solid(100, 100, 50, 50, kRed, 2);
         t.Solid(100, 100, 100, 100, kGreen, 1);
         return Colour(kBlue);
       },
       [](GenerationTest&) { return std::vector<Probe>{{120, 120, kGreen}, {60, 60, kRed}}; }},
      {"a panel never stacked is drawn at the back, not dropped",
       [](GenerationTest& t) {
         // Sorted as a plain number, 0 would come in front of 1 and red would cover the overlap.
         // The probe at (120, 120) expects green there, and the one at (60, 60) shows that red is
         // still drawn.
         t.Solid(100, 100, 50, 50, kRed, 0);
         t.Solid(100, 100, 100, 100, kGreen, 1);
         return Colour(kBlue);
       },
       [](GenerationTest&) { return std::vector<Probe>{{60, 60, kRed}, {120, 120, kGreen}}; }},
      {"clipped at the screen's edges",
       [](GenerationTest& t) {
         // Only the first 50 columns and 30 rows of this panel are on the screen, so (-50, -30) is
         // its first pixel and (-1, -1) is still yellow.
         t.Solid(100, 100, t.screenW_ - 50, t.screenH_ - 30, kYellow, 1);
         // Starts 40 left of and 60 above the screen, which leaves 100 - 40 = 60 columns and 100 -
         // 60 = 40 rows: (59, 39) is the last red pixel.
         t.Solid(100, 100, -40, -60, kRed, 2);
         return Colour(kBlue);
       },
       [](GenerationTest&) {
         return std::vector<Probe>{{-1, -1, kYellow}, {-50, -30, kYellow}, {-51, -30, kBlue},
                                   {0, 0, kRed},      {59, 39, kRed},      {60, 39, kBlue}};
       }},
      {"desktop colour",
       [](GenerationTest& t) {
         t.Solid(10, 10, 0, 0, kRed, 1);
         // Green is filled in on purpose: mode 1 takes the system's desktop colour, and a green
         // probe would mean that the colour field had been used instead.
         AlbumBackground b = Colour(kGreen);
         b.mode = 1;
         return b;
       },
       [desk](GenerationTest&) { return std::vector<Probe>{{20, 20, desk}, {-1, -1, desk}}; }},
      {"tiled wallpaper, origins ignored",
       [](GenerationTest& t) {
         // Origins of 10 and 20 are stored although this case must ignore them. The tile is
         // smaller than 256 in both directions, so Coded gives each of its pixels a different
         // colour.
         t.SetCurrentWallpaper(MakePicture(64, 48, Coded), L"1", L"0", L"10", L"20");
         t.Solid(4, 4, 0, 0, kRed, 1);
         return OnWallpaper(1);
       },
       [](GenerationTest&) {
         // The pattern of tiles starts at the corner: (64, 48) is the first pixel of the next
         // tile, and (200, 100) is tile pixel (8, 4).
         return std::vector<Probe>{{5, 5, Coded(5, 5)}, {64, 48, Coded(0, 0)}, {200, 100, Coded(200 % 64, 100 % 48)}};
       }},
      {"tiled wallpaper at its origins",
       [](GenerationTest& t) {
         t.SetCurrentWallpaper(MakePicture(64, 48, Coded), L"1", L"0", L"10", L"20");
         // The panel is moved away from the corner because this case probes the background at (0,
         // 0).
         t.Solid(4, 4, 300, 300, kRed, 1);
         return OnWallpaper(0);
       },
       [](GenerationTest&) {
         // The first full tile starts at (10, 20), so the corner shows the end of the tile before
         // it: 64 - 10 = 54 and 48 - 20 = 28. At (200, 100) the distance from the origin is (190,
         // 80), which is tile pixel (62, 32).
         return std::vector<Probe>{{0, 0, Coded(54, 28)}, {10, 20, Coded(0, 0)}, {200, 100, Coded(190 % 64, 80 % 48)}};
       }},
      {"centred wallpaper",
       [](GenerationTest& t) {
         t.SetCurrentWallpaper(MakePicture(40, 30, Coded), L"0", L"0", L"5", L"6");
         t.Solid(4, 4, 0, 0, kRed, 1);
         return OnWallpaper(1);
       },
       [desk](GenerationTest& t) {
         // On a 1920 by 1080 screen the picture starts at (940, 525). The probe at (10, 10) lies
         // where the stored origin (5, 6) would have put the picture, so the desktop colour there
         // shows that the origin was ignored.
         const int x = (t.screenW_ - 40) / 2, y = (t.screenH_ - 30) / 2;
         return std::vector<Probe>{{x, y, Coded(0, 0)}, {x + 39, y + 29, Coded(39, 29)}, {x - 1, y, desk}, {10, 10, desk}};
       }},
      {"centred wallpaper at its origins",
       [](GenerationTest& t) {
         t.SetCurrentWallpaper(MakePicture(40, 30, Coded), L"0", L"0", L"5", L"6");
         t.Solid(4, 4, 300, 300, kRed, 1);
         return OnWallpaper(0);
       },
       [desk](GenerationTest&) {
         // From (5, 6) the 40 by 30 picture ends at (44, 35); the pixels just before and just
         // after it are bare desktop.
         return std::vector<Probe>{{5, 6, Coded(0, 0)}, {44, 35, Coded(39, 29)}, {4, 6, desk}, {45, 36, desk}};
       }},
      {"fill style covers the screen",
       [](GenerationTest& t) {
         // Style 10 is the Windows "fill" setting. One colour is enough here, since the scaled
         // picture only has to reach both opposite corners.
         t.SetCurrentWallpaper(MakePicture(64, 64, [](int, int) { return kGreen; }), L"0", L"10", L"", L"");
         t.Solid(4, 4, 300, 300, kRed, 1);
         return OnWallpaper(1);
       },
       [](GenerationTest&) { return std::vector<Probe>{{0, 0, kGreen}, {-1, -1, kGreen}}; }},
      {"empty wallpaper: the desktop colour and the pattern only",
       [](GenerationTest& t) {
         // 170 is 10101010 in binary and 85 is 01010101, so the pattern is a chequerboard. A set
         // bit is drawn in the window text colour and a clear one in the desktop colour, which is
         // why (0, 0) and (1, 1) agree and their neighbours differ.
         t.SetCurrentWallpaper(nullptr, L"0", L"0", L"", L"", L"170 85 170 85 170 85 170 85");
         t.Solid(4, 4, 300, 300, kRed, 1);
         return OnWallpaper(1);
       },
       [desk](GenerationTest&) {
         const uint32_t text = Rgb(GetSysColor(COLOR_WINDOWTEXT));
         return std::vector<Probe>{{0, 0, text}, {1, 0, desk}, {0, 1, desk}, {1, 1, text}};
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one fixture; without this the panels of the case before would be composed
    // into the next album.
    panels_.clear();
    const AlbumBackground back = c.arrange(*this);
    const GenerationReport r = Generate(back);
    // On failure the last message the generation showed is printed, which names the step that went
    // wrong.
    ASSERT_EQ(r.result, GenerateResult::kDone) << (messages_.texts.empty() ? L"" : messages_.texts.back());
    uint8_t* dib = nullptr;
    // A positive result comes with a picture that the caller must free.
    ASSERT_GT(ReadAlbumPicture(r.albumPath, &dib), 0);
    EXPECT_EQ(DibHead(dib)->width, screenW_);
    EXPECT_EQ(DibHead(dib)->height, screenH_);
    for (const Probe& p : c.probes(*this))
      EXPECT_EQ(At(dib, p.x, p.y), p.colour) << "at " << p.x << ", " << p.y;
    DibFree(dib);
    fs::remove(r.albumPath);
  }
  // Checked once after the loop: no case may have shown a message, whatever its pixels were.
  EXPECT_TRUE(messages_.texts.empty());
}

TEST_F(GenerationTest, SuccessWritesTheAlbumSetsItAsWallpaperAndEndsAtTheLastStep) {
  Solid(100, 50, 10, 20, kRed, 1);
  Solid(30, 30, 200, 20, kGreen, 2);
  const GenerationReport r = Generate(Colour(kBlue), L"\u65b0\u76f8\u518c");
  ASSERT_EQ(r.result, GenerateResult::kDone);
  // Position and range have to agree: with nothing skipped, the progress ends exactly at its upper
  // limit.
  EXPECT_EQ(r.upperRange, 42);
  EXPECT_EQ(r.upperPos, 42);
  AlbumHeader h;
  ASSERT_TRUE(ReadAlbumHeader(r.albumPath, &h));
  // The header keeps the title in the Chinese code page (GBK), two bytes a character: the three
  // characters typed in the dialog become these six bytes.
  EXPECT_EQ(std::string(h.title), "\xd0\xc2\xcf\xe0\xb2\xe1");
  EXPECT_EQ(Albums().size(), 1u);
  // The wallpaper is the album's picture, written into the Windows folder.
  const fs::path bmp = root_ / "windows" / "Parlourscape.BMP";
  EXPECT_EQ(testkit::ReadText(kDesktopKey, L"Wallpaper"), bmp.wstring());
  CDib check;
  // Reading the bitmap back shows that the file itself holds the composed picture, not merely that
  // the registry names it.
  ASSERT_TRUE(check.LoadBmpFile(bmp, 0, nullptr));
  EXPECT_EQ(PixelAt(check.GetDib(), 10, 20), kRed);
  EXPECT_EQ(PixelAt(check.GetDib(), 9, 20), kBlue);
}

TEST_F(GenerationTest, InterpolationLeavesThePanelWithItsResampledPicture) {
  // Turns interpolation on for the panels' pictures, the condition for the picture itself to be
  // replaced.
  CSettingIO().Write(settings::kGraphHokanFlg, 1);
  Solid(40, 20, 0, 0, kRed, 1);
  // Sizing a panel changes what it shows, while the picture is resampled by the generation: 40 by
  // 20 at 200 percent becomes 80 by 40, and the panel holds that picture afterwards.
  panels_[0]->SizeToPercent(200);
  const GenerationReport r = Generate(Colour(kBlue));
  ASSERT_EQ(r.result, GenerateResult::kDone);
  EXPECT_EQ(panels_[0]->picture.GetSize().cx, 80);
  EXPECT_EQ(panels_[0]->picture.GetSize().cy, 40);
}

// Compositing and writing run as a job: a second thread's message to the
// editor is answered while it runs, the editor and the panels refuse input
// (a drag sent to a panel moves nothing), a panel repaints from its picture
// meanwhile, and the album is the same.
TEST_F(GenerationTest, CompositingRunsWhileTheEditorAnswersAndThePanelsTakeNoInput) {
  CSettingIO().Write(settings::kGraphHokanFlg, 1);
  Solid(40, 20, 30, 40, kRed, 1);
  panels_[0]->SizeToPercent(200);
  Solid(30, 30, 200, 20, kGreen, 2);
  // Kept for the comparison after the generation, which shows that the drag posted below moved
  // nothing.
  RECT before{};
  GetWindowRect(panels_[0]->hwnd(), &before);
  int jobs = 0, answered = 0, refused = 0;
  // Called as the job starts, with the editor's window. The questions come from a thread of their
  // own, and the join holds the job back until they are done. A join pumps no messages, so the
  // editor can answer only if this hook runs on a thread other than the editor's.
  testkit::Installed<ui::SetJobStartHookForTesting> hook{[&](HWND window) {
    ++jobs;
    HWND panel = panels_[0]->hwnd();
    std::thread asker([&] {
      DWORD_PTR r = 0;
      // WM_NULL does nothing, but the call returns success only once the window's thread has taken
      // it, so it measures whether the editor still serves its messages. If it does not, the call
      // gives up after 60 seconds instead of hanging the test.
      if (SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, 60000, &r)) ++answered;
      // Counts once, and only if the editor and both panels are disabled at the same moment.
      if (!IsWindowEnabled(window) && !IsWindowEnabled(panel) && !IsWindowEnabled(panels_[1]->hwnd())) ++refused;
      // A disabled window is spared real mouse input but still receives messages posted straight
      // to it. This drag from (5, 5) to (60, 50) therefore checks more than the enabled state
      // does.
      PostMessageW(panel, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
      PostMessageW(panel, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(60, 50));
      PostMessageW(panel, WM_LBUTTONUP, 0, MAKELPARAM(60, 50));
      InvalidateRect(panel, nullptr, TRUE);
      // Asked again after the drag and the repaint are queued: the editor must go on answering,
      // which makes the expected count 2.
      if (SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, 60000, &r)) ++answered;
    });
    asker.join();
  }};
  const GenerationReport r = Generate(Colour(kBlue));
  // Taken out before the second generation further down, which would otherwise start the questions
  // again.
  hook.Restore();
  ASSERT_EQ(r.result, GenerateResult::kDone);
  EXPECT_EQ(jobs, 1);
  EXPECT_EQ(answered, 2);
  EXPECT_EQ(refused, 1);
  EXPECT_EQ(r.upperPos, r.upperRange);
  RECT after{};
  GetWindowRect(panels_[0]->hwnd(), &after);
  EXPECT_EQ(after.left, before.left);
  EXPECT_EQ(after.top, before.top);
  EXPECT_TRUE(IsWindowEnabled(editor_));
  for (auto& p : panels_) EXPECT_TRUE(IsWindowEnabled(p->hwnd()));
  EXPECT_EQ(panels_[0]->picture.GetSize().cx, 80);
  const fs::path bmp = root_ / "windows" / "Parlourscape.BMP";
  CDib check;
  ASSERT_TRUE(check.LoadBmpFile(bmp, 0, nullptr));
  EXPECT_EQ(PixelAt(check.GetDib(), 30, 40), kRed);
  // The resampled picture is 80 by 40 at (30, 40), so its last pixel is (109, 79) and column 110
  // is background.
  EXPECT_EQ(PixelAt(check.GetDib(), 109, 79), kRed);
  EXPECT_EQ(PixelAt(check.GetDib(), 110, 40), kBlue);
  EXPECT_EQ(PixelAt(check.GetDib(), 200, 20), kGreen);
  EXPECT_TRUE(messages_.texts.empty());

  // A failure inside the job is told once, by this thread.
  const testkit::Installed<SetGenerationFaultForTest> fault{GenerationFault::kBitsCopy};
  EXPECT_EQ(Generate(Colour(kBlue)).result, GenerateResult::kFailed);
  ASSERT_EQ(messages_.texts.size(), 1u);
  EXPECT_EQ(messages_.texts[0], L"读取位图失败。");
  EXPECT_EQ(messages_.threads[0], GetCurrentThreadId());
}

TEST_F(GenerationTest, ModeTwoStepsFollowWhatTheWallpaperHas) {
  struct Case {
    const char* name;
    bool picture;
    const wchar_t* pattern;
    // How many steps short of the range the progress ends. A missing pattern leaves out 2 and a
    // missing picture 1, so having neither leaves out 3.
    int missing;
  };
  const Case cases[] = {{"pattern and picture", true, L"170 85 170 85 170 85 170 85", 0},
                        {"picture only", true, L"", 2},
                        {"pattern only", false, L"1 2 3 4 5 6 7 8", 1},
                        {"neither", false, L"", 3}};
  // Added once and kept for all the cases, so the wallpaper settings are all that changes from one
  // generation to the next.
  Solid(10, 10, 0, 0, kRed, 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetCurrentWallpaper(c.picture ? MakePicture(8, 8, Coded) : nullptr, L"0", L"0", L"", L"", c.pattern);
    const GenerationReport r = Generate(OnWallpaper(1));
    ASSERT_EQ(r.result, GenerateResult::kDone);
    // The range does not shrink when something is absent; the steps are simply never taken.
    EXPECT_EQ(r.upperPos, r.upperRange - c.missing);
  }
}

TEST_F(GenerationTest, NoPicturesAndACancelledTitleWriteNothing) {
  {
    std::vector<CImagePanelDlg*> none;
    // Called directly, with nothing prepared to answer the title dialog: the refusal has to come
    // before the dialog would open.
    const GenerationReport r = GenerateAlbum(editor_, none.data(), 0, Colour(kBlue), &host_);
    EXPECT_EQ(r.result, GenerateResult::kNoPictures);
    ASSERT_EQ(messages_.texts.size(), 1u);
    EXPECT_EQ(messages_.texts[0], L"没有任何图像…(；；)");
  }
  Solid(10, 10, 0, 0, kRed, 1);
  const std::wstring wallpaperBefore = testkit::ReadText(kDesktopKey, L"Wallpaper");
  const GenerationReport r = Generate(Colour(kBlue), L"x", false);
  EXPECT_EQ(r.result, GenerateResult::kCancelled);
  EXPECT_TRUE(Albums().empty());
  // Still the one message from the block above: cancelling the title says nothing.
  EXPECT_EQ(messages_.texts.size(), 1u);
  EXPECT_EQ(testkit::ReadText(kDesktopKey, L"Wallpaper"), wallpaperBefore);
  // A path that is not empty means the panel still holds its picture after the cancel.
  EXPECT_TRUE(panels_[0]->path[0]);
}

// The panels are not the editor's windows, so the title dialog left them
// usable, and the count made before it was taken as final: deleting every
// panel there gave an album of the background alone. The panels now take no
// input while the title is asked for, and what they hold is taken again.
TEST_F(GenerationTest, PanelsAreHeldWhileTheTitleIsAskedAndCountedAgainAfterIt) {
  struct Case {
    const char* name;
    std::function<void(CImagePanelDlg&)> meanwhile;  // done to every panel while the title dialog is open
    GenerateResult result;
    const wchar_t* message;
  } cases[] = {
      {"all deleted", [](CImagePanelDlg& p) { p.Delete(); }, GenerateResult::kNoPictures, L"没有任何图像…(；；)"},
      {"one busy", [](CImagePanelDlg& p) { p.SetBusy(true); }, GenerateResult::kFailed,
       L"存在正处在编辑过程中的图像。请中断编辑过程后再生成相册。"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    panels_.clear();
    messages_.texts.clear();
    Solid(50, 40, 10, 10, kRed, 1);
    Solid(30, 30, 20, 20, kGreen, 2);
    std::vector<bool> enabledDuring;
    // Set up before the generation is called, because that call blocks while the dialog is open.
    // It waits for a dialog with this caption and then acts on the panels as a user could have
    // done meanwhile.
    ModalAnswer answer(L"相册标题", [&](HWND d) {
      for (auto& p : panels_) {
        // Noted before the case acts on the panel, since deleting it may take its window away.
        enabledDuring.push_back(IsWindowEnabled(p->hwnd()) != FALSE);
        c.meanwhile(*p);
      }
      SetDlgItemTextW(d, IDC_ALBUM_TITLE, L"t");
      album_test::Click(d, IDOK);
    });
    // Plain pointers for the call; panels_ keeps owning the objects. Two slots are passed in
    // either case, so the generation itself has to notice that their pictures have gone.
    std::vector<CImagePanelDlg*> slots;
    for (auto& p : panels_) slots.push_back(p.get());
    const GenerationReport r = GenerateAlbum(editor_, slots.data(), int(slots.size()), Colour(kBlue), &host_);
    EXPECT_TRUE(answer.answered);
    // Compared with exactly two entries, so the check also fails if the dialog never opened and
    // nothing was noted.
    EXPECT_EQ(enabledDuring, std::vector<bool>(2, false)) << "no input reaches a panel under the title dialog";
    EXPECT_EQ(r.result, c.result);
    ASSERT_EQ(messages_.texts.size(), 1u);
    EXPECT_EQ(messages_.texts[0], c.message);
    EXPECT_TRUE(Albums().empty());
    for (auto& p : panels_) {
      // A deleted panel may have no window left, and then there is nothing to ask about its input.
      if (p->hwnd()) {
        EXPECT_TRUE(IsWindowEnabled(p->hwnd())) << "input comes back";
      }
      p->SetBusy(false);
    }
  }
}

// Each case stops the generation at a different point, through an installed fault or through real
// files in the way. All of them must end alike: one message that names the step, no album on disk,
// no path in the report, and every panel still holding its picture and window.
TEST_F(GenerationTest, FailuresBeforeTheAlbumIsCompleteLeaveNoFileAndKeepThePanels) {
  struct Case {
    const char* name;
    std::function<AlbumBackground(GenerationTest&)> arrange;
    GenerationFault fault;
    const wchar_t* message;
  };
  const Case cases[] = {
      {"device context", [](GenerationTest&) { return Colour(kBlue); }, GenerationFault::kDeviceContext,
       L"读取设备信息失败。"},
      {"memory context", [](GenerationTest&) { return Colour(kBlue); }, GenerationFault::kMemoryContext,
       L"生成虚拟设备信息失败。"},
      {"DIB section", [](GenerationTest&) { return Colour(kBlue); }, GenerationFault::kDibSection, L"生成BMP文件失败。"},
      {"select", [](GenerationTest&) { return Colour(kBlue); }, GenerationFault::kSelect, L"生成目标失败。"},
      {"description", [](GenerationTest&) { return Colour(kBlue); }, GenerationFault::kDescription,
       L"读取BMP信息失败。"},
      {"bits buffer", [](GenerationTest&) { return Colour(kBlue); }, GenerationFault::kBitsBuffer,
       L"生成墙纸信息读取内存\n发生错误。"},
      {"bits copy", [](GenerationTest&) { return Colour(kBlue); }, GenerationFault::kBitsCopy, L"读取位图失败。"},
      {"wallpaper file unreadable",
       [](GenerationTest& t) {
         const fs::path junk = t.root_ / "junk.bin";
         WriteFileBytes(junk.string(), std::vector<uint8_t>(100, 0x33));
         // Clears the desktop values first and then overwrites the path alone. In the other order
         // this call would wipe out the path of the junk file.
         t.SetCurrentWallpaper(nullptr, L"0", L"0", L"", L"");
         testkit::WriteText(kDesktopKey, L"Wallpaper", junk.wstring());
         return OnWallpaper(1);
       },
       GenerationFault::kNone,
       L"读取当前墙纸信息失败。\n\n将BMP、JPEG以外的文件作为墙纸使用时\n需要相应的Susie32 插件。"},
      {"album folder is a file",
       [](GenerationTest& t) {
         // A plain file takes the name of the album folder, so no album can be created under it.
         // This needs the name to be free, which the cleanup at the end of each round provides.
         WriteFileBytes((t.root_ / "program" / "ALBUM").string(), {1, 2, 3});
         return Colour(kBlue);
       },
       GenerationFault::kNone, L"生成相册文件失败。"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    panels_.clear();
    messages_.texts.clear();
    Solid(50, 40, 10, 10, kRed, 1);
    Solid(30, 30, 20, 20, kGreen, 2);
    const AlbumBackground back = c.arrange(*this);
    // The fault lives only inside this lambda, so it is gone before the checks and before the next
    // case arranges its desktop.
    const GenerationReport r = [&] {
      testkit::Installed<SetGenerationFaultForTest> fault{c.fault};
      return Generate(back);
    }();
    EXPECT_EQ(r.result, GenerateResult::kFailed);
    ASSERT_EQ(messages_.texts.size(), 1u);
    EXPECT_EQ(messages_.texts[0], c.message);
    EXPECT_TRUE(Albums().empty());
    EXPECT_TRUE(r.albumPath.empty());
    for (auto& p : panels_) {
      EXPECT_TRUE(p->path[0]);
      EXPECT_TRUE(IsWindow(p->hwnd()));
    }
    std::error_code ec;
    // Removes the folder, which is empty here, or the file standing in its place. The error code
    // keeps a name that does not exist from mattering.
    fs::remove(root_ / "program" / "ALBUM", ec);
  }
}

// Here the failure comes after the album is complete. The result is still kFailed, but unlike the
// earlier failures the file stays and the report carries its path.
TEST_F(GenerationTest, AWallpaperThatCannotBeSetKeepsTheAlbum) {
  // The bitmap's name is taken by a folder: the album cannot become it.
  fs::create_directories(root_ / "windows" / "Parlourscape.BMP");
  Solid(50, 40, 10, 10, kRed, 1);
  const GenerationReport r = Generate(Colour(kBlue));
  EXPECT_EQ(r.result, GenerateResult::kFailed);
  ASSERT_EQ(messages_.texts.size(), 1u);
  EXPECT_EQ(messages_.texts[0], L"生成墙纸文件失败。");
  ASSERT_EQ(Albums().size(), 1u);
  EXPECT_EQ(Albums()[0].wstring(), r.albumPath);
  EXPECT_TRUE(panels_[0]->path[0]);
}

}  // namespace

namespace {

// Over several monitors the album covers the virtual screen: every panel is
// where the user put it, also on a monitor left of or above the primary.
TEST_F(GenerationTest, AnAlbumCoversEveryMonitorAndEachGetsItsSlice) {
  const auto layout = testmon::SideBySide();
  // Declared before the seams that refer to it, so it is destroyed after them.
  testmon::FakeDesktopWallpaper api(layout);
  testmon::MonitorSeams seams(layout, &api);
  Solid(100, 50, 10, 20, kRed, 1);
  // Covers columns 500 to 559 and rows 400 to 439 of the second monitor, which the probes below
  // follow in album coordinates.
  Solid(60, 40, screenW_ + 500, 400, kGreen, 2);  // on the second monitor, up to its bottom edge
  const GenerationReport r = Generate(Colour(kBlue));
  ASSERT_EQ(r.result, GenerateResult::kDone) << (messages_.texts.empty() ? L"" : messages_.texts.back());
  uint8_t* dib = nullptr;
  ASSERT_GT(ReadAlbumPicture(r.albumPath, &dib), 0);
  // The second monitor adds its 640 columns to the primary's width. It is not the taller one, so
  // the height stays that of the primary.
  EXPECT_EQ(DibHead(dib)->width, screenW_ + 640);
  EXPECT_EQ(DibHead(dib)->height, screenH_);
  EXPECT_EQ(PixelAt(dib, 10, 20), kRed);
  EXPECT_EQ(PixelAt(dib, screenW_ + 500, 400), kGreen);
  EXPECT_EQ(PixelAt(dib, screenW_ + 559, 439), kGreen);
  EXPECT_EQ(PixelAt(dib, screenW_ + 560, 439), kBlue);
  DibFree(dib);
  // Each monitor shows its own slice.
  ASSERT_EQ(api.sets.size(), 2u);
  CDib second;
  // The slice starts at the second monitor's own corner: album column screenW_ + 500 is column 500
  // here, and 499 is still background.
  ASSERT_TRUE(second.LoadBmpFile(api.paths[L"M1"], 0, nullptr));
  EXPECT_EQ(second.GetSize().cx, 640);
  EXPECT_EQ(second.GetSize().cy, 480);
  EXPECT_EQ(PixelAt(second.GetDib(), 500, 400), kGreen);
  EXPECT_EQ(PixelAt(second.GetDib(), 499, 400), kBlue);
  CDib first;
  ASSERT_TRUE(first.LoadBmpFile(api.paths[L"M0"], 0, nullptr));
  EXPECT_EQ(first.GetSize().cx, screenW_);
  EXPECT_EQ(PixelAt(first.GetDib(), 10, 20), kRed);
}

TEST_F(GenerationTest, PanelsLeftOfAndAboveThePrimaryLandInTheAlbum) {
  const auto layout = testmon::LeftAndAbove();
  testmon::MonitorSeams seams(layout, nullptr);  // Windows 7: one wallpaper
  // The virtual screen starts at (-640, -120), and the album counts from there: -600 + 640 = 40
  // and -100 + 120 = 20. The green panel at (5, 5) moves to (645, 125) in the same way.
  Solid(50, 30, -600, -100, kRed, 1);
  Solid(40, 40, 5, 5, kGreen, 2);
  const GenerationReport r = Generate(Colour(kBlue));
  ASSERT_EQ(r.result, GenerateResult::kDone);
  uint8_t* dib = nullptr;
  ASSERT_GT(ReadAlbumPicture(r.albumPath, &dib), 0);
  EXPECT_EQ(DibHead(dib)->width, screenW_ + 640);
  EXPECT_EQ(DibHead(dib)->height, screenH_ + 120);
  EXPECT_EQ(PixelAt(dib, 40, 20), kRed) << "(-600, -100) on the screen";
  EXPECT_EQ(PixelAt(dib, 645, 125), kGreen);
  DibFree(dib);
  // Without the per-monitor interface the primary's part is the wallpaper.
  CDib applied;
  ASSERT_TRUE(applied.LoadBmpFile(root_ / "windows" / "Parlourscape.BMP", 0, nullptr));
  EXPECT_EQ(applied.GetSize().cx, screenW_);
  EXPECT_EQ(applied.GetSize().cy, screenH_);
  // Back in the primary's own coordinates: the cut removes the offset of (640, 120), so the panel
  // is at (5, 5) again.
  EXPECT_EQ(PixelAt(applied.GetDib(), 5, 5), kGreen);
}

// Onto the current wallpaper: each monitor's own picture, laid out for that
// monitor's size (stretched here), under the panels.
TEST_F(GenerationTest, TheBackgroundIsTheWallpaperAsEachMonitorShowsIt) {
  const auto layout = testmon::Portrait();
  testmon::FakeDesktopWallpaper api(layout);
  const fs::path red = root_ / "red.bmp", yellow = root_ / "yellow.bmp";
  for (auto [file, colour] : {std::pair{red, kRed}, std::pair{yellow, kYellow}}) {
    // The colour is captured under a new name because a lambda in C++17 cannot capture a
    // structured binding directly.
    uint8_t* pic = MakePicture(8, 8, [c = colour](int, int) { return c; });
    ASSERT_TRUE(WriteBmpFile(file, pic, size_t(DibPackedSize(*DibHead(pic)))));
    DibFree(pic);
  }
  api.paths[L"M0"] = red.wstring();
  api.paths[L"M1"] = yellow.wstring();
  api.position = 2;  // stretch
  // The registry is left without a picture, so red and yellow can reach the album only through the
  // per-monitor interface.
  SetCurrentWallpaper(nullptr, L"0", L"0", L"", L"");
  testmon::MonitorSeams seams(layout, &api);
  // Row -90 on the screen is row 10 of the album, since the second monitor begins 100 above the
  // primary.
  Solid(20, 20, screenW_ + 10, -90, kGreen, 1);
  const GenerationReport r = Generate(OnWallpaper(1));
  ASSERT_EQ(r.result, GenerateResult::kDone) << (messages_.texts.empty() ? L"" : messages_.texts.back());
  uint8_t* dib = nullptr;
  ASSERT_GT(ReadAlbumPicture(r.albumPath, &dib), 0);
  // The virtual screen starts 100 above the primary.
  EXPECT_EQ(PixelAt(dib, 0, 100), kRed);
  // The primary takes rows 100 to screenH_ + 99, so this is its last pixel.
  EXPECT_EQ(PixelAt(dib, screenW_ - 1, screenH_ + 99), kRed);
  EXPECT_EQ(PixelAt(dib, screenW_, 0), kYellow);
  // The second monitor is 360 wide and 640 high and starts at the album's top edge, so this is its
  // last pixel.
  EXPECT_EQ(PixelAt(dib, screenW_ + 359, 639), kYellow);
  EXPECT_EQ(PixelAt(dib, screenW_ + 10, 10), kGreen);
  EXPECT_EQ(PixelAt(dib, 0, 0), Rgb(GetSysColor(COLOR_BACKGROUND))) << "no monitor there: the desktop colour";
  DibFree(dib);
}

// The pixels of two canonical 24-bit pictures, byte for byte.
bool SamePicture(const uint8_t* a, const uint8_t* b) {
  // A picture in any other format counts as different. Past this point both have the same row
  // layout, which makes the plain memory comparison valid.
  if (!DibIsCanonical24(a) || !DibIsCanonical24(b)) return false;
  const DibHeader &ha = *DibHead(a), &hb = *DibHead(b);
  // The sizes are compared first, and the && stops there if they differ, so memcmp never reads
  // beyond the smaller picture. The length takes whole rows with their padding and is multiplied
  // in 64 bits.
  return ha.width == hb.width && ha.height == hb.height &&
         std::memcmp(DibBits(a), DibBits(b), size_t(DibStride(ha.width, 24) * uint64_t(ha.height))) == 0;
}

// The background drawn is reported in the layout's terms (each monitor's
// wallpaper with its part of the album, the pattern with its colours); the
// portable composition of it with the panel gives the album's picture byte
// for byte; and given back as the recorded background it is drawn again
// whatever the desktop shows now.
TEST_F(GenerationTest, TheBackgroundDrawnIsReportedComposedAlikeAndDrawnAgainWhenRecorded) {
  // Interpolation for the wallpaper, which the report must carry as interpolateWallpaper.
  CSettingIO().Write(settings::kKabeHokanFlg, 1);
  const auto layout = testmon::Portrait();
  testmon::FakeDesktopWallpaper api(layout);
  const fs::path coded = root_ / "coded.bmp", yellow = root_ / "yellow.bmp", source = root_ / "panel.bmp";
  // The colours are wrapped in std::function because each lambda has a type of its own, while the
  // entries of a braced list must share one. panel.bmp holds the picture that the panel below
  // shows from memory, so that the layout has a file to name.
  for (auto [file, w, h, colour] : {std::tuple{coded, 64, 48, std::function<uint32_t(int, int)>(Coded)},
                                    std::tuple{yellow, 8, 8, std::function<uint32_t(int, int)>([](int, int) { return kYellow; })},
                                    std::tuple{source, 30, 20, std::function<uint32_t(int, int)>(Coded)}}) {
    uint8_t* pic = MakePicture(w, h, colour);
    ASSERT_TRUE(WriteBmpFile(file, pic, size_t(DibPackedSize(*DibHead(pic)))));
    DibFree(pic);
  }
  api.paths[L"M0"] = coded.wstring();
  api.paths[L"M1"] = yellow.wstring();
  api.position = 2;  // stretch
  SetCurrentWallpaper(nullptr, L"0", L"0", L"", L"", L"170 85 170 85 170 85 170 85");
  testmon::MonitorSeams seams(layout, &api);
  AddPanel({30, 20, 40, 50, 3, kWhite, 1, Coded});
  const GenerationReport first = Generate(OnWallpaper(1));
  ASSERT_EQ(first.result, GenerateResult::kDone) << (messages_.texts.empty() ? L"" : messages_.texts.back());

  // Refers into the first report, which lives to the end of the test; the second generation is
  // handed a pointer to it.
  const LayoutBackground& b = first.background;
  EXPECT_EQ(b.mode, 2);
  EXPECT_EQ(b.colour, ColorRef(GetSysColor(COLOR_BACKGROUND)));
  EXPECT_EQ(b.pattern, "170 85 170 85 170 85 170 85");
  EXPECT_EQ(b.patternInk, ColorRef(GetSysColor(COLOR_WINDOWTEXT)));
  EXPECT_EQ(b.patternPaper, ColorRef(GetSysColor(COLOR_BACKGROUND)));
  EXPECT_EQ(b.ignoreOrigin, 1);
  EXPECT_TRUE(b.interpolateWallpaper);
  ASSERT_EQ(b.wallpapers.size(), 2u);
  EXPECT_EQ(b.wallpapers[0].path, coded.u8string());
  EXPECT_EQ(b.wallpapers[1].path, yellow.u8string());
  // Each part is a rectangle in album coordinates, with right and bottom one past the last pixel.
  // The primary begins at row 100 because the other monitor rises 100 above it.
  const int32_t part0[] = {b.wallpapers[0].left, b.wallpapers[0].top, b.wallpapers[0].right, b.wallpapers[0].bottom};
  const int32_t part1[] = {b.wallpapers[1].left, b.wallpapers[1].top, b.wallpapers[1].right, b.wallpapers[1].bottom};
  EXPECT_EQ(std::vector<int32_t>(part0, part0 + 4), (std::vector<int32_t>{0, 100, screenW_, screenH_ + 100}));
  EXPECT_EQ(std::vector<int32_t>(part1, part1 + 4), (std::vector<int32_t>{screenW_, 0, screenW_ + 360, 640}));
  // What the layout file keeps reads back the same.
  AlbumLayout l;
  l.background = b;
  uint8_t* album = nullptr;
  ASSERT_GT(ReadAlbumPicture(first.albumPath, &album), 0);
  // Takes over the picture, so no explicit free follows, even when a later ASSERT ends the test.
  const DibBlock albumPicture(album);
  l.width = DibHead(album)->width;
  l.height = DibHead(album)->height;
  // Written by hand instead of taken from the generation, so the composition is checked against an
  // independent description of the panel.
  LayoutPanel panel;
  panel.path = source.u8string();
  panel.x = 40;
  panel.y = 50 + 100;  // the virtual screen starts 100 above the primary
  // Outer size with the frame on both sides: 30 + 2 * 3 = 36 and 20 + 2 * 3 = 26. curW and curH
  // give the picture alone.
  panel.width = 36;
  panel.height = 26;
  panel.curW = 30;
  panel.curH = 20;
  panel.frame = 3;
  panel.frameColour = ColorRef(RGB(255, 255, 255));
  panel.interpolate = false;
  l.panels = {panel};
  // Written out and parsed before composing, so the composition below works from what the text
  // form preserves and not from the structure filled in above.
  const std::optional<AlbumLayout> kept = ParseAlbumLayout(WriteAlbumLayout(l));
  ASSERT_TRUE(kept);
  ASSERT_TRUE(*kept == l);

  const DibBlock composed(DibCreate24(l.width, l.height));
  Canvas24 canvas = CanvasOfDib(composed.get());
  // Loads a picture by its UTF-8 path and converts it to the 24-bit form. An empty block reports
  // that it could not be read.
  const LayoutPictureReader read = [](const std::string& path) {
    DibBlock dib;
    const int size = LoadPicture(fs::u8path(path), dib.out(), 0, nullptr, 0, nullptr, nullptr);
    return size < 0 ? DibBlock() : DibBlock(DibConvertTo24(dib.get(), size_t(size)));
  };
  ASSERT_EQ(ComposeAlbumLayout(canvas, *kept, read), ComposeResult::kOk);
  EXPECT_TRUE(SamePicture(composed.get(), albumPicture.get()));

  // Today's desktop is another; the recorded background is drawn all the same.
  api.paths[L"M0"] = yellow.wstring();
  SetCurrentWallpaper(nullptr, L"1", L"0", L"", L"", L"");
  // Asks for the origins this time, while the recorded background says to ignore them. The
  // comparison with b below holds only if the recorded values win over those of the request.
  AlbumBackground again = OnWallpaper(0);
  again.recorded = &b;
  const GenerationReport second = Generate(again);
  ASSERT_EQ(second.result, GenerateResult::kDone) << (messages_.texts.empty() ? L"" : messages_.texts.back());
  EXPECT_TRUE(second.background == b);
  // The recorded background has a picture and a pattern, so the steps are as many as the first
  // time, although the desktop now has no pattern.
  EXPECT_EQ(second.upperPos, first.upperPos);
  uint8_t* redrawn = nullptr;
  ASSERT_GT(ReadAlbumPicture(second.albumPath, &redrawn), 0);
  const DibBlock redrawnPicture(redrawn);
  EXPECT_TRUE(SamePicture(redrawnPicture.get(), albumPicture.get()));
}

// An album made in the program, composed again from the layout written
// beside it by the portable composition (what the compose tool runs): the
// same picture byte for byte, with edited, resized and interpolated panels
// over a tiled wallpaper and the pattern.
TEST_F(GenerationTest, TheLayoutBesideTheAlbumComposesToItsPictureByteForByte) {
  CSettingIO io;
  io.Write(settings::kKabeHokanFlg, 1);
  io.Write(settings::kGraphHokanFlg, 1);
  SetCurrentWallpaper(MakePicture(64, 48, Coded), L"1", L"0", L"10", L"20", L"170 85 170 85 170 85 170 85");
  struct Source {
    const char* name;
    int w, h, x, y, frame, z;
    // Menu commands in the order they are sent; each one works on the result of the one before.
    std::vector<int> commands;
  };
  const Source sources[] = {
      {"a.bmp", 90, 60, 30, 40, 4, 2, {ID_PANEL_MIRROR, ID_PANEL_GREY, ID_PANEL_TURN_RIGHT}},
      {"b.bmp", 120, 80, 70, 60, 0, 1, {ID_PANEL_50, ID_PANEL_CHANNELS}},
      {"c.bmp", 50, 50, 200, 10, 2, 3, {ID_PANEL_150, ID_PANEL_INVERT, ID_PANEL_FLIP}},
  };
  for (const Source& src : sources) {
    const fs::path file = root_ / src.name;
    // Coded keeps the low 8 bits, so the larger coordinates wrap around. The XOR with the width
    // gives each source its own blue: 0x5A ^ 90 is 0 for the first and 0x5A ^ 120 is 0x22 for the
    // second.
    uint8_t* pic = MakePicture(src.w, src.h, [&](int x, int y) { return Coded(x * 3, y * 2) ^ uint32_t(src.w); });
    ASSERT_TRUE(WriteBmpFile(file, pic, size_t(DibPackedSize(*DibHead(pic)))));
    auto p = std::make_unique<CImagePanelDlg>(&ignored_);
    // Opened under the path of the file just written. The composition reloads the pictures from
    // the paths in the layout, so that file must hold the same unedited picture.
    ASSERT_EQ(p->Open(int(panels_.size()), pic, size_t(DibPackedSize(*DibHead(pic))), nullptr, 1, 1, 1,
                      file.wstring().c_str()),
              0);
    p->frameWidth = src.frame;
    p->frameColour = RGB(250, 200, 10);
    p->FitWindow();
    // SendMessage returns after the command has been handled, so the edits are finished, and in
    // order, before the panel is moved.
    for (int id : src.commands) SendMessageW(p->hwnd(), WM_COMMAND, id, 0);
    p->MoveTo(src.x, src.y);
    p->z = src.z;
    panels_.push_back(std::move(p));
  }
  // Origins are applied here, so the tiles start at (10, 20) and the composition has to place them
  // alike.
  const GenerationReport r = Generate(OnWallpaper(0));
  ASSERT_EQ(r.result, GenerateResult::kDone) << (messages_.texts.empty() ? L"" : messages_.texts.back());
  const std::optional<AlbumLayout> layout = LoadAlbumLayout(LayoutPathFor(fs::path(r.albumPath)));
  ASSERT_TRUE(layout);
  ASSERT_EQ(layout->panels.size(), 3u);
  // The layout has to carry the edits themselves: the files on disk are unedited, and without them
  // the composition would draw the plain pictures.
  EXPECT_FALSE(layout->panels[2].edits.empty());

  uint8_t* album = nullptr;
  ASSERT_GT(ReadAlbumPicture(r.albumPath, &album), 0);
  const DibBlock albumPicture(album);
  const DibBlock composed(DibCreate24(layout->width, layout->height));
  Canvas24 canvas = CanvasOfDib(composed.get());
  const LayoutPictureReader read = [](const std::string& path) {
    DibBlock dib;
    const int size = LoadPicture(fs::u8path(path), dib.out(), 0, nullptr, 0, nullptr, nullptr);
    return size < 0 ? DibBlock() : DibBlock(DibConvertTo24(dib.get(), size_t(size)));
  };
  ASSERT_EQ(ComposeAlbumLayout(canvas, *layout, read), ComposeResult::kOk);
  EXPECT_TRUE(SamePicture(composed.get(), albumPicture.get()));
}

// A panel shown at its final size keeps the picture at that size; the
// interpolation takes that copy instead of making it again, and a panel
// that never showed (off every monitor) gets it made. Either way the panel
// ends with the very bytes the interpolation makes.
TEST_F(GenerationTest, InterpolationTakesTheCopyAShownPanelKeepsAndMakesTheSameBytes) {
  CSettingIO().Write(settings::kGraphHokanFlg, 1);
  // Neighbouring pixels differ in both directions, so a copy made at another size or by another
  // method would not match byte for byte.
  const auto gradient = [](int x, int y) { return uint32_t(x * 3 % 256) << 16 | uint32_t(y * 5 % 256) << 8 | 0x40u; };
  AddPanel({120, 80, 10, 10, 0, 0, 1, gradient});
  AddPanel({120, 80, -5000, -5000, 0, 0, 2, gradient});
  std::vector<DibBlock> want;
  // The expected bytes are made before the generation, while the panels still hold their 120 by 80
  // pictures. Afterwards the originals are replaced and could not be resampled again.
  for (auto& p : panels_) {
    p->SizeToPercent(50);
    uint8_t* resized = nullptr;
    ASSERT_EQ(DibResize(p->picture.GetDib(), p->curW, p->curH, nullptr, &resized), ResizeResult::kResized);
    want.emplace_back(resized);
  }
  // The two counts establish that the panels take different ways: the first has a copy ready, the
  // second has none.
  ASSERT_EQ(panels_[0]->shownCopiesMade(), 1);
  ASSERT_EQ(panels_[1]->shownCopiesMade(), 0) << "never shown";
  const size_t keptBefore = panels_[0]->PaintBytes();
  const GenerationReport r = Generate(Colour(kBlue));
  ASSERT_EQ(r.result, GenerateResult::kDone);
  for (size_t i = 0; i < panels_.size(); ++i) {
    const uint8_t* got = panels_[i]->picture.GetDib();
    const size_t n = size_t(DibPackedSize(*DibHead(want[i].get())));
    // Equal sizes are required first, so the comparison below stays inside both pictures.
    ASSERT_EQ(size_t(DibPackedSize(*DibHead(got))), n) << i;
    EXPECT_EQ(std::memcmp(got, want[i].get(), n), 0) << i;
  }
  // The bytes held for painting must drop by at least the size of the resampled picture. If the
  // copy had been duplicated and kept, the figure would not fall.
  EXPECT_LE(panels_[0]->PaintBytes() + size_t(DibPackedSize(*DibHead(want[0].get()))), keptBefore)
      << "the copy became the picture";
}

}  // namespace

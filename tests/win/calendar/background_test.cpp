/*
 * Checks how the calendar background is rebuilt from the desktop's wallpaper, pattern and colours,
 * and how menu commands then change it. Most tests fill a request by hand, pass it to the builder
 * and compare the resulting DIB with a layout worked out in the test. Two others write the
 * wallpaper settings to the registry and go through the preparing call, which runs the building as
 * a job. The shared fixture supplies a folder for picture files and records message texts, so a
 * test can demand either silence or one exact message.
 */
#include "calendar/win/background.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "calendar/background_layout.h"
#include "desktop/desktop_background.h"
#include "image/dib.h"
#include "image/dib_win.h"
#include "loader/loader.h"
#include "res/resource.h"
#include "tests/support/bmp_builder.h"
#include "tests/support/installed.h"
#include "tests/support/job_watch_win.h"
#include "tests/support/message_recorder_win.h"
#include "tests/support/shell_desktop_win.h"
#include "ui/common_dialogs.h"
#include "ui/message_box.h"

namespace {

// The two colours differ in every channel and none of their channels are equal, so a swapped red
// and blue or a mix-up of paper and ink can't pass unnoticed.
constexpr COLORREF kDesk = RGB(10, 90, 160);
constexpr COLORREF kInk = RGB(250, 240, 5);

// Fits the picture loader to the request's callback. The context pointer goes unused, and the
// loader's optional arguments stay empty.
int LoadWithLoader(void*, const wchar_t* path, uint8_t** dib) {
  return LoadPicture(path, dib, 0, nullptr, 0, nullptr, nullptr);
}

ColorRef Colour(const Rgb& c) { return MakeRgb(c.r, c.g, c.b); }

class CalendarBackgroundTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = TempDir("calendar_background");
  }
  void TearDown() override {
    // The error_code overload reports failure without throwing, so a file still in use can't turn
    // the cleanup into a test failure.
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  // A BMP of a random picture in the test's folder.
  std::wstring WritePicture(const Picture& pic, const char* name) {
    const std::string path = dir_ + "\\" + name;
    WriteFileBytes(path, BmpFileBytes(EncodeUncompressed(pic, 24)));
    return std::filesystem::path(path).wstring();
  }

  // The wallpaper part stays as constructed, which means no picture and no pattern until a test
  // fills it in. Interpolation is off so that expected colours can be compared exactly.
  BackgroundRequest Request(int w, int h) {
    BackgroundRequest rq;
    rq.screenWidth = w;
    rq.screenHeight = h;
    rq.desktopColour = kDesk;
    rq.textColour = kInk;
    rq.interpolate = false;
    rq.load = LoadWithLoader;
    return rq;
  }

  // The rebuilt picture, top row first.
  Picture Build(const BackgroundRequest& rq) {
    size_t bytes = 0;
    uint8_t* dib = BuildBackground(rq, &bytes);
    // EXPECT_NE doesn't leave the function, so the null test below it returns an empty picture.
    // Callers assert the width or height first; without that, a loop over no pixels would pass, or
    // at() would read beyond the data.
    EXPECT_NE(dib, nullptr);
    if (!dib) return {};
    EXPECT_EQ(bytes, size_t(DibPackedSize(*DibHead(dib))));
    Picture p = PictureOfDib(dib);
    // The builder's block belongs to the caller. The Picture has its own pixels, so the block can
    // go before the Picture is returned.
    DibFree(dib);
    return p;
  }

  MessageRecorder recorder_;
  // Refers into recorder_, which therefore has to be declared before it.
  std::vector<std::wstring>& messages_ = recorder_.texts;
  std::string dir_;
};

TEST_F(CalendarBackgroundTest, NoPictureNoPatternIsTheDesktopColour) {
  const Picture got = Build(Request(40, 30));
  ASSERT_EQ(got.width, 40);
  for (const Rgb& c : got.pixels) ASSERT_EQ(Colour(c), kDesk);
  EXPECT_TRUE(messages_.empty());
}

TEST_F(CalendarBackgroundTest, PatternTakesTextColourForSetBits) {
  // Neither side is a multiple of the 8 x 8 pattern: 21 leaves 5 columns and 19 leaves 3 rows, so
  // the cut repeats at the right and bottom edges are checked too.
  BackgroundRequest rq = Request(21, 19);
  const uint8_t pattern[8] = {0xAA, 0x55, 0xF0, 0x0F, 0x81, 0x42, 0x24, 0x18};
  std::memcpy(rq.wallpaper.pattern, pattern, 8);
  const Picture got = Build(rq);
  ASSERT_EQ(got.height, 19);
  for (int y = 0; y < 19; ++y)
    for (int x = 0; x < 21; ++x)
      ASSERT_EQ(Colour(got.at(x, y)), PatternInk(pattern, x, y) ? kInk : kDesk) << x << "," << y;
}

// Every unscaled placement: a centred picture at its place, tiles repeated
// from their origin's phase over the whole screen (an origin beyond the
// tile's size leaves no strip in the desktop colour), tiny tiles too.
TEST_F(CalendarBackgroundTest, CentredAndTiledPicturesSitWhereTheDesktopPutsThem) {
  struct Case {
    const char* name;
    int w, h, tile, originX, originY;
    bool ignore;
    // For the 40 x 30 screen the centred place is (40 - 13) / 2 = 13 and (30 - 9) / 2 = 10. A tile
    // origin counts only by its remainder: 30 % 13 = 4, 20 % 9 = 2, and 3 % 2 = 1 for the small
    // tile.
    int x, y;  // centred: the picture's top-left corner; tiled: the phase
  } cases[] = {
      {"centred", 13, 9, 0, -1, -1, true, 13, 10},
      {"centred at origins", 13, 9, 0, 7, 3, false, 7, 3},
      {"centred, origins ignored", 13, 9, 0, 7, 3, true, 13, 10},
      {"tiled", 13, 9, 1, -1, -1, true, 0, 0},
      {"tiled from origins", 13, 9, 1, 5, 4, false, 5, 4},
      {"tiled from origins beyond a tile", 13, 9, 1, 30, 20, false, 4, 2},
      {"tiled 2 x 2 from origins", 2, 2, 1, 3, 0, false, 1, 0},
      {"tiled 1 x 1", 1, 1, 1, -1, -1, true, 0, 0},
  };
  for (const Case& c : cases) {
    const Picture pic = RandomPicture(c.w, c.h, 5);
    // Each round overwrites the same file, so the builder has to read it afresh every time.
    const std::wstring path = WritePicture(pic, "tile.bmp");
    BackgroundRequest rq = Request(40, 30);
    lstrcpynW(rq.wallpaper.path, path.c_str(), MAX_PATH);
    rq.wallpaper.tile = c.tile;
    rq.wallpaper.originX = c.originX;
    rq.wallpaper.originY = c.originY;
    rq.ignoreOrigins = c.ignore;
    const Picture got = Build(rq);
    ASSERT_EQ(got.width, 40) << c.name;
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 40; ++x) {
        // The remainder of a negative number is negative in C++, hence the second addition and
        // modulo in the tiled case. With phase 5 and width 13, x = 0 gives -5, then 8, the tile
        // column that really falls there.
        ColorRef want = kDesk;
        if (c.tile)
          want = Colour(pic.at(((x - c.x) % c.w + c.w) % c.w, ((y - c.y) % c.h + c.h) % c.h));
        else if (x >= c.x && y >= c.y && x < c.x + c.w && y < c.y + c.h)
          want = Colour(pic.at(x - c.x, y - c.y));
        ASSERT_EQ(Colour(got.at(x, y)), want) << c.name << " at " << x << "," << y;
      }
  }
  EXPECT_TRUE(messages_.empty());
}

// Scaled styles with a picture of two flat halves: where the picture lands
// and where the desktop colour stays.
TEST_F(CalendarBackgroundTest, StretchFitFillAndSpanCoverWhatTheDesktopCovers) {
  Picture pic;
  pic.width = 20;
  pic.height = 10;
  pic.pixels.assign(200, Rgb{200, 0, 0});
  for (int y = 0; y < 10; ++y)
    for (int x = 10; x < 20; ++x) pic.at(x, y) = Rgb{0, 200, 0};
  const std::wstring path = WritePicture(pic, "halves.bmp");
  const ColorRef red = MakeRgb(200, 0, 0), green = MakeRgb(0, 200, 0);
  struct Case {
    int style;
    bool interpolate;
    // Expected colours at a few points of a 40 x 40 screen.
    ColorRef topLeft, leftMiddle, rightMiddle;
  } cases[] = {
      {kStyleStretch, false, red, red, green},
      {kStyleStretch, true, red, red, green},
      {kStyleFit, false, kDesk, red, green},     // 40 x 20 band in the middle
      {kStyleFill, false, red, red, green},      // the middle 10 x 10, over the screen
      {kStyleSpan, true, red, red, green},
  };
  for (const Case& c : cases) {
    BackgroundRequest rq = Request(40, 40);
    lstrcpynW(rq.wallpaper.path, path.c_str(), MAX_PATH);
    rq.wallpaper.style = c.style;
    rq.interpolate = c.interpolate;
    const Picture got = Build(rq);
    ASSERT_EQ(got.width, 40);
    // The sample points keep away from the seam between the halves, so interpolation can't blend
    // them. Fit scales by 2 to 40 x 20 and fills rows 10 to 29, leaving (0, 0) to the desktop
    // colour. Fill scales by 4, shows source columns 5 to 14, and so keeps the seam at screen
    // column 20.
    EXPECT_EQ(Colour(got.at(0, 0)), c.topLeft) << c.style;
    EXPECT_EQ(Colour(got.at(2, 20)), c.leftMiddle) << c.style;
    EXPECT_EQ(Colour(got.at(37, 20)), c.rightMiddle) << c.style;
    if (c.style == kStyleFit) {
      // Row 39 lies below the band and row 10 is its first row, which pins the band's vertical
      // place.
      EXPECT_EQ(Colour(got.at(20, 39)), kDesk);
      EXPECT_EQ(Colour(got.at(5, 10)), red);
    }
  }
}

TEST_F(CalendarBackgroundTest, AWallpaperFileThatIsGoneMeansNoPicture) {
  BackgroundRequest rq = Request(16, 16);
  // A path that leads nowhere counts as having no wallpaper and gives the plain desktop colour
  // without a message. A file that exists but can't be decoded is an error, as the next test
  // shows.
  lstrcpynW(rq.wallpaper.path, std::filesystem::path(dir_ + "\\gone.bmp").wstring().c_str(), MAX_PATH);
  const Picture got = Build(rq);
  ASSERT_EQ(got.width, 16);
  EXPECT_EQ(Colour(got.at(8, 8)), kDesk);
  EXPECT_TRUE(messages_.empty());
}

TEST_F(CalendarBackgroundTest, AnUnreadablePictureIsRefusedWithTheMessage) {
  const std::string path = dir_ + "\\broken.bmp";
  // A hundred equal bytes carry no "BM" signature, so the file exists but isn't a bitmap.
  WriteFileBytes(path, std::vector<uint8_t>(100, 0x5A));
  BackgroundRequest rq = Request(16, 16);
  lstrcpynW(rq.wallpaper.path, std::filesystem::path(path).wstring().c_str(), MAX_PATH);
  size_t bytes = 0;
  EXPECT_EQ(BuildBackground(rq, &bytes), nullptr);
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0], L"读取当前墙纸信息失败。\n\n将BMP、JPEG以外的文件作为墙纸使用时\n需要相应的Susie32 插件。");
}

// The whole path from the registry: a tiled wallpaper with its pattern
// settings, rebuilt at screen size.
TEST_F(CalendarBackgroundTest, PrepareReadsTheDesktopSettings) {
  // The guards are created before the first write, since the test changes the real desktop and
  // program settings of the account it runs under.
  testkit::WallpaperGuard wallpaper;
  testkit::SettingsGuard settings({L"SpiFold", L"BackXYMushi", L"KABE_HOKAN_FLG"});
  CSettingIO io;
  io.Write(settings::kSpiFold, L"");
  io.Write(settings::kBackXYMushi, 1);
  const Picture pic = RandomPicture(64, 64, 9);
  const std::wstring path = WritePicture(pic, "wall.bmp");
  ASSERT_TRUE(testkit::WriteText(kDesktopKey, L"Wallpaper", path));
  ASSERT_TRUE(testkit::WriteText(kDesktopKey, L"TileWallpaper", L"1"));
  ASSERT_TRUE(testkit::WriteText(kDesktopKey, L"WallpaperStyle", L"0"));
  size_t bytes = 0;
  uint8_t* dib = PrepareBackground(nullptr, &bytes);
  ASSERT_NE(dib, nullptr);
  const Picture got = PictureOfDib(dib);
  DibFree(dib);
  ASSERT_EQ(got.width, GetSystemMetrics(SM_CXSCREEN));
  ASSERT_EQ(got.height, GetSystemMetrics(SM_CYSCREEN));
  // Sampling keeps a full screen quick. The steps 5 and 7 share no factor with 64, so the samples
  // move through different columns and rows of the tile and don't keep hitting the same few.
  for (int y = 0; y < got.height; y += 7)
    for (int x = 0; x < got.width; x += 5) ASSERT_EQ(got.at(x, y), pic.at(x % 64, y % 64)) << x << "," << y;
  EXPECT_TRUE(messages_.empty());
}

// The rebuilding runs as a job: the editor answers a second thread meanwhile
// and refuses input, the picture is byte for byte the one the same steps
// make on this thread, and a failure's message is shown once, from this
// thread.
TEST_F(CalendarBackgroundTest, PreparingKeepsTheEditorAnsweringAndWarnsFromItsThread) {
  testkit::WallpaperGuard wallpaper;
  testkit::SettingsGuard settings({L"SpiFold", L"BackXYMushi", L"KABE_HOKAN_FLG"});
  CSettingIO io;
  io.Write(settings::kSpiFold, L"");
  io.Write(settings::kKabeHokanFlg, 1);
  // A bare window is enough for the editor: the test needs a handle whose enabled state and
  // answers to another thread can be watched.
  HWND editor = CreateWindowExW(0, L"Static", L"editor", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr,
                                GetModuleHandleW(nullptr), nullptr);
  ASSERT_NE(editor, nullptr);
  // A stretched picture: the interpolating resize runs on the job's thread.
  const Picture pic = RandomPicture(48, 36, 5);
  ASSERT_TRUE(testkit::WriteText(kDesktopKey, L"Wallpaper", WritePicture(pic, "wall.bmp")));
  ASSERT_TRUE(testkit::WriteText(kDesktopKey, L"TileWallpaper", L"0"));
  // With tiling off, "2" is the desktop's value for stretching.
  ASSERT_TRUE(testkit::WriteText(kDesktopKey, L"WallpaperStyle", L"2"));
  {
    // The inner block limits the watch to the successful run, so the failing job further down
    // isn't counted.
    JobWatch watch;
    size_t bytes = 0;
    uint8_t* dib = PrepareBackground(editor, &bytes);
    ASSERT_NE(dib, nullptr);
    EXPECT_EQ(watch.jobs.load(), 1);
    EXPECT_EQ(watch.answered.load(), 1);
    EXPECT_EQ(watch.refusing.load(), 1);
    size_t hereBytes = 0;
    // Runs the same steps without a job. The watch counters have been read by now, and both blocks
    // must be freed separately.
    uint8_t* here = PrepareBackgroundHere(editor, BackgroundBars{}, &hereBytes);
    ASSERT_NE(here, nullptr);
    ASSERT_EQ(bytes, hereBytes);
    EXPECT_EQ(std::memcmp(dib, here, bytes), 0) << "the job's picture is the one made on this thread";
    DibFree(here);
    DibFree(dib);
    EXPECT_TRUE(messages_.empty());
    EXPECT_TRUE(IsWindowEnabled(editor));
  }
  // A wallpaper no loader reads.
  const std::string broken = dir_ + "\\broken.bmp";
  // The signature is right, but five bytes are fewer than the 14 of a bitmap file header, so
  // loading fails after the job has started.
  WriteFileBytes(broken, {'B', 'M', 1, 2, 3});
  ASSERT_TRUE(testkit::WriteText(kDesktopKey, L"Wallpaper", std::filesystem::path(broken).wstring()));
  size_t bytes = 0;
  EXPECT_EQ(PrepareBackground(editor, &bytes), nullptr);
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0], L"读取当前墙纸信息失败。\n\n将BMP、JPEG以外的文件作为墙纸使用时\n需要相应的Susie32 插件。");
  // The message has to come from the thread that owns the editor, not from the job's thread, and
  // the editor must be enabled again after a failure as well.
  EXPECT_EQ(recorder_.threads[0], GetCurrentThreadId());
  EXPECT_TRUE(IsWindowEnabled(editor));
  DestroyWindow(editor);
}

TEST_F(CalendarBackgroundTest, FiltersAddUpAndRestoreBringsTheOriginalBack) {
  uint8_t* dib = DibCreate24(8, 8);
  ASSERT_NE(dib, nullptr);
  FillSolid(dib, MakeRgb(30, 60, 90));
  CDib background;
  // The CDib takes the block over, so the test doesn't free it. This state also becomes the
  // original that the restore command returns to.
  ASSERT_TRUE(background.Attach(dib, size_t(DibPackedSize(*DibHead(dib))), nullptr));
  COLORREF fill = 0;
  ASSERT_TRUE(RunBackgroundCommand(nullptr, &background, ID_CAL_BACK_GREY, &fill));
  // Grey is the plain mean, (30 + 60 + 90) / 3 = 60; a weighted brightness would come to about 54.
  EXPECT_EQ(DibPixel(background.GetDib(), 3, 3), MakeRgb(60, 60, 60));
  ASSERT_TRUE(RunBackgroundCommand(nullptr, &background, ID_CAL_BACK_RESTORE, &fill));
  EXPECT_EQ(DibPixel(background.GetDib(), 3, 3), MakeRgb(30, 60, 90));

  // The colour chooser starts from the remembered colour; cancel changes nothing.
  COLORREF offered = 1;
  // The hook stands in for the colour dialog, and returning false acts as Cancel. The start value
  // 1 differs from the colour expected below, so the check fails if the hook never runs.
  testkit::Installed<ui::SetColourHook> colour{[&](ui::ColourRequest& r) {
    offered = r.colour;
    return false;
  }};
  fill = RGB(1, 2, 3);
  EXPECT_FALSE(RunBackgroundCommand(nullptr, &background, ID_CAL_BACK_FILL, &fill));
  EXPECT_EQ(offered, RGB(1, 2, 3));
  EXPECT_EQ(DibPixel(background.GetDib(), 0, 0), MakeRgb(30, 60, 90));
  colour.Replace([](ui::ColourRequest& r) {
    r.colour = RGB(7, 8, 9);
    return true;
  });
  ASSERT_TRUE(RunBackgroundCommand(nullptr, &background, ID_CAL_BACK_FILL, &fill));
  // The fill argument works both ways: it supplies the colour offered first and receives the one
  // chosen. The original keeps its own pixels, so the fill can still be undone.
  EXPECT_EQ(fill, RGB(7, 8, 9));
  EXPECT_EQ(DibPixel(background.GetDib(), 5, 5), MakeRgb(7, 8, 9));
  EXPECT_EQ(DibPixel(background.GetOriginal(), 5, 5), MakeRgb(30, 60, 90));
}

}  // namespace

namespace {

// Over several monitors the background is the virtual screen, each monitor
// showing its own wallpaper laid out for its own size: here a monitor left
// of and above the primary, each with a picture stretched over it, and no
// monitor in the corner the two leave free.
TEST_F(CalendarBackgroundTest, EachMonitorShowsItsWallpaperInItsPartOfTheVirtualScreen) {
  Picture red = RandomPicture(4, 4, 1), green = RandomPicture(4, 4, 2);
  for (Rgb& c : red.pixels) c = {200, 0, 0};
  for (Rgb& c : green.pixels) c = {0, 200, 0};
  // The monitors together span -20 to 30 across and -20 to 20 down, which makes 50 x 40.
  BackgroundRequest rq = Request(50, 40);
  MonitorWallpaper primary{{{0, 0, 30, 20}, true}, {}};
  MonitorWallpaper left{{{-20, -20, 0, 10}, false}, {}};
  const std::wstring redFile = WritePicture(red, "red.bmp"), greenFile = WritePicture(green, "green.bmp");
  wcscpy(primary.info.path, redFile.c_str());
  wcscpy(left.info.path, greenFile.c_str());
  primary.info.style = left.info.style = 2;  // stretched
  rq.monitors = {primary, left};
  const Picture got = Build(rq);
  ASSERT_EQ(got.width, 50);
  ASSERT_EQ(got.height, 40);
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 50; ++x) {
      // Picture coordinates are the virtual ones moved by 20 each way, so the primary begins at
      // (20, 20) and the left monitor covers columns 0 to 19 and rows 0 to 29. The top-right and
      // bottom-left remainders belong to no monitor and keep the desktop colour.
      const bool onPrimary = x >= 20 && y >= 20;
      const bool onLeft = x < 20 && y < 30;
      const ColorRef want = onPrimary ? MakeRgb(200, 0, 0) : onLeft ? MakeRgb(0, 200, 0) : ColorRef(kDesk);
      ASSERT_EQ(Colour(got.at(x, y)), want) << x << "," << y;
    }
  EXPECT_TRUE(messages_.empty());
}

}  // namespace

// The wallpaper over several monitors, through both of the system's ways:
// one wallpaper per monitor (a stand-in for the Windows 8 interface) and
// the one wallpaper of Windows 7 and Wine; and the layout the system reports.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "desktop/monitor_wallpaper.h"
#include "image/bmp_file.h"
#include "image/dib.h"
#include "image/dib_win.h"
#include "tests/support/bmp_builder.h"
#include "tests/win/desktop/desktop_fixtures.h"
#include "tests/win/desktop/monitor_fixtures.h"

namespace {

namespace fs = std::filesystem;

// A picture of the virtual screen of `layout`: each monitor's part in its own
// colour (monitor i: red i * 60 + 20).
uint8_t* PaintedPerMonitor(const std::vector<MonitorInfo>& layout) {
  // The picture starts at the virtual screen's top left corner, which need not be the primary's.
  // In LeftAndAbove that corner is (-640, -120), so the primary's part begins at x 640, y 120 of
  // the picture.
  const ScreenRect all = VirtualScreen(layout);
  uint8_t* dib = DibCreate24(all.Width(), all.Height());
  const uint64_t stride = DibStride(all.Width(), 24);
  for (size_t i = 0; i < layout.size(); ++i) {
    const ScreenRect s = PictureSlice(layout, int(i), all.Width(), all.Height());
    // Rows are stored bottom-up, so y 0 is the last row in memory, and the + 2 picks red out of
    // blue, green, red. Monitor 1 gets 1 * 60 + 20 = 80. Pixels that belong to no monitor stay as
    // DibCreate24 made them.
    for (int y = s.top; y < s.bottom; ++y)
      for (int x = s.left; x < s.right; ++x) DibBits(dib)[uint64_t(all.Height() - 1 - y) * stride + uint64_t(x) * 3 + 2] = uint8_t(i * 60 + 20);
  }
  return dib;
}

// Counts x and y from the top left and flips y the same way as PaintedPerMonitor. It works for
// 24-bit pictures only, and x and y have to lie inside the picture.
uint8_t RedAt(const uint8_t* dib, int x, int y) {
  const DibHeader& h = *DibHead(dib);
  return DibBits(dib)[uint64_t(int(DibAbsHeight(h)) - 1 - y) * DibStride(h.width, 24) + uint64_t(x) * 3 + 2];
}

// Gives each test a folder for the files it writes. The guard is a member, so it is built before
// SetUp and destroyed after TearDown, and covers the whole test.
class MonitorWallpaperTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::path(TempDir("monitor-wallpaper"));
    file_ = (root_ / "Parlourscape.BMP").wstring();
  }
  void TearDown() override {
    std::error_code ec;
    // With an error code the removal does not throw, so a file that is still held open cannot fail
    // the test here.
    fs::remove_all(root_, ec);
  }
  // The picture of a BMP file (freed by the caller), or null.
  static uint8_t* Load(const std::wstring& path) {
    BmpBlock block;
    // EXPECT and not ASSERT, because a fatal check cannot be used in a function that returns a
    // value. Callers check the result for null themselves.
    EXPECT_TRUE(ReadBmpBlock(path, 0, &block)) << fs::path(path).string();
    return block.dib;
  }
  static int Width(const uint8_t* dib) { return DibHead(dib)->width; }
  static int Height(const uint8_t* dib) { return int(DibAbsHeight(*DibHead(dib))); }

  testdesk::WallpaperGuard wallpaper_;
  fs::path root_;
  std::wstring file_;
};

TEST_F(MonitorWallpaperTest, EachMonitorGetsItsOwnSliceWhereTheSystemHasOneWallpaperPerMonitor) {
  for (const auto& layout : {testmon::SideBySide(), testmon::LeftAndAbove(), testmon::Portrait()}) {
    testmon::FakeDesktopWallpaper api(layout);
    testmon::MonitorSeams seams(layout, &api);
    uint8_t* dib = PaintedPerMonitor(layout);
    ASSERT_TRUE(SetComposedWallpaper(dib, file_));
    // The picture can go as soon as the call returns; the checks below read the written files.
    DibFree(dib);
    ASSERT_EQ(api.sets.size(), 2u);
    EXPECT_EQ(api.paths[L"M0"], file_) << "the primary keeps the program's file";
    // The number in the name is the monitor's index plus one, so monitor 1 gets -2.
    EXPECT_EQ(api.paths[L"M1"], (root_ / "Parlourscape-2.BMP").wstring());
    EXPECT_EQ(api.position, 0) << "centred: each slice is its monitor's size";
    for (size_t i = 0; i < 2; ++i) {
      uint8_t* slice = Load(api.paths[api.ids[i]]);
      ASSERT_NE(slice, nullptr);
      EXPECT_EQ(Width(slice), layout[i].rect.Width());
      EXPECT_EQ(Height(slice), layout[i].rect.Height());
      // Two opposite corners are read, so a slice cut from a shifted place shows a wrong colour in
      // at least one of them. The second monitor should give 80 in both.
      EXPECT_EQ(RedAt(slice, 0, 0), i * 60 + 20);
      EXPECT_EQ(RedAt(slice, Width(slice) - 1, Height(slice) - 1), i * 60 + 20);
      DibFree(slice);
    }
  }
}

TEST_F(MonitorWallpaperTest, WithoutThePerMonitorInterfaceThePrimarysSliceIsTheOneWallpaper) {
  // In this layout the picture's own top left belongs to the left monitor. A cut that started at
  // (0, 0) would give red 80 there, where the primary's part gives 20.
  const auto layout = testmon::LeftAndAbove();
  testmon::MonitorSeams seams(layout, nullptr);
  uint8_t* dib = PaintedPerMonitor(layout);
  ASSERT_TRUE(SetComposedWallpaper(dib, file_));
  DibFree(dib);
  EXPECT_EQ(testdesk::ReadText(kDesktopKey, L"Wallpaper"), file_);
  EXPECT_EQ(testdesk::ReadText(kDesktopKey, L"WallpaperStyle"), L"0");
  uint8_t* written = Load(file_);
  ASSERT_NE(written, nullptr);
  EXPECT_EQ(Width(written), layout[0].rect.Width());
  EXPECT_EQ(RedAt(written, 0, 0), 20) << "the primary's part, not the left monitor's";
  DibFree(written);
  EXPECT_FALSE(fs::exists(root_ / "Parlourscape-2.BMP"));
}

TEST_F(MonitorWallpaperTest, OneMonitorWritesThePictureAsItIs) {
  const std::vector<MonitorInfo> one{{testmon::Primary(), true}};
  testmon::FakeDesktopWallpaper api(one);
  testmon::MonitorSeams seams(one, &api);
  uint8_t* dib = PaintedPerMonitor(one);
  ASSERT_TRUE(SetComposedWallpaper(dib, file_));
  EXPECT_TRUE(api.sets.empty()) << "one monitor takes the classic way even where the interface exists";
  uint8_t* written = Load(file_);
  ASSERT_NE(written, nullptr);
  // Only the pixel bytes are compared, not the headers. The source picture is therefore kept until
  // after the comparison.
  const size_t bytes = size_t(DibImageBytes(*DibHead(dib)));
  EXPECT_EQ(memcmp(DibBits(written), DibBits(dib), bytes), 0) << "pixel for pixel";
  DibFree(written);
  DibFree(dib);
}

TEST_F(MonitorWallpaperTest, AnAlbumOfAnotherLayoutGoesWholeToThePrimary) {
  const auto layout = testmon::SideBySide();
  testmon::FakeDesktopWallpaper api(layout);
  testmon::MonitorSeams seams(layout, &api);
  // The layout is 640 pixels wider than the primary, so a picture 320 wide can never match it and
  // cannot be cut into slices. The second monitor is not set at all, and the width read back shows
  // that nothing was scaled.
  uint8_t* dib = DibCreate24(320, 200);
  ASSERT_TRUE(SetComposedWallpaper(dib, file_));
  DibFree(dib);
  ASSERT_EQ(api.sets.size(), 1u);
  EXPECT_EQ(api.sets[0], L"M0");
  uint8_t* written = Load(file_);
  ASSERT_NE(written, nullptr);
  EXPECT_EQ(Width(written), 320);
  DibFree(written);
}

TEST_F(MonitorWallpaperTest, ReadingBackFollowsTheSameTwoWays) {
  // These values stay in place for both halves below. The first half has to return them, while in
  // the second only the pattern may still come from here: a tile of 0 there proves that the stored
  // 1 was not used.
  testdesk::WriteText(kDesktopKey, L"Wallpaper", L"C:\\classic.bmp");
  testdesk::WriteText(kDesktopKey, L"TileWallpaper", L"1");
  testdesk::WriteText(kDesktopKey, L"WallpaperStyle", L"0");
  testdesk::WriteText(kDesktopKey, L"Pattern", L"170 85 170 85 170 85 170 85");
  const auto layout = testmon::Portrait();
  {
    // With no per-monitor interface, the classic record is repeated for each monitor of the
    // layout, and each entry keeps its own rectangle.
    testmon::MonitorSeams seams(layout, nullptr);
    std::vector<MonitorWallpaper> shown;
    ASSERT_GE(ReadMonitorWallpapers(&shown), 0);
    ASSERT_EQ(shown.size(), 2u);
    for (const MonitorWallpaper& m : shown) {
      EXPECT_STREQ(m.info.path, L"C:\\classic.bmp") << "one wallpaper shown on every monitor";
      EXPECT_EQ(m.info.tile, 1);
    }
    EXPECT_EQ(shown[1].monitor.rect.top, -100);
  }
  {
    testmon::FakeDesktopWallpaper api(layout);
    api.paths[L"M1"] = L"C:\\upright.jpg";
    api.position = 3;  // fit
    testmon::MonitorSeams seams(layout, &api);
    std::vector<MonitorWallpaper> shown;
    ASSERT_GE(ReadMonitorWallpapers(&shown), 0);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_STREQ(shown[1].info.path, L"C:\\upright.jpg");
    EXPECT_EQ(shown[1].info.tile, 0);
    EXPECT_EQ(shown[1].info.style, 6) << "fit";
    // -1 stands for no origin.
    EXPECT_EQ(shown[1].info.originX, -1);
    EXPECT_EQ(shown[1].info.pattern[0], 170) << "the pattern stays the classic one";
    EXPECT_STREQ(shown[0].info.path, L"") << "the system names no picture for the primary";
  }
}

TEST(MonitorLayoutSeam, TheSystemsLayoutHasItsPrimaryAtTheOrigin) {
  // No seams are in place here, so this is the system's own answer.
  const std::vector<MonitorInfo> monitors = CurrentMonitors();
  ASSERT_FALSE(monitors.empty());
  const int p = PrimaryMonitor(monitors);
  EXPECT_EQ(monitors[size_t(p)].rect.left, 0);
  EXPECT_EQ(monitors[size_t(p)].rect.top, 0);
  EXPECT_EQ(monitors[size_t(p)].rect.Width(), GetSystemMetrics(SM_CXSCREEN));
  // Only Wine's ntdll exports this function, so the check is skipped on Windows, where the
  // interface may well exist.
  if (GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version")) {
    EXPECT_EQ(OpenMonitorWallpaperApi(), nullptr) << "Wine answers class not registered: the classic way";
  }
}

TEST(MonitorLayoutSeam, PositionsMapToTheClassicStyleValues) {
  // Tiling is the one position that sets the tile value; it shares style 0 with centring, so the
  // two differ by tile alone.
  const struct {
    int position, tile, style;
  } cases[] = {{0, 0, 0}, {1, 1, 0}, {2, 0, 2}, {3, 0, 6}, {4, 0, 10}, {5, 0, 22}};
  for (const auto& c : cases) {
    // Both start at -1, a value no row expects, so an output left unwritten is noticed.
    int32_t tile = -1, style = -1;
    ASSERT_TRUE(PositionAsStyle(c.position, &tile, &style));
    EXPECT_EQ(tile, c.tile);
    EXPECT_EQ(style, c.style);
  }
  int32_t t, s;
  // The values just outside 0 to 5 are refused at both ends.
  EXPECT_FALSE(PositionAsStyle(6, &t, &s));
  EXPECT_FALSE(PositionAsStyle(-1, &t, &s));
}

TEST(MonitorLayoutSeam, MonitorFilesSitBesideTheWallpaperFile) {
  // The primary takes the given name unchanged, whatever extension it has.
  EXPECT_EQ(MonitorWallpaperFile(L"C:\\W\\Parlourscape.BMP", 0, true), L"C:\\W\\Parlourscape.BMP");
  EXPECT_EQ(MonitorWallpaperFile(L"C:\\W\\Parlourscape.BMP", 2, false), L"C:\\W\\Parlourscape-3.BMP");
  // The dot in the folder name W.X must not be taken for the start of an extension. The file has
  // none, so the number and .BMP are added at the end.
  EXPECT_EQ(MonitorWallpaperFile(L"C:\\W.X\\Paper", 1, false), L"C:\\W.X\\Paper-2.BMP");
}

}  // namespace

#include "desktop/wall_geometry.h"

#include <gtest/gtest.h>

#include <cstring>

#include "image/dib.h"

namespace {

void ExpectRect(const WallRect& r, int x, int y, int w, int h) {
  EXPECT_EQ(r.x, x);
  EXPECT_EQ(r.y, y);
  EXPECT_EQ(r.width, w);
  EXPECT_EQ(r.height, h);
}

TEST(PreviewPlacement, ShrinksLargePicturesAndCentresSmallOnes) {
  struct Case {
    int w, h, boxW, boxH;
    WallRect want;
  } cases[] = {
      {1600, 1200, 200, 150, {1, 1, 197, 148}},  // fits by height
      {100, 50, 200, 150, {50, 50, 100, 50}},    // unscaled, centred
      {199, 149, 200, 150, {1, 1, 199, 149}},    // exactly the inner area
      {400, 100, 200, 150, {1, 51, 198, 48}},    // wide: fits by width
      {100, 400, 200, 150, {82, 1, 36, 148}},    // tall
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " in " << c.boxW << "x" << c.boxH);
    ExpectRect(PreviewPlacement(c.w, c.h, c.boxW, c.boxH), c.want.x, c.want.y, c.want.width, c.want.height);
  }
}

TEST(PreviewPlacement, NeverZeroOrNegativeForThinPicturesAndEmptyBoxes) {
  const int sizes[][4] = {{5000, 1, 200, 150}, {1, 5000, 200, 150}, {100, 100, 1, 1},
                          {100, 100, 0, 0},    {0, 0, 200, 150},    {100, 100, 2, 2}};
  for (const auto& s : sizes) {
    SCOPED_TRACE(testing::Message() << s[0] << "x" << s[1] << " in " << s[2] << "x" << s[3]);
    const WallRect r = PreviewPlacement(s[0], s[1], s[2], s[3]);
    EXPECT_GE(r.width, 1);
    EXPECT_GE(r.height, 1);
    EXPECT_GE(r.x, 0);
    EXPECT_GE(r.y, 0);
  }
}

TEST(FitAndFill, WideAndTallPictures) {
  // A 1024 x 768 screen.
  ExpectRect(FitPlacement(2000, 500, 1024, 768), 0, 256, 1024, 256);   // wide: full width
  ExpectRect(FitPlacement(500, 1000, 1024, 768), 320, 0, 384, 768);    // tall: full height
  ExpectRect(FitPlacement(100, 75, 1024, 768), 0, 0, 1024, 768);       // same shape, enlarged
  ExpectRect(FillCrop(2000, 500, 1024, 768), 666, 0, 667, 500);        // wide: sides cut
  ExpectRect(FillCrop(500, 1000, 1024, 768), 0, 312, 500, 375);        // tall: top and bottom cut
  ExpectRect(FillCrop(1024, 768, 1024, 768), 0, 0, 1024, 768);
  // Extremes keep at least one pixel.
  EXPECT_GE(FitPlacement(100000, 1, 1024, 768).height, 1);
  EXPECT_GE(FillCrop(1, 100000, 1024, 768).height, 1);
}

// A picture whose left half is red and right half blue (24-bit, bottom-up).
uint8_t* HalvesPicture(int w, int h) {
  uint8_t* dib = DibCreate24(w, h);
  const size_t stride = size_t(DibStride(w, 24));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = DibBits(dib) + size_t(y) * stride + size_t(x) * 3;
      p[0] = x < w / 2 ? 0 : 255;  // blue
      p[2] = x < w / 2 ? 255 : 0;  // red
    }
  return dib;
}

const uint8_t* PixelAt(const uint8_t* dib, int x, int yFromTop) {
  const DibHeader& h = *DibHead(dib);
  return DibBits(dib) + size_t(h.height - 1 - yFromTop) * size_t(DibStride(h.width, 24)) + size_t(x) * 3;
}

TEST(RenderScaledWallpaper, FitLeavesTheDesktopColourAroundAWidePicture) {
  uint8_t* src = HalvesPicture(64, 16);
  size_t bytes = 0;
  uint8_t* wall = RenderScaledWallpaper(src, kScaleFit, 40, 30, MakeRgb(1, 2, 3), &bytes);
  ASSERT_NE(wall, nullptr);
  EXPECT_EQ(bytes, DibPackedSize(*DibHead(wall)));
  EXPECT_EQ(DibHead(wall)->width, 40);
  EXPECT_EQ(DibHead(wall)->height, 30);
  // 64 x 16 fits as 40 x 10 from row 10: bands above and below.
  const uint8_t* top = PixelAt(wall, 20, 2);
  EXPECT_EQ(top[0], 3);
  EXPECT_EQ(top[1], 2);
  EXPECT_EQ(top[2], 1);
  EXPECT_EQ(PixelAt(wall, 20, 27)[2], 1);
  EXPECT_EQ(PixelAt(wall, 2, 15)[2], 255);   // red left
  EXPECT_EQ(PixelAt(wall, 37, 15)[0], 255);  // blue right
  DibFree(wall);
  DibFree(src);
}

TEST(RenderScaledWallpaper, FillCropsATallPictureAndCoversTheScreen) {
  // 16 x 64, red left half, blue right: its middle rows fill a 40 x 30 screen.
  uint8_t* src = HalvesPicture(16, 64);
  size_t bytes = 0;
  uint8_t* wall = RenderScaledWallpaper(src, kScaleFill, 40, 30, MakeRgb(1, 2, 3), &bytes);
  ASSERT_NE(wall, nullptr);
  EXPECT_EQ(DibHead(wall)->width, 40);
  EXPECT_EQ(DibHead(wall)->height, 30);
  for (int y : {0, 15, 29}) {
    EXPECT_EQ(PixelAt(wall, 1, y)[2], 255) << y;
    EXPECT_EQ(PixelAt(wall, 38, y)[0], 255) << y;
  }
  DibFree(wall);
  DibFree(src);
}

TEST(RenderScaledWallpaper, RefusesWhatItCannotDraw) {
  uint8_t* src = HalvesPicture(8, 8);
  size_t bytes = 7;
  EXPECT_EQ(RenderScaledWallpaper(nullptr, kScaleFit, 40, 30, 0, &bytes), nullptr);
  EXPECT_EQ(bytes, 0u);
  EXPECT_EQ(RenderScaledWallpaper(src, kScaleFill, 0, 30, 0, &bytes), nullptr);
  EXPECT_EQ(RenderScaledWallpaper(src, kScaleNone, 40, 30, 0, &bytes), nullptr);
  DibFree(src);
}

TEST(DirectWallFile, CarriesTheProcessId) {
  EXPECT_EQ(DirectWallFileFor(L"C:\\P\\ALBUM\\", 4242), L"C:\\P\\ALBUM\\DirectWall-4242.BMP");
  EXPECT_NE(DirectWallFileFor(L"A\\", 1), DirectWallFileFor(L"A\\", 2));
}

}  // namespace

namespace {

// Fit and Fill per monitor: a landscape monitor and a portrait one left of
// and above it each get the picture scaled for their own shape.
TEST(ScaledForMonitors, EachMonitorsPartIsScaledForItsOwnSizeAndOrientation) {
  uint8_t* pic = DibCreate24(20, 10);
  ASSERT_NE(pic, nullptr);
  for (uint64_t i = 0; i < DibImageBytes(*DibHead(pic)); ++i) DibBits(pic)[i] = uint8_t(i * 37 + 11);
  const std::vector<ScreenRect> monitors{{0, 0, 40, 20}, {-10, -12, 0, 18}};
  const ColorRef desk = MakeRgb(1, 2, 3);
  for (WallScale scale : {kScaleFit, kScaleFill}) {
    size_t bytes = 0;
    uint8_t* all = RenderScaledForMonitors(pic, scale, monitors, desk, &bytes);
    ASSERT_NE(all, nullptr);
    ASSERT_EQ(DibHead(all)->width, 50);
    ASSERT_EQ(DibHead(all)->height, 32);
    for (size_t m = 0; m < 2; ++m) {
      size_t partBytes = 0;
      uint8_t* want = RenderScaledWallpaper(pic, scale, monitors[m].Width(), monitors[m].Height(), desk, &partBytes);
      ASSERT_NE(want, nullptr);
      const ScreenRect slice{monitors[m].left + 10, monitors[m].top + 12, monitors[m].right + 10, monitors[m].bottom + 12};
      uint8_t* got = CutSlice(all, slice);
      ASSERT_NE(got, nullptr);
      EXPECT_EQ(std::memcmp(DibBits(got), DibBits(want), size_t(DibImageBytes(*DibHead(want)))), 0)
          << "monitor " << m << " scale " << int(scale);
      DibFree(got);
      DibFree(want);
    }
    // Below the portrait monitor nothing is shown: the desktop colour.
    const uint8_t* corner = DibBits(all);  // bottom-left pixel
    EXPECT_EQ(corner[0], 3);
    EXPECT_EQ(corner[2], 1);
    DibFree(all);
  }
  // One monitor: exactly the single-screen rendering.
  size_t a = 0, b = 0;
  uint8_t* one = RenderScaledForMonitors(pic, kScaleFill, {{0, 0, 33, 17}}, desk, &a);
  uint8_t* single = RenderScaledWallpaper(pic, kScaleFill, 33, 17, desk, &b);
  ASSERT_TRUE(one && single);
  ASSERT_EQ(a, b);
  EXPECT_EQ(std::memcmp(one, single, a), 0);
  DibFree(one);
  DibFree(single);
  DibFree(pic);
}

}  // namespace

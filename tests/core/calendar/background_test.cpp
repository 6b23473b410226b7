#include "calendar/background_layout.h"

#include <gtest/gtest.h>

#include <vector>

#include "image/dib_block.h"

namespace {

using Dib = DibBlock;

WallpaperLayoutInput Input(int pw, int ph, int tile, int style, int ox = -1, int oy = -1, bool ignore = true) {
  return {1024, 768, pw, ph, tile, style, ox, oy, ignore};
}

struct LayoutCase {
  const char* name;
  WallpaperLayoutInput in;
  WallpaperRect first;
  size_t count;
};

TEST(CalendarBackgroundLayout, EachStyleAsTheDesktopShowsIt) {
  const LayoutCase cases[] = {
      {"centred", Input(200, 100, 0, kStyleCentre), {412, 334, 200, 100}, 1},
      // (1024 - 1025) / 2 truncates toward zero.
      {"centred one pixel too large", Input(1025, 769, 0, kStyleCentre), {0, 0, 1025, 769}, 1},
      {"centred at stored origins", Input(200, 100, 0, kStyleCentre, 100, 50, false), {100, 50, 200, 100}, 1},
      {"origins ignored", Input(200, 100, 0, kStyleCentre, 100, 50, true), {412, 334, 200, 100}, 1},
      {"stretched", Input(200, 100, 0, kStyleStretch), {0, 0, 1024, 768}, 1},
      // 400 x 100 is wider than the screen: fit by width, fill by height.
      {"fit", Input(400, 100, 0, kStyleFit), {0, 256, 1024, 256}, 1},
      {"fill", Input(400, 100, 0, kStyleFill), {-1024, 0, 3072, 768}, 1},
      {"span", Input(400, 100, 0, kStyleSpan), {-1024, 0, 3072, 768}, 1},
      // A tall picture: fit by height, fill by width.
      {"fit tall", Input(100, 200, 0, kStyleFit), {320, 0, 384, 768}, 1},
      {"fill tall", Input(100, 200, 0, kStyleFill), {0, -640, 1024, 2048}, 1},
      {"unknown style is centred", Input(200, 100, 0, 3), {412, 334, 200, 100}, 1},
      // 17 columns (0 to 16) by 13 rows (0 to 12).
      {"tiled", Input(64, 64, 1, kStyleCentre), {0, 0, 64, 64}, 17 * 13},
      {"tiled whatever the style", Input(64, 64, 1, kStyleFill), {0, 0, 64, 64}, 17 * 13},
      // One tile left of and above the origin, then 18 x 14 tiles.
      {"tiled from origins", Input(64, 64, 1, kStyleCentre, 100, 50, false), {36, -14, 64, 64}, 18 * 14},
  };
  for (const LayoutCase& c : cases) {
    const std::vector<WallpaperRect> got = WallpaperLayout(c.in);
    ASSERT_EQ(got.size(), c.count) << c.name;
    EXPECT_EQ(got[0].x, c.first.x) << c.name;
    EXPECT_EQ(got[0].y, c.first.y) << c.name;
    EXPECT_EQ(got[0].width, c.first.width) << c.name;
    EXPECT_EQ(got[0].height, c.first.height) << c.name;
  }
}

TEST(CalendarBackgroundLayout, TilesRunColumnsOuterAndCoverTheScreen) {
  const std::vector<WallpaperRect> got = WallpaperLayout(Input(64, 64, 1, 0, 100, 50, false));
  // Second tile is below the first (rows inner); the last one reaches past
  // the bottom-right corner.
  EXPECT_EQ(got[1].x, 36);
  EXPECT_EQ(got[1].y, 50);
  EXPECT_GE(got.back().x + 64, 1024);
  EXPECT_GE(got.back().y + 64, 768);
}

TEST(CalendarBackgroundLayout, EmptyPictureOrScreenDrawsNothing) {
  EXPECT_TRUE(WallpaperLayout(Input(0, 10, 0, 0)).empty());
  EXPECT_TRUE(WallpaperLayout(Input(10, 0, 1, 0)).empty());
  WallpaperLayoutInput in = Input(10, 10, 0, 0);
  in.screenWidth = 0;
  EXPECT_TRUE(WallpaperLayout(in).empty());
}

TEST(CalendarBackgroundLayout, OnlySingleScaledStylesResample) {
  EXPECT_TRUE(WallpaperStyleScales(0, kStyleStretch));
  EXPECT_TRUE(WallpaperStyleScales(0, kStyleFit));
  EXPECT_TRUE(WallpaperStyleScales(0, kStyleFill));
  EXPECT_TRUE(WallpaperStyleScales(0, kStyleSpan));
  EXPECT_FALSE(WallpaperStyleScales(0, kStyleCentre));
  EXPECT_FALSE(WallpaperStyleScales(1, kStyleStretch));
}

TEST(CalendarBackgroundPattern, MostSignificantBitIsLeftmostAndRowsRepeat) {
  const uint8_t pattern[8] = {0x80, 0x01, 0, 0, 0, 0, 0, 0xFF};
  Dib dib(DibCreate24(20, 10));
  ASSERT_TRUE(dib);
  FillPattern(dib.get(), pattern, MakeRgb(1, 2, 3), MakeRgb(200, 100, 50));
  EXPECT_EQ(DibPixel(dib.get(), 0, 0), MakeRgb(1, 2, 3));
  EXPECT_EQ(DibPixel(dib.get(), 1, 0), MakeRgb(200, 100, 50));
  EXPECT_EQ(DibPixel(dib.get(), 8, 0), MakeRgb(1, 2, 3));
  EXPECT_EQ(DibPixel(dib.get(), 7, 1), MakeRgb(1, 2, 3));
  EXPECT_EQ(DibPixel(dib.get(), 6, 1), MakeRgb(200, 100, 50));
  EXPECT_EQ(DibPixel(dib.get(), 13, 7), MakeRgb(1, 2, 3));
  EXPECT_EQ(DibPixel(dib.get(), 16, 8), MakeRgb(1, 2, 3));  // row 8 is row 0 again
}

TEST(CalendarBackgroundCut, PartsOutsideThePictureAreBlackAndTheRestIsInPlace) {
  Dib dib(DibCreate24(10, 10));
  ASSERT_TRUE(dib);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x) {
      uint8_t* p = DibBits(dib.get()) + uint64_t(9 - y) * DibStride(10, 24) + 3 * x;
      p[0] = uint8_t(x);
      p[1] = uint8_t(y);
      p[2] = 7;
    }
  Dib cut(DibCutOut(dib.get(), -3, 8, 6, 4));
  ASSERT_TRUE(cut);
  EXPECT_EQ(DibHead(cut.get())->width, 6);
  EXPECT_EQ(DibHead(cut.get())->height, 4);
  EXPECT_EQ(DibPixel(cut.get(), 0, 0), 0u);                       // left of the picture
  EXPECT_EQ(DibPixel(cut.get(), 3, 0), MakeRgb(7, 8, 0));         // picture (0, 8)
  EXPECT_EQ(DibPixel(cut.get(), 5, 1), MakeRgb(7, 9, 2));         // picture (2, 9)
  EXPECT_EQ(DibPixel(cut.get(), 5, 2), 0u);                       // below the picture
  Dib none(DibCutOut(dib.get(), 50, 50, 4, 4));
  ASSERT_TRUE(none);
  EXPECT_EQ(DibPixel(none.get(), 0, 0), 0u);
}

TEST(CalendarBackgroundCut, ClippingMovesTheDestinationWithTheSource) {
  PartCopy p{5, 6, -2, -3, 10, 10};
  ASSERT_TRUE(ClipPartToPicture(&p, 100, 100));
  EXPECT_EQ(p.xd, 7);
  EXPECT_EQ(p.yd, 9);
  EXPECT_EQ(p.xs, 0);
  EXPECT_EQ(p.ys, 0);
  EXPECT_EQ(p.width, 8);
  EXPECT_EQ(p.height, 7);
  PartCopy q{0, 0, 95, 98, 10, 10};
  ASSERT_TRUE(ClipPartToPicture(&q, 100, 100));
  EXPECT_EQ(q.width, 5);
  EXPECT_EQ(q.height, 2);
  PartCopy r{0, 0, 100, 0, 10, 10};
  EXPECT_FALSE(ClipPartToPicture(&r, 100, 100));
}

}  // namespace

namespace {

TEST(CalendarBackgroundCompose, PasteFrameAndKeyedOverlayStayInsideThePicture) {
  Dib dst(DibCreate24(8, 6));
  Dib src(DibCreate24(4, 4));
  ASSERT_TRUE(dst && src);
  FillSolid(src.get(), MakeRgb(9, 9, 9));
  DibPaste(dst.get(), src.get(), -2, 4);  // only 2 x 2 of it lands
  EXPECT_EQ(DibPixel(dst.get(), 0, 4), MakeRgb(9, 9, 9));
  EXPECT_EQ(DibPixel(dst.get(), 1, 5), MakeRgb(9, 9, 9));
  EXPECT_EQ(DibPixel(dst.get(), 2, 4), 0u);
  EXPECT_EQ(DibPixel(dst.get(), 0, 3), 0u);

  DibFrame(dst.get(), 5, -1, 5, 4, MakeRgb(1, 1, 1));
  EXPECT_EQ(DibPixel(dst.get(), 5, 0), MakeRgb(1, 1, 1));  // left edge
  EXPECT_EQ(DibPixel(dst.get(), 6, 2), MakeRgb(1, 1, 1));  // bottom edge
  EXPECT_EQ(DibPixel(dst.get(), 6, 1), 0u);                // inside

  Dib over(DibCreate24(8, 6));
  ASSERT_TRUE(over);
  FillSolid(over.get(), MakeRgb(0, 255, 0));
  DibFrame(over.get(), 0, 0, 8, 6, MakeRgb(200, 0, 0));
  DibOverlayKeyed(dst.get(), over.get(), MakeRgb(0, 255, 0));
  EXPECT_EQ(DibPixel(dst.get(), 0, 5), MakeRgb(200, 0, 0));
  EXPECT_EQ(DibPixel(dst.get(), 1, 4), MakeRgb(9, 9, 9));  // key: left alone
}

}  // namespace

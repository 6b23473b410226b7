// Composition arithmetic and pixel work: the canvas fills, pictures drawn
// and clipped, the desktop pattern, the current wallpaper's placement in
// every style, and the stacking order.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "album/compose.h"
#include "image/dib.h"

namespace {

struct DibDeleter {
  void operator()(uint8_t* p) const { DibFree(p); }
};
using Dib = std::unique_ptr<uint8_t, DibDeleter>;

constexpr ColorRef kRed = MakeRgb(255, 0, 0);
constexpr ColorRef kBlue = MakeRgb(0, 0, 255);
constexpr ColorRef kWhite = MakeRgb(255, 255, 255);
constexpr ColorRef kBlack = MakeRgb(0, 0, 0);

// A picture whose pixel (x, y) encodes its own coordinates.
ColorRef Coded(int x, int y) { return MakeRgb(unsigned(x), unsigned(y), 7); }

Dib CodedPicture(int w, int h) {
  Dib dib(DibCreate24(w, h));
  Canvas24 c = CanvasOfDib(dib.get());
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) FillCanvasRect(c, {x, y, 1, 1}, Coded(x, y));
  return dib;
}

TEST(ComposeCanvas, RectanglesAreClippedToTheCanvas) {
  Dib screen(DibCreate24(20, 10));
  Canvas24 c = CanvasOfDib(screen.get());
  FillCanvas(c, kBlue);
  FillCanvasRect(c, {-5, -5, 8, 7}, kRed);  // covers x 0..2, y 0..1
  FillCanvasRect(c, {18, 8, 50, 50}, kWhite);
  FillCanvasRect(c, {30, 0, 5, 5}, kBlack);  // wholly outside
  EXPECT_EQ(CanvasPixel(c, 0, 0), kRed);
  EXPECT_EQ(CanvasPixel(c, 2, 1), kRed);
  EXPECT_EQ(CanvasPixel(c, 3, 1), kBlue);
  EXPECT_EQ(CanvasPixel(c, 2, 2), kBlue);
  EXPECT_EQ(CanvasPixel(c, 19, 9), kWhite);
  EXPECT_EQ(CanvasPixel(c, 17, 9), kBlue);
  // y counts from the top: the bottom-up block's first row is the last one.
  EXPECT_EQ(DibBits(screen.get())[0], 0xFF);  // blue byte of (0, 9)
}

TEST(ComposeCanvas, PicturesLandUnscaledOrStretchedAndAreClipped) {
  Dib pic = CodedPicture(4, 3);
  Dib screen(DibCreate24(10, 6));
  Canvas24 c = CanvasOfDib(screen.get());
  FillCanvas(c, kBlack);
  ASSERT_TRUE(DrawPicture(c, pic.get(), {-2, 4, 4, 3}));  // left and bottom parts cut
  EXPECT_EQ(CanvasPixel(c, 0, 4), Coded(2, 0));
  EXPECT_EQ(CanvasPixel(c, 1, 5), Coded(3, 1));
  EXPECT_EQ(CanvasPixel(c, 2, 4), kBlack);
  // Twice the size: each picture pixel covers 2 x 2.
  ASSERT_TRUE(DrawPicture(c, pic.get(), {4, 0, 8, 6}));
  EXPECT_EQ(CanvasPixel(c, 4, 0), Coded(0, 0));
  EXPECT_EQ(CanvasPixel(c, 7, 3), Coded(1, 1));
  EXPECT_EQ(CanvasPixel(c, 9, 5), Coded(2, 2));
  // A part outside the picture is refused.
  EXPECT_FALSE(DrawPicturePart(c, pic.get(), {2, 0, 3, 3}, {0, 0, 3, 3}));
}

// A monitor's part of the virtual screen as a canvas of its own: what is
// laid out for that monitor lands there and never on its neighbour.
TEST(ComposeCanvas, APartOfTheCanvasTakesDrawingOnlyInsideIt) {
  Dib screen(DibCreate24(11, 7));
  Canvas24 c = CanvasOfDib(screen.get());
  FillCanvas(c, kBlack);
  Canvas24 part = SubCanvas(c, {6, 2, 4, 3});
  ASSERT_NE(part.bits, nullptr);
  EXPECT_EQ(part.width, 4);
  EXPECT_EQ(part.height, 3);
  FillCanvas(part, kRed);
  Dib pic = CodedPicture(4, 3);
  ASSERT_TRUE(DrawPicture(part, pic.get(), {1, 1, 4, 3}));  // sticks out of the part
  for (int y = 0; y < 7; ++y)
    for (int x = 0; x < 11; ++x) {
      const bool inside = x >= 6 && x < 10 && y >= 2 && y < 5;
      const bool drawn = inside && x >= 7 && y >= 3;
      const ColorRef want = drawn ? Coded(x - 7, y - 3) : inside ? kRed : kBlack;
      EXPECT_EQ(CanvasPixel(c, x, y), want) << x << "," << y;
    }
  // Clipped to the canvas; nothing left is no canvas at all.
  Canvas24 edge = SubCanvas(c, {-3, 5, 5, 9});
  EXPECT_EQ(edge.width, 2);
  EXPECT_EQ(edge.height, 2);
  EXPECT_EQ(SubCanvas(c, {11, 0, 3, 3}).bits, nullptr);
}

TEST(ComposeCanvas, FramedPanelPaintsTheFrameAroundThePicture) {
  Dib pic = CodedPicture(10, 5);
  Dib screen(DibCreate24(30, 20));
  Canvas24 c = CanvasOfDib(screen.get());
  FillCanvas(c, kBlue);
  PanelPlacement p;
  p.dib = pic.get();
  p.x = 2;
  p.y = 3;
  p.w = 10;
  p.h = 5;
  p.frame = 4;
  p.frameColour = kWhite;
  ASSERT_TRUE(DrawFramedPanel(c, p));
  EXPECT_EQ(CanvasPixel(c, 2, 3), kWhite);
  EXPECT_EQ(CanvasPixel(c, 2 + 17, 3 + 12), kWhite);  // window is 18 x 13
  EXPECT_EQ(CanvasPixel(c, 2 + 18, 3), kBlue);
  EXPECT_EQ(CanvasPixel(c, 6, 7), Coded(0, 0));
  EXPECT_EQ(CanvasPixel(c, 15, 11), Coded(9, 4));
  EXPECT_EQ(CanvasPixel(c, 16, 11), kWhite);
}

TEST(ComposeCanvas, PatternRowsComeFromBytesMostSignificantBitFirst) {
  Dib screen(DibCreate24(17, 9));
  Canvas24 c = CanvasOfDib(screen.get());
  const uint8_t pattern[8] = {0x80, 0x01, 0, 0, 0, 0, 0, 0xFF};
  FillPattern(c, pattern, kWhite, kBlue);
  EXPECT_EQ(CanvasPixel(c, 0, 0), kWhite);
  EXPECT_EQ(CanvasPixel(c, 1, 0), kBlue);
  EXPECT_EQ(CanvasPixel(c, 8, 0), kWhite);  // the cell repeats
  EXPECT_EQ(CanvasPixel(c, 16, 0), kWhite);
  EXPECT_EQ(CanvasPixel(c, 7, 1), kWhite);
  EXPECT_EQ(CanvasPixel(c, 6, 1), kBlue);
  EXPECT_EQ(CanvasPixel(c, 3, 7), kWhite);
  EXPECT_EQ(CanvasPixel(c, 0, 8), kWhite);  // row 8 is row 0 again
}

struct PlanCase {
  const char* name;
  int32_t picW, picH, screenW, screenH, tile, style, originX, originY;
  bool ignoreOrigin;
  WallpaperPlan::Kind kind;
  ComposeRect src, dst;  // placed
  int32_t x0, y0, firstCol, lastCol, firstRow, lastRow;  // tiled
  bool resample;
};

TEST(ComposeWallpaper, PlansFollowTileStyleAndOrigins) {
  using K = WallpaperPlan;
  const PlanCase cases[] = {
      {"tiled, origins ignored", 64, 64, 1024, 768, 1, 0, 5, 7, true, K::kTiled, {}, {}, 0, 0, 0, 16, 0, 12, false},
      {"tiled, no origins stored", 64, 64, 1024, 768, 1, 0, -1, -1, false, K::kTiled, {}, {}, 0, 0, 0, 16, 0, 12, false},
      {"tiled with origins", 64, 64, 1024, 768, 1, 0, 5, 7, false, K::kTiled, {}, {}, 5, 7, -1, 16, -1, 12, false},
      {"tiled, origin beyond a tile", 64, 64, 1024, 768, 1, 0, 200, -70, false, K::kTiled, {}, {}, 8, -6, -1, 16, -1, 12,
       false},
      {"centred, larger than the screen", 1025, 769, 1024, 768, 0, 0, -1, -1, true, K::kPlaced, {0, 0, 1025, 769},
       {0, 0, 1025, 769}, 0, 0, 0, -1, 0, -1, false},
      {"centred", 100, 50, 1024, 768, 0, 0, -1, -1, false, K::kPlaced, {0, 0, 100, 50}, {462, 359, 100, 50}, 0, 0, 0,
       -1, 0, -1, false},
      {"centred at its origins", 100, 50, 1024, 768, 0, 0, 30, 40, false, K::kPlaced, {0, 0, 100, 50},
       {30, 40, 100, 50}, 0, 0, 0, -1, 0, -1, false},
      {"centred, origins ignored", 100, 50, 1024, 768, 0, 0, 30, 40, true, K::kPlaced, {0, 0, 100, 50},
       {462, 359, 100, 50}, 0, 0, 0, -1, 0, -1, false},
      {"stretched", 100, 50, 1024, 768, 0, 2, -1, -1, true, K::kPlaced, {0, 0, 100, 50}, {0, 0, 1024, 768}, 0, 0, 0, -1,
       0, -1, true},
      {"fill, wider picture: the middle columns", 400, 100, 200, 100, 0, 10, -1, -1, true, K::kPlaced,
       {100, 0, 200, 100}, {0, 0, 200, 100}, 0, 0, 0, -1, 0, -1, false},
      {"fill, taller picture: the middle rows", 100, 400, 200, 100, 0, 10, -1, -1, true, K::kPlaced, {0, 175, 100, 50},
       {0, 0, 200, 100}, 0, 0, 0, -1, 0, -1, true},
      {"span on one monitor is fill", 100, 400, 200, 100, 0, 22, -1, -1, true, K::kPlaced, {0, 175, 100, 50},
       {0, 0, 200, 100}, 0, 0, 0, -1, 0, -1, true},
      {"fit, wider picture", 400, 100, 200, 100, 0, 6, -1, -1, true, K::kPlaced, {0, 0, 400, 100}, {0, 25, 200, 50}, 0,
       0, 0, -1, 0, -1, true},
      {"fit, taller picture", 100, 400, 200, 100, 0, 6, -1, -1, true, K::kPlaced, {0, 0, 100, 400}, {87, 0, 25, 100},
       0, 0, 0, -1, 0, -1, true},
      {"no width", 0, 50, 1024, 768, 1, 0, -1, -1, true, K::kUnusable, {}, {}, 0, 0, 0, -1, 0, -1, false},
      {"no height", 50, 0, 1024, 768, 0, 0, -1, -1, true, K::kUnusable, {}, {}, 0, 0, 0, -1, 0, -1, false},
  };
  for (const PlanCase& c : cases) {
    SCOPED_TRACE(c.name);
    const WallpaperPlan p = PlanWallpaper(c.picW, c.picH, c.screenW, c.screenH, c.tile, c.style, c.originX, c.originY,
                                          c.ignoreOrigin, true);
    ASSERT_EQ(p.kind, c.kind);
    if (p.kind == K::kTiled) {
      EXPECT_EQ(p.tileW, c.picW);
      EXPECT_EQ(p.x0, c.x0);
      EXPECT_EQ(p.y0, c.y0);
      EXPECT_EQ(p.firstCol, c.firstCol);
      EXPECT_EQ(p.lastCol, c.lastCol);
      EXPECT_EQ(p.firstRow, c.firstRow);
      EXPECT_EQ(p.lastRow, c.lastRow);
    } else if (p.kind == K::kPlaced) {
      EXPECT_EQ(p.src.x, c.src.x);
      EXPECT_EQ(p.src.y, c.src.y);
      EXPECT_EQ(p.src.w, c.src.w);
      EXPECT_EQ(p.src.h, c.src.h);
      EXPECT_EQ(p.dst.x, c.dst.x);
      EXPECT_EQ(p.dst.y, c.dst.y);
      EXPECT_EQ(p.dst.w, c.dst.w);
      EXPECT_EQ(p.dst.h, c.dst.h);
      EXPECT_EQ(p.resample, c.resample);
    }
  }
}

TEST(ComposeWallpaper, ShiftedTilesCoverTheWholeScreen) {
  Dib tile = CodedPicture(5, 4);
  for (int32_t ox : {0, 3, -2, 13}) {
    Dib screen(DibCreate24(23, 17));
    Canvas24 c = CanvasOfDib(screen.get());
    FillCanvas(c, kBlack);
    const WallpaperPlan p = PlanWallpaper(5, 4, 23, 17, 1, 0, ox, ox, false, false);
    ASSERT_TRUE(DrawTiles(c, tile.get(), p));
    const int phase = ((ox % 5) + 5) % 5;
    const int phaseY = ((ox % 4) + 4) % 4;
    for (int y = 0; y < 17; ++y)
      for (int x = 0; x < 23; ++x)
        ASSERT_EQ(CanvasPixel(c, x, y), Coded(((x - phase) % 5 + 5) % 5, ((y - phaseY) % 4 + 4) % 4))
            << "origin " << ox << " at " << x << "," << y;
  }
}

TEST(ComposeWallpaper, CopyPicturePartKeepsThePart) {
  Dib pic = CodedPicture(6, 5);
  Dib part(CopyPicturePart(pic.get(), {2, 1, 3, 2}));
  ASSERT_TRUE(part);
  Canvas24 c = CanvasOfDib(part.get());
  EXPECT_EQ(c.width, 3);
  EXPECT_EQ(CanvasPixel(c, 0, 0), Coded(2, 1));
  EXPECT_EQ(CanvasPixel(c, 2, 1), Coded(4, 2));
  EXPECT_EQ(CopyPicturePart(pic.get(), {4, 0, 3, 1}), nullptr);
}

TEST(ComposeStacking, RestackNumbersEveryPanelInUse) {
  struct Case {
    const char* name;
    std::vector<int32_t> z;
    std::vector<bool> inUse;
    std::vector<int32_t> expected;
  };
  const Case cases[] = {
      {"the focused panel comes first", {1, 2, -1}, {true, true, true}, {2, 3, 1}},
      {"sent to the bottom goes last, the next one up comes first", {21, 2, 3}, {true, true, true}, {3, 1, 2}},
      {"a panel never stacked is backmost, not dropped", {0, 1, 0}, {true, true, true}, {2, 1, 3}},
      {"equal numbers keep slot order", {1, 1, 2}, {true, true, true}, {1, 2, 3}},
      {"free slots get 0", {3, 1, 2}, {false, true, true}, {0, 1, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Restacked(c.z, c.inUse), c.expected);
  }
  EXPECT_EQ(BackToFront({2, 3, 1, 0}, {true, true, true, false}), (std::vector<int>{1, 0, 2}));
  EXPECT_EQ(BackToFront({0, 1, 0}, {true, true, true}), (std::vector<int>{0, 2, 1}));
  EXPECT_EQ(GenerationSteps(2), 42);
}

}  // namespace

// Where the desktop puts its wallpaper, as the album and the calendar both
// rebuild it: one table of plans for every style, tiles against the grid
// drawn tile by tile, tiny tiles in few copies, the pattern and the fills.
#include "desktop/desktop_background.h"

#include <gtest/gtest.h>

#include "image/dib.h"
#include "image/dib_block.h"
#include "tests/support/coded_picture.h"

namespace {

using Dib = DibBlock;

using testkit::Coded;
using testkit::CodedPicture;

int Mod(int a, int n) { return ((a % n) + n) % n; }

WallpaperScene Scene(int pw, int ph, int sw, int sh, int tile, int style, int ox = -1, int oy = -1,
                     bool ignore = false) {
  WallpaperScene s;
  s.pictureWidth = pw;
  s.pictureHeight = ph;
  s.screenWidth = sw;
  s.screenHeight = sh;
  s.tile = tile;
  s.style = style;
  s.originX = ox;
  s.originY = oy;
  s.ignoreOrigins = ignore;
  return s;
}

struct PlanCase {
  const char* name;
  WallpaperScene scene;
  WallpaperPlan::Kind kind;
  PixelRect src, dst;  // placed
  bool scaled;
  int32_t x0, y0, firstCol, lastCol, firstRow, lastRow;  // tiled
};

TEST(DesktopBackgroundPlan, EveryStyleAsTheDesktopShowsIt) {
  using K = WallpaperPlan;
  const PixelRect none{};
  const PlanCase cases[] = {
      // Tiles: 17 columns (0 to 16) by 13 rows (0 to 12) of 64 x 64 on 1024 x 768.
      {"tiled, origins ignored", Scene(64, 64, 1024, 768, 1, 0, 5, 7, true), K::kTiled, none, none, false, 0, 0, 0,
       16, 0, 12},
      {"tiled, no origins stored", Scene(64, 64, 1024, 768, 1, 0), K::kTiled, none, none, false, 0, 0, 0, 16, 0, 12},
      {"tiled whatever the style", Scene(64, 64, 1024, 768, 1, kStyleFill), K::kTiled, none, none, false, 0, 0, 0, 16,
       0, 12},
      {"tiled with origins: one tile before them", Scene(64, 64, 1024, 768, 1, 0, 5, 7), K::kTiled, none, none, false,
       5, 7, -1, 16, -1, 12},
      // The origin is a phase: 100 and 50 start the grid at -28 and -14, and
      // no strip at the left edge stays uncovered.
      {"tiled, origin beyond a tile", Scene(64, 64, 1024, 768, 1, 0, 100, 50), K::kTiled, none, none, false, 36, 50,
       -1, 16, -1, 12},
      {"tiled, negative origin", Scene(64, 64, 1024, 768, 1, 0, 200, -70), K::kTiled, none, none, false, 8, 58, -1, 16,
       -1, 12},
      // Centred, truncating toward zero.
      {"centred", Scene(200, 100, 1024, 768, 0, kStyleCentre), K::kPlaced, {0, 0, 200, 100}, {412, 334, 200, 100},
       false},
      {"centred, one pixel larger than the screen", Scene(1025, 769, 1024, 768, 0, 0), K::kPlaced, {0, 0, 1025, 769},
       {0, 0, 1025, 769}, false},
      {"centred at its origins", Scene(100, 50, 1024, 768, 0, 0, 30, 40), K::kPlaced, {0, 0, 100, 50},
       {30, 40, 100, 50}, false},
      {"centred, origins ignored", Scene(100, 50, 1024, 768, 0, 0, 30, 40, true), K::kPlaced, {0, 0, 100, 50},
       {462, 359, 100, 50}, false},
      {"a style not known is centred", Scene(200, 100, 1024, 768, 0, 3), K::kPlaced, {0, 0, 200, 100},
       {412, 334, 200, 100}, false},
      {"stretched", Scene(100, 50, 1024, 768, 0, kStyleStretch), K::kPlaced, {0, 0, 100, 50}, {0, 0, 1024, 768}, true},
      {"stretched from its origins", Scene(100, 50, 1024, 768, 0, kStyleStretch, 30, 40), K::kPlaced,
       {0, 0, 100, 50}, {30, 40, 1024, 768}, true},
      {"stretched, already screen-sized", Scene(1024, 768, 1024, 768, 0, kStyleStretch), K::kPlaced,
       {0, 0, 1024, 768}, {0, 0, 1024, 768}, false},
      // Fit: the whole picture, as large as it goes, centred.
      {"fit, wider picture", Scene(400, 100, 1024, 768, 0, kStyleFit), K::kPlaced, {0, 0, 400, 100},
       {0, 256, 1024, 256}, true},
      {"fit, taller picture", Scene(100, 200, 1024, 768, 0, kStyleFit), K::kPlaced, {0, 0, 100, 200},
       {320, 0, 384, 768}, true},
      {"fit, rounding", Scene(100, 400, 200, 100, 0, kStyleFit), K::kPlaced, {0, 0, 100, 400}, {87, 0, 25, 100}, true},
      // Fill and span: the middle part of the screen's proportions, over the screen.
      {"fill, wider picture: the middle columns", Scene(400, 100, 1024, 768, 0, kStyleFill), K::kPlaced,
       {133, 0, 133, 100}, {0, 0, 1024, 768}, true},
      {"fill, taller picture: the middle rows", Scene(100, 200, 1024, 768, 0, kStyleFill), K::kPlaced,
       {0, 62, 100, 75}, {0, 0, 1024, 768}, true},
      {"fill, the part already screen-sized", Scene(400, 100, 200, 100, 0, kStyleFill), K::kPlaced,
       {100, 0, 200, 100}, {0, 0, 200, 100}, false},
      {"span on one screen is fill", Scene(100, 400, 200, 100, 0, kStyleSpan), K::kPlaced, {0, 175, 100, 50},
       {0, 0, 200, 100}, true},
      // Nothing to show.
      {"no picture width", Scene(0, 50, 1024, 768, 1, 0), K::kUnusable, none, none, false},
      {"no picture height", Scene(50, 0, 1024, 768, 0, 0), K::kUnusable, none, none, false},
      {"no screen", Scene(10, 10, 0, 768, 0, 0), K::kUnusable, none, none, false},
  };
  for (const PlanCase& c : cases) {
    SCOPED_TRACE(c.name);
    const WallpaperPlan p = PlanWallpaper(c.scene);
    ASSERT_EQ(p.kind, c.kind);
    if (p.kind == K::kTiled) {
      EXPECT_EQ(p.tileW, c.scene.pictureWidth);
      EXPECT_EQ(p.tileH, c.scene.pictureHeight);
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
      EXPECT_EQ(p.scaled, c.scaled);
    }
  }
}

// The tiles of a plan, drawn one by one as the desktop's grid describes them.
void DrawGridTileByTile(Canvas24& c, const uint8_t* tile, const WallpaperPlan& p) {
  for (int32_t col = p.firstCol; col <= p.lastCol; ++col)
    for (int32_t row = p.firstRow; row <= p.lastRow; ++row)
      DrawPicture(c, tile, {col * p.tileW + p.x0, row * p.tileH + p.y0, p.tileW, p.tileH});
}

// Every screen pixel shows the tile pixel of its phase: no strip is left in
// the desktop colour, whatever the origin, and the repeated fill gives the
// same pixels as the grid drawn tile by tile.
TEST(DesktopBackgroundTiles, EveryPixelShowsItsTilePixel) {
  const ColorRef kDesk = MakeRgb(10, 90, 160);  // never a Coded() colour
  struct Case {
    int tw, th, sw, sh, ox, oy;
  } cases[] = {
      {5, 4, 23, 17, -1, -1}, {5, 4, 23, 17, 3, 3},   {5, 4, 23, 17, -2, -2}, {5, 4, 23, 17, 13, 13},
      {13, 9, 40, 30, 5, 4},  {13, 9, 40, 30, 30, 20}, {64, 64, 97, 61, 100, 50}, {64, 64, 23, 17, 30, 7},
      {1, 1, 19, 7, 4, 4},    {2, 2, 19, 7, 1, 0},    {3, 1, 20, 5, 0, 0},     {1, 5, 9, 20, 0, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.tw << "x" << c.th << " on " << c.sw << "x" << c.sh << " from " << c.ox
                                    << "," << c.oy);
    Dib tile = CodedPicture(c.tw, c.th);
    const WallpaperPlan plan = PlanWallpaper(Scene(c.tw, c.th, c.sw, c.sh, 1, 0, c.ox, c.oy));
    Dib filled(DibCreate24(c.sw, c.sh)), grid(DibCreate24(c.sw, c.sh));
    Canvas24 f = CanvasOfDib(filled.get()), g = CanvasOfDib(grid.get());
    FillSolid(f, kDesk);
    FillSolid(g, kDesk);
    ASSERT_TRUE(DrawTiles(f, tile.get(), plan));
    DrawGridTileByTile(g, tile.get(), plan);
    const int px = c.ox == -1 ? 0 : c.ox, py = c.oy == -1 ? 0 : c.oy;
    for (int y = 0; y < c.sh; ++y)
      for (int x = 0; x < c.sw; ++x) {
        const ColorRef want = Coded(Mod(x - px, c.tw), Mod(y - py, c.th));
        ASSERT_EQ(CanvasPixel(f, x, y), want) << x << "," << y;
        ASSERT_EQ(CanvasPixel(g, x, y), want) << "grid at " << x << "," << y;
      }
  }
}

// A 1 x 1 or 2 x 2 wallpaper on a full-HD screen: tile by tile it would be
// half a million to two million copies; laid out by doubling it is about one
// copy per screen row.
TEST(DesktopBackgroundTiles, TinyTilesTakeAboutOneCopyPerRow) {
  constexpr int kW = 1920, kH = 1080;
  struct Case {
    int tw, th, ox, oy;
  } cases[] = {{1, 1, -1, -1}, {2, 2, -1, -1}, {2, 2, 1, 1}, {3, 1, 2, -1}, {1, 7, -1, 5}};
  Dib screen(DibCreate24(kW, kH));
  Canvas24 c = CanvasOfDib(screen.get());
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.tw << "x" << k.th << " from " << k.ox << "," << k.oy);
    Dib tile = CodedPicture(k.tw, k.th);
    FillSolid(c, MakeRgb(10, 90, 160));
    int64_t copies = 0;
    ASSERT_TRUE(DrawTiles(c, tile.get(), PlanWallpaper(Scene(k.tw, k.th, kW, kH, 1, 0, k.ox, k.oy)), &copies));
    // Each laid-out row: at most two pieces of the tile and 11 doublings
    // (2^11 = 2048 >= 1920); every other row: one copy.
    EXPECT_LE(copies, kH + k.th * (2 + 11));
    const int px = k.ox == -1 ? 0 : k.ox, py = k.oy == -1 ? 0 : k.oy;
    for (int y = 0; y < kH; y += 53)
      for (int x = 0; x < kW; x += 37) ASSERT_EQ(CanvasPixel(c, x, y), Coded(Mod(x - px, k.tw), Mod(y - py, k.th)));
    ASSERT_EQ(CanvasPixel(c, kW - 1, kH - 1), Coded(Mod(kW - 1 - px, k.tw), Mod(kH - 1 - py, k.th)));
  }
}

TEST(DesktopBackgroundTiles, OnlyATiledPlanOfThisPictureIsDrawn) {
  Dib tile = CodedPicture(4, 4), other = CodedPicture(3, 4);
  Dib screen(DibCreate24(10, 10));
  Canvas24 c = CanvasOfDib(screen.get());
  EXPECT_FALSE(DrawTiles(c, tile.get(), PlanWallpaper(Scene(4, 4, 10, 10, 0, 0))));
  EXPECT_FALSE(DrawTiles(c, other.get(), PlanWallpaper(Scene(4, 4, 10, 10, 1, 0))));
  EXPECT_FALSE(DrawTiles(c, nullptr, PlanWallpaper(Scene(4, 4, 10, 10, 1, 0))));
}

// Row r of each 8 x 8 cell comes from byte r, pixel c from bit 7 - c; the
// cells start at the top-left corner and repeat.
TEST(DesktopBackgroundPattern, MostSignificantBitIsLeftmostAndCellsRepeat) {
  const ColorRef kInk = MakeRgb(250, 240, 5), kPaper = MakeRgb(10, 90, 160);
  const uint8_t pattern[8] = {0x80, 0x01, 0xF0, 0x0F, 0x81, 0x42, 0x24, 0xFF};
  Dib dib(DibCreate24(21, 19));
  FillPattern(dib.get(), pattern, kInk, kPaper);
  Canvas24 c = CanvasOfDib(dib.get());
  EXPECT_EQ(CanvasPixel(c, 0, 0), kInk);
  EXPECT_EQ(CanvasPixel(c, 1, 0), kPaper);
  EXPECT_EQ(CanvasPixel(c, 8, 0), kInk);  // the cell repeats
  EXPECT_EQ(CanvasPixel(c, 16, 0), kInk);
  EXPECT_EQ(CanvasPixel(c, 7, 1), kInk);
  EXPECT_EQ(CanvasPixel(c, 6, 1), kPaper);
  EXPECT_EQ(CanvasPixel(c, 3, 7), kInk);
  EXPECT_EQ(CanvasPixel(c, 0, 8), kInk);    // row 8 is row 0 again
  EXPECT_EQ(CanvasPixel(c, 9, 8), kPaper);
  EXPECT_EQ(CanvasPixel(c, 20, 18), kPaper); // row 2 (0xF0), column 4
  EXPECT_EQ(CanvasPixel(c, 19, 18), kInk);   // column 3
  for (int y = 0; y < 19; ++y)
    for (int x = 0; x < 21; ++x) ASSERT_EQ(CanvasPixel(c, x, y), PatternInk(pattern, x, y) ? kInk : kPaper);
}

TEST(DesktopBackgroundDraw, AFillShowsTheMiddlePartOverTheWholeScreen) {
  Dib pic = CodedPicture(4, 1);
  Dib screen(DibCreate24(4, 2));
  Canvas24 c = CanvasOfDib(screen.get());
  FillSolid(c, MakeRgb(1, 1, 1));
  // 4 x 1 on a 4 x 2 screen: the middle two columns, each doubled both ways.
  const WallpaperPlan plan = PlanWallpaper(Scene(4, 1, 4, 2, 0, kStyleFill));
  ASSERT_TRUE(DrawWallpaper(c, pic.get(), plan, false, nullptr));
  EXPECT_EQ(CanvasPixel(c, 0, 0), Coded(1, 0));
  EXPECT_EQ(CanvasPixel(c, 1, 1), Coded(1, 0));
  EXPECT_EQ(CanvasPixel(c, 2, 0), Coded(2, 0));
  EXPECT_EQ(CanvasPixel(c, 3, 1), Coded(2, 0));
  EXPECT_FALSE(DrawWallpaper(c, pic.get(), PlanWallpaper(Scene(0, 1, 4, 2, 0, 0)), false, nullptr));
}

}  // namespace

// What a panel paints, without a window: the part the monitors show, the
// size of the bitmap kept for it, the part composed alone, and the picture
// at its shown size made once and equal to the album generation's.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "album/win/panel_paint.h"
#include "image/dib.h"
#include "image/dib_block.h"
#include "image/resize.h"
#include "tests/win/album/album_test_support.h"

namespace {

using album_test::MakePicture;

bool SameRect(const PanelRect& a, const PanelRect& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

bool Empty(const PanelRect& r) { return r.left >= r.right || r.top >= r.bottom; }

TEST(PanelPaint, TheVisiblePartIsTheWindowWithinTheMonitors) {
  const std::vector<PanelRect> one{{0, 0, 1920, 1080}};
  // A second monitor to the right, lower and shorter, and one far away.
  const std::vector<PanelRect> two{{0, 0, 1920, 1080}, {1920, 200, 3200, 1000}};
  const struct {
    const char* what;
    PanelRect window;
    const std::vector<PanelRect>* monitors;
    PanelRect want;
  } cases[] = {
      {"inside", {100, 50, 400, 300}, &one, {100, 50, 400, 300}},
      {"a 12 MP photograph at its cascade place", {23, 23, 4023, 3023}, &one, {23, 23, 1920, 1080}},
      {"hanging over the top-left corner", {-500, -40, 300, 200}, &one, {0, 0, 300, 200}},
      {"covering the whole screen", {-10, -10, 5000, 5000}, &one, {0, 0, 1920, 1080}},
      {"left of every monitor", {-900, 0, -1, 500}, &one, {0, 0, 0, 0}},
      {"touching the edge only", {1920, 0, 2500, 500}, &one, {0, 0, 0, 0}},
      {"across two monitors", {1800, 100, 2100, 1200}, &two, {1800, 100, 2100, 1080}},
      {"on the second monitor only", {2000, 0, 2400, 300}, &two, {2000, 200, 2400, 300}},
      {"no monitors", {0, 0, 10, 10}, nullptr, {0, 0, 0, 0}},
  };
  const std::vector<PanelRect> none;
  for (const auto& c : cases) {
    const PanelRect got = VisiblePart(c.window, c.monitors ? *c.monitors : none);
    if (Empty(c.want))
      EXPECT_TRUE(Empty(got)) << c.what;
    else
      EXPECT_TRUE(SameRect(got, c.want)) << c.what << ": " << got.left << "," << got.top << " " << got.right << ","
                                         << got.bottom;
  }
}

TEST(PanelPaint, TheSharedBitmapServesWhileItHoldsThePartAndGrowsToHoldBoth) {
  const struct {
    PanelSize kept, need, want;
  } cases[] = {
      {{0, 0}, {800, 600}, {800, 600}},      // none yet
      {{800, 600}, {800, 600}, {800, 600}},  // the same part
      {{800, 600}, {790, 600}, {800, 600}},  // moved a little along the edge
      {{800, 600}, {801, 600}, {801, 600}},  // grown
      {{800, 600}, {40, 30}, {800, 600}},    // a small panel's turn: kept for the large one
      {{800, 600}, {900, 100}, {900, 600}},  // one side grown: holds both
  };
  for (const auto& c : cases) {
    const PanelSize got = PaintBitmapSize(c.kept, c.need);
    EXPECT_EQ(got.w, c.want.w) << c.kept.w << "x" << c.kept.h << " for " << c.need.w << "x" << c.need.h;
    EXPECT_EQ(got.h, c.want.h) << c.kept.w << "x" << c.kept.h << " for " << c.need.w << "x" << c.need.h;
  }
}

// A picture whose every pixel differs from its neighbours, so that a part
// drawn one pixel off shows.
uint8_t* Numbered(int w, int h) {
  return MakePicture(w, h, [](int x, int y) { return uint32_t(x * 7 + y * 131) * 2654435761u >> 8; });
}

TEST(PanelPaint, APartIsPaintedAsTheSameRectangleOfTheWholeWindow) {
  const DibBlock picture(Numbered(60, 40));
  const int frame = 3;
  const ColorRef red = 0x0000FF;
  for (const PanelSize shown : {PanelSize{60, 40}, PanelSize{90, 50}, PanelSize{31, 17}}) {
    const int ww = shown.w + 2 * frame, wh = shown.h + 2 * frame;
    const DibBlock whole(DibCreate24(ww, wh));
    Canvas24 all = CanvasOfDib(whole.get());
    ASSERT_TRUE(PaintPanelPart(all, picture.get(), shown, frame, red, {0, 0}));
    EXPECT_EQ(CanvasPixel(all, 0, 0), red);
    EXPECT_EQ(CanvasPixel(all, ww - 1, wh - 1), red);
    for (const PixelRect part : {PixelRect{0, 0, 10, 10}, PixelRect{2, 1, 20, 15}, PixelRect{17, 9, ww - 17, wh - 9},
                                 PixelRect{ww - 5, wh - 4, 5, 4}}) {
      const DibBlock one(DibCreate24(part.w, part.h));
      Canvas24 c = CanvasOfDib(one.get());
      ASSERT_TRUE(PaintPanelPart(c, picture.get(), shown, frame, red, {part.x, part.y}));
      for (int y = 0; y < part.h; ++y)
        for (int x = 0; x < part.w; ++x)
          ASSERT_EQ(CanvasPixel(c, x, y), CanvasPixel(all, part.x + x, part.y + y))
              << shown.w << "x" << shown.h << " part at " << part.x << "," << part.y << ": " << x << "," << y;
    }
  }
}

TEST(PanelPaint, APictureTheCanvasCannotDrawIsRefused) {
  const DibBlock canvasDib(DibCreate24(8, 8));
  Canvas24 c = CanvasOfDib(canvasDib.get());
  uint8_t* topDown = MakePicture(4, 4, [](int, int) { return 0xFFFFFFu; }, true);
  const DibBlock picture(topDown);
  EXPECT_FALSE(PaintPanelPart(c, picture.get(), {4, 4}, 2, 0x0000FF, {0, 0}));
  EXPECT_FALSE(PaintPanelPart(c, nullptr, {4, 4}, 2, 0x0000FF, {0, 0}));
}

// The generation's own resize, for comparison.
DibBlock Resized(const uint8_t* dib, int w, int h) {
  uint8_t* out = nullptr;
  EXPECT_EQ(DibResize(dib, w, h, nullptr, &out), ResizeResult::kResized);
  return DibBlock(out);
}

bool SameBytes(const uint8_t* a, const uint8_t* b) {
  const size_t n = size_t(DibPackedSize(*DibHead(a)));
  return n == size_t(DibPackedSize(*DibHead(b))) && std::memcmp(a, b, n) == 0;
}

TEST(PanelPaint, TheShownCopyIsTheGenerationsResizeMadeOncePerSizeAndChange) {
  const DibBlock picture(Numbered(50, 30));
  ShownCopy copy;
  EXPECT_EQ(copy.For(picture.get(), 1, 50, 30), picture.get()) << "shown at its own size: no copy";
  EXPECT_EQ(copy.made(), 0);
  EXPECT_EQ(copy.bytes(), 0u);

  // Shrinking, then sizes whose rows carry padding: the kept block is used
  // again and must not keep the last picture's bytes in it.
  int made = 0;
  for (const PanelSize s : {PanelSize{25, 15}, PanelSize{23, 14}, PanelSize{21, 13}, PanelSize{50, 20},
                            PanelSize{60, 10}, PanelSize{10, 60}}) {
    const uint8_t* shown = copy.For(picture.get(), 1, s.w, s.h);
    ASSERT_NE(shown, picture.get()) << s.w << "x" << s.h;
    EXPECT_TRUE(SameBytes(shown, Resized(picture.get(), s.w, s.h).get())) << s.w << "x" << s.h;
    EXPECT_EQ(copy.made(), ++made);
    EXPECT_EQ(copy.For(picture.get(), 1, s.w, s.h), shown) << "nothing changed: the same copy";
    EXPECT_EQ(copy.made(), made);
  }
  // A new revision of the picture (a filter in place) makes it again.
  copy.For(picture.get(), 2, 10, 60);
  EXPECT_EQ(copy.made(), ++made);
  // An enlargement is stretched from the picture itself.
  EXPECT_EQ(copy.For(picture.get(), 2, 100, 60), picture.get());
  EXPECT_EQ(copy.made(), made);
}

TEST(PanelPaint, TheShownCopyIsGivenAwayOnlyForItsPictureAndSize) {
  const DibBlock picture(Numbered(40, 40));
  ShownCopy copy;
  EXPECT_EQ(copy.Take(1, 20, 20), nullptr) << "none made yet";
  const uint8_t* shown = copy.For(picture.get(), 1, 20, 20);
  EXPECT_EQ(copy.Take(2, 20, 20), nullptr) << "the picture changed since";
  EXPECT_EQ(copy.Take(1, 20, 21), nullptr) << "another size";
  const DibBlock taken(copy.Take(1, 20, 20));
  EXPECT_EQ(taken.get(), shown);
  EXPECT_TRUE(SameBytes(taken.get(), Resized(picture.get(), 20, 20).get()));
  EXPECT_EQ(copy.bytes(), 0u);
  EXPECT_EQ(copy.Take(1, 20, 20), nullptr) << "given once";
  EXPECT_NE(copy.For(picture.get(), 1, 20, 20), taken.get()) << "made anew after";
}

}  // namespace

// Cutting, clipping, pasting, framing and overlaying calendars over the
// background. Where the wallpaper goes is tested in desktop/.
#include "calendar/background_layout.h"

#include <gtest/gtest.h>

#include "desktop/desktop_background.h"
#include "image/dib_block.h"

namespace {

using Dib = DibBlock;

TEST(CalendarBackgroundCut, PartsOutsideThePictureAreBlackAndTheRestIsInPlace) {
  Dib dib(DibCreate24(10, 10));
  ASSERT_TRUE(dib);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x) {
      // Rows are stored bottom up, so picture row y lies at stored row 9 - y.
      uint8_t* p = DibBits(dib.get()) + uint64_t(9 - y) * DibStride(10, 24) + 3 * x;
      // The bytes of a pixel are blue, green, red. Each pixel thus carries its own position and
      // reads back as MakeRgb(7, y, x).
      p[0] = uint8_t(x);
      p[1] = uint8_t(y);
      p[2] = 7;
    }
  // Cut pixel (cx, cy) shows picture pixel (cx - 3, cy + 8). So (5, 1) shows (2, 9), while row 2
  // would need picture row 10, which does not exist.
  Dib cut(DibCutOut(dib.get(), -3, 8, 6, 4));
  ASSERT_TRUE(cut);
  EXPECT_EQ(DibHead(cut.get())->width, 6);
  EXPECT_EQ(DibHead(cut.get())->height, 4);
  EXPECT_EQ(DibPixel(cut.get(), 0, 0), 0u);                       // left of the picture
  EXPECT_EQ(DibPixel(cut.get(), 3, 0), MakeRgb(7, 8, 0));         // picture (0, 8)
  EXPECT_EQ(DibPixel(cut.get(), 5, 1), MakeRgb(7, 9, 2));         // picture (2, 9)
  EXPECT_EQ(DibPixel(cut.get(), 5, 2), 0u);                       // below the picture
  // A cut wholly outside the picture is still a valid block, all black, and not a null one.
  Dib none(DibCutOut(dib.get(), 50, 50, 4, 4));
  ASSERT_TRUE(none);
  EXPECT_EQ(DibPixel(none.get(), 0, 0), 0u);
}

TEST(CalendarBackgroundCut, ClippingMovesTheDestinationWithTheSource) {
  // The source starts 2 left of and 3 above the picture. Clipping moves both corners by that much
  // and shrinks the size: xd = 5 + 2, yd = 6 + 3, 10 - 2 wide, 10 - 3 high.
  PartCopy p{5, 6, -2, -3, 10, 10};
  ASSERT_TRUE(ClipPartToPicture(&p, 100, 100));
  EXPECT_EQ(p.xd, 7);
  EXPECT_EQ(p.yd, 9);
  EXPECT_EQ(p.xs, 0);
  EXPECT_EQ(p.ys, 0);
  EXPECT_EQ(p.width, 8);
  EXPECT_EQ(p.height, 7);
  // Only 100 - 95 = 5 columns and 100 - 98 = 2 rows are left before the far edges.
  PartCopy q{0, 0, 95, 98, 10, 10};
  ASSERT_TRUE(ClipPartToPicture(&q, 100, 100));
  EXPECT_EQ(q.width, 5);
  EXPECT_EQ(q.height, 2);
  // Column 100 is already past the last one, so nothing remains and the result is false.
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

  // The frame covers columns 5 to 9 and rows -1 to 2. Its top and right edges fall outside the 8 x
  // 6 picture and must be clipped, not drawn at the border.
  DibFrame(dst.get(), 5, -1, 5, 4, MakeRgb(1, 1, 1));
  EXPECT_EQ(DibPixel(dst.get(), 5, 0), MakeRgb(1, 1, 1));  // left edge
  EXPECT_EQ(DibPixel(dst.get(), 6, 2), MakeRgb(1, 1, 1));  // bottom edge
  EXPECT_EQ(DibPixel(dst.get(), 6, 1), 0u);                // inside

  Dib over(DibCreate24(8, 6));
  ASSERT_TRUE(over);
  FillSolid(over.get(), MakeRgb(0, 255, 0));
  DibFrame(over.get(), 0, 0, 8, 6, MakeRgb(200, 0, 0));
  // Pixels of the key colour let the picture below show through; the red border is copied.
  DibOverlayKeyed(dst.get(), over.get(), MakeRgb(0, 255, 0));
  EXPECT_EQ(DibPixel(dst.get(), 0, 5), MakeRgb(200, 0, 0));
  EXPECT_EQ(DibPixel(dst.get(), 1, 4), MakeRgb(9, 9, 9));  // key: left alone
}

}  // namespace

// The canvas: rectangles filled and clipped, pictures drawn unscaled or
// stretched to the nearest pixel, parts copied out.
#include "image/canvas24.h"

#include <gtest/gtest.h>

#include <memory>

#include "image/dib.h"
#include "tests/support/coded_picture.h"

namespace {

using Dib = DibBlock;

constexpr ColorRef kRed = MakeRgb(255, 0, 0);
constexpr ColorRef kBlue = MakeRgb(0, 0, 255);
constexpr ColorRef kWhite = MakeRgb(255, 255, 255);
constexpr ColorRef kBlack = MakeRgb(0, 0, 0);

using testkit::Coded;
using testkit::CodedPicture;

TEST(Canvas24, RectanglesAreClippedToTheCanvas) {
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

TEST(Canvas24, PicturesLandUnscaledOrStretchedAndAreClipped) {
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
TEST(Canvas24, APartOfTheCanvasTakesDrawingOnlyInsideIt) {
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

TEST(Canvas24, CopyPicturePartKeepsThePart) {
  Dib pic = CodedPicture(6, 5);
  Dib part(CopyPicturePart(pic.get(), {2, 1, 3, 2}));
  ASSERT_TRUE(part);
  Canvas24 c = CanvasOfDib(part.get());
  EXPECT_EQ(c.width, 3);
  EXPECT_EQ(CanvasPixel(c, 0, 0), Coded(2, 1));
  EXPECT_EQ(CanvasPixel(c, 2, 1), Coded(4, 2));
  EXPECT_EQ(CopyPicturePart(pic.get(), {4, 0, 3, 1}), nullptr);
}

}  // namespace

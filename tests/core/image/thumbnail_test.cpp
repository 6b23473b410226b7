#include "image/thumbnail.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/core/image/pixel_fixture.h"

namespace {

using pixel_test::Dib24;

TEST(ThumbnailFit, FitsTheLongerSideAndNeverEnlarges) {
  struct Case {
    int w, h, edge, fitW, fitH;
  } cases[] = {
      {200, 100, 64, 64, 32},     // wide: the width takes the edge
      {100, 200, 64, 32, 64},     // tall: the height takes the edge
      {40, 30, 64, 40, 30},       // fits already: kept
      {64, 64, 64, 64, 64},       // exactly the square
      {65, 64, 64, 64, 63},       // one pixel over: 64 * 64 / 65 truncates to 63
      {1, 1000, 32, 1, 32},       // the quotient 0 is raised to 1
      {1000, 1, 32, 32, 1},
      {4000, 3000, 96, 96, 72},
      {65535, 65535, 96, 96, 96}, // large sides do not overflow the product
      {65535, 2, 48, 48, 1},
      {300, 299, 96, 96, 95},
      {4000, 3000, 80, 80, 60},
  };
  for (const Case& c : cases) {
    const ThumbSize s = FitThumbnail(c.w, c.h, c.edge);
    EXPECT_EQ(s.width, c.fitW) << c.w << "x" << c.h << " into " << c.edge;
    EXPECT_EQ(s.height, c.fitH) << c.w << "x" << c.h << " into " << c.edge;
  }
}

// The canvas's pixel at column x, row y (top row first).
const uint8_t* At(const std::vector<uint8_t>& canvas, int edge, int x, int y) {
  return canvas.data() + (size_t(y) * size_t(edge) + size_t(x)) * 3;
}

TEST(ThumbnailCanvas, WidePictureSitsCentredOnWhiteFromRow16) {
  // 200 x 100 in a 64 square: 64 x 32, rows 16..47, every column.
  Dib24 pic(200, 100, 1);
  pic.Paint([](int, int, int c) { return c == 2 ? 200 : 10; });  // red-ish everywhere
  ThumbnailMaker maker;
  const uint8_t* reduced = maker.Reduce(pic.dib(), 64, nullptr);
  ASSERT_NE(reduced, nullptr);
  EXPECT_EQ(DibHead(reduced)->width, 64);
  EXPECT_EQ(DibHead(reduced)->height, 32);
  std::vector<uint8_t> canvas(64 * 64 * 3);
  ASSERT_TRUE(PlaceOnThumbnailCanvas(reduced, 64, canvas.data()));
  for (int y : {0, 15, 48, 63}) EXPECT_EQ(At(canvas, 64, 0, y)[0], 255) << "row " << y;
  for (int y : {16, 47}) {
    EXPECT_EQ(At(canvas, 64, 0, y)[0], 10) << "row " << y;
    EXPECT_EQ(At(canvas, 64, 63, y)[2], 200) << "row " << y;
  }
}

TEST(ThumbnailCanvas, SmallPictureKeepsItsSizeAndItsTopRowComesFirst) {
  // 40 x 30 in a 64 square: kept, top-left at column 12, row 17. The
  // picture's top row is the last one stored (bottom-up).
  Dib24 pic(40, 30, 2);
  pic.Paint([](int x, int row, int c) { return c == 0 ? x : c == 1 ? row : 77; });
  ThumbnailMaker maker;
  const uint8_t* reduced = maker.Reduce(pic.dib(), 64, nullptr);
  EXPECT_EQ(reduced, pic.dib());
  std::vector<uint8_t> canvas(64 * 64 * 3);
  ASSERT_TRUE(PlaceOnThumbnailCanvas(reduced, 64, canvas.data()));
  EXPECT_EQ(At(canvas, 64, 11, 17)[2], 255);  // left of the picture
  EXPECT_EQ(At(canvas, 64, 12, 16)[2], 255);  // above it
  const uint8_t* topLeft = At(canvas, 64, 12, 17);
  EXPECT_EQ(topLeft[0], 0);    // column 0
  EXPECT_EQ(topLeft[1], 29);   // stored row 29 is the top
  EXPECT_EQ(topLeft[2], 77);
  const uint8_t* bottomRight = At(canvas, 64, 51, 46);
  EXPECT_EQ(bottomRight[0], 39);
  EXPECT_EQ(bottomRight[1], 0);
  EXPECT_EQ(At(canvas, 64, 52, 46)[0], 255);
  EXPECT_EQ(At(canvas, 64, 51, 47)[0], 255);
}

TEST(ThumbnailCanvas, OneMakerServesPicturesOfEveryShape) {
  ThumbnailMaker maker;
  std::vector<uint8_t> canvas(32 * 32 * 3);
  for (auto size : {std::pair<int, int>{1, 1000}, {1000, 1}, {300, 200}, {33, 33}, {2, 2}}) {
    Dib24 pic(size.first, size.second, 3);
    const uint8_t* reduced = maker.Reduce(pic.dib(), 32, nullptr);
    ASSERT_NE(reduced, nullptr) << size.first << "x" << size.second;
    const ThumbSize fit = FitThumbnail(size.first, size.second, 32);
    EXPECT_EQ(DibHead(reduced)->width, fit.width);
    EXPECT_EQ(DibHead(reduced)->height, fit.height);
    EXPECT_TRUE(PlaceOnThumbnailCanvas(reduced, 32, canvas.data()));
  }
}

TEST(ThumbnailCanvas, RefusesWhatDoesNotFitOrIsNotAFilterablePicture) {
  Dib24 big(65, 10, 4);
  std::vector<uint8_t> canvas(64 * 64 * 3);
  EXPECT_FALSE(PlaceOnThumbnailCanvas(big.dib(), 64, canvas.data()));
  Dib24 pic(10, 10, 5);
  DibHead(pic.dib())->bitCount = 32;
  ThumbnailMaker maker;
  EXPECT_EQ(maker.Reduce(pic.dib(), 64, nullptr), nullptr);
  EXPECT_FALSE(PlaceOnThumbnailCanvas(pic.dib(), 64, canvas.data()));
}

}  // namespace

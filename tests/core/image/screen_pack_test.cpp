/*
 * Packs small top-first 24-bit blocks for the screen and reads the result back byte by byte. The
 * tests show how the first argument picks the layout: 3 gives 16-bit words, 4 gives four bytes a
 * pixel and 2 gives a fixed black-and-white pattern. Block builds the source rows, and the packed
 * rows come back through a DibBlock that starts out empty, so a refusal can be told from a result
 * by its null pointer.
 */
#include <gtest/gtest.h>

#include <vector>

#include "image/convert.h"
#include "image/dib.h"
#include "image/dib_block.h"

namespace {

// A top-first 24-bit block of width x height with pixel (x, y) = f(x, y).
template <class F>
std::vector<uint8_t> Block(int width, int height, F f) {
  // Rows are padded to a multiple of four bytes: 7 pixels take 21 bytes and a stride of 24.
  const size_t stride = size_t(DibStride(width, 24));
  std::vector<uint8_t> out(stride * size_t(height), 0xEE);  // padding that must not leak through
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const uint32_t c = f(x, y);
      out[size_t(y) * stride + 3 * size_t(x)] = uint8_t(c);
      out[size_t(y) * stride + 3 * size_t(x) + 1] = uint8_t(c >> 8);
      out[size_t(y) * stride + 3 * size_t(x) + 2] = uint8_t(c >> 16);
    }
  return out;
}

TEST(ScreenPack, SixteenBitsKeepFiveSixFiveWithTheLowGreenBitClear) {
  // Green 8 becomes 8 >> 2 = 2, shifted by 5 to 0x0040. Green 4 would set only 0x0020, the bit
  // that must stay clear, so white is 0xFFDF rather than 0xFFFF.
  const struct {
    uint8_t b, g, r;
    uint16_t word;
  } cases[] = {
      {255, 255, 255, 0xFFDF},
      {0, 0, 0, 0x0000},
      {8, 0, 0, 0x0001},
      {0, 8, 0, 0x0040},
      {0, 4, 0, 0x0000},
      {0, 0, 8, 0x0800},
      {7, 255, 7, 0x07C0},
  };
  for (const auto& c : cases) {
    const std::vector<uint8_t> src = Block(1, 1, [&](int, int) { return c.b | c.g << 8 | c.r << 16; });
    DibBlock p;
    ASSERT_EQ(PackForScreenPixels(3, 1, 1, src.data(), p.out()), PackResult::kPacked);
    EXPECT_EQ(p.get()[0] | p.get()[1] << 8, c.word) << int(c.b) << "," << int(c.g) << "," << int(c.r);
    EXPECT_EQ(p.get()[2], 0);
    EXPECT_EQ(p.get()[3], 0) << "rows padded with zeros";
  }
}

TEST(ScreenPack, ThirtyTwoBitsAddAnOpaqueFourthByte) {
  // The factor 10 makes the two rows differ, and the largest product, 12 * 3 = 36, keeps each
  // channel within its own byte.
  const std::vector<uint8_t> src = Block(3, 2, [](int x, int y) { return uint32_t(x + 10 * y) * 0x010203; });
  DibBlock p;
  ASSERT_EQ(PackForScreenPixels(4, 3, 2, src.data(), p.out()), PackResult::kPacked);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) {
      const uint32_t c = uint32_t(x + 10 * y) * 0x010203;
      const uint8_t* q = p.get() + 12 * y + 4 * x;
      EXPECT_EQ(q[0], uint8_t(c));
      EXPECT_EQ(q[1], uint8_t(c >> 8));
      EXPECT_EQ(q[2], uint8_t(c >> 16));
      EXPECT_EQ(q[3], 255);
    }
}

TEST(ScreenPack, EightBitsGiveAFramedPlaceholder) {
  // One flat colour as the source, so the 0 and 255 pattern below cannot come from the picture.
  const std::vector<uint8_t> src = Block(7, 6, [](int, int) { return 0x123456u; });
  DibBlock p;
  ASSERT_EQ(PackForScreenPixels(2, 7, 6, src.data(), p.out()), PackResult::kPacked);
  const char* expected[6] = {"0000000", "0101010", "0000000", "0000000", "0101010", "0000000"};
  for (int y = 0; y < 6; ++y) {
    for (int x = 0; x < 7; ++x) EXPECT_EQ(p.get()[8 * y + x], expected[y][x] == '0' ? 0 : 255) << x << "," << y;
    EXPECT_EQ(p.get()[8 * y + 7], 0) << "padding";
  }
}

TEST(ScreenPack, OtherKindsAndSizesAreRefused) {
  const std::vector<uint8_t> src(16, 0);
  // 24 is among the refused kinds: the argument is not a bit count.
  for (int kind : {0, 1, 5, 24, -1}) {
    DibBlock p;
    EXPECT_EQ(PackForScreenPixels(kind, 1, 1, src.data(), p.out()), PackResult::kRefused) << kind;
    EXPECT_EQ(p.get(), nullptr);
  }
  DibBlock p;
  EXPECT_EQ(PackForScreenPixels(4, 0, 1, src.data(), p.out()), PackResult::kRefused);
}

}  // namespace

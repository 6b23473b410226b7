/*
 * Compares the pixel filters, which work on whole 24-bit blocks, with plain one-pixel versions of
 * the same formulas. PlainEachPixel builds the expected block from a copy, the real filter changes
 * its picture in place, and the two blocks are compared byte for byte, padding included. Mirrors,
 * flips and turns are checked by where each pixel lands. Further tests cover refused pictures,
 * top-down pictures and the positions reported to a progress sink. Many of the tests run inside
 * EachSimdLevel, so one set of expectations serves every instruction-set level.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>
#include <vector>

#include "image/dib.h"
#include "image/dib_image.h"
#include "image/filters.h"
#include "tests/core/image/pixel_fixture.h"

namespace {

using pixel_test::Dib24;
using pixel_test::EachSimdLevel;
using pixel_test::FirstDifference;
using pixel_test::Recorder;

// ---------------------------------------------------------------------------
// The filters as plainly as they can be written, one pixel at a time, bytes
// in memory order (blue, green, red).

struct Px {
  // Ints rather than bytes, so that the formulas can subtract and multiply without wrapping.
  // Initialisers read blue first: {10, 20, 31} has blue 10.
  int b, g, r;
};

Px PlainGrey(Px p) {
  const int v = (p.b + p.g + p.r) / 3;
  return {v, v, v};
}

// The tint o grows from 0 at black to its peak in the middle and falls back to 0 at white, so both
// ends stay as they are. For grey 128: y = 128, o = 127, t = 61, which gives blue 67.5, green
// 134.6 and red 189.5, cut to 67, 134 and 189.
Px PlainSepia(Px p) {
  const double y = 0.30 * p.r + 0.59 * p.g + 0.11 * p.b;
  const double o = y <= 127 ? y : 255 - y;
  const double t = o * 61 / 127;
  int b = int(y - t + 0.5), g = int(y + o * 6.1 / 127 + 0.5), r = int(y + t + 0.5);
  if (b < 0) b = 0;
  if (g > 255) g = 255;
  if (r > 255) r = 255;
  return {b, g, r};
}

Px PlainInvert(Px p) { return {255 - p.b, 255 - p.g, 255 - p.r}; }
// Each channel takes the value of the next one in memory and red takes blue, so three rounds give
// the picture back.
Px PlainRotate(Px p) { return {p.g, p.r, p.b}; }

// Goes to lightness, saturation and hue in whole numbers, applies the settings and comes back. The
// way there and back loses a little: with all settings 0, {12, 200, 77} has L = 106, S = 226, H =
// 140 and returns as {13, 199, 75}. The real filter must leave that pixel untouched at 0, 0, 0, so
// this form cannot stand in for it there.
Px PlainHsb(Px p, int hueShift, int sat, int bright) {
  const int x1 = p.b, x2 = p.g, x3 = p.r;
  int mx = x1, mn = x1;
  if (x2 > mx) mx = x2;
  if (x3 > mx) mx = x3;
  if (x2 < mn) mn = x2;
  if (x3 < mn) mn = x3;
  const int L = (mx + mn) / 2;
  int S = 0, H = 0;
  // Greys keep S = 0 and H = 0. Without this test d would be 0, and so would the divisor of S for
  // pure black or white.
  if (mx != mn) {
    const int d = mx - mn;
    S = L >= 128 ? d * 255 / (510 - mx - mn) : d * 255 / (mx + mn);
    // Blue sits at 0 degrees, green at 120 and red at 240. The division comes before the offset is
    // added and cuts toward zero; putting the offset into the quotient would change results for
    // negative differences.
    if (x1 == mx) H = (x2 - x3) * 60 / d;
    else if (x2 == mx) H = (x3 - x1) * 60 / d + 120;
    else H = (x1 - x2) * 60 / d + 240;
    // With blue 200, green 10 and red 100, H is -90 * 60 / 190 = -28 and becomes 332.
    if (H < 0) H += 360;
    if (H >= 360) H -= 360;
  }
  if (sat < 0) S = int(S * 0.01 * (sat + 100));
  // Moves S toward 255 by sat percent. The order of the floating-point factors matters, as the
  // product is cut to an int and may fall just below a whole number.
  if (sat > 0) S = S + int((255 - S) * 0.01 * sat);
  if (S < 0) S = 0;
  if (S > 255) S = 255;
  int h = hueShift + H;
  // One correction is enough: H is 0 to 359 and the shifts used here stay within -180 to 180.
  if (h < 0) h += 360;
  else if (h >= 360) h -= 360;
  // m2 is the highest channel value and m1 the lowest, placed so that L lies midway between them.
  const int m2 = L >= 128 ? S + L - L * S / 255 : L * (S + 255) / 255;
  const int m1 = 2 * L - m2;
  // Channel value by angle: rises from m1 to m2 up to 60 degrees, stays at m2 until 180, falls
  // back by 240 and stays at m1 for the rest of the circle.
  auto f = [&](int a) {
    if (a < 0) a += 360;
    else if (a >= 360) a -= 360;
    if (a < 60) return m1 + (m2 - m1) * a / 60;
    if (a < 180) return m2;
    if (a >= 240) return m1;
    return m1 + (m2 - m1) * (240 - a) / 60;
  };
  // The same curve read at three angles 120 degrees apart. At hue 0 blue reads f(120) = m2, the
  // highest value, which fits blue at 0 degrees.
  int y[3] = {f(h + 120), f(h), f(h - 120)};
  for (int& v : y) {
    // Brightness works on the finished channels: -100 multiplies by 0, and positive values close
    // that percentage of the gap to 255.
    if (bright < 0) v = int((bright + 100) * v * 0.01);
    if (bright > 0) v = v + int(bright * ((255 - v) * 0.01));
  }
  return {y[0], y[1], y[2]};
}

// Applies a per-pixel function to a copy of the picture.
Dib24 PlainEachPixel(const Dib24& in, const std::function<Px(Px)>& f) {
  // Header and padding come along with the copy. Comparing whole blocks later therefore also shows
  // a filter that wrote outside its pixels.
  Dib24 out = in;
  for (int r = 0; r < out.rows(); ++r)
    for (int x = 0; x < out.width(); ++x) {
      uint8_t* p = out.px(x, r);
      const Px v = f(Px{p[0], p[1], p[2]});
      p[0] = uint8_t(v.b);
      p[1] = uint8_t(v.g);
      p[2] = uint8_t(v.r);
    }
  return out;
}

// row counts rows as stored, so row 0 is the bottom one of a bottom-up picture. Seen() counts from
// the top instead.
Px At(Dib24& d, int x, int row) {
  const uint8_t* p = d.px(x, row);
  return {p[0], p[1], p[2]};
}

// Runs a filter on one pixel.
Px OnePixel(Px in, const std::function<bool(uint8_t*)>& filter) {
  Dib24 d(1, 1, 0);
  uint8_t* p = d.px(0, 0);
  p[0] = uint8_t(in.b);
  p[1] = uint8_t(in.g);
  p[2] = uint8_t(in.r);
  EXPECT_TRUE(filter(d.dib()));
  return At(d, 0, 0);
}

// The gtest comparisons need both operators: one to compare pixels, the other to print them when
// they differ.
bool operator==(Px a, Px b) { return a.b == b.b && a.g == b.g && a.r == b.r; }
std::ostream& operator<<(std::ostream& os, Px p) { return os << "(" << p.b << ", " << p.g << ", " << p.r << ")"; }

// These wrappers pass no progress sink, which gives the filters one common signature for the case
// tables.
bool Grey(uint8_t* d) { return DibMakeGrey(d, nullptr); }
bool Sepia(uint8_t* d) { return DibMakeSepia(d, nullptr); }
bool Invert(uint8_t* d) { return DibInvertColours(d, nullptr); }
bool Rotate(uint8_t* d) { return DibRotateChannels(d, nullptr); }
std::function<bool(uint8_t*)> Hsb(int h, int s, int b) {
  // The settings are captured by value because the returned function outlives this call.
  return [=](uint8_t* d) { return DibAdjustHueSatBright(d, h, s, b, nullptr); };
}

// ---------------------------------------------------------------------------

TEST(PixelFilters, WorkedExamples) {
  // The expected pixels are written out by hand instead of taken from the Plain functions, so a
  // mistake in a formula cannot hide on both sides.
  struct Case {
    const char* what;
    std::function<bool(uint8_t*)> filter;
    Px in, out;
  } cases[] = {
      {"grey", Grey, {10, 20, 31}, {20, 20, 20}},
      {"sepia of white", Sepia, {255, 255, 255}, {255, 255, 255}},
      {"sepia of black", Sepia, {0, 0, 0}, {0, 0, 0}},
      {"sepia of mid-grey", Sepia, {128, 128, 128}, {67, 134, 189}},
      {"invert", Invert, {0, 100, 255}, {255, 155, 0}},
      {"rotate", Rotate, {1, 2, 3}, {2, 3, 1}},
      {"hsb nothing", Hsb(0, 0, 0), {12, 200, 77}, {12, 200, 77}},
      {"hsb black", Hsb(0, 0, -100), {12, 200, 77}, {0, 0, 0}},
      {"hsb white", Hsb(0, 0, 100), {0, 255, 128}, {255, 255, 255}},
      // 232 x 0.01 x 100 lands just below 232 in double precision.
      {"hsb white, a channel of 23", Hsb(0, 0, 100), {23, 23, 23}, {254, 254, 254}},
      // S = trunc(255 x 0.01 x 100) = 255, m2 = 100 x 510 div 255 = 200, m1 = 0.
      {"hsb grey gains colour", Hsb(0, 100, 0), {100, 100, 100}, {200, 0, 0}},
  };
  EachSimdLevel([&] {
    for (const Case& c : cases) EXPECT_EQ(OnePixel(c.in, c.filter), c.out) << c.what;
  });
}

TEST(PixelFilters, FillTakesTheColourApart) {
  Dib24 d(5, 3, 7);
  // Taken before the fill, which works in place. Five pixels are 15 bytes, so each row has one
  // padding byte that must survive.
  const std::vector<uint8_t> padding = d.Padding();
  ASSERT_TRUE(DibFillColour(d.dib(), MakeRgb(10, 20, 30), nullptr));
  for (int r = 0; r < 3; ++r)
    for (int x = 0; x < 5; ++x) EXPECT_EQ(At(d, x, r), (Px{30, 20, 10}));
  EXPECT_EQ(d.Padding(), padding);
}

// Every colour filter against its plain form, on random pictures of every
// width from 1 to 67 (all phases of the 16-pixel groups and their tails) and
// heights around them, at every instruction-set level.
TEST(PixelFilters, AgreeWithThePlainFormulasOnRandomPictures) {
  struct Filter {
    const char* name;
    std::function<bool(uint8_t*)> run;
    std::function<Px(Px)> plain;
  } filters[] = {
      {"grey", Grey, PlainGrey},
      {"sepia", Sepia, PlainSepia},
      {"invert", Invert, PlainInvert},
      {"rotate", Rotate, PlainRotate},
      {"fill", [](uint8_t* d) { return DibFillColour(d, MakeRgb(1, 2, 3), nullptr); },
       [](Px) { return Px{3, 2, 1}; }},
      {"hsb 40 30 20", Hsb(40, 30, 20), [](Px p) { return PlainHsb(p, 40, 30, 20); }},
      {"hsb -180 -100 -30", Hsb(-180, -100, -30), [](Px p) { return PlainHsb(p, -180, -100, -30); }},
      {"hsb 180 100 100", Hsb(180, 100, 100), [](Px p) { return PlainHsb(p, 180, 100, 100); }},
      {"hsb -75 -40 0", Hsb(-75, -40, 0), [](Px p) { return PlainHsb(p, -75, -40, 0); }},
      {"hsb 1 0 0", Hsb(1, 0, 0), [](Px p) { return PlainHsb(p, 1, 0, 0); }},
  };
  EachSimdLevel([&] {
    for (const Filter& f : filters) {
      for (int width = 1; width <= 67; ++width) {
        // Heights run from 1 to 5 and vary with the width: width 3 gives 1 + 21 % 5 = 2 rows.
        const int height = 1 + (width * 7) % 5;
        Dib24 d(width, height, uint32_t(width * 31 + height));
        // Must be computed before the filter runs, since the filter overwrites d.
        const Dib24 expected = PlainEachPixel(d, f.plain);
        ASSERT_TRUE(f.run(d.dib())) << f.name;
        ASSERT_EQ(d.block, expected.block)
            << f.name << " at width " << width << ": " << FirstDifference(d.block, expected.block, d.stride());
      }
    }
  });
}

// Sepia works from luminance keys, through a table or single-precision
// arithmetic; every one of the 2^24 colours must still come out as the
// formula says.
TEST(PixelFilters, SepiaMatchesTheFormulaForEveryColour) {
  // 4096 x 4096 is exactly 2^24 pixels, one for each colour. Row and column form the colour
  // number, and channel c takes its byte c: row 1, column 2 is 0x1002, so blue 0x02, green 0x10,
  // red 0.
  Dib24 all(4096, 4096, 0);
  all.Paint([](int x, int r, int c) {
    const uint32_t colour = uint32_t(r) * 4096 + uint32_t(x);
    return (colour >> (8 * c)) & 0xFF;
  });
  const Dib24 expected = PlainEachPixel(all, PlainSepia);
  EachSimdLevel([&] {
    // A fresh copy for each level; a second pass over the same picture would start from sepia
    // colours.
    Dib24 d = all;
    ASSERT_TRUE(DibMakeSepia(d.dib(), nullptr));
    ASSERT_TRUE(d.block == expected.block) << FirstDifference(d.block, expected.block, d.stride());
  });
}

TEST(PixelFilters, HueSatBrightMatchesTheFormulaForEveryColour) {
  Dib24 all(4096, 4096, 0);
  all.Paint([](int x, int r, int c) {
    const uint32_t colour = uint32_t(r) * 4096 + uint32_t(x);
    return (colour >> (8 * c)) & 0xFF;
  });
  const struct {
    int h, s, b;
  } settings[] = {{-150, -60, 45}};
  for (const auto& set : settings) {
    const Dib24 expected = PlainEachPixel(all, [&](Px p) { return PlainHsb(p, set.h, set.s, set.b); });
    // Runs outside EachSimdLevel, so the formula is checked here once for all colours; the random
    // pictures above go through the levels.
    Dib24 d = all;
    ASSERT_TRUE(DibAdjustHueSatBright(d.dib(), set.h, set.s, set.b, nullptr));
    ASSERT_TRUE(d.block == expected.block) << FirstDifference(d.block, expected.block, d.stride());
  }
}

// ---------------------------------------------------------------------------
// Geometry

// The picture as the user sees it: pixel (x, y) with y counted from the top.
Px Seen(Dib24& d, int x, int y) { return At(d, x, d.height() - 1 - y); }

TEST(PixelFilters, MirrorOfThreePixelsLeavesThePadding) {
  Dib24 d(3, 2, 5);
  ASSERT_EQ(d.stride(), 12u);
  const Dib24 before = d;
  const std::vector<uint8_t> padding = d.Padding();
  ASSERT_TRUE(DibMirrorLeftRight(d.dib()));
  // At() takes a non-const reference, so the const picture has to be copied before it can be read.
  Dib24 b = before;
  for (int r = 0; r < 2; ++r)
    for (int x = 0; x < 3; ++x) EXPECT_EQ(At(d, 2 - x, r), At(b, x, r));
  EXPECT_EQ(d.Padding(), padding);
}

// Mirror, flip and the turns against where each pixel must land, on random
// pictures of widths 1 to 67.
TEST(PixelFilters, GeometryMovesEveryPixelWhereItBelongs) {
  EachSimdLevel([&] {
    for (int width = 1; width <= 67; ++width) {
      const int height = 1 + (width * 5) % 9;
      Dib24 src(width, height, uint32_t(width));
      const std::vector<uint8_t> padding = src.Padding();
      SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));

      Dib24 m = src;
      ASSERT_TRUE(DibMirrorLeftRight(m.dib()));
      Dib24 f = src;
      ASSERT_TRUE(DibFlipTopBottom(f.dib()));
      Dib24 u = src;
      ASSERT_TRUE(DibRotate180(u.dib()));
      // The turns return new blocks and leave src as it was, so src can still serve as the
      // reference below. The other three work in place and therefore got copies.
      uint8_t* cw = DibTurnClockwise(src.dib());
      uint8_t* ccw = DibTurnCounterClockwise(src.dib());
      ASSERT_TRUE(cw && ccw);
      Dib24 c = pixel_test::CopyOf(cw), a = pixel_test::CopyOf(ccw);
      // A quarter turn swaps width and height.
      ASSERT_EQ(c.width(), height);
      ASSERT_EQ(c.height(), width);
      for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
          const Px p = Seen(src, x, y);
          ASSERT_EQ(Seen(m, width - 1 - x, y), p);
          ASSERT_EQ(Seen(f, x, height - 1 - y), p);
          ASSERT_EQ(Seen(u, width - 1 - x, height - 1 - y), p);
          ASSERT_EQ(Seen(c, height - 1 - y, x), p);  // clockwise: the left column becomes the top row
          // Counter-clockwise, the right column becomes the top row: x = width - 1 lands at y = 0.
          ASSERT_EQ(Seen(a, y, width - 1 - x), p);
        }
      // Only the in-place operations have the source's padding to keep; the turned pictures have
      // rows of another length.
      EXPECT_EQ(m.Padding(), padding);
      EXPECT_EQ(f.Padding(), padding);
      EXPECT_EQ(u.Padding(), padding);
      DibFree(cw);
      DibFree(ccw);
    }
  });
}

TEST(PixelFilters, ClockwiseTurnOfThreeByTwo) {
  // Seen from the top: a b c / d e f. Turned clockwise: d a / e b / f c.
  Dib24 d(3, 2, 0);
  // Row 1 is the top row of this bottom-up picture, so (1 - r) * 3 starts it at 1 and the bottom
  // row at 4. All channels get the same number, which is why reading green is enough below.
  d.Paint([](int x, int r, int) { return (1 - r) * 3 + x + 1; });  // a=1 .. f=6
  uint8_t* t = DibTurnClockwise(d.dib());
  ASSERT_NE(t, nullptr);
  Dib24 turned = pixel_test::CopyOf(t);
  EXPECT_EQ(turned.width(), 2);
  EXPECT_EQ(turned.height(), 3);
  const int expected[3][2] = {{4, 1}, {5, 2}, {6, 3}};
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 2; ++x) EXPECT_EQ(Seen(turned, x, y).g, expected[y][x]) << x << "," << y;
  DibFree(t);
}

TEST(PixelFilters, RepeatedTransformsRestoreThePicture) {
  struct Case {
    const char* name;
    int times;
    bool rebuilds;  // a new block each time, with zero padding
    std::function<bool(DibImage&)> step;
  } cases[] = {
      {"invert twice", 2, false, [](DibImage& i) { return i.InvertColours(); }},
      {"rotate channels three times", 3, false, [](DibImage& i) { return i.RotateChannels(); }},
      {"mirror twice", 2, false, [](DibImage& i) { return i.MirrorLeftRight(); }},
      {"flip twice", 2, false, [](DibImage& i) { return i.FlipTopBottom(); }},
      {"half turn twice", 2, false, [](DibImage& i) { return i.Rotate180(); }},
      {"four turns clockwise", 4, true, [](DibImage& i) { return i.RotateClockwise(); }},
      {"four turns counter-clockwise", 4, true, [](DibImage& i) { return i.RotateCounterClockwise(); }},
  };
  EachSimdLevel([&] {
    for (const Case& c : cases) {
      for (int width : {1, 2, 3, 5, 16, 17, 33, 48, 67}) {
        Dib24 src(width, 7, uint32_t(width + 100));
        DibImage image;
        // The image takes over the clone and frees it, while src stays unchanged for the
        // comparison. Without conversion the block is kept as it is.
        ASSERT_TRUE(image.Attach(DibClone(src.dib(), src.block.size()), src.block.size(), false));
        for (int i = 0; i < c.times; ++i) ASSERT_TRUE(c.step(image)) << c.name;
        const Dib24 back = pixel_test::CopyOf(image.GetDib());
        Dib24 expected = src;
        // A turn writes zero padding, whatever the source had there, so the expected rows are
        // cleared behind their pixels. At width 5 that is 16 - 15 = 1 byte per row, at width 16
        // none.
        if (c.rebuilds)
          for (size_t r = 0; r < size_t(expected.rows()); ++r)
            std::memset(expected.bits() + r * expected.stride() + 3 * size_t(width), 0,
                        expected.stride() - 3 * size_t(width));
        EXPECT_EQ(back.block, expected.block) << c.name << " at width " << width;
      }
    }
  });
}

TEST(PixelFilters, TurnedPictureKeepsItsHeaderAndCountsItsSize) {
  Dib24 d(5, 1, 3);
  // Five pixels in one row take 15 bytes, padded to 16. After the turn there are five rows of one
  // pixel, 4 bytes each, so the size has to be counted anew.
  DibHead(d.dib())->sizeImage = 16;
  DibHead(d.dib())->xPelsPerMeter = 2835;
  uint8_t* t = DibTurnClockwise(d.dib());
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(DibHead(t)->width, 1);
  EXPECT_EQ(DibHead(t)->height, 5);
  EXPECT_EQ(DibHead(t)->sizeImage, 20u) << "five rows of four bytes";
  EXPECT_EQ(DibHead(t)->xPelsPerMeter, 2835);
  DibFree(t);
  // A size of 0 is allowed for uncompressed pictures and must stay 0 instead of being filled in.
  DibHead(d.dib())->sizeImage = 0;
  t = DibTurnCounterClockwise(d.dib());
  EXPECT_EQ(DibHead(t)->sizeImage, 0u);
  DibFree(t);
}

// ---------------------------------------------------------------------------
// Refusals

// Pictures the filters must refuse, each built whole so that a wrong reading
// of its header would show.
std::vector<std::pair<const char*, std::vector<uint8_t>>> RefusedPictures() {
  std::vector<std::pair<const char*, std::vector<uint8_t>>> out;
  auto make = [&](const char* what, uint16_t bits, uint32_t clrUsed, uint32_t size, uint32_t compression) {
    DibHeader h{};
    h.size = size;
    h.width = 6;
    h.height = 4;
    h.planes = 1;
    h.bitCount = bits;
    h.clrUsed = clrUsed;
    h.compression = compression;
    std::vector<uint8_t> block(size_t(DibPackedSize(h)) + (compression == kDibBitfields ? 12 : 0));
    // Seeding with the bit depth gives the same bytes in every run, so a failure can be repeated.
    std::mt19937 rng(bits);
    for (uint8_t& b : block) b = uint8_t(rng());
    // The header goes in last because the random fill covers the whole block, its first bytes
    // included.
    std::memcpy(block.data(), &h, sizeof h);
    out.emplace_back(what, std::move(block));
  };
  make("8-bit", 8, 0, 40, kDibRgb);
  make("32-bit", 32, 0, 40, kDibRgb);
  make("16-bit", 16, 0, 40, kDibRgb);
  make("1-bit", 1, 0, 40, kDibRgb);
  // The last two have the right depth but not the plain layout: their pixels start at 56 and 108
  // instead of 40. A filter that looked only at the depth would change table or header bytes.
  make("24-bit with a colour table", 24, 4, 40, kDibRgb);
  make("24-bit with a longer header", 24, 0, 108, kDibRgb);
  return out;
}

TEST(PixelFilters, EveryOperationRefusesOtherPicturesAndLeavesThemAlone) {
  const std::pair<const char*, std::function<bool(uint8_t*)>> ops[] = {
      {"grey", Grey},
      {"sepia", Sepia},
      {"invert", Invert},
      {"rotate", Rotate},
      {"fill", [](uint8_t* d) { return DibFillColour(d, 0, nullptr); }},
      {"hsb", Hsb(10, 10, 10)},
      {"mirror", DibMirrorLeftRight},
      {"flip", DibFlipTopBottom},
      {"half turn", DibRotate180},
      {"clockwise", [](uint8_t* d) { return DibTurnClockwise(d) != nullptr; }},
      {"counter-clockwise", [](uint8_t* d) { return DibTurnCounterClockwise(d) != nullptr; }},
  };
  for (auto& [what, block] : RefusedPictures()) {
    for (const auto& [name, op] : ops) {
      // Each operation gets its own copy, so a change made by one cannot be blamed on the next.
      std::vector<uint8_t> copy = block;
      EXPECT_FALSE(op(copy.data())) << name << " on " << what;
      EXPECT_EQ(copy, block) << name << " on " << what;
    }
    // The same through the picture object, which must keep both copies.
    DibImage image;
    // Attaching without conversion must succeed for these pictures; it is the operations that
    // refuse them.
    ASSERT_TRUE(image.Attach(DibClone(block.data(), block.size()), block.size(), false)) << what;
    const std::vector<uint8_t> before(image.GetDib(), image.GetDib() + block.size());
    EXPECT_FALSE(image.MakeGrey());
    EXPECT_FALSE(image.AdjustHueSatBright(5, 5, 5));
    EXPECT_FALSE(image.RotateClockwise());
    EXPECT_FALSE(image.Rotate180());
    EXPECT_FALSE(image.Resize(3, 2));
    EXPECT_EQ(std::vector<uint8_t>(image.GetDib(), image.GetDib() + block.size()), before) << what;
  }
  EXPECT_FALSE(DibMakeGrey(nullptr, nullptr));
}

TEST(PixelFilters, TopDownPicturesAreLeftToTheColourFilters) {
  Dib24 d(4, 3, 9);
  // A negative height marks the rows as stored from the top; the block itself stays the same size.
  DibHead(d.dib())->height = -3;
  Dib24 before = d;
  Recorder rec;
  // These filters answer true although they change nothing and report no position, so true does
  // not prove that pixels were altered. The turn below answers null for the same picture.
  EXPECT_TRUE(DibMakeGrey(d.dib(), &rec));
  EXPECT_TRUE(DibMakeSepia(d.dib(), &rec));
  EXPECT_TRUE(DibAdjustHueSatBright(d.dib(), 3, 4, 5, &rec));
  EXPECT_EQ(d.block, before.block);
  EXPECT_TRUE(rec.calls.empty());
  EXPECT_EQ(DibTurnClockwise(d.dib()), nullptr);
  // Mirroring works on either row order.
  EXPECT_TRUE(DibMirrorLeftRight(d.dib()));
  EXPECT_EQ(At(d, 0, 0), At(before, 3, 0));
}

// ---------------------------------------------------------------------------
// Progress

TEST(PixelFilters, ReportOnePositionPerPercentOfTheRows) {
  // A position stands for height / 100 rows, cut to a whole number but at least 1. At 1050 rows
  // the step is 10, which gives 105 positions, so a receiver may see numbers above 99.
  struct Case {
    int height;
    int positions;  // 0 .. positions-1
    int step;
  } cases[] = {{1, 1, 1}, {99, 99, 1}, {150, 150, 1}, {200, 100, 2}, {1000, 100, 10}, {1050, 105, 10}};
  const std::function<bool(uint8_t*, ProgressSink*)> filters[] = {
      DibMakeGrey, DibMakeSepia, DibInvertColours, DibRotateChannels,
      [](uint8_t* d, ProgressSink* p) { return DibFillColour(d, 0x123456, p); },
      [](uint8_t* d, ProgressSink* p) { return DibAdjustHueSatBright(d, 1, 2, 3, p); },
  };
  for (const Case& c : cases) {
    for (const auto& filter : filters) {
      Dib24 d(2, c.height, 1);
      Recorder rec;
      ASSERT_TRUE(filter(d.dib(), &rec));
      std::vector<int> expected;
      // Reports fall on the first row of each step: with 200 rows, rows 0, 2, 4 and so on give 0,
      // 1, 2.
      for (int i = 0; i < c.height; i += c.step) expected.push_back(i / c.step);
      EXPECT_EQ(rec.Positions(), expected) << "height " << c.height;
      // Positions() alone would not show other calls, so the total is compared as well.
      EXPECT_EQ(rec.calls.size(), expected.size()) << "positions only, no range";
      EXPECT_EQ(int(expected.size()), c.positions);
    }
  }
  // Nothing to do, nothing reported.
  Dib24 d(2, 5, 1);
  Recorder rec;
  EXPECT_TRUE(DibAdjustHueSatBright(d.dib(), 0, 0, 0, &rec));
  EXPECT_TRUE(rec.calls.empty());
}

}  // namespace

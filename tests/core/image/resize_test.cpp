#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "image/dib.h"
#include "image/dib_image.h"
#include "image/resize.h"
#include "tests/core/image/pixel_fixture.h"

namespace {

using pixel_test::CopyOf;
using pixel_test::Dib24;
using pixel_test::FirstDifference;
using pixel_test::Recorder;

// A picture of the new size carrying `src`'s header, zero padding.
Dib24 Blank(const Dib24& src, int width, int height) {
  Dib24 out(width, height, 0);
  DibHeader h = src.head();
  h.width = width;
  h.height = height;
  std::memcpy(out.block.data(), &h, sizeof h);
  std::memset(out.bits(), 0, out.block.size() - 40);
  return out;
}

// ---------------------------------------------------------------------------
// The two resamplers as plainly as they can be written.

// Area averaging in double precision, source pixel by source pixel; a byte
// beyond the end of the pixel data adds only its weight.
Dib24 PlainShrink(const Dib24& src, int W, int H) {
  const int w = src.width(), h = src.height();
  const size_t stride = src.stride(), end = stride * size_t(h);
  Dib24 out = Blank(src, W, H);
  const double ry = double(h) / H, rx = double(w) / W;
  for (int i = 0; i < H; ++i) {
    const double top = i * ry, bottom = (i + 1) * ry;
    for (int j = 0; j < W; ++j) {
      const double left = j * rx, right = (j + 1) * rx;
      double sum[3] = {0, 0, 0}, total = 0;
      for (int k = int(std::floor(top)); k <= int(std::ceil(bottom)) - 1; ++k)
        for (int c = int(std::floor(left)); c <= int(std::ceil(right)) - 1; ++c) {
          const double weight =
              (std::min(bottom, k + 1.0) - std::max(double(k), top)) * (std::min(c + 1.0, right) - std::max(double(c), left));
          for (int ch = 0; ch < 3; ++ch) {
            const size_t at = size_t(k) * stride + 3 * size_t(c) + size_t(ch);
            if (at < end) sum[ch] += weight * src.bits()[at];
          }
          total += weight;
        }
      for (int ch = 0; ch < 3; ++ch) out.px(j, i)[ch] = uint8_t(int(sum[ch] / total + 0.5));
    }
  }
  return out;
}

double Kernel(double t) {
  if (t < 1) return 1.0 - 2.0 * t * t + t * t * t;
  if (t < 2) return 4.0 - 8.0 * t + 5.0 * t * t - t * t * t;
  return 0.0;
}

// Cubic convolution of one line of p samples to q samples. The sum is
// truncated; one short of a whole number by rounding noise counts as it.
void PlainCubicLine(const std::vector<double>& in, std::vector<uint8_t>* out, int q) {
  const int p = int(in.size());
  out->resize(size_t(q));
  for (int t = 0; t < q; ++t) {
    const double pos = t * double(p) / (double(q) + double(q) / p - 1);
    const int m = int(pos);
    const double x = pos - m;
    auto at = [&](int i) { return in[size_t(std::clamp(i, 0, p - 1))]; };
    const double v = Kernel(x + 1) * at(m - 1) + Kernel(x) * at(m) + Kernel(1 - x) * at(m + 1) + Kernel(2 - x) * at(m + 2);
    (*out)[size_t(t)] = !(v >= 0) ? 0 : v > 255 ? 255 : uint8_t(int(v + 1e-9));
  }
}

// Column by column into an intermediate block, then row by row.
Dib24 PlainEnlarge(const Dib24& src, int W, int H) {
  const int w = src.width(), h = src.height();
  Dib24 mid = Blank(src, w, H);
  std::vector<double> line;
  std::vector<uint8_t> samples;
  for (int c = 0; c < w; ++c)
    for (int ch = 0; ch < 3; ++ch) {
      line.clear();
      for (int k = 0; k < h; ++k) line.push_back(const_cast<Dib24&>(src).px(c, k)[ch]);
      PlainCubicLine(line, &samples, H);
      for (int i = 0; i < H; ++i) mid.px(c, i)[ch] = samples[size_t(i)];
    }
  Dib24 out = Blank(src, W, H);
  for (int i = 0; i < H; ++i)
    for (int ch = 0; ch < 3; ++ch) {
      line.clear();
      for (int c = 0; c < w; ++c) line.push_back(mid.px(c, i)[ch]);
      PlainCubicLine(line, &samples, W);
      for (int j = 0; j < W; ++j) out.px(j, i)[ch] = samples[size_t(j)];
    }
  return out;
}

// What resizing must give, step by step.
Dib24 PlainResize(const Dib24& src, int W, int H) {
  const int w = src.width(), h = src.height();
  if (W <= w && H <= h) return PlainShrink(src, W, H);
  if (W >= w && H >= h) return PlainEnlarge(src, W, H);
  if (W < w) return PlainEnlarge(PlainShrink(src, W, h), W, H);
  return PlainEnlarge(PlainShrink(src, w, H), W, H);
}

// Resizes through the picture object.
Dib24 Resized(const Dib24& src, int W, int H, ProgressSink* progress = nullptr) {
  DibImage image;
  EXPECT_TRUE(image.Attach(DibClone(src.block.data(), src.block.size()), src.block.size(), false));
  EXPECT_TRUE(image.Resize(W, H, progress));
  return CopyOf(image.GetDib());
}

void ExpectSame(const Dib24& got, const Dib24& want, const std::string& what) {
  ASSERT_EQ(got.width(), want.width()) << what;
  ASSERT_EQ(got.height(), want.height()) << what;
  ASSERT_TRUE(got.block == want.block) << what << ": " << FirstDifference(got.block, want.block, got.stride());
}

Dib24 Row(std::initializer_list<int> bytes) {
  Dib24 d(int(bytes.size() / 3), 1, 0);
  std::copy(bytes.begin(), bytes.end(), d.bits());
  return d;
}

std::vector<int> Bytes(Dib24& d, int row) {
  return std::vector<int>(d.px(0, row), d.px(0, row) + 3 * d.width());
}

// ---------------------------------------------------------------------------

TEST(Resize, ShrinkingAveragesTheCoveredArea) {
  // 4 to 2: each target pixel is the rounded mean of two, halves rounding up.
  Dib24 four = Row({10, 20, 30, 11, 21, 31, 100, 0, 255, 101, 1, 254});
  Dib24 two = Resized(four, 2, 1);
  EXPECT_EQ(Bytes(two, 0), (std::vector<int>{11, 21, 31, 101, 1, 255}));
  // 3 to 2: target 0 weighs source 0 by 1 and source 1 by 0.5.
  Dib24 three = Row({30, 0, 255, 60, 3, 0, 90, 255, 9});
  Dib24 two2 = Resized(three, 2, 1);
  EXPECT_EQ(Bytes(two2, 0), (std::vector<int>{40, 1, 170, 80, 171, 6}));
}

TEST(Resize, EnlargingAnAxisOfUnchangedLengthCopiesIt) {
  // Widened only: every row on its own, as a one-row picture.
  Dib24 src(4, 3, 11);
  Dib24 wide = Resized(src, 9, 3);
  for (int r = 0; r < 3; ++r) {
    Dib24 one(4, 1, 0);
    std::memcpy(one.bits(), src.px(0, r), 12);
    Dib24 alone = Resized(one, 9, 1);
    EXPECT_EQ(Bytes(wide, r), Bytes(alone, 0)) << "row " << r;
  }
  // Heightened only: every column on its own.
  Dib24 tall = Resized(src, 4, 8);
  for (int c = 0; c < 4; ++c) {
    Dib24 col(1, 3, 0);
    for (int r = 0; r < 3; ++r) std::memcpy(col.px(0, r), src.px(c, r), 3);
    Dib24 alone = Resized(col, 1, 8);
    for (int r = 0; r < 8; ++r)
      EXPECT_EQ(std::vector<int>(tall.px(c, r), tall.px(c, r) + 3), Bytes(alone, r)) << c << "," << r;
  }
}

TEST(Resize, LastTargetOfADoublingSitsJustPastTheLastSource) {
  // 100 to 200: target 199 takes position 199 x 100 / 201 = 99.005, so
  // m = 99 and x = 0.005: sources 98 and 99 (the two beyond clamped to 99).
  // On a ramp of 2 per step, source 98's weight k(1.005) = -0.005 lifts the
  // sum just above 198.
  Dib24 ramp(100, 1, 0);
  ramp.Paint([](int x, int, int) { return 2 * x; });
  Dib24 big = Resized(ramp, 200, 1);
  EXPECT_EQ(big.px(199, 0)[0], 198);
  EXPECT_EQ(big.px(198, 0)[0], 197) << "position 98.5";
  EXPECT_EQ(big.px(0, 0)[0], 0);
}

// One-row enlargements worked out by hand from the kernel k(t) = 1 - 2t^2 +
// t^3 (t < 1), 4 - 8t + 5t^2 - t^3 (1 <= t < 2). For example 2 to 3 samples
// of {0, 90}: target 1 sits at 1 x 2 / (3 + 1.5 - 1) = 0.5714, so m = 0 and
// x = 0.5714; the weights of sources 1 and 2 (clamped to 1) are k(0.4286) =
// 0.7113 and k(1.4286) = -0.1399, and 90 x 0.5714 = 51.43 truncates to 51.
TEST(Resize, EnlargingFollowsTheCubicKernelWorkedByHand) {
  const struct {
    std::vector<int> src;
    std::vector<int> want;
  } cases[] = {
      {{0, 90}, {0, 51, 99}},
      {{10, 200, 30}, {10, 92, 171, 199, 151, 70, 10}},
      // 283.8 at the end: clipped to 255.
      {{255, 0, 255}, {255, 142, 34, 3, 77, 195, 255}},
      // Sums of -23.7, -34.1 and 292.8 around the step: clipped to 0 and 255.
      {{0, 0, 255, 255}, {0, 0, 0, 43, 143, 242, 255, 255, 255}},
      {{255, 255, 0, 0}, {255, 255, 255, 211, 111, 12, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    Dib24 row(int(c.src.size()), 1, 0);
    row.Paint([&](int x, int, int ch) { return ch == 1 ? 255 - c.src[size_t(x)] : c.src[size_t(x)]; });
    Dib24 big = Resized(row, int(c.want.size()), 1);
    for (size_t t = 0; t < c.want.size(); ++t) {
      EXPECT_EQ(big.px(int(t), 0)[0], c.want[t]) << c.src.size() << " to " << c.want.size() << " at " << t;
      EXPECT_EQ(big.px(int(t), 0)[2], c.want[t]) << "red as blue";
    }
    // The same line standing as a column goes through the vertical pass.
    Dib24 column(1, int(c.src.size()), 0);
    column.Paint([&](int, int r, int) { return c.src[size_t(r)]; });
    Dib24 tall = Resized(column, 1, int(c.want.size()));
    for (size_t t = 0; t < c.want.size(); ++t)
      EXPECT_EQ(tall.px(0, int(t))[1], c.want[t]) << "column, " << c.src.size() << " to " << c.want.size() << " at " << t;
  }
}

TEST(Resize, SameSizeDoesNothingAndReportsNothing) {
  Dib24 src(7, 5, 3);
  DibImage image;
  ASSERT_TRUE(image.Attach(DibClone(src.dib(), src.block.size()), src.block.size(), false));
  Recorder rec;
  EXPECT_TRUE(image.Resize(7, 5, &rec));
  EXPECT_TRUE(rec.calls.empty());
  EXPECT_EQ(std::vector<uint8_t>(image.GetDib(), image.GetDib() + src.block.size()), src.block);
}

TEST(Resize, FlatColourStaysFlat) {
  const struct {
    int w, h, W, H;
  } sizes[] = {{1, 1, 67, 45}, {13, 7, 41, 29}, {1000, 3, 1920, 5}, {67, 45, 1, 1}, {61, 37, 17, 23},
               {30, 20, 7, 50}, {20, 30, 50, 7}};
  for (const auto& s : sizes)
    for (int c : {0, 1, 128, 254, 255}) {
      Dib24 flat(s.w, s.h, 1);
      flat.Paint([&](int, int, int ch) { return (c + 60 * ch) % 256; });
      Dib24 out = Resized(flat, s.W, s.H);
      for (int r = 0; r < s.H; ++r)
        for (int x = 0; x < s.W; ++x)
          for (int ch = 0; ch < 3; ++ch)
            ASSERT_EQ(out.px(x, r)[ch], (c + 60 * ch) % 256)
                << s.w << "x" << s.h << " to " << s.W << "x" << s.H << " at " << x << "," << r;
    }
}

// The fast resamplers against the plain ones on random pictures of every
// width from 1 to 67 and ratios that do not divide.
TEST(Resize, AgreesWithThePlainFormulasOnRandomPictures) {
  for (int w = 1; w <= 67; ++w) {
    const int h = 1 + (w * 13) % 23;
    Dib24 src(w, h, uint32_t(w * 7 + h));
    const struct {
      int W, H;
    } targets[] = {
        {std::max(1, w * 2 / 3), std::max(1, h * 3 / 7)},   // shrink
        {std::max(1, w - 1), std::max(1, h / 2)},           // shrink by a little and by half
        {w * 5 / 3 + 1, h * 9 / 4 + 1},                      // enlarge
        {w + 1, h},                                          // enlarge one axis
        {std::max(1, w * 4 / 5), h * 3 / 2 + 1},             // narrower, taller
        {w * 3 / 2 + 2, std::max(1, h * 5 / 7)},             // wider, lower
    };
    for (const auto& t : targets) {
      if (t.W == w && t.H == h) continue;
      ExpectSame(Resized(src, t.W, t.H), PlainResize(src, t.W, t.H),
                 std::to_string(w) + "x" + std::to_string(h) + " to " + std::to_string(t.W) + "x" + std::to_string(t.H));
    }
  }
}

// Exact halves are where the shrink's exact sums hand over to a slower
// computation; each of these averages ends in exactly one half, worked out by
// hand, and rounds up.
TEST(Resize, ShrinkRoundsExactHalvesUp) {
  const struct {
    int w, h, W, H;
    std::vector<int> src;   // grey levels, memory rows one after another
    std::vector<int> want;  // the same for the target
  } cases[] = {
      {2, 1, 1, 1, {0, 1}, {1}},                  // 0.5
      {2, 1, 1, 1, {254, 255}, {255}},            // 254.5
      {2, 1, 1, 1, {10, 13}, {12}},               // 11.5
      {2, 2, 1, 1, {0, 0, 1, 1}, {1}},            // 2 / 4
      {2, 2, 1, 1, {0, 1, 2, 3}, {2}},            // 6 / 4
      {2, 2, 1, 1, {100, 101, 101, 100}, {101}},  // 402 / 4
      {4, 1, 1, 1, {0, 0, 0, 2}, {1}},            // 2 / 4
      {4, 1, 2, 1, {3, 4, 1, 2}, {4, 2}},         // 3.5 and 1.5
      // Rows weigh 1 and 0.5 (ry = 1.5), columns two by two (rx = 2), so
      // every target divides by 3: (1 + 0 + 0.5) / 3, (3 + 4 + 0.5) / 3,
      // (0.5 + 0 + 0) / 3 and (0.5 + 1 + 0) / 3.
      {4, 3, 2, 2, {1, 0, 3, 4, 1, 0, 1, 0, 0, 0, 1, 0}, {1, 3, 0, 1}},
  };
  for (const auto& c : cases) {
    Dib24 src(c.w, c.h, 0);
    src.Paint([&](int x, int r, int) { return c.src[size_t(r * c.w + x)]; });
    Dib24 out = Resized(src, c.W, c.H);
    for (int r = 0; r < c.H; ++r)
      for (int x = 0; x < c.W; ++x) {
        const int want = c.want[size_t(r * c.W + x)];
        for (int ch = 0; ch < 3; ++ch)
          EXPECT_EQ(out.px(x, r)[ch], want) << c.w << "x" << c.h << " at " << x << "," << r << " byte " << ch;
      }
  }
}

// 65521 and 263 are prime: the exact sums of this shrink need 64 bits.
TEST(Resize, ShrinkOfCoprimeSidesNeedingWideSums) {
  Dib24 src(65521, 263, 8);
  ExpectSame(Resized(src, 7, 5), PlainShrink(src, 7, 5), "65521x263 to 7x5");
}

TEST(Resize, OneSideGrowingAndTheOtherShrinkingIsDoneInTwoSteps) {
  Dib24 src(300, 200, 5);
  Recorder rec;
  Dib24 out = Resized(src, 200, 300, &rec);
  ExpectSame(out, PlainEnlarge(PlainShrink(src, 200, 200), 200, 300), "300x200 to 200x300");
  std::vector<std::string> expected = {"range 0 100"};
  for (int i = 0; i < 200; i += 2) expected.push_back("pos " + std::to_string(i / 2));  // shrink, 200 rows
  for (int c = 0; c < 200; c += 4) expected.push_back("pos " + std::to_string(c / 4));  // 200 columns
  for (int i = 0; i < 300; i += 6) expected.push_back("pos " + std::to_string(i / 6 + 50));  // 300 rows
  expected.push_back("range 0 100");
  EXPECT_EQ(rec.calls, expected);

  Dib24 other(200, 300, 6);
  ExpectSame(Resized(other, 300, 200), PlainEnlarge(PlainShrink(other, 200, 200), 300, 200), "200x300 to 300x200");
}

TEST(Resize, ReportsRangeThenPositions) {
  Recorder shrink;
  Resized(Dib24(40, 1000, 1), 30, 150, &shrink);
  std::vector<std::string> expected = {"range 0 100"};
  for (int i = 0; i < 150; ++i) expected.push_back("pos " + std::to_string(i));
  EXPECT_EQ(shrink.calls, expected);

  Recorder enlarge;
  Resized(Dib24(30, 20, 1), 31, 120, &enlarge);
  expected = {"range 0 100"};
  for (int c = 0; c < 30; ++c) expected.push_back("pos " + std::to_string(c));  // step 1 below 50 columns
  for (int i = 0; i < 120; i += 2) expected.push_back("pos " + std::to_string(i / 2 + 50));
  EXPECT_EQ(enlarge.calls, expected);
}

TEST(Resize, RefusesBadSizesAndLeavesThePicture) {
  Dib24 src(6, 4, 2);
  DibImage image;
  ASSERT_TRUE(image.Attach(DibClone(src.dib(), src.block.size()), src.block.size(), false));
  for (auto [w, h] : {std::pair{0, 4}, {6, 0}, {-3, 2}, {70000, 2}, {3, 70000}}) {
    Recorder rec;
    EXPECT_FALSE(image.Resize(w, h, &rec)) << w << "x" << h;
    EXPECT_EQ(std::vector<uint8_t>(image.GetDib(), image.GetDib() + src.block.size()), src.block);
  }
  DibHead(src.dib())->height = -4;
  uint8_t* out = reinterpret_cast<uint8_t*>(1);
  EXPECT_EQ(DibResize(src.dib(), 3, 2, nullptr, &out), ResizeResult::kFailed) << "top-down pictures are refused";
  EXPECT_EQ(out, nullptr);
}

TEST(Resize, NewBlockKeepsTheHeaderAndCountsItsSize) {
  Dib24 src(10, 10, 2);
  DibHead(src.dib())->sizeImage = 320;
  DibHead(src.dib())->yPelsPerMeter = 3780;
  Dib24 out = Resized(src, 5, 3);
  EXPECT_EQ(out.head().size, 40u);
  EXPECT_EQ(out.head().sizeImage, 48u);
  EXPECT_EQ(out.head().yPelsPerMeter, 3780);
  EXPECT_EQ(out.head().bitCount, 24);
}

// Callers that keep their scratch memory get the same pictures.
TEST(Resize, ScratchKeptBetweenCallsGivesTheSamePictures) {
  ResampleScratch scratch;
  const struct {
    int w, h, W, H;
  } cases[] = {{50, 40, 20, 13}, {13, 9, 40, 33}, {67, 3, 5, 2}, {3, 67, 7, 80}};
  for (const auto& c : cases) {
    Dib24 src(c.w, c.h, uint32_t(c.w));
    Dib24 dst = Blank(src, c.W, c.H);
    const bool shrink = c.W <= c.w;
    ASSERT_TRUE(shrink ? DibShrinkInto(src.dib(), dst.dib(), nullptr, &scratch)
                       : DibEnlargeInto(src.dib(), dst.dib(), nullptr, &scratch));
    ExpectSame(dst, shrink ? PlainShrink(src, c.W, c.H) : PlainEnlarge(src, c.W, c.H), "with kept scratch");
  }
  Dib24 small(4, 4, 1), big(8, 8, 1);
  EXPECT_FALSE(DibShrinkInto(small.dib(), big.dib(), nullptr, &scratch)) << "a shrink that would grow";
  EXPECT_FALSE(DibEnlargeInto(big.dib(), small.dib(), nullptr, &scratch)) << "an enlargement that would shrink";
}

}  // namespace

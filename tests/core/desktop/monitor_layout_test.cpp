// The arithmetic of several monitors: the virtual screen, each monitor's
// slice of a picture composed over it, and cutting a slice out.
#include <gtest/gtest.h>

#include "desktop/monitor_layout.h"
#include "image/dib.h"

namespace {

// The layouts the tests use: side by side of different sizes, one left of
// and above the primary, a portrait one.
std::vector<MonitorInfo> SideBySide() { return {{{0, 0, 1280, 800}, true}, {{1280, 0, 2304, 768}, false}}; }
std::vector<MonitorInfo> LeftAndAbove() { return {{{0, 0, 1280, 800}, true}, {{-1024, -300, 0, 468}, false}}; }
std::vector<MonitorInfo> Portrait() { return {{{0, 0, 1280, 800}, true}, {{1280, -200, 2080, 1080}, false}}; }

void ExpectRect(const ScreenRect& r, int l, int t, int rt, int b, const char* what) {
  EXPECT_EQ(r.left, l) << what;
  EXPECT_EQ(r.top, t) << what;
  EXPECT_EQ(r.right, rt) << what;
  EXPECT_EQ(r.bottom, b) << what;
}

TEST(MonitorLayout, TheVirtualScreenSurroundsEveryMonitor) {
  ExpectRect(VirtualScreen(SideBySide()), 0, 0, 2304, 800, "side by side");
  ExpectRect(VirtualScreen(LeftAndAbove()), -1024, -300, 1280, 800, "left and above");
  ExpectRect(VirtualScreen(Portrait()), 0, -200, 2080, 1080, "portrait");
  ExpectRect(VirtualScreen({{{0, 0, 1920, 1080}, true}}), 0, 0, 1920, 1080, "one monitor");
  EXPECT_TRUE(VirtualScreen({}).Empty());
}

TEST(MonitorLayout, APointBelongsToItsMonitorOrTheNearestOne) {
  const struct {
    std::vector<MonitorInfo> layout;
    int x, y, want;
    const char* what;
  } cases[] = {
      {SideBySide(), 100, 100, 0, "inside the primary"},
      {SideBySide(), 1280, 0, 1, "the second monitor's first column"},
      {SideBySide(), 1279, 799, 0, "the primary's last pixel"},
      {SideBySide(), 2000, 790, 1, "just below the shorter monitor"},
      {SideBySide(), 2400, 100, 1, "right of everything"},
      {LeftAndAbove(), -1, -1, 1, "left of and above the primary"},
      {LeftAndAbove(), -500, 700, 1, "on the left monitor, below the primary's top"},
      {LeftAndAbove(), 10, -10, 0, "above the primary, nearer to it"},
      {Portrait(), 1500, 1000, 1, "low on the portrait monitor"},
      {{}, 0, 0, -1, "no monitors"},
  };
  for (const auto& c : cases) EXPECT_EQ(MonitorAt(c.layout, c.x, c.y), c.want) << c.what;
}

TEST(MonitorLayout, EachMonitorsSliceIsItsPlaceInTheVirtualScreen) {
  const struct {
    std::vector<MonitorInfo> layout;
    int l0, t0, l1, t1;
  } cases[] = {{SideBySide(), 0, 0, 1280, 0}, {LeftAndAbove(), 1024, 300, 0, 0}, {Portrait(), 0, 200, 1280, 0}};
  for (const auto& c : cases) {
    const ScreenRect all = VirtualScreen(c.layout);
    const ScreenRect s0 = PictureSlice(c.layout, 0, all.Width(), all.Height());
    const ScreenRect s1 = PictureSlice(c.layout, 1, all.Width(), all.Height());
    EXPECT_EQ(s0.left, c.l0);
    EXPECT_EQ(s0.top, c.t0);
    EXPECT_EQ(s0.Width(), 1280) << "the primary's own size";
    EXPECT_EQ(s0.Height(), 800);
    EXPECT_EQ(s1.left, c.l1);
    EXPECT_EQ(s1.top, c.t1);
    EXPECT_EQ(s1.Width(), c.layout[1].rect.Width());
    EXPECT_EQ(s1.Height(), c.layout[1].rect.Height());
  }
}

TEST(MonitorLayout, APictureForOneScreenBelongsWholeToThePrimary) {
  // An album made before the second monitor came: the primary shows it all.
  std::vector<MonitorInfo> layout = LeftAndAbove();
  std::swap(layout[0], layout[1]);  // the primary need not come first
  EXPECT_EQ(PrimaryMonitor(layout), 1);
  ExpectRect(PictureSlice(layout, 1, 1024, 768), 0, 0, 1024, 768, "primary");
  EXPECT_TRUE(PictureSlice(layout, 0, 1024, 768).Empty());
  EXPECT_TRUE(PictureSlice(layout, 2, 1024, 768).Empty());
  // With one monitor the slice is always the whole picture.
  ExpectRect(PictureSlice({{{0, 0, 800, 600}, true}}, 0, 800, 600), 0, 0, 800, 600, "one");
}

TEST(MonitorLayout, CuttingASliceKeepsItsPixelsAndRefusesOutsideParts) {
  uint8_t* dib = DibCreate24(10, 6);
  ASSERT_NE(dib, nullptr);
  // Pixel (x, y from the top) holds x in blue and y in green.
  const uint64_t stride = DibStride(10, 24);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 10; ++x) {
      uint8_t* p = DibBits(dib) + uint64_t(5 - y) * stride + uint64_t(x) * 3;
      p[0] = uint8_t(x);
      p[1] = uint8_t(y);
      p[2] = 7;
    }
  uint8_t* cut = CutSlice(dib, {3, 2, 7, 5});
  ASSERT_NE(cut, nullptr);
  EXPECT_EQ(DibHead(cut)->width, 4);
  EXPECT_EQ(DibHead(cut)->height, 3);
  const uint64_t cs = DibStride(4, 24);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) {
      const uint8_t* p = DibBits(cut) + uint64_t(2 - y) * cs + uint64_t(x) * 3;
      EXPECT_EQ(p[0], 3 + x);
      EXPECT_EQ(p[1], 2 + y);
    }
  DibFree(cut);
  EXPECT_EQ(CutSlice(dib, {8, 0, 11, 6}), nullptr) << "past the right edge";
  EXPECT_EQ(CutSlice(dib, {-1, 0, 4, 6}), nullptr);
  EXPECT_EQ(CutSlice(dib, {2, 2, 2, 5}), nullptr) << "empty";
  DibFree(dib);
}

}  // namespace

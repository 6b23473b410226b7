// The panel arithmetic on its own: grid, aspect, percentages, fits, mouse
// resizing, alignment and the Shift lock. Sizes never drop below 1.
#include <gtest/gtest.h>

#include "album/win/panel_geometry.h"

namespace {

TEST(PanelGeometry, GridSnapsTowardsZeroWithTheSignOfTheValue) {
  const struct {
    int v, unit, want;
  } cases[] = {{37, 10, 30}, {40, 10, 40}, {9, 10, 0}, {-15, 10, -10}, {37, 1, 37}, {37, 0, 37}, {-3, 1, -3}};
  for (const auto& c : cases) EXPECT_EQ(SnapToGrid(c.v, c.unit), c.want) << c.v << " on " << c.unit;
}

TEST(PanelGeometry, AspectStretchesTheShorterSideOfTheRatio) {
  const struct {
    int w, h, ax, ay, ww, wh;
  } cases[] = {
      {320, 300, 4, 3, 400, 300},  // the example: 4 : 3 widens
      {300, 320, 3, 4, 300, 400},  // 3 : 4 heightens
      {320, 300, 1, 1, 320, 300},  // square pixels
      {320, 300, 0, 5, 320, 300},  // no ratio to go by
      {1, 1, 1, 1000, 1, 1000},
  };
  for (const auto& c : cases) {
    const PanelSize s = AspectCorrected(c.w, c.h, c.ax, c.ay);
    EXPECT_EQ(s.w, c.ww);
    EXPECT_EQ(s.h, c.wh);
  }
}

TEST(PanelGeometry, PercentagesUseIntegerDivisionAndNeverReachZero) {
  EXPECT_EQ(PercentOf({640, 480}, 50).w, 320);
  EXPECT_EQ(PercentOf({640, 480}, 50).h, 240);
  EXPECT_EQ(PercentOf({333, 77}, 75).w, 249);
  EXPECT_EQ(PercentOf({5, 5}, 10).w, 1) << "10 % of a 5-pixel side";
  EXPECT_EQ(PercentOf({5, 5}, 10).h, 1);
  EXPECT_EQ(PercentOf({1000000, 1}, 400).w, 4000000) << "computed in 64 bits";
}

TEST(PanelGeometry, FitsTakeTheScreenInsideTheFrame) {
  EXPECT_EQ(FitDesktop(1280, 800, 4).w, 1272);
  EXPECT_EQ(FitDesktop(1280, 800, 4).h, 792);
  EXPECT_EQ(FitDesktopHeight({400, 300}, 800, 4).h, 792);
  EXPECT_EQ(FitDesktopHeight({400, 300}, 800, 4).w, 1056);
  EXPECT_EQ(FitDesktopWidth({400, 300}, 1280, 0).h, 960);
  // A thin strip fitted to the width would get no height at all.
  EXPECT_EQ(FitDesktopWidth({5000, 1}, 1280, 4).h, 1);
  EXPECT_EQ(FitDesktopHeight({1, 5000}, 800, 4).w, 1);
  // A frame wider than half the screen leaves one pixel.
  EXPECT_EQ(FitDesktop(1280, 800, 500).h, 1);
}

TEST(PanelGeometry, MouseResizeKeepsTheProportionsByShrinkingOneSide) {
  PanelSize s = SizeFromWindow(300, 300, 0, true, {400, 300});
  EXPECT_EQ(s.w, 300);
  EXPECT_EQ(s.h, 225);
  s = SizeFromWindow(400, 100, 0, true, {400, 300});
  EXPECT_EQ(s.w, 133);
  EXPECT_EQ(s.h, 100);
  s = SizeFromWindow(308, 208, 4, false, {400, 300});
  EXPECT_EQ(s.w, 300);
  EXPECT_EQ(s.h, 200);
  s = SizeFromWindow(5, 5, 4, true, {400, 300});
  EXPECT_EQ(s.w, 1) << "a window smaller than its frame still shows one pixel";
  EXPECT_EQ(s.h, 1);
}

TEST(PanelGeometry, WindowAndTrackingSizes) {
  EXPECT_EQ(WindowFor({320, 240}, 4).w, 328);
  EXPECT_EQ(WindowFor({320, 240}, 4).h, 248);
  EXPECT_EQ(MinTrackSize({640, 480}, 4).w, 64);
  EXPECT_EQ(MinTrackSize({640, 480}, 4).h, 48);
  EXPECT_EQ(MinTrackSize({40, 30}, 4).w, 9) << "twice the frame plus one";
  EXPECT_EQ(MinTrackSize({40, 30}, 0).h, 3);
  EXPECT_EQ(MinTrackSize({5, 5}, 0).w, 1);
}

TEST(PanelGeometry, AlignmentKeepsTheFrameOnScreen) {
  const PanelSize shown{300, 200};
  const struct {
    int which, x, y;
  } cases[] = {{0, 486, 296}, {1, 0, 0}, {2, 0, 592}, {3, 972, 0}, {4, 972, 592}};
  for (const auto& c : cases) {
    const PanelPoint p = AlignedPosition(c.which, 1280, 800, 4, shown);
    EXPECT_EQ(p.x, c.x) << c.which;
    EXPECT_EQ(p.y, c.y) << c.which;
  }
}

TEST(PanelGeometry, SlotsCascadeInTwoDiagonals) {
  EXPECT_EQ(CascadePosition(0, 20).x, 0);
  EXPECT_EQ(CascadePosition(3, 20).x, 60);
  EXPECT_EQ(CascadePosition(3, 20).y, 60);
  EXPECT_EQ(CascadePosition(13, 20).x, 60);
  EXPECT_EQ(CascadePosition(13, 20).y, 80);
}

TEST(PanelGeometry, ShiftLockFollowsTheLongerDistanceWithThirtyPixelsOfSlack) {
  EXPECT_EQ(NextAxisLock(0, 2, 10), 2) << "mostly downwards: vertical only";
  EXPECT_EQ(NextAxisLock(0, 10, 2), 1);
  EXPECT_EQ(NextAxisLock(0, 5, 5), 1);
  EXPECT_EQ(NextAxisLock(2, 25, 20), 2) << "sideways but within 30 pixels: stays";
  EXPECT_EQ(NextAxisLock(2, 31, 20), 1);
  EXPECT_EQ(NextAxisLock(1, 20, 31), 2);
  EXPECT_EQ(NextAxisLock(1, 20, 30), 1);
}

}  // namespace

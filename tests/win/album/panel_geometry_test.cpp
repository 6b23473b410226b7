// The panel arithmetic on its own: grid, aspect, percentages, fits, mouse
// resizing, alignment and the Shift lock. Sizes never drop below 1.
#include <gtest/gtest.h>

#include "album/win/panel_geometry.h"

namespace {

// Integer division drops the remainder towards zero: -15 / 10 is -1, giving -10 and not -20. A
// unit of 0 or 1 returns the value unchanged, so 0 never becomes a divisor.
TEST(PanelGeometry, GridSnapsTowardsZeroWithTheSignOfTheValue) {
  const struct {
    int v, unit, want;
  } cases[] = {{37, 10, 30}, {40, 10, 40}, {9, 10, 0}, {-15, 10, -10}, {37, 1, 37}, {37, 0, 37}, {-3, 1, -3}};
  for (const auto& c : cases) EXPECT_EQ(SnapToGrid(c.v, c.unit), c.want) << c.v << " on " << c.unit;
}

// The ratio describes the finished picture, not a factor for its width: at 4 : 3 the height of 300
// stays and the width becomes 300 * 4 / 3 = 400. Equal terms or a zero term leave the size alone.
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

// 333 * 75 / 100 is 249.75 and is cut to 249. For a side of 5 at 10 % the division gives 0, which
// is raised to 1.
TEST(PanelGeometry, PercentagesUseIntegerDivisionAndNeverReachZero) {
  EXPECT_EQ(PercentOf({640, 480}, 50).w, 320);
  EXPECT_EQ(PercentOf({640, 480}, 50).h, 240);
  EXPECT_EQ(PercentOf({333, 77}, 75).w, 249);
  EXPECT_EQ(PercentOf({5, 5}, 10).w, 1) << "10 % of a 5-pixel side";
  EXPECT_EQ(PercentOf({5, 5}, 10).h, 1);
  EXPECT_EQ(PercentOf({1000000, 1}, 400).w, 4000000) << "computed in 64 bits";
}

// The frame is taken off both sides first: 1280 - 2 * 4 = 1272 and 800 - 8 = 792. The other side
// then follows the picture, 792 * 400 / 300 = 1056.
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

// The side that is too long for the picture's ratio gives way. A 300 x 300 window at 4 : 3 keeps
// its width and gets 300 * 300 / 400 = 225; at 400 x 100 the height stays and the width becomes
// 133.
TEST(PanelGeometry, MouseResizeKeepsTheProportionsByShrinkingOneSide) {
  PanelSize s = SizeFromWindow(300, 300, 0, true, {400, 300});
  EXPECT_EQ(s.w, 300);
  EXPECT_EQ(s.h, 225);
  s = SizeFromWindow(400, 100, 0, true, {400, 300});
  EXPECT_EQ(s.w, 133);
  EXPECT_EQ(s.h, 100);
  // With proportions off, just the frame is subtracted: 308 - 2 * 4 = 300.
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
  // The least tracking size is a tenth of the picture, but no less than both frame sides and one
  // pixel: 640 / 10 = 64, while 40 / 10 = 4 gives way to 2 * 4 + 1 = 9.
  EXPECT_EQ(MinTrackSize({640, 480}, 4).w, 64);
  EXPECT_EQ(MinTrackSize({640, 480}, 4).h, 48);
  EXPECT_EQ(MinTrackSize({40, 30}, 4).w, 9) << "twice the frame plus one";
  EXPECT_EQ(MinTrackSize({40, 30}, 0).h, 3);
  EXPECT_EQ(MinTrackSize({5, 5}, 0).w, 1);
}

// The frame counts as part of the window, here 308 x 208. Centred, that gives (1280 - 308) / 2 =
// 486 and (800 - 208) / 2 = 296; against the far sides it gives 972 and 592.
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
  // Slot 13 has the x of slot 3 but lies one step of 20 lower, so it does not cover that panel
  // exactly.
  EXPECT_EQ(CascadePosition(13, 20).x, 60);
  EXPECT_EQ(CascadePosition(13, 20).y, 80);
}

// The first argument is the lock so far: 0 none, 1 sideways, 2 up and down. A tie with no lock yet
// goes sideways. An existing lock gives way at 31 pixels but not at 30.
TEST(PanelGeometry, ShiftLockFollowsTheLongerDistanceWithThirtyPixelsOfSlack) {
  EXPECT_EQ(NextAxisLock(0, 2, 10), 2) << "mostly downwards: vertical only";
  EXPECT_EQ(NextAxisLock(0, 10, 2), 1);
  EXPECT_EQ(NextAxisLock(0, 5, 5), 1);
  EXPECT_EQ(NextAxisLock(2, 25, 20), 2) << "sideways but within 30 pixels: stays";
  EXPECT_EQ(NextAxisLock(2, 31, 20), 1);
  EXPECT_EQ(NextAxisLock(1, 20, 31), 2);
  EXPECT_EQ(NextAxisLock(1, 20, 30), 1);
}

// A band of 6 on a width of 200 takes x from 0 to 5 and from 194 to 199. A point in two bands is a
// corner, and the far limits 200 and 100 already lie outside the window.
TEST(PanelGeometry, EdgesAndCornersAnswerWithinTheBand) {
  const PanelSize window{200, 100};
  const struct {
    int x, y;
    PanelEdge want;
  } cases[] = {
      {0, 50, PanelEdge::kLeft},         {5, 50, PanelEdge::kLeft},         {6, 50, PanelEdge::kNone},
      {199, 50, PanelEdge::kRight},      {194, 50, PanelEdge::kRight},      {193, 50, PanelEdge::kNone},
      {100, 0, PanelEdge::kTop},         {100, 99, PanelEdge::kBottom},     {100, 93, PanelEdge::kNone},
      {0, 0, PanelEdge::kTopLeft},       {199, 0, PanelEdge::kTopRight},    {0, 99, PanelEdge::kBottomLeft},
      {199, 99, PanelEdge::kBottomRight}, {5, 5, PanelEdge::kTopLeft},      {100, 50, PanelEdge::kNone},
      {-1, 50, PanelEdge::kNone},        {200, 50, PanelEdge::kNone},       {100, 100, PanelEdge::kNone},
  };
  for (const auto& c : cases) EXPECT_EQ(EdgeAt(window, {c.x, c.y}, 6), c.want) << c.x << "," << c.y;
}

TEST(PanelGeometry, TheBandIsTheFrameButNeverTooThinNorMoreThanAThirdOfASide) {
  EXPECT_EQ(ResizeBand(4, 6), 6) << "a thin frame still gives a grip";
  EXPECT_EQ(ResizeBand(0, 9), 9) << "no frame: the least band, scaled for the DPI by the caller";
  EXPECT_EQ(ResizeBand(20, 6), 20) << "a wide frame resizes all over";
  // On a 12 x 12 window a band of 20 would leave no middle to drag.
  EXPECT_EQ(EdgeAt({12, 12}, {6, 6}, 20), PanelEdge::kNone);
  EXPECT_EQ(EdgeAt({12, 12}, {3, 6}, 20), PanelEdge::kLeft);
  EXPECT_EQ(EdgeAt({2, 2}, {0, 0}, 6), PanelEdge::kNone) << "too small to resize by its edges";
}

// Movement along an axis the edge does not hold is ignored, hence the 99s. The limits move the
// dragged side and keep the opposite one: the left edge stops at 300 - 20 = 280, the bottom at 100
// + 1000 = 1100.
TEST(PanelGeometry, DraggingAnEdgeMovesOnlyTheSidesItHolds) {
  const PanelRect start{100, 100, 300, 250};
  const PanelSize least{20, 10};
  const struct {
    PanelEdge edge;
    int dx, dy;
    PanelRect want;
  } cases[] = {
      {PanelEdge::kRight, 30, 99, {100, 100, 330, 250}},
      {PanelEdge::kLeft, -30, 99, {70, 100, 300, 250}},
      {PanelEdge::kTop, 99, 20, {100, 120, 300, 250}},
      {PanelEdge::kBottom, 99, -50, {100, 100, 300, 200}},
      {PanelEdge::kTopLeft, 10, 10, {110, 110, 300, 250}},
      {PanelEdge::kBottomRight, -10, 5, {100, 100, 290, 255}},
      {PanelEdge::kTopRight, 5, -5, {100, 95, 305, 250}},
      {PanelEdge::kBottomLeft, 5, 5, {105, 100, 300, 255}},
      {PanelEdge::kLeft, 500, 0, {280, 100, 300, 250}},      // stopped at the least width, right side kept
      {PanelEdge::kBottom, 0, 20000, {100, 100, 300, 1100}},  // stopped at the most
  };
  for (const auto& c : cases) {
    const PanelRect r = DraggedWindow(start, c.edge, c.dx, c.dy, least, 1000);
    EXPECT_EQ(r.left, c.want.left) << int(c.edge);
    EXPECT_EQ(r.top, c.want.top) << int(c.edge);
    EXPECT_EQ(r.right, c.want.right) << int(c.edge);
    EXPECT_EQ(r.bottom, c.want.bottom) << int(c.edge);
  }
}

// Fitting shortens the height from 300 to 225, and the dragged side takes up the difference.
// Dragged by the top left the bottom stays, so the top is 340 - 225 = 115; by the bottom right the
// top stays, so the bottom is 40 + 225 = 265.
TEST(PanelGeometry, AFittedWindowStaysAnchoredAtTheSidesNotDragged) {
  const PanelRect dragged{50, 40, 350, 340};
  PanelRect r = AnchoredWindow(dragged, PanelEdge::kTopLeft, {300, 225});
  EXPECT_EQ(r.right, 350);
  EXPECT_EQ(r.bottom, 340);
  EXPECT_EQ(r.left, 50);
  EXPECT_EQ(r.top, 115);
  r = AnchoredWindow(dragged, PanelEdge::kBottomRight, {300, 225});
  EXPECT_EQ(r.left, 50);
  EXPECT_EQ(r.top, 40);
  EXPECT_EQ(r.bottom, 265);
}

}  // namespace

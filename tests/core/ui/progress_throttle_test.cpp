#include "ui/progress_throttle.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A clock the test moves by hand, put back when the test ends.
class FakeClock {
 public:
  FakeClock() {
    ui::SetProgressClockForTesting([this] { return now; });
  }
  ~FakeClock() { ui::SetProgressClockForTesting(nullptr); }
  int64_t now = 1000;
};

// The positions of one pass over 0..max that the throttle lets through,
// the clock advancing `msPerStep` between steps.
std::vector<int> Shown(ui::ProgressThrottle& t, FakeClock& clock, int max, int64_t msPerStep) {
  std::vector<int> shown;
  for (int pos = 0; pos <= max; ++pos) {
    if (t.Pass(pos)) shown.push_back(pos);
    clock.now += msPerStep;
  }
  return shown;
}

TEST(ProgressThrottle, AFastLoopDrawsOnlyItsEndsAndAboutThirtyASecond) {
  FakeClock clock;
  ui::ProgressThrottle t(200);
  t.SetRange(0, 100);
  // 100 steps in 100 ms: 0, then one every 33 ms, then the end.
  EXPECT_EQ(Shown(t, clock, 100, 1), (std::vector<int>{0, 33, 66, 99, 100}));
}

TEST(ProgressThrottle, ASlowLoopDrawsOnlyPositionsThatMoveAPixel) {
  FakeClock clock;
  // 50 pixels for 0..1000: a pixel every 20 positions.
  ui::ProgressThrottle t(50);
  t.SetRange(0, 1000);
  const std::vector<int> shown = Shown(t, clock, 1000, 100);
  ASSERT_EQ(shown.size(), 51u);
  for (size_t k = 0; k < shown.size(); ++k) EXPECT_EQ(shown[k], int(k) * 20);
}

TEST(ProgressThrottle, ASlowBarWiderThanItsRangeDrawsEveryStep) {
  FakeClock clock;
  ui::ProgressThrottle t(300);
  t.SetRange(0, 4);
  EXPECT_EQ(Shown(t, clock, 4, 100), (std::vector<int>{0, 1, 2, 3, 4}));
}

TEST(ProgressThrottle, ARepeatedPositionIsNotDrawnAgainButANewRangeStartsAfresh) {
  FakeClock clock;
  ui::ProgressThrottle t(100);
  t.SetRange(0, 100);
  EXPECT_TRUE(t.Pass(100));
  clock.now += 1000;
  EXPECT_FALSE(t.Pass(100));
  // A bar that starts again within the same instant still goes back to 0.
  EXPECT_TRUE(t.Pass(0));
  t.SetRange(0, 100);
  EXPECT_TRUE(t.Pass(0));
}

TEST(ProgressThrottle, PositionsPastTheEndDrawTheEndOnce) {
  FakeClock clock;
  ui::ProgressThrottle t(100);
  t.SetRange(0, 100);
  EXPECT_TRUE(t.Pass(0));
  clock.now += 1000;
  EXPECT_TRUE(t.Pass(120));
  clock.now += 1000;
  EXPECT_FALSE(t.Pass(100));
  EXPECT_FALSE(t.Pass(139));
}

}  // namespace

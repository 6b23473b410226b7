// Which positions of a progress bar are worth drawing. Under Wine every
// position message repaints the bar, and the themed bars of Windows animate
// each one, so a loop that steps once per 1 % of the rows spends more time on
// the bar than on the rows. A position is drawn only when it moves the bar by
// at least one pixel, and at most about 30 times a second; the two ends of
// the range are always drawn, so that a bar never stops short of its end or
// keeps an old end when it starts again. Portable; the clock is a seam.
#pragma once

#include <cstdint>
#include <functional>

namespace ui {

// Milliseconds from any fixed start.
using MillisecondClock = std::function<int64_t()>;

// The steady clock of the process, or the one a test set.
int64_t NowMilliseconds();
// A test's clock for every throttle made after the call; none puts the steady
// clock back.
void SetProgressClockForTesting(MillisecondClock clock);

class ProgressThrottle {
 public:
  // Shortest time between two drawn positions inside the range: about 30 a second.
  static constexpr int64_t kMinIntervalMs = 33;

  // `pixels` is the width of the bar's client area; below 1 counts as 1.
  explicit ProgressThrottle(int pixels = 100);
  // A new range: the next position is drawn whatever it is.
  void SetRange(int lo, int hi);
  void SetPixels(int pixels);
  // True when `pos` should be sent to the bar now; it then counts as shown.
  bool Pass(int pos);

 private:
  int PixelOf(int pos) const;

  int pixels_;
  int lo_ = 0, hi_ = 100;
  bool shown_ = false;
  int lastPos_ = 0;
  int lastPixel_ = 0;
  int64_t lastTime_ = 0;
};

}  // namespace ui

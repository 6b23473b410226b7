#include "ui/progress_throttle.h"

#include <algorithm>
#include <chrono>
#include <mutex>

namespace ui {
namespace {

std::mutex clockMutex;
MillisecondClock testClock;

}  // namespace

int64_t NowMilliseconds() {
  {
    std::lock_guard<std::mutex> lock(clockMutex);
    if (testClock) return testClock();
  }
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void SetProgressClockForTesting(MillisecondClock clock) {
  std::lock_guard<std::mutex> lock(clockMutex);
  testClock = std::move(clock);
}

ProgressThrottle::ProgressThrottle(int pixels) : pixels_(std::max(1, pixels)) {}

void ProgressThrottle::SetRange(int lo, int hi) {
  lo_ = lo;
  hi_ = hi;
  shown_ = false;
}

void ProgressThrottle::SetPixels(int pixels) { pixels_ = std::max(1, pixels); }

int ProgressThrottle::PixelOf(int pos) const {
  if (hi_ <= lo_) return 0;
  const int64_t clamped = std::clamp(pos, lo_, hi_) - int64_t(lo_);
  return int(clamped * pixels_ / (int64_t(hi_) - lo_));
}

bool ProgressThrottle::Pass(int pos) {
  const int64_t now = NowMilliseconds();
  const int pixel = PixelOf(pos);
  // Positions past an end draw the end.
  const int shownPos = hi_ > lo_ ? std::clamp(pos, lo_, hi_) : pos;
  if (shown_) {
    if (shownPos == lastPos_) return false;
    const bool end = shownPos == lo_ || shownPos == hi_;
    // An end is drawn even within the same pixel: a bar of many steps whose
    // last ones share the final pixel still has to read as full.
    if (!end && (pixel == lastPixel_ || now - lastTime_ < kMinIntervalMs)) return false;
  }
  shown_ = true;
  lastPos_ = shownPos;
  lastPixel_ = pixel;
  lastTime_ = now;
  return true;
}

}  // namespace ui

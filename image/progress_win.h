// Progress reports sent to a progress bar control: the range message with
// the minimum in the low and the maximum in the high 16 bits, the position
// message with the position as first parameter. Only positions worth drawing
// reach the bar (ui/progress_throttle.h): one that moves it by a pixel, at
// most about 30 a second, and the ends of the range.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include "image/progress.h"
#include "ui/progress_throttle.h"

class ProgressBarSink final : public ProgressSink {
 public:
  explicit ProgressBarSink(HWND bar);
  void SetRange(int lo, int hi) override;
  void SetPos(int pos) override;

 private:
  HWND bar_;
  ui::ProgressThrottle throttle_;
};

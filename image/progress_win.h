// Progress reports sent to a progress bar control: the range message with
// the minimum in the low and the maximum in the high 16 bits, the position
// message with the position as first parameter.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include "image/progress.h"

class ProgressBarSink final : public ProgressSink {
 public:
  explicit ProgressBarSink(HWND bar) : bar_(bar) {}
  void SetRange(int lo, int hi) override;
  void SetPos(int pos) override;

 private:
  HWND bar_;
};

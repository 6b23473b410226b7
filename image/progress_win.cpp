#include "image/progress_win.h"

namespace {

int BarPixels(HWND bar) {
  RECT r{};
  if (bar) GetClientRect(bar, &r);
  return int(r.right - r.left);
}

}  // namespace

ProgressBarSink::ProgressBarSink(HWND bar) : bar_(bar), throttle_(BarPixels(bar)) {
  // A bar keeps its range across sinks; 0 to 100 is what the progress
  // windows give every bar, and what workers that report percentages use.
  if (bar_) {
    PBRANGE r{};
    SendMessageW(bar_, PBM_GETRANGE, TRUE, reinterpret_cast<LPARAM>(&r));
    throttle_.SetRange(r.iLow, r.iHigh);
  }
}

void ProgressBarSink::SetRange(int lo, int hi) {
  throttle_.SetRange(lo, hi);
  SendMessageW(bar_, PBM_SETRANGE, 0, MAKELPARAM(lo, hi));
}

void ProgressBarSink::SetPos(int pos) {
  if (throttle_.Pass(pos)) SendMessageW(bar_, PBM_SETPOS, WPARAM(pos), 0);
}

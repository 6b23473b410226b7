#include "image/progress_win.h"

void ProgressBarSink::SetRange(int lo, int hi) { SendMessageW(bar_, PBM_SETRANGE, 0, MAKELPARAM(lo, hi)); }

void ProgressBarSink::SetPos(int pos) { SendMessageW(bar_, PBM_SETPOS, WPARAM(pos), 0); }

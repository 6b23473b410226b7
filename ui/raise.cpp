/*
 * Raises a window in two steps whose order matters: reversed, it would stay topmost.
 */
#include "ui/raise.h"

namespace ui {

void RaiseWindow(HWND w, Raise how) {
  const UINT flags = SWP_NOMOVE | SWP_NOSIZE | (how == Raise::kNoActivate ? SWP_NOACTIVATE : 0);
  SetWindowPos(w, HWND_TOPMOST, 0, 0, 0, 0, flags);
  SetWindowPos(w, HWND_NOTOPMOST, 0, 0, 0, 0, flags);
}

}  // namespace ui

// The hourglass for the length of a scope, as long actions show it.
#pragma once

#include <windows.h>

namespace ui {

class WaitCursor {
 public:
  WaitCursor() : previous_(SetCursor(LoadCursorW(nullptr, IDC_WAIT))) { ++depth_; }
  ~WaitCursor() {
    if (--depth_ == 0) SetCursor(previous_ ? previous_ : LoadCursorW(nullptr, IDC_ARROW));
  }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;
  // Puts the hourglass back after a dialog or message box changed the cursor.
  static void Restore() {
    if (depth_ > 0) SetCursor(LoadCursorW(nullptr, IDC_WAIT));
  }
  static bool Active() { return depth_ > 0; }

 private:
  HCURSOR previous_;
  static inline int depth_ = 0;
};

}  // namespace ui

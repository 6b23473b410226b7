// Bringing a window above all others without leaving it on top: placed
// topmost and at once not topmost, neither moved nor sized.
#pragma once

#include <windows.h>

namespace ui {

enum class Raise {
  kActivate,    // the raised window becomes the active one
  kNoActivate,  // the focus stays where it is (a panel raised on its own focus)
};

void RaiseWindow(HWND w, Raise how = Raise::kActivate);

}  // namespace ui

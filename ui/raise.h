// Bringing a window above all others without leaving it on top: placed
// topmost and at once not topmost, neither moved nor sized.
#pragma once

#include <windows.h>

namespace ui {

void RaiseWindow(HWND w);

}  // namespace ui

// One running instance per mode: a named mutex, and a window property that
// lets a second start find the first one's window and bring it forward.
#pragma once

#include <windows.h>

namespace ui {

// True when this process may go on. Otherwise another process holds the
// mutex: its marked window (see MarkInstanceWindow) is brought forward.
// The mutex handle is kept for the life of the process.
bool AcquireInstance(const wchar_t* mutexName, const wchar_t* mark);
// Marks a window so that a second start of the same mode brings it forward.
void MarkInstanceWindow(HWND hwnd, const wchar_t* mark);
void UnmarkInstanceWindow(HWND hwnd, const wchar_t* mark);

}  // namespace ui

// Process-wide state of the window layer: the module instance and the
// application's main window. Destroying the main window ends the message
// loop, so a window that stands in as main window for a while must hand the
// role back (SetMainWindow) before it is destroyed.
#pragma once

#include <windows.h>

#include <string>

namespace ui {

HINSTANCE Instance();
void SetInstance(HINSTANCE instance);

HWND MainWindow();
void SetMainWindow(HWND hwnd);

// Called by every window of the layer when it receives WM_NCDESTROY.
void OnWindowGone(HWND hwnd);

// The filter the message loop offers every message to first (the splash
// window uses it); returns true when the message was consumed.
using MessageFilter = bool (*)(MSG* msg);
void SetMessageFilter(MessageFilter filter);

// Runs the thread's message loop until WM_QUIT; returns its exit code.
int RunMessageLoop();

// Loads a string of the string table.
std::wstring LoadString(UINT id);

}  // namespace ui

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

// The filter every message the thread takes from its queue is offered to
// first (the splash window uses it), in the main loop and in every modal
// loop alike (dialogs, message boxes, menus): a thread message hook calls it.
// It returns true when the message was consumed; the loop that took the
// message then sees a WM_NULL. Null removes the filter.
using MessageFilter = bool (*)(MSG* msg);
MessageFilter SetMessageFilter(MessageFilter filter);  // returns the one it replaces

// Runs the thread's message loop until WM_QUIT; returns its exit code.
int RunMessageLoop();

// Window timers. The program's timers are started and stopped through these,
// so that a test can stand in for the clock: while a hook is set no real
// timer runs, the hook sees every start (with its period) and stop, and the
// test delivers WM_TIMER itself.
void StartTimer(HWND hwnd, UINT_PTR id, UINT millis);
void StopTimer(HWND hwnd, UINT_PTR id);
class TimerHook {
 public:
  virtual ~TimerHook() = default;
  virtual void OnStart(HWND hwnd, UINT_PTR id, UINT millis) = 0;
  virtual void OnStop(HWND hwnd, UINT_PTR id) = 0;
};
TimerHook* SetTimerHook(TimerHook* hook);  // returns the one it replaces

// Loads a string of the string table.
std::wstring LoadString(UINT id);

}  // namespace ui

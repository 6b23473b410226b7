#include "ui/app.h"

#include <utility>

namespace ui {
namespace {
HINSTANCE g_instance = nullptr;
HWND g_mainWindow = nullptr;
MessageFilter g_filter = nullptr;
TimerHook* g_timerHook = nullptr;
}  // namespace

HINSTANCE Instance() { return g_instance ? g_instance : GetModuleHandleW(nullptr); }
void SetInstance(HINSTANCE instance) { g_instance = instance; }

HWND MainWindow() { return g_mainWindow; }
void SetMainWindow(HWND hwnd) { g_mainWindow = hwnd; }

void OnWindowGone(HWND hwnd) {
  if (hwnd && hwnd == g_mainWindow) {
    g_mainWindow = nullptr;
    PostQuitMessage(0);
  }
}

namespace {
HHOOK g_filterHook = nullptr;

// Called for every message a loop of this thread takes out of the queue (and
// again for each look without taking, which the filter must not see).
LRESULT CALLBACK FilterHook(int code, WPARAM removing, LPARAM lp) {
  if (code == HC_ACTION && removing == PM_REMOVE && g_filter) {
    MSG* msg = reinterpret_cast<MSG*>(lp);
    if (g_filter(msg)) {
      msg->message = WM_NULL;
      msg->wParam = 0;
      msg->lParam = 0;
    }
  }
  return CallNextHookEx(nullptr, code, removing, lp);
}
}  // namespace

MessageFilter SetMessageFilter(MessageFilter filter) {
  const MessageFilter previous = g_filter;
  g_filter = filter;
  if (filter && !g_filterHook) {
    g_filterHook = SetWindowsHookExW(WH_GETMESSAGE, FilterHook, nullptr, GetCurrentThreadId());
  } else if (!filter && g_filterHook) {
    UnhookWindowsHookEx(g_filterHook);
    g_filterHook = nullptr;
  }
  return previous;
}

int RunMessageLoop() {
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    // Without the hook (it could not be set) this loop at least filters.
    if (!g_filterHook && g_filter && g_filter(&msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return int(msg.wParam);
}

void StartTimer(HWND hwnd, UINT_PTR id, UINT millis) {
  if (g_timerHook) g_timerHook->OnStart(hwnd, id, millis);
  else SetTimer(hwnd, id, millis, nullptr);
}

void StopTimer(HWND hwnd, UINT_PTR id) {
  if (g_timerHook) g_timerHook->OnStop(hwnd, id);
  else KillTimer(hwnd, id);
}

TimerHook* SetTimerHook(TimerHook* hook) { return std::exchange(g_timerHook, hook); }

std::wstring LoadString(UINT id) {
  const wchar_t* text = nullptr;
  int n = LoadStringW(Instance(), id, reinterpret_cast<LPWSTR>(&text), 0);
  return n > 0 ? std::wstring(text, size_t(n)) : std::wstring();
}

}  // namespace ui

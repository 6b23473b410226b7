#include "ui/app.h"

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

void SetMessageFilter(MessageFilter filter) { g_filter = filter; }

int RunMessageLoop() {
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    if (g_filter && g_filter(&msg)) continue;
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

void SetTimerHook(TimerHook* hook) { g_timerHook = hook; }

std::wstring LoadString(UINT id) {
  const wchar_t* text = nullptr;
  int n = LoadStringW(Instance(), id, reinterpret_cast<LPWSTR>(&text), 0);
  return n > 0 ? std::wstring(text, size_t(n)) : std::wstring();
}

}  // namespace ui

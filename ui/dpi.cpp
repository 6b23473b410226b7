#include "ui/dpi.h"

namespace ui {
namespace {

// The user32 functions of later systems, or null where they are missing.
template <typename F>
F User32(const char* name) {
  HMODULE user32 = GetModuleHandleW(L"user32.dll");
  return user32 ? reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(user32, name))) : nullptr;
}

}  // namespace

bool EnableDpiAwareness() {
  using SetContext = BOOL(WINAPI*)(HANDLE);
  if (auto set = User32<SetContext>("SetProcessDpiAwarenessContext")) {
    // DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2 and _PER_MONITOR_AWARE.
    if (set(reinterpret_cast<HANDLE>(INT_PTR(-4))) || set(reinterpret_cast<HANDLE>(INT_PTR(-3)))) return true;
    // Refused when the manifest already set the awareness: that is success.
    return GetLastError() == ERROR_ACCESS_DENIED;
  }
  using SetAware = BOOL(WINAPI*)();
  if (auto set = User32<SetAware>("SetProcessDPIAware")) return set() != FALSE;
  return false;
}

UINT SystemDpi() {
  HDC screen = GetDC(nullptr);
  const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSX) : 0;
  if (screen) ReleaseDC(nullptr, screen);
  return dpi > 0 ? UINT(dpi) : kBaseDpi;
}

UINT WindowDpi(HWND hwnd) {
  using ForWindow = UINT(WINAPI*)(HWND);
  static const auto forWindow = User32<ForWindow>("GetDpiForWindow");
  if (hwnd && forWindow) {
    const UINT dpi = forWindow(hwnd);
    if (dpi > 0) return dpi;
  }
  return SystemDpi();
}

int ScaleToDpi(int value, UINT dpi) { return MulDiv(value, int(dpi), int(kBaseDpi)); }

int SystemMetricForDpi(int index, UINT dpi) {
  using ForDpi = int(WINAPI*)(int, UINT);
  static const auto forDpi = User32<ForDpi>("GetSystemMetricsForDpi");
  if (forDpi) return forDpi(index, dpi);
  return MulDiv(GetSystemMetrics(index), int(dpi), int(SystemDpi()));
}

int SmallIconSide(HWND hwnd) { return ScaleToDpi(16, WindowDpi(hwnd)); }

}  // namespace ui

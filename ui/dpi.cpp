/*
 * Answers DPI questions from the later user32 functions where they exist, falling back to the
 * screen device's value and finally to kBaseDpi. A non-zero g_dpiForTest overrides SystemDpi and
 * WindowDpi, and through them SmallIconSide. LoadImageStripForDpi builds on the same scaling to
 * make image lists for other DPIs.
 */
#include "ui/dpi.h"

#include "ui/gdi.h"

namespace ui {
namespace {

UINT g_dpiForTest = 0;

// The user32 functions of later systems, or null where they are missing.
template <typename F>
F User32(const char* name) {
  HMODULE user32 = GetModuleHandleW(L"user32.dll");
  // GetModuleHandleW adds no reference to the module, so there is nothing to free.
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
  // Reached only where the context function is missing; a refusal by that function has already
  // returned above.
  if (auto set = User32<SetAware>("SetProcessDPIAware")) return set() != FALSE;
  return false;
}

UINT SystemDpi() {
  if (g_dpiForTest) return g_dpiForTest;
  HDC screen = GetDC(nullptr);
  const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSX) : 0;
  if (screen) ReleaseDC(nullptr, screen);
  return dpi > 0 ? UINT(dpi) : kBaseDpi;
}

UINT WindowDpi(HWND hwnd) {
  if (g_dpiForTest) return g_dpiForTest;
  using ForWindow = UINT(WINAPI*)(HWND);
  // Looked up once, on the first call that gets this far; a null result is kept as well.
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
  // A metric of 20 at a system DPI of 120 becomes 24 at 144.
  return MulDiv(GetSystemMetrics(index), int(dpi), int(SystemDpi()));
}

int SmallIconSide(HWND hwnd) { return ScaleToDpi(16, WindowDpi(hwnd)); }

void SetDpiForTest(UINT dpi) { g_dpiForTest = dpi; }

HIMAGELIST LoadImageStripForDpi(HINSTANCE instance, const wchar_t* resource, int side, COLORREF mask, UINT dpi) {
  // Sending a side of 0 or less this way also keeps the division by side below from failing.
  if (dpi == kBaseDpi || side <= 0)
    return ImageList_LoadImageW(instance, resource, side, 0, mask, IMAGE_BITMAP, LR_CREATEDIBSECTION);
  const Bitmap strip(static_cast<HBITMAP>(LoadImageW(instance, resource, IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION)));
  BITMAP described{};
  if (!strip || !GetObjectW(strip.get(), sizeof described, &described) || described.bmHeight <= 0) return nullptr;
  // A strip 64 pixels wide with side 16 holds 4 images; at 144 DPI each becomes 24 pixels, so the
  // enlarged strip is 96 by 24. Columns beyond the last whole image are dropped.
  const int count = described.bmWidth / side;
  const int scaled = ScaleToDpi(side, dpi);
  if (count <= 0 || scaled <= 0) return nullptr;
  const ScreenDc screen(nullptr);
  const MemoryDc from(screen.get()), to(screen.get());
  DibSection big = CreateDibSection24(screen.get(), scaled * count, scaled);
  if (!from || !to || !big) return nullptr;
  {
    // The block limits both selections to the copy: a bitmap can be selected into only one DC at a
    // time, and ImageList_AddMasked below needs this one free.
    const SelectScope in(from.get(), strip.get()), out(to.get(), big.get());
    if (!in.ok() || !out.ok()) return nullptr;
    // Whole pixels only: a blend would give the ground's edge other colours
    // that the mask does not take away.
    SetStretchBltMode(to.get(), COLORONCOLOR);
    if (!StretchBlt(to.get(), 0, 0, scaled * count, scaled, from.get(), 0, 0, side * count, side, SRCCOPY))
      return nullptr;
  }
  HIMAGELIST list = ImageList_Create(scaled, scaled, ILC_COLOR24 | ILC_MASK, count, 0);
  if (!list) return nullptr;
  if (ImageList_AddMasked(list, big.get(), mask) < 0) {
    ImageList_Destroy(list);
    return nullptr;
  }
  return list;
}

}  // namespace ui

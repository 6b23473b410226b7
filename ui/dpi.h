// Dots per inch of windows and monitors. The program is aware of each
// monitor's own scale (version 2 where the system has it): pictures are
// composed in physical pixels, and whatever is drawn at a fixed size at
// 96 DPI is scaled to the DPI of the window it appears in. The newer
// functions are looked up at run time, so the program still starts on
// systems without them (it then scales by the system's DPI).
#pragma once

#include <windows.h>
#include <commctrl.h>

namespace ui {

constexpr UINT kBaseDpi = 96;

// Asks for per-monitor awareness (v2, else v1, else system awareness); the
// manifest asks first, so this only matters where the manifest was not
// honoured. True when one of the levels was taken or already in force.
bool EnableDpiAwareness();

// The screen's DPI (LOGPIXELSX), the same for every window of a process that
// is not per-monitor aware.
UINT SystemDpi();
// The DPI `hwnd` is drawn at; the system's DPI where windows have none of
// their own, or for a null window.
UINT WindowDpi(HWND hwnd);
// `value` given at 96 DPI, at `dpi` (rounded to the nearest pixel).
int ScaleToDpi(int value, UINT dpi);
// GetSystemMetrics for `dpi` where the system can answer for any DPI;
// otherwise the value at the system's DPI scaled to `dpi`.
int SystemMetricForDpi(int index, UINT dpi);

// The side of a small icon (16 pixels at 96 DPI) for `hwnd`'s DPI.
int SmallIconSide(HWND hwnd);

// Test seam: while `dpi` is not 0, SystemDpi and WindowDpi answer it (Wine
// runs at one DPI per session; this shows what a window does at another).
void SetDpiForTest(UINT dpi);
// SetDpiForTest for one scope; the system's answer comes back after it.
class DpiForTest {
 public:
  explicit DpiForTest(UINT dpi) { SetDpiForTest(dpi); }
  ~DpiForTest() { SetDpiForTest(0); }
  DpiForTest(const DpiForTest&) = delete;
  DpiForTest& operator=(const DpiForTest&) = delete;
};

// An image list of the bitmap resource `resource`, a strip of square images
// `side` pixels high at 96 DPI whose ground `mask` is transparent, for `dpi`:
// at 96 DPI the bitmap as it is, at any other its images scaled to the DPI's
// side, each pixel repeated (so the ground keeps its exact colour and the
// mask holds). Null when the bitmap cannot be loaded. The caller destroys it.
HIMAGELIST LoadImageStripForDpi(HINSTANCE instance, const wchar_t* resource, int side, COLORREF mask, UINT dpi);

}  // namespace ui

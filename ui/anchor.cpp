#include "ui/anchor.h"

namespace ui {

void AnchorMeasure(AnchorRecord* r, const RECT& c, const RECT& w) {
  // Stretching keeps the far edge's margin; moving keeps the near edge's
  // distance to the far side of the window, so the size stays as it is.
  const bool moves = r->mode >= kAnchorBottomLeft;
  r->dx = w.right - (moves ? c.left : c.right);
  r->dy = w.bottom - (moves ? c.top : c.bottom);
}

RECT AnchorPlace(const AnchorRecord& r, const RECT& c, const RECT& w) {
  RECT n = c;
  const LONG width = c.right - c.left, height = c.bottom - c.top;
  switch (r.mode) {
    case kAnchorHeight:
      n.bottom = w.bottom - r.dy;
      break;
    case kAnchorWidth:
      n.right = w.right - r.dx;
      break;
    case kAnchorBoth:
      n.right = w.right - r.dx;
      n.bottom = w.bottom - r.dy;
      break;
    case kAnchorBottomLeft:
      n.top = w.bottom - r.dy;
      n.bottom = n.top + height;
      break;
    case kAnchorTopRight:
      n.left = w.right - r.dx;
      n.right = n.left + width;
      break;
    case kAnchorBottomRight:
      n.left = w.right - r.dx;
      n.right = n.left + width;
      n.top = w.bottom - r.dy;
      n.bottom = n.top + height;
      break;
    default:
      break;
  }
  // A window shrunk below the margins must not give negative sizes.
  if (n.right < n.left) n.right = n.left;
  if (n.bottom < n.top) n.bottom = n.top;
  return n;
}

void AnchorInit(HWND window, AnchorRecord* table) {
  RECT w;
  if (!GetWindowRect(window, &w)) return;
  for (AnchorRecord* r = table; r->id != 0; ++r) {
    RECT c;
    HWND control = GetDlgItem(window, r->id);
    if (control && GetWindowRect(control, &c)) AnchorMeasure(r, c, w);
  }
}

void AnchorApply(HWND window, const AnchorRecord* table) {
  if (!IsWindowVisible(window)) return;
  RECT w;
  if (!GetWindowRect(window, &w)) return;
  for (const AnchorRecord* r = table; r->id != 0; ++r) {
    HWND control = GetDlgItem(window, r->id);
    RECT c;
    if (!control || !GetWindowRect(control, &c)) continue;
    RECT n = AnchorPlace(*r, c, w);
    // Child positions are in the client coordinates of the window.
    MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&n), 2);
    if (r->redraw) ShowWindow(control, SW_HIDE);
    SetWindowPos(control, nullptr, n.left, n.top, n.right - n.left, n.bottom - n.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    if (r->redraw) ShowWindow(control, SW_SHOW);
  }
}

}  // namespace ui

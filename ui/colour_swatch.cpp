#include "ui/colour_swatch.h"

namespace ui {

void PaintSwatch(HDC dc, const RECT& rect, COLORREF colour) {
  RECT inner = rect;
  InflateRect(&inner, -1, -1);
  if (inner.right <= inner.left || inner.bottom <= inner.top) return;
  HBRUSH brush = CreateSolidBrush(colour);
  FillRect(dc, &inner, brush);
  DeleteObject(brush);
}

void ColourSwatch::Set(HWND dlg, COLORREF colour) {
  colour_ = colour;
  HWND item = dlg ? GetDlgItem(dlg, id_) : nullptr;
  if (item) {
    InvalidateRect(item, nullptr, TRUE);
    UpdateWindow(item);
  }
}

bool ColourSwatch::OnDrawItem(const DRAWITEMSTRUCT* item) const {
  if (!item || int(item->CtlID) != id_) return false;
  PaintSwatch(item->hDC, item->rcItem, colour_);
  return true;
}

}  // namespace ui

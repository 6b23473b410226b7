/*
 * Paints a colour block inside an owner-drawn dialog item: Set stores the colour and forces a
 * repaint, which comes back through the dialog as WM_DRAWITEM for OnDrawItem to paint.
 */
#include "ui/colour_swatch.h"

#include "ui/dpi.h"
#include "ui/gdi.h"

namespace ui {

void PaintSwatch(HDC dc, const RECT& rect, COLORREF colour, UINT dpi) {
  RECT inner = rect;
  // 144 DPI gives 2 pixels; the lower limit of 1 keeps a margin at very low DPIs.
  const int margin = ScaleToDpi(1, dpi) > 1 ? ScaleToDpi(1, dpi) : 1;
  InflateRect(&inner, -margin, -margin);
  if (inner.right <= inner.left || inner.bottom <= inner.top) return;
  const Brush brush(CreateSolidBrush(colour));
  FillRect(dc, &inner, brush.get());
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
  PaintSwatch(item->hDC, item->rcItem, colour_, WindowDpi(item->hwndItem));
  return true;
}

}  // namespace ui

// A colour swatch: an owner-drawn static control (SS_OWNERDRAW) showing one
// colour. Its client rectangle, one pixel (at 96 DPI; more at higher DPIs)
// in from each side, is filled with the colour; the margin left round it
// shows the dialog behind.
#pragma once

#include <windows.h>

namespace ui {

// Fills `rect` shrunk on each side by one pixel at 96 DPI, scaled to `dpi`,
// with `colour`.
void PaintSwatch(HDC dc, const RECT& rect, COLORREF colour, UINT dpi = 96);

class ColourSwatch {
 public:
  ColourSwatch(int id, COLORREF colour) : id_(id), colour_(colour) {}

  int id() const { return id_; }
  COLORREF colour() const { return colour_; }
  // Takes the colour and repaints the swatch of `dlg` when it exists.
  void Set(HWND dlg, COLORREF colour);
  // Handles the dialog's WM_DRAWITEM: true when it was this swatch's.
  bool OnDrawItem(const DRAWITEMSTRUCT* item) const;

 private:
  int id_;
  COLORREF colour_;
};

}  // namespace ui

// "基本设置" (dialog 104): start-up, tray double click, previews, image
// processing, the album frame's colour and width, and albums taking turns as
// the wallpaper.
#pragma once

#include <windows.h>

#include "ui/property_sheet.h"

// The frame colour swatch: the rectangle shrunk by one pixel (at 96 DPI,
// scaled to `dpi`) on every side, filled with the colour.
void PaintSwatch(HDC dc, RECT rect, COLORREF colour, UINT dpi = 96);

class CMyPropertyPage1 : public ui::PropertyPage {
 public:
  CMyPropertyPage1();
  COLORREF FrameColour() const { return frameColour_; }

  static constexpr int kMinFrameWidth = 0;
  static constexpr int kMaxFrameWidth = 30;

 protected:
  INT_PTR HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;
  BOOL OnInitDialog() override;
  bool OnKillActive() override;
  void OnOK() override;
  void OnCommand(int id, int code, HWND control) override;

 private:
  void OnChooseColour();
  void OnDrawSwatch(const DRAWITEMSTRUCT* item);

  COLORREF frameColour_ = RGB(255, 255, 255);
  int doubleClickMode_ = 0;  // as read, kept when no radio is checked
};

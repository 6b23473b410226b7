// The album background dialog: a colour, the desktop colour or the current
// wallpaper, and the grid the panels move on. OK stores all three settings.
#pragma once

#include <windows.h>

#include "ui/colour_swatch.h"
#include "ui/dialog.h"

class CBackSetDlg : public ui::Dialog {
 public:
  static constexpr int kMinMoveUnit = 1;
  static constexpr int kMaxMoveUnit = 50;

  CBackSetDlg(int mode, COLORREF colour, HWND parent);

  int mode() const { return mode_; }  // 0 colour, 1 desktop colour, 2 wallpaper
  COLORREF colour() const { return swatch_.colour(); }
  int moveUnit() const { return moveUnit_; }

 protected:
  INT_PTR HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCommand(int id, int code, HWND control) override;

 private:
  void UpdateColourButton();
  void OnChooseColour();

  int mode_;
  int moveUnit_ = 1;
  ui::ColourSwatch swatch_;
};

// The frame dialog of a picture panel: the frame's colour and width.
#pragma once

#include <windows.h>

#include "ui/colour_swatch.h"
#include "ui/dialog.h"

class CFrameSetDlg : public ui::Dialog {
 public:
  static constexpr int kMinWidth = 0;
  // A static_assert in the .cpp ties this to kLayoutMaxFrame, so changing one alone stops the
  // build.
  static constexpr int kMaxWidth = 30;

  CFrameSetDlg(int width, COLORREF colour, HWND parent);

  int width() const { return width_; }
  // Follows the swatch, so it changes as soon as a colour is picked, while width() waits for OK.
  COLORREF colour() const { return swatch_.colour(); }

 protected:
  INT_PTR HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCommand(int id, int code, HWND control) override;

 private:
  int width_;
  ui::ColourSwatch swatch_;
};

// The batch edit dialog: a size and a frame applied to every panel at once.
// The caller presets the public fields and reads them back after OK.
#pragma once

#include <windows.h>

#include "ui/colour_swatch.h"
#include "ui/dialog.h"

class CBatchEditDlg : public ui::Dialog {
 public:
  static constexpr int kMinPercent = 10;
  static constexpr int kMaxPercent = 400;
  static constexpr int kMinFrame = 0;
  static constexpr int kMaxFrame = 30;

  explicit CBatchEditDlg(HWND parent);

  int resizeFlag = 0;
  int percent = 100;
  int frameFlag = 0;
  COLORREF frameColour = 0xFFFFFF;
  int frameWidth = 0;

 protected:
  INT_PTR HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCommand(int id, int code, HWND control) override;

 private:
  void UpdateEnabling();

  ui::ColourSwatch swatch_;
};

// The JPEG quality dialog shown before an album is saved as JPEG. OK stores
// the quality as the setting the next save starts from.
#pragma once

#include <windows.h>

#include <string>

#include "ui/dialog.h"

// "Quality  :  80%"
std::wstring JpegQualityText(int quality);

class CJpegQualityDlg : public ui::Dialog {
 public:
  CJpegQualityDlg();
  int quality() const { return quality_; }

 protected:
  INT_PTR HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;
  BOOL OnInitDialog() override;
  void OnOK() override;

 private:
  void ShowQualityIfChanged();

  int quality_ = 80;
  int shown_ = -1;
};

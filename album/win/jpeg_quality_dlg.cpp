#include "album/win/jpeg_quality_dlg.h"

#include <commctrl.h>

#include <algorithm>
#include <cwchar>

#include "res/resource.h"
#include "settings/setting_io_win.h"
#include "ui/spin.h"

CJpegQualityDlg::CJpegQualityDlg() : ui::Dialog(IDD_JPEG_QUALITY, nullptr) {
  ui::UseCommonControls(ICC_BAR_CLASSES);
}

std::wstring JpegQualityText(int quality) {
  wchar_t text[40];
  swprintf(text, 40, L"Quality  :  %d%%", quality);
  return text;
}

BOOL CJpegQualityDlg::OnInitDialog() {
  ui::Dialog::OnInitDialog();
  // A stored value from outside the range would leave the bar and the label
  // disagreeing; the bar's range is the truth.
  quality_ = std::clamp(CSettingIO().Get(settings::kJpegQuality), 0, 100);
  HWND bar = Item(IDC_JPEG_TRACK);
  SendMessageW(bar, TBM_SETRANGE, TRUE, MAKELPARAM(0, 100));
  SendMessageW(bar, TBM_SETTICFREQ, 10, 0);
  SendMessageW(bar, TBM_SETPAGESIZE, 0, 60);
  SendMessageW(bar, TBM_SETPOS, TRUE, quality_);
  shown_ = quality_;
  SetItemText(IDC_JPEG_LABEL, JpegQualityText(quality_));
  return TRUE;
}

void CJpegQualityDlg::ShowQualityIfChanged() {
  HWND bar = Item(IDC_JPEG_TRACK);
  if (!bar) return;
  const int q = int(SendMessageW(bar, TBM_GETPOS, 0, 0));
  if (q == shown_) return;
  shown_ = q;
  SetItemText(IDC_JPEG_LABEL, JpegQualityText(q));
}

void CJpegQualityDlg::OnOK() {
  quality_ = int(SendMessageW(Item(IDC_JPEG_TRACK), TBM_GETPOS, 0, 0));
  CSettingIO().Write(settings::kJpegQuality, quality_);
  ui::Dialog::OnOK();
}

// The label follows the bar whatever moved it (mouse, keys or a message),
// so it is checked before every message the dialog handles.
INT_PTR CJpegQualityDlg::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  if (msg != WM_INITDIALOG && msg != WM_NCDESTROY && msg != WM_DESTROY && shown_ >= 0) ShowQualityIfChanged();
  return ui::Dialog::HandleMessage(msg, wp, lp);
}

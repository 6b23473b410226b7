#include "app/settings_sheet.h"

#include "res/resource.h"
#include "ui/app.h"

// In version mode the one page is page 0: the mode's start index 2 would
// point past the pages.
CMyPropertySheet::CMyPropertySheet(HWND previousMain, int mode)
    : ui::PropertySheetDlg(ui::LoadString(IDS_SETTINGS_CAPTION), nullptr, mode == kVersionMode ? 0 : mode),
      previousMain_(previousMain) {
  if (mode != kVersionMode) {
    AddPage(&basic_);
    AddPage(&folders_);
    AddPage(&plugins_);
  }
  AddPage(&version_);
}

void CMyPropertySheet::OnInitDialog() {
  ui::PropertySheetDlg::OnInitDialog();
  ui::SetMainWindow(hwnd());
}

void CMyPropertySheet::OnDestroy() {
  // Closing the sheet must not end a tray instance.
  if (previousMain_) ui::SetMainWindow(previousMain_);
}

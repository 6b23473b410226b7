#include "ui/progress_dlg.h"

#include <commctrl.h>

#include "res/resource.h"

namespace {

// The progress bar class must be registered before a template that uses it
// is created; cheap when it already is.
void RegisterBarClass() {
  INITCOMMONCONTROLSEX icc{sizeof icc, ICC_PROGRESS_CLASS};
  InitCommonControlsEx(&icc);
}

HWND CreationParent(HWND parent) {
  RegisterBarClass();
  return parent ? parent : GetDesktopWindow();
}

}  // namespace

CProgressWindow::CProgressWindow(UINT templateId, HWND parent, std::initializer_list<int> bars)
    : ui::Dialog(templateId, CreationParent(parent)), parent_(parent) {
  int i = 0;
  for (int bar : bars)
    if (i < 2) bars_[i++] = bar;
}

BOOL CProgressWindow::OnInitDialog() {
  ui::Dialog::OnInitDialog();
  for (int bar : bars_) {
    if (!bar) continue;
    SendDlgItemMessageW(hwnd(), bar, PBM_SETRANGE, 0, MAKELPARAM(0, 100));
    SendDlgItemMessageW(hwnd(), bar, PBM_SETPOS, 0, 0);
  }
  if (parent_) {
    RECT p, own;
    GetWindowRect(parent_, &p);
    GetWindowRect(hwnd(), &own);
    const int left = p.left + ((p.right - p.left) - (own.right - own.left)) / 2;
    const int top = p.top + ((p.bottom - p.top) - (own.bottom - own.top)) / 2;
    SetWindowPos(hwnd(), HWND_TOP, left, top, 0, 0, SWP_NOSIZE);
  }
  return TRUE;
}

CProgressDlg::CProgressDlg(std::wstring text, HWND parent)
    : CProgressWindow(IDD_PROGRESS, parent, {IDC_PROGRESS_BAR}), text_(std::move(text)) {
  Create();
}

BOOL CProgressDlg::OnInitDialog() {
  SetItemText(IDC_PROGRESS_TEXT, text_);
  return CProgressWindow::OnInitDialog();
}

HWND CProgressDlg::Bar() const { return Item(IDC_PROGRESS_BAR); }
HWND CProgressDlg::Text() const { return Item(IDC_PROGRESS_TEXT); }

CProgress2Dlg::CProgress2Dlg(HWND parent)
    : CProgressWindow(IDD_PROGRESS2, parent, {IDC_PROGRESS2_UPPER, IDC_PROGRESS2_LOWER}) {
  Create();
}

HWND CProgress2Dlg::UpperBar() const { return Item(IDC_PROGRESS2_UPPER); }
HWND CProgress2Dlg::LowerBar() const { return Item(IDC_PROGRESS2_LOWER); }
HWND CProgress2Dlg::Text() const { return Item(IDC_PROGRESS2_TEXT); }

CThumbProgressDlg::CThumbProgressDlg(HWND parent)
    : CProgressWindow(IDD_THUMB_PROGRESS, parent, {IDC_PROGRESS2_UPPER, IDC_PROGRESS2_LOWER}) {
  Create();
}

HWND CThumbProgressDlg::UpperBar() const { return Item(IDC_PROGRESS2_UPPER); }
HWND CThumbProgressDlg::LowerBar() const { return Item(IDC_PROGRESS2_LOWER); }
HWND CThumbProgressDlg::Text() const { return Item(IDC_PROGRESS2_TEXT); }
HWND CThumbProgressDlg::PictureBox() const { return Item(IDC_THUMB_PICTURE); }
HWND CThumbProgressDlg::ItemName() const { return Item(IDC_THUMB_ITEM); }

void CThumbProgressDlg::OnCommand(int id, int code, HWND control) {
  if (id == IDC_THUMB_INTERRUPT) {
    interrupted_ = 1;
    return;
  }
  CProgressWindow::OnCommand(id, code, control);
}

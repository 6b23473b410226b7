/*
 * Makes the modeless progress windows from the product's templates. The shared base registers the
 * bar class, sets the bars to 0 of 100 and centres the window on its parent; each derived class
 * names its template and bars, creates the window in its own constructor and hands out control
 * handles for a job to report to.
 */
#include "ui/progress_dlg.h"

#include <commctrl.h>

#include "ui/product_resources.h"

namespace {

// The progress bar class must be registered before a template that uses it
// is created; cheap when it already is.
void RegisterBarClass() {
  INITCOMMONCONTROLSEX icc{sizeof icc, ICC_PROGRESS_CLASS};
  InitCommonControlsEx(&icc);
}

// Called while the base's arguments are evaluated, which puts the registration ahead of the
// ui::Dialog constructor. The desktop stands in for no parent, but parent_ keeps the null, so such
// a window is not centred below.
HWND CreationParent(HWND parent) {
  RegisterBarClass();
  return parent ? parent : GetDesktopWindow();
}

}  // namespace

CProgressWindow::CProgressWindow(UINT templateId, HWND parent, std::initializer_list<int> bars)
    : ui::Dialog(templateId, CreationParent(parent)), parent_(parent) {
  int i = 0;
  // There are two slots; further ids are ignored, and OnInitDialog skips a slot holding 0.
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
    // A parent from 100 to 900 and a window 300 wide give 100 + (800 - 300) / 2 = 350.
    const int left = p.left + ((p.right - p.left) - (own.right - own.left)) / 2;
    const int top = p.top + ((p.bottom - p.top) - (own.bottom - own.top)) / 2;
    SetWindowPos(hwnd(), HWND_TOP, left, top, 0, 0, SWP_NOSIZE);
  }
  return TRUE;
}

namespace {
const auto& OneBar() { return ui::GetProductResources().oneBar; }
const auto& TwoBars() { return ui::GetProductResources().twoBars; }
const auto& Thumbnail() { return ui::GetProductResources().thumbnail; }
}  // namespace

CProgressDlg::CProgressDlg(std::wstring text, HWND parent)
    : CProgressWindow(OneBar().dialog, parent, {OneBar().bar}), text_(std::move(text)) {
  // Created here, not in the base constructor, where a virtual call would not yet reach this
  // class's OnInitDialog; text_ is already set for it.
  Create();
}

BOOL CProgressDlg::OnInitDialog() {
  SetItemText(OneBar().text, text_);
  return CProgressWindow::OnInitDialog();
}

HWND CProgressDlg::Bar() const { return Item(OneBar().bar); }
HWND CProgressDlg::Text() const { return Item(OneBar().text); }

CProgress2Dlg::CProgress2Dlg(HWND parent)
    : CProgressWindow(TwoBars().dialog, parent, {TwoBars().upper, TwoBars().lower}) {
  Create();
}

HWND CProgress2Dlg::UpperBar() const { return Item(TwoBars().upper); }
HWND CProgress2Dlg::LowerBar() const { return Item(TwoBars().lower); }
HWND CProgress2Dlg::Text() const { return Item(TwoBars().text); }

CThumbProgressDlg::CThumbProgressDlg(HWND parent)
    : CProgressWindow(Thumbnail().dialog, parent, {Thumbnail().upper, Thumbnail().lower}) {
  Create();
}

HWND CThumbProgressDlg::UpperBar() const { return Item(Thumbnail().upper); }
HWND CThumbProgressDlg::LowerBar() const { return Item(Thumbnail().lower); }
HWND CThumbProgressDlg::Text() const { return Item(Thumbnail().text); }
HWND CThumbProgressDlg::PictureBox() const { return Item(Thumbnail().picture); }
HWND CThumbProgressDlg::ItemName() const { return Item(Thumbnail().item); }

void CThumbProgressDlg::OnCommand(int id, int code, HWND control) {
  if (id == Thumbnail().interrupt) {
    // The flag stays set, so a poll that comes later still sees the press.
    interrupted_ = 1;
    return;
  }
  CProgressWindow::OnCommand(id, code, control);
}

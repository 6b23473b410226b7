/*
 * Lets the user choose the frame width and colour of one panel, both starting from the
 * constructor's arguments. The width reaches width_ only through OnOK, whereas a picked colour
 * goes into the swatch at once. Nothing is stored in the settings here; the caller reads the two
 * accessors.
 */
#include "album/win/frame_set_dlg.h"

#include <commctrl.h>

#include "album/album_layout.h"
#include "res/resource.h"
#include "ui/common_dialogs.h"
#include "ui/data_exchange.h"
#include "ui/spin.h"

// The layout file's reader accepts exactly the frames this dialog gives.
static_assert(CFrameSetDlg::kMaxWidth == kLayoutMaxFrame, "a layout accepts every frame the dialog gives");

CFrameSetDlg::CFrameSetDlg(int width, COLORREF colour, HWND parent)
    : ui::Dialog(IDD_FRAME_SET, parent), width_(width), swatch_(IDC_FRAME_SWATCH, colour) {
  ui::UseCommonControls(ICC_UPDOWN_CLASS);
}

BOOL CFrameSetDlg::OnInitDialog() {
  ui::Dialog::OnInitDialog();
  ui::AttachSpin(hwnd(), IDC_FRAME_WIDTH_SPIN, IDC_FRAME_WIDTH, kMinWidth, kMaxWidth);
  ui::SetIntField(hwnd(), IDC_FRAME_WIDTH, width_);
  return TRUE;
}

void CFrameSetDlg::OnCommand(int id, int code, HWND control) {
  // Other notifications of this button also end here; the remaining ids go to the base class.
  if (id == IDC_FRAME_CHOOSE) {
    COLORREF colour = swatch_.colour();
    if (code == BN_CLICKED && ui::ChooseColour(hwnd(), &colour)) swatch_.Set(hwnd(), colour);
    return;
  }
  ui::Dialog::OnCommand(id, code, control);
}

void CFrameSetDlg::OnOK() {
  int w = 0;
  // A refused width skips the base OnOK and leaves width_ as it was.
  if (!ui::GetIntField(hwnd(), IDC_FRAME_WIDTH, kMinWidth, kMaxWidth, &w)) return;
  width_ = w;
  ui::Dialog::OnOK();
}

INT_PTR CFrameSetDlg::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_DRAWITEM && swatch_.OnDrawItem(reinterpret_cast<const DRAWITEMSTRUCT*>(lp))) return TRUE;
  return ui::Dialog::HandleMessage(msg, wp, lp);
}

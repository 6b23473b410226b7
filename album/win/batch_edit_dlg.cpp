/*
 * Edits one set of resize and frame values kept in public fields. OnInitDialog copies the fields
 * into the controls, each check box enables or greys its own group, and OnOK copies the controls
 * back. A colour picked meanwhile lives only in the swatch, so until OK the caller's presets stay
 * as they were.
 */
#include "album/win/batch_edit_dlg.h"

#include <commctrl.h>

#include "res/resource.h"
#include "ui/common_dialogs.h"
#include "ui/data_exchange.h"
#include "ui/spin.h"

namespace {
// UpdateEnabling passes the lengths of these two lists as the literals 3 and 6; a control added
// here needs its count raised there.
constexpr int kResizeControls[] = {IDC_BATCH_PERCENT, IDC_BATCH_PERCENT_SPIN, IDC_BATCH_PERCENT_LABEL};
constexpr int kFrameControls[] = {IDC_BATCH_CHOOSE,     IDC_BATCH_WIDTH,      IDC_BATCH_WIDTH_SPIN,
                                  IDC_BATCH_COLOUR_LABEL, IDC_BATCH_SIZE_LABEL, IDC_BATCH_PIXEL_LABEL};
}  // namespace

CBatchEditDlg::CBatchEditDlg(HWND parent) : ui::Dialog(IDD_BATCH_EDIT, parent), swatch_(IDC_BATCH_SWATCH, 0) {
  ui::UseCommonControls(ICC_UPDOWN_CLASS);
}

BOOL CBatchEditDlg::OnInitDialog() {
  ui::Dialog::OnInitDialog();
  ui::AttachSpin(hwnd(), IDC_BATCH_PERCENT_SPIN, IDC_BATCH_PERCENT, kMinPercent, kMaxPercent);
  ui::AttachSpin(hwnd(), IDC_BATCH_WIDTH_SPIN, IDC_BATCH_WIDTH, kMinFrame, kMaxFrame);
  // The constructor gave the swatch colour 0, because the caller sets frameColour only after
  // construction; the preset is first known here.
  swatch_.Set(hwnd(), frameColour);
  ui::SetCheckField(hwnd(), IDC_BATCH_RESIZE, resizeFlag);
  ui::SetIntField(hwnd(), IDC_BATCH_PERCENT, percent);
  ui::SetCheckField(hwnd(), IDC_BATCH_FRAME, frameFlag);
  ui::SetIntField(hwnd(), IDC_BATCH_WIDTH, frameWidth);
  // Reads the check boxes back, so it has to follow the two SetCheckField calls.
  UpdateEnabling();
  return TRUE;
}

void CBatchEditDlg::UpdateEnabling() {
  ui::EnableControls(hwnd(), kResizeControls, 3, ui::GetCheckField(hwnd(), IDC_BATCH_RESIZE) != 0);
  ui::EnableControls(hwnd(), kFrameControls, 6, ui::GetCheckField(hwnd(), IDC_BATCH_FRAME) != 0);
}

void CBatchEditDlg::OnCommand(int id, int code, HWND control) {
  switch (id) {
    case IDC_BATCH_RESIZE:
    case IDC_BATCH_FRAME:
      if (code == BN_CLICKED) UpdateEnabling();
      return;
    case IDC_BATCH_CHOOSE:
      if (code == BN_CLICKED) {
        COLORREF colour = swatch_.colour();
        if (ui::ChooseColour(hwnd(), &colour)) swatch_.Set(hwnd(), colour);
      }
      return;
  }
  ui::Dialog::OnCommand(id, code, control);
}

void CBatchEditDlg::OnOK() {
  int p = 0, w = 0;
  // Both numbers go to locals first, so a good percentage followed by a refused width changes no
  // field. Each is checked even when its group is switched off.
  if (!ui::GetIntField(hwnd(), IDC_BATCH_PERCENT, kMinPercent, kMaxPercent, &p)) return;
  if (!ui::GetIntField(hwnd(), IDC_BATCH_WIDTH, kMinFrame, kMaxFrame, &w)) return;
  resizeFlag = ui::GetCheckField(hwnd(), IDC_BATCH_RESIZE);
  percent = p;
  frameFlag = ui::GetCheckField(hwnd(), IDC_BATCH_FRAME);
  frameColour = swatch_.colour();
  frameWidth = w;
  ui::Dialog::OnOK();
}

INT_PTR CBatchEditDlg::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_DRAWITEM && swatch_.OnDrawItem(reinterpret_cast<const DRAWITEMSTRUCT*>(lp))) return TRUE;
  return ui::Dialog::HandleMessage(msg, wp, lp);
}

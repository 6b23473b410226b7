/*
 * Runs the dialog that picks an album's background and the panels' move grid. Mode and colour come
 * from the caller, while the grid unit is read from the settings when the window opens. A chosen
 * colour stays in the swatch and the unit in its field until OnOK, the one place here that writes
 * settings.
 */
#include "album/win/back_set_dlg.h"

#include <commctrl.h>

#include "res/resource.h"
#include "settings/setting_io_win.h"
#include "ui/common_dialogs.h"
#include "ui/data_exchange.h"
#include "ui/spin.h"

namespace {
// The order is the mode number: index 0 is the colour mode, which UpdateColourButton tests for and
// OnOK stores.
constexpr int kModes[] = {IDC_BACK_COLOUR_MODE, IDC_BACK_DESKTOP_MODE, IDC_BACK_WALLPAPER_MODE};
}  // namespace

CBackSetDlg::CBackSetDlg(int mode, COLORREF colour, HWND parent)
    : ui::Dialog(IDD_BACK_SET, parent), mode_(mode), swatch_(IDC_BACK_SWATCH, colour) {
  ui::UseCommonControls(ICC_UPDOWN_CLASS);
}

BOOL CBackSetDlg::OnInitDialog() {
  ui::Dialog::OnInitDialog();
  ui::AttachSpin(hwnd(), IDC_BACK_MOVE_SPIN, IDC_BACK_MOVE_UNIT, kMinMoveUnit, kMaxMoveUnit);
  moveUnit_ = CSettingIO().Get(settings::kTentativeMoveSize);
  ui::SetRadioField(hwnd(), kModes, 3, mode_);
  ui::SetIntField(hwnd(), IDC_BACK_MOVE_UNIT, moveUnit_);
  UpdateColourButton();
  return TRUE;
}

void CBackSetDlg::UpdateColourButton() {
  EnableWindow(Item(IDC_BACK_CHOOSE), ui::GetRadioField(hwnd(), kModes, 3) == 0);
}

void CBackSetDlg::OnChooseColour() {
  COLORREF colour = swatch_.colour();
  if (ui::ChooseColour(hwnd(), &colour)) swatch_.Set(hwnd(), colour);
}

void CBackSetDlg::OnCommand(int id, int code, HWND control) {
  switch (id) {
    case IDC_BACK_COLOUR_MODE:
    case IDC_BACK_DESKTOP_MODE:
    case IDC_BACK_WALLPAPER_MODE:
      if (code == BN_CLICKED) UpdateColourButton();
      return;
    case IDC_BACK_CHOOSE:
      if (code == BN_CLICKED) OnChooseColour();
      return;
  }
  ui::Dialog::OnCommand(id, code, control);
}

void CBackSetDlg::OnOK() {
  int unit = 0;
  // A refused unit returns before any member or setting is touched, so the three values change
  // together or not at all.
  if (!ui::GetIntField(hwnd(), IDC_BACK_MOVE_UNIT, kMinMoveUnit, kMaxMoveUnit, &unit)) return;
  int mode = ui::GetRadioField(hwnd(), kModes, 3);
  // A negative answer from the radio group becomes 0, the colour mode, so a negative mode is not
  // stored.
  mode_ = mode < 0 ? 0 : mode;
  moveUnit_ = unit;
  CSettingIO io;
  io.Write(settings::kBackMode, mode_);
  io.Write(settings::kBackColor, int(swatch_.colour()));
  io.Write(settings::kTentativeMoveSize, moveUnit_);
  ui::Dialog::OnOK();
}

INT_PTR CBackSetDlg::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_DRAWITEM && swatch_.OnDrawItem(reinterpret_cast<const DRAWITEMSTRUCT*>(lp))) return TRUE;
  return ui::Dialog::HandleMessage(msg, wp, lp);
}

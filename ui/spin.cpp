/*
 * Sends up-down control messages to a spin found by its dialog id; the range lives in the control,
 * so nothing is stored here.
 */
#include "ui/spin.h"

#include <commctrl.h>

namespace ui {

void UseCommonControls(DWORD classes) {
  INITCOMMONCONTROLSEX icc{sizeof icc, classes};
  InitCommonControlsEx(&icc);
}

void AttachSpin(HWND dlg, int spinId, int editId, int lo, int hi) {
  HWND spin = GetDlgItem(dlg, spinId);
  if (!spin) return;
  SendMessageW(spin, UDM_SETBUDDY, reinterpret_cast<WPARAM>(GetDlgItem(dlg, editId)), 0);
  SendMessageW(spin, UDM_SETRANGE32, WPARAM(lo), LPARAM(hi));
}

void SpinRange(HWND dlg, int spinId, int* lo, int* hi) {
  // Both stay 0 when the dialog has no such control.
  INT l = 0, h = 0;
  SendDlgItemMessageW(dlg, spinId, UDM_GETRANGE32, reinterpret_cast<WPARAM>(&l), reinterpret_cast<LPARAM>(&h));
  *lo = l;
  *hi = h;
}

}  // namespace ui

/*
 * A window that holds the application's main-window role while it exists: OnInitDialog claims the
 * role and WM_DESTROY gives it back. SetInstanceMark has to be called before the dialog is
 * created, because the mark is put on during initialisation.
 */
#include "desktop/direct_wall_dlg.h"

#include "ui/app.h"
#include "ui/instance.h"

CDirectWallDlg::CDirectWallDlg(std::wstring path, HWND previousMain, HWND parent)
    : ui::Dialog(IDD_DIRECT_WALL, parent), path_(std::move(path)), previousMain_(previousMain) {}

BOOL CDirectWallDlg::OnInitDialog() {
  ui::Dialog::OnInitDialog();
  ui::SetMainWindow(hwnd());
  if (!instanceMark_.empty()) ui::MarkInstanceWindow(hwnd(), instanceMark_.c_str());
  // Going topmost and straight back raises the window above the ordinary ones without pinning it
  // there.
  SetWindowPos(hwnd(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  SetWindowPos(hwnd(), HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  return TRUE;
}

INT_PTR CDirectWallDlg::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_DESTROY:
      if (!instanceMark_.empty()) ui::UnmarkInstanceWindow(hwnd(), instanceMark_.c_str());
      // Hand the main-window role back so that closing this window does not
      // end a tray instance.
      if (previousMain_) ui::SetMainWindow(previousMain_);
      return FALSE;
  }
  return ui::Dialog::HandleMessage(msg, wp, lp);
}

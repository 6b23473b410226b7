// The start-up and progress windows.
#include "ui/progress_dlg.h"
#include "app/splash.h"
#include "image/progress_win.h"
#include "tools/shots/scene.h"

SHOT_SCENE("splash") {
  CSplashWnd::EnableSplashScreen(true);
  CSplashWnd::ShowSplashScreen(nullptr);
  HWND w = CSplashWnd::Current();
  // Keep it up for the shot: its own timer would take it away.
  if (w) KillTimer(w, 1);
  // This is null when no splash window exists.
  return w;
}

// The dialog is static because its window handle is used after the scene returns; a local one
// would be destroyed first.
SHOT_SCENE("progress") {
  static CProgressDlg dlg(L"正在生成相册……");
  SendMessageW(dlg.Bar(), PBM_SETPOS, 40, 0);
  return dlg.hwnd();
}

SHOT_SCENE("progress2") {
  static CProgress2Dlg dlg;
  SetWindowTextW(dlg.Text(), L"正在生成墙纸……");
  // The two bars get different positions, so the shot shows which is which.
  SendMessageW(dlg.UpperBar(), PBM_SETPOS, 60, 0);
  SendMessageW(dlg.LowerBar(), PBM_SETPOS, 25, 0);
  return dlg.hwnd();
}

SHOT_SCENE("thumb-progress") {
  static CThumbProgressDlg dlg;
  SetWindowTextW(dlg.Text(), L"正在生成缩略图……");
  // The item name is a fixed sample text; no file is opened for it.
  SetWindowTextW(dlg.ItemName(), L"lake.jpg");
  SendMessageW(dlg.UpperBar(), PBM_SETPOS, 35, 0);
  SendMessageW(dlg.LowerBar(), PBM_SETPOS, 70, 0);
  return dlg.hwnd();
}

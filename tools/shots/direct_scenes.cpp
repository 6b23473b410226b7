// The single-picture wallpaper window.
#include "desktop/win/direct_wall_dlg.h"
#include "tools/shots/scene.h"

SHOT_SCENE("direct-wall") {
  const std::wstring photo = WriteFixturePhoto(ctx, L"lake.bmp", 1600, 1000, 7);
  // Static, so the dialog object outlives this function while the tool keeps pumping messages to
  // the returned window.
  static CDirectWallDlg dlg(photo, nullptr, nullptr);
  if (!dlg.Create() || !dlg.hwnd()) return nullptr;
  ShowWindow(dlg.hwnd(), SW_SHOW);
  UpdateWindow(dlg.hwnd());
  return dlg.hwnd();
}

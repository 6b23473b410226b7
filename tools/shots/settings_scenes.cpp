// The settings sheet, one scene per page.
#include <windows.h>

#include <commctrl.h>

#include "app/settings_sheet.h"
#include "tools/shots/scene.h"

namespace {

HWND OpenSheet(int mode, int page) {
  // Lives to the process end, as scenes may leave their windows.
  CMyPropertySheet* sheet = new CMyPropertySheet(nullptr, mode);
  if (!sheet->Create()) return nullptr;
  if (page > 0) PropSheet_SetCurSel(sheet->hwnd(), nullptr, page);
  return sheet->hwnd();
}

}  // namespace

SHOT_SCENE("settings-basic") { return OpenSheet(CMyPropertySheet::kSettingsMode, 0); }
SHOT_SCENE("settings-folders") { return OpenSheet(CMyPropertySheet::kSettingsMode, 1); }
SHOT_SCENE("settings-plugins") {
  UseBuiltTestPlugins(ctx);
  return OpenSheet(CMyPropertySheet::kSettingsMode, 2);
}
SHOT_SCENE("settings-version") { return OpenSheet(CMyPropertySheet::kVersionMode, 0); }

// The settings sheet, one scene per page.
#include <windows.h>

#include <commctrl.h>

#include "app/settings_sheet.h"
#include "tools/shots/scene.h"

namespace {

HWND OpenSheet(int mode, int page) {
  static CMyPropertySheet* sheet = nullptr;
  sheet = new CMyPropertySheet(nullptr, mode);  // lives to the process end
  if (!sheet->Create()) return nullptr;
  if (page > 0) PropSheet_SetCurSel(sheet->hwnd(), nullptr, page);
  return sheet->hwnd();
}

}  // namespace

SHOT_SCENE("settings-basic") { return OpenSheet(CMyPropertySheet::kSettingsMode, 0); }
SHOT_SCENE("settings-folders") { return OpenSheet(CMyPropertySheet::kSettingsMode, 1); }
SHOT_SCENE("settings-plugins") { return OpenSheet(CMyPropertySheet::kSettingsMode, 2); }
SHOT_SCENE("settings-version") { return OpenSheet(CMyPropertySheet::kVersionMode, 0); }

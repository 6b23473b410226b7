// The settings sheet, one scene per page.
#include <windows.h>

#include <commctrl.h>

#include <filesystem>
#include <system_error>

#include "app/settings_sheet.h"
#include "settings/setting_io_win.h"
#include "tools/shots/scene.h"

namespace {

namespace fs = std::filesystem;

HWND OpenSheet(int mode, int page) {
  // Lives to the process end, as scenes may leave their windows.
  CMyPropertySheet* sheet = new CMyPropertySheet(nullptr, mode);
  if (!sheet->Create()) return nullptr;
  if (page > 0) PropSheet_SetCurSel(sheet->hwnd(), nullptr, page);
  return sheet->hwnd();
}

// The test plug-ins built beside the tools, copied into a fixture folder
// that becomes the plug-in folder, so that the list shows something.
void UseBuiltPlugins(const ShotContext& ctx) {
  wchar_t exe[MAX_PATH * 2] = {};
  GetModuleFileNameW(nullptr, exe, MAX_PATH * 2);
  fs::path built = fs::path(exe).parent_path().parent_path() / "tests" / "plugins" / "spi";
  fs::path folder = fs::path(ctx.fixtureDir) / "Susie";
  std::error_code ec;
  fs::create_directories(folder, ec);
  for (const char* name : {"psimg.spi", "pspic.spi", "tar.spi"}) fs::copy_file(built / name, folder / name, ec);
  CSettingIO().Write(settings::kSpiFold, folder.wstring());
}

}  // namespace

SHOT_SCENE("settings-basic") { return OpenSheet(CMyPropertySheet::kSettingsMode, 0); }
SHOT_SCENE("settings-folders") { return OpenSheet(CMyPropertySheet::kSettingsMode, 1); }
SHOT_SCENE("settings-plugins") {
  UseBuiltPlugins(ctx);
  return OpenSheet(CMyPropertySheet::kSettingsMode, 2);
}
SHOT_SCENE("settings-version") { return OpenSheet(CMyPropertySheet::kVersionMode, 0); }

// Entry point of Parlourscape.exe.
#include <windows.h>

#include "app/command_line.h"
#include "app/main_app.h"
#include "ui/dpi.h"
#include "ui/system_library.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR, int) {
  // Before anything loads a library: none is to come from the program's
  // folder or the current one (a Downloads folder holds anything).
  ui::RestrictLibrarySearch();
  // Before any window: wallpapers are composed in physical pixels, so each
  // monitor's picture is its real size whatever its scale.
  ui::EnableDpiAwareness();
  CMainApp app(instance, ArgumentsOf(GetCommandLineW()));
  if (!app.InitInstance()) return 0;
  return app.Run();
}

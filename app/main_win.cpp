// Entry point of Parlourscape.exe.
#include <windows.h>

#include "app/command_line.h"
#include "app/main_app.h"
#include "ui/dpi.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR, int) {
  // Before any window: wallpapers are composed in physical pixels, so each
  // monitor's picture is its real size whatever its scale.
  ui::EnableDpiAwareness();
  CMainApp app(instance, ArgumentsOf(GetCommandLineW()));
  if (!app.InitInstance()) return 0;
  return app.Run();
}

// Entry point of Parlourscape.exe.
#include <windows.h>

#include "app/command_line.h"
#include "app/main_app.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR, int) {
  CMainApp app(instance, ArgumentsOf(GetCommandLineW()));
  if (!app.InitInstance()) return 0;
  return app.Run();
}

// The splash window shown once at start in tray mode.
#pragma once

#include <windows.h>

class CSplashWnd {
 public:
  static void EnableSplashScreen(bool enable);
  static void ShowSplashScreen(HWND parent);
  // The message loop's filter: a key or button press while the splash is up
  // hides it and is consumed.
  static bool PreTranslateAppMessage(MSG* msg);
};

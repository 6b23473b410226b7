#include "app/splash.h"

namespace {
bool g_enabled = false;
}

void CSplashWnd::EnableSplashScreen(bool enable) { g_enabled = enable; }
void CSplashWnd::ShowSplashScreen(HWND) {}
bool CSplashWnd::PreTranslateAppMessage(MSG*) { return false; }

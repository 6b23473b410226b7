// The splash window shown once at start in tray mode: bitmap 157 without a
// frame, centred, gone after 2.5 seconds or at the first key or mouse button.
#pragma once

#include <windows.h>

#include "ui/window.h"

class CSplashWnd final : public ui::Window {
 public:
  // The switch the start-up sets; off until then.
  static void EnableSplashScreen(bool enable);
  // Shows the splash over `parent` (its owner) when the switch is on and no
  // splash is up. Without its bitmap or window nothing is shown.
  static void ShowSplashScreen(HWND parent);
  // The thread's message filter (ui::SetMessageFilter), offered the messages
  // of every loop, modal ones included: a key or button press while the
  // splash is up hides it and is consumed (true); anything else passes.
  static bool PreTranslateAppMessage(MSG* msg);
  // The splash window while one is up, else null.
  static HWND Current();

 private:
  CSplashWnd() = default;
  ~CSplashWnd() override;
  bool Open(HWND parent);
  // Destroys the window (the object goes with it) and repaints the
  // application's main window at once.
  void Hide();
  void Paint();
  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;
  void OnFinalMessage() override;

  HBITMAP bitmap_ = nullptr;
  SIZE size_ = {0, 0};
  bool ownedByWindow_ = false;
};

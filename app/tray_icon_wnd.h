// The hidden window behind the tray icon: adds, changes and removes the icon
// (and adds it again when the shell restarts and announces "TaskbarCreated"),
// makes it blink, turns the shell's mouse reports into virtual calls, and
// watches the desktop wallpaper settings to re-apply transparent icon text.
#pragma once

#include <windows.h>
#include <shellapi.h>

#include <string>

#include "desktop/wallpaper.h"
#include "ui/window.h"

// The shell's report of mouse activity on the icon; lParam is the mouse message.
constexpr UINT WM_TRAYICON = 3024;
constexpr UINT kTrayIconId = 200;

// The hidden tray window, found by a second start.
constexpr const wchar_t* kTrayWindowClass = L"ParlourscapeTrayFrame";
constexpr const wchar_t* kTrayWindowTitle = L"TrayIconHandler";

constexpr UINT_PTR kBlinkTimer = 3026;
constexpr UINT_PTR kWatchTimer = 3044;
constexpr UINT_PTR kTransparencyTimer = 3045;
constexpr UINT kBlinkPeriod = 500;
constexpr UINT kWatchPeriod = 500;
constexpr UINT kTransparencyAfterChange = 10;
constexpr UINT kTransparencyAfterColours = 500;

class CTrayIconWnd : public ui::Window {
 public:
  // Takes the snapshot of the wallpaper settings the watch compares against.
  CTrayIconWnd();

  // Creates the hidden tool window "TrayIconHandler" (never visible).
  virtual bool CreateTrayWindow();

  // Fills the notify-icon record with icon `iconId` and `tip` and hands it to
  // the shell with `operation` (NIM_ADD, NIM_MODIFY, NIM_DELETE). Stops the
  // blink and (re)starts the wallpaper watch.
  void UpdateTrayIcon(DWORD operation, UINT iconId, const wchar_t* tip);
  // Alternates `first` and `second` every 500 ms from the next tick on.
  void StartTrayBlink(DWORD operation, UINT first, UINT second, const wchar_t* tip);
  // A balloon (a notification on Windows 10 and 11) from the icon; false
  // when the shell did not take it.
  bool ShowTrayBalloon(const wchar_t* title, const wchar_t* text);

  const WallpaperInfo& wallpaperSnapshot() const { return snapshot_; }

 protected:
  virtual void OnTrayLeftDown() {}
  virtual void OnTrayRightUp() {}
  virtual void OnTrayLeftDoubleClick() {}

  // The one call into the shell's notification area. Tests stand in here,
  // since the tray of the test desktop cannot be read back.
  virtual BOOL NotifyShell(DWORD operation, NOTIFYICONDATAW* data);

  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;

 private:
  HICON SmallIcon(UINT iconId) const;
  void OnTrayIcon(LPARAM mouseMessage);
  void OnShellRestarted();
  void OnTimer(UINT_PTR id);
  void OnBlinkTick();
  void OnWatchTick();
  void OnTransparencyTick();

  NOTIFYICONDATAW record_{};
  bool iconShown_ = false;  // the shell holds record_'s icon
  DWORD blinkOperation_ = NIM_MODIFY;
  UINT blinkFirst_ = 0;
  UINT blinkSecond_ = 0;
  std::wstring blinkTip_;
  int blinkPhase_ = 0;
  WallpaperInfo snapshot_;
};

// The hidden main window of the tray mode: the tray menu and its commands.
// It opens the program's windows modally, one at a time, and makes the icon
// blink while one of them is open.
#pragma once

#include <memory>

#include "app/calendar_watch.h"
#include "app/tray_icon_wnd.h"

// Shows `w` normally and brings it above all other windows without leaving it
// on top: topmost, then at once not topmost, without moving or sizing it.
void BringToFront(HWND w);

// The windows the tray opens; each has a busy flag of its own.
enum class TrayWindowKind { kAlbumInput, kAlbumList, kCalendar, kDirectWall, kVersionSheet, kSettingsSheet };
constexpr int kTrayWindowKinds = 6;

// A window opened from the tray. It is constructed with the application's
// main window of that moment as its previous main window, takes the main
// window role while it runs, and hands it back when it is destroyed.
class CTrayModalWindow {
 public:
  virtual ~CTrayModalWindow() = default;
  // Runs the window modally; IDOK when it ended with OK.
  virtual INT_PTR RunModal() = 0;
};

class CMainFrame : public CTrayIconWnd {
 public:
  CMainFrame() = default;

  // No window open from the tray.
  bool IsIdle() const;
  bool IsBusy(TrayWindowKind kind) const { return busy_[int(kind)]; }

 protected:
  // A busy frame raises the open window.
  void OnTrayLeftDown() override;
  // The tray menu, only when idle.
  void OnTrayRightUp() override;
  // The window chosen by DoubleClickModeL, only when idle.
  void OnTrayLeftDoubleClick() override;

  // Makes the window of `kind`; null while this build has no such window (the
  // command then does nothing).
  virtual std::unique_ptr<CTrayModalWindow> MakeTrayWindow(TrayWindowKind kind, HWND previousMain, HWND parent);
  // Tracks the tray menu at `at`; its commands come to this window.
  virtual void TrackTrayMenu(HMENU popup, POINT at);

  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;
  void OnFinalMessage() override { delete this; }

 private:
  void OnCommand(int id);
  void OnClose();
  // Runs the window of `kind` when idle; false when it did not run (busy, or
  // this build has no such window).
  bool RunTrayWindow(TrayWindowKind kind);
  void OpenHelp();
  void OpenVersionPage();

  bool busy_[kTrayWindowKinds] = {};
  CalendarWatch calendarWatch_{nullptr};  // made with the window
};

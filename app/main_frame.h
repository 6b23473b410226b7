// The hidden main window of the tray mode: the tray menu and its commands.
// It opens the program's windows modally, one at a time, and makes the icon
// blink while one of them is open.
#pragma once

#include <memory>

#include "app/album_turns.h"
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

// Sent by a second tray-mode start to the running one, which then opens
// what a double click on its icon opens.
UINT SecondStartMessage();
// The second start's side: tells the running instance's tray window, if one
// is found; false otherwise.
bool TellRunningTrayInstance();

// The balloon of the very first start: where the program lives and how to
// open it.
constexpr const wchar_t* kFirstStartTitle = L"Parlourscape 在通知区域";
constexpr const wchar_t* kFirstStartText =
    L"Parlourscape 在任务栏右端的通知区域运行。\n"
    L"看不到图标时，请点击任务栏上的“^”（显示隐藏的图标）。\n"
    L"双击图标打开窗口，右击图标打开菜单。";

class CMainFrame : public CTrayIconWnd {
 public:
  CMainFrame() = default;

  // At the very first start (TrayHintShown 0): the balloon that says where
  // the icon is; remembered once the shell has taken it.
  void ShowFirstStartHint();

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
  // A second start of the program: as a double click on the icon.
  void OnSecondStart();
  // Runs the window of `kind` when idle; false when it did not run (busy, or
  // this build has no such window).
  bool RunTrayWindow(TrayWindowKind kind);
  void OpenHelp();
  void OpenVersionPage();
  // "下一张相册墙纸": the next album of the rotation now.
  void OnNextAlbum();

  bool busy_[kTrayWindowKinds] = {};
  CalendarWatch calendarWatch_{nullptr};  // made with the window
  AlbumTurns albumTurns_{nullptr};        // made with the window
};

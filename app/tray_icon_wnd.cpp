#include "app/tray_icon_wnd.h"

#include <cstring>

#include "settings/setting_io_win.h"
#include "desktop/icon_text.h"
#include "ui/app.h"
#include "ui/dpi.h"

CTrayIconWnd::CTrayIconWnd() {
  std::memset(&snapshot_, 0, sizeof snapshot_);
  ReadWallpaper(&snapshot_);
}

bool CTrayIconWnd::CreateTrayWindow() {
  // No cursor, no background, no icon, style 0: the window is never shown;
  // the tool-window style keeps it off the task bar.
  return Create(WS_EX_TOOLWINDOW, kTrayWindowClass, kTrayWindowTitle, 0, 0, 0, 0, 0, nullptr);
}

BOOL CTrayIconWnd::NotifyShell(DWORD operation, NOTIFYICONDATAW* data) { return Shell_NotifyIconW(operation, data); }

// The icon's own small image at the small-icon size of the window's DPI (not
// the large one shrunk by the shell). Loaded shared: the system keeps one
// copy per size, so blinking loads nothing twice and nothing is destroyed.
HICON CTrayIconWnd::SmallIcon(UINT iconId) const {
  const UINT dpi = ui::WindowDpi(hwnd());
  const int cx = ui::SystemMetricForDpi(SM_CXSMICON, dpi), cy = ui::SystemMetricForDpi(SM_CYSMICON, dpi);
  HICON icon = static_cast<HICON>(LoadImageW(ui::Instance(), MAKEINTRESOURCEW(iconId), IMAGE_ICON, cx, cy, LR_SHARED));
  return icon ? icon : LoadIconW(ui::Instance(), MAKEINTRESOURCEW(iconId));
}

void CTrayIconWnd::UpdateTrayIcon(DWORD operation, UINT iconId, const wchar_t* tip) {
  ui::StopTimer(hwnd(), kBlinkTimer);
  record_ = NOTIFYICONDATAW{};
  record_.cbSize = NOTIFYICONDATAW_V1_SIZE;
  record_.hWnd = hwnd();
  record_.uID = kTrayIconId;
  record_.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
  record_.uCallbackMessage = WM_TRAYICON;
  record_.hIcon = SmallIcon(iconId);
  lstrcpynW(record_.szTip, tip, 64);
  NotifyShell(operation, &record_);
  iconShown_ = operation != NIM_DELETE;
  ui::StartTimer(hwnd(), kWatchTimer, kWatchPeriod);
}

bool CTrayIconWnd::ShowTrayBalloon(const wchar_t* title, const wchar_t* text) {
  // The full record (the first version has no balloon fields); only the
  // balloon changes, the icon and tip stay as they are.
  NOTIFYICONDATAW balloon{};
  balloon.cbSize = sizeof balloon;
  balloon.hWnd = hwnd();
  balloon.uID = kTrayIconId;
  balloon.uFlags = NIF_INFO;
  balloon.dwInfoFlags = NIIF_INFO;
  lstrcpynW(balloon.szInfoTitle, title, ARRAYSIZE(balloon.szInfoTitle));
  lstrcpynW(balloon.szInfo, text, ARRAYSIZE(balloon.szInfo));
  return NotifyShell(NIM_MODIFY, &balloon) != FALSE;
}

void CTrayIconWnd::StartTrayBlink(DWORD operation, UINT first, UINT second, const wchar_t* tip) {
  blinkOperation_ = operation;
  blinkFirst_ = first;
  blinkSecond_ = second;
  blinkTip_ = tip;
  blinkPhase_ = 0;
  ui::StartTimer(hwnd(), kBlinkTimer, kBlinkPeriod);
}

namespace {
// The shell broadcasts this registered message to every top-level window
// when its task bar is (re)created, e.g. after Explorer crashed: the icons
// it held are gone and each program has to add its own again.
UINT TaskbarCreatedMessage() {
  static const UINT message = RegisterWindowMessageW(L"TaskbarCreated");
  return message;
}
}  // namespace

LRESULT CTrayIconWnd::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  if (msg != 0 && msg == TaskbarCreatedMessage()) {
    OnShellRestarted();
    return 0;
  }
  switch (msg) {
    case WM_TRAYICON:
      OnTrayIcon(lp);
      return 0;
    case WM_LBUTTONDOWN:
      OnTrayLeftDown();
      return 0;
    case WM_RBUTTONUP:
      OnTrayRightUp();
      return 0;
    case WM_LBUTTONDBLCLK:
      OnTrayLeftDoubleClick();
      return 0;
    case WM_RBUTTONDBLCLK:
      return 0;
    case WM_TIMER:
      OnTimer(wp);
      return 0;
    case WM_SYSCOLORCHANGE: {
      LRESULT r = Default(msg, wp, lp);
      ui::StartTimer(hwnd(), kTransparencyTimer, kTransparencyAfterColours);
      return r;
    }
  }
  return Default(msg, wp, lp);
}

void CTrayIconWnd::OnTrayIcon(LPARAM mouseMessage) {
  // Handled later from the queue, so that the shell's call returns at once
  // even when the reaction opens a menu or a window.
  switch (UINT(mouseMessage)) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
      PostMessageW(hwnd(), UINT(mouseMessage), 0, 0);
      break;
  }
}

void CTrayIconWnd::OnShellRestarted() {
  // Without the icon the user could neither reach nor end the program. The
  // record as last handed over keeps the icon and tip of the moment (also
  // mid-blink); the blink goes on with its next tick.
  if (iconShown_) NotifyShell(NIM_ADD, &record_);
}

void CTrayIconWnd::OnTimer(UINT_PTR id) {
  switch (id) {
    case kBlinkTimer:
      OnBlinkTick();
      break;
    case kWatchTimer:
      OnWatchTick();
      break;
    case kTransparencyTimer:
      OnTransparencyTick();
      break;
  }
}

void CTrayIconWnd::OnBlinkTick() {
  ui::StopTimer(hwnd(), kBlinkTimer);
  UINT icon = blinkPhase_ == 0 ? blinkFirst_ : blinkSecond_;
  UpdateTrayIcon(blinkOperation_, icon, blinkTip_.c_str());
  blinkPhase_ ^= 1;
  ui::StartTimer(hwnd(), kBlinkTimer, kBlinkPeriod);
}

void CTrayIconWnd::OnWatchTick() {
  ui::StopTimer(hwnd(), kWatchTimer);
  WallpaperInfo now;
  std::memset(&now, 0, sizeof now);
  ReadWallpaper(&now);
  if (std::memcmp(&now, &snapshot_, sizeof now) != 0) {
    snapshot_ = now;
    ui::StartTimer(hwnd(), kTransparencyTimer, kTransparencyAfterChange);
  }
  ui::StartTimer(hwnd(), kWatchTimer, kWatchPeriod);
}

void CTrayIconWnd::OnTransparencyTick() {
  ui::StopTimer(hwnd(), kTransparencyTimer);
  if (CSettingIO().Get(settings::kDtPaneModeAt) == 1) MakeIconTextTransparent();
}

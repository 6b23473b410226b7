// A main frame for the tray tests: the shell's notification area, the menu
// tracking and the windows opened from the tray are stood in for, and what
// the frame did is written to a log the test owns (the frame deletes itself
// when its window goes).
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/main_frame.h"
#include "res/resource.h"
#include "tests/win/desktop/desktop_fixtures.h"
#include "ui/app.h"

namespace traytest {

struct NotifyCall {
  DWORD operation;
  UINT iconId;  // 0 when the handle is neither tray icon
  std::wstring tip;
  NOTIFYICONDATAW record;
};

struct MenuItem {
  UINT id;  // 0 for a separator
  std::wstring text;
};

// What a stand-in window sees when the frame opens it.
struct OpenedWindow {
  TrayWindowKind kind;
  HWND previousMain;
  HWND parent;
};

struct TrayLog {
  std::vector<NotifyCall> calls;
  std::vector<OpenedWindow> opened;
  std::vector<std::vector<MenuItem>> menus;
  bool frameGone = false;
};

// The tray shows the icon's own small image: the shared handle of that size.
inline HICON SmallTrayIcon(UINT id) {
  return static_cast<HICON>(LoadImageW(ui::Instance(), MAKEINTRESOURCEW(id), IMAGE_ICON,
                                       GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), LR_SHARED));
}

inline UINT IconIdOf(HICON icon) {
  if (icon && icon == SmallTrayIcon(IDI_TRAY)) return IDI_TRAY;
  if (icon && icon == SmallTrayIcon(IDI_TRAY_BLINK)) return IDI_TRAY_BLINK;
  return 0;
}

inline std::vector<MenuItem> ItemsOf(HMENU menu) {
  std::vector<MenuItem> items;
  for (int i = 0, n = GetMenuItemCount(menu); i < n; ++i) {
    wchar_t text[128] = {};
    MENUITEMINFOW mi{};
    mi.cbSize = sizeof mi;
    mi.fMask = MIIM_FTYPE | MIIM_ID | MIIM_STRING;
    mi.dwTypeData = text;
    mi.cch = 128;
    GetMenuItemInfoW(menu, UINT(i), TRUE, &mi);
    items.push_back({(mi.fType & MFT_SEPARATOR) ? 0u : mi.wID, text});
  }
  return items;
}

// The body of a stand-in window: runs while the window is "open" (the
// window exists, is the application's main window and pumps nothing by
// itself); returns the run's result.
using WindowBody = std::function<INT_PTR(HWND window, TrayWindowKind kind)>;

// A hidden popup that takes the main window role while it runs and hands it
// back before it is destroyed, as the program's windows do.
class StandInWindow : public CTrayModalWindow {
 public:
  StandInWindow(TrayWindowKind kind, HWND previousMain, HWND owner, WindowBody body)
      : kind_(kind), previous_(previousMain), owner_(owner), body_(std::move(body)) {}
  INT_PTR RunModal() override {
    testdesk::RegisterPlainClass(L"PsTestTrayWindow");
    HWND w = CreateWindowExW(0, L"PsTestTrayWindow", L"stand-in", WS_POPUP | WS_CAPTION, 100, 100, 200, 150, owner_,
                             nullptr, GetModuleHandleW(nullptr), nullptr);
    ui::SetMainWindow(w);
    INT_PTR result = body_ ? body_(w, kind_) : IDOK;
    ui::SetMainWindow(previous_);
    DestroyWindow(w);
    return result;
  }

 private:
  TrayWindowKind kind_;
  HWND previous_;
  HWND owner_;
  WindowBody body_;
};

class TestFrame : public CMainFrame {
 public:
  explicit TestFrame(TrayLog* log) : log_(log) {}

  WindowBody body;             // what an opened window does
  bool noWindows = false;      // as in a build without the windows
  bool realWindows = false;    // the program's own windows
  bool realMenu = false;       // track the real menu (the test must end it)
  std::function<void(HMENU)> onMenu;

  using CMainFrame::StartTrayBlink;
  using CMainFrame::UpdateTrayIcon;

 protected:
  BOOL NotifyShell(DWORD operation, NOTIFYICONDATAW* data) override {
    log_->calls.push_back({operation, IconIdOf(data->hIcon), data->szTip, *data});
    return TRUE;
  }
  std::unique_ptr<CTrayModalWindow> MakeTrayWindow(TrayWindowKind kind, HWND previousMain, HWND parent) override {
    if (noWindows) return nullptr;
    log_->opened.push_back({kind, previousMain, parent});
    if (realWindows) return CMainFrame::MakeTrayWindow(kind, previousMain, parent);
    return std::make_unique<StandInWindow>(kind, previousMain, parent, body);
  }
  void TrackTrayMenu(HMENU popup, POINT at) override {
    log_->menus.push_back(ItemsOf(popup));
    if (onMenu) onMenu(popup);
    if (realMenu) CMainFrame::TrackTrayMenu(popup, at);
  }
  void OnFinalMessage() override {
    log_->frameGone = true;
    CMainFrame::OnFinalMessage();
  }

 private:
  TrayLog* log_;
};

// Creates a frame as the start-up does: its window, and the main window role.
inline TestFrame* StartFrame(TrayLog* log) {
  TestFrame* f = new TestFrame(log);
  if (!f->CreateTrayWindow()) {
    delete f;
    return nullptr;
  }
  ui::SetMainWindow(f->hwnd());
  return f;
}

// Destroys a frame that is still there without ending anything: the main
// window role is taken away first, and a quit message is not left behind.
inline void StopFrame(TrayLog* log, TestFrame* f) {
  if (!log->frameGone) {
    if (ui::MainWindow() == f->hwnd()) ui::SetMainWindow(nullptr);
    DestroyWindow(f->hwnd());
  }
  testdesk::Pump(0);
}

inline void Tray(HWND frame, UINT mouseMessage) { SendMessageW(frame, WM_TRAYICON, kTrayIconId, mouseMessage); }

}  // namespace traytest

#include "app/main_frame.h"

#include "settings/setting_io_win.h"
#include "album/win/album_list_dlg.h"
#include "album/win/album_input_dlg.h"
#include "app/settings_sheet.h"
#include "calendar/win/calendar_dlg.h"
#include "desktop/win/direct_wall_dlg.h"
#include "desktop/icon_text.h"
#include "desktop/wallpaper.h"
#include "res/resource.h"
#include "ui/app.h"
#include "ui/raise.h"
#include "ui/message_box.h"
#include "ui/wait_cursor.h"

namespace {

constexpr const wchar_t* kTrayTip = L"Parlourscape";

struct TrayWindowCommand {
  int id;
  TrayWindowKind kind;
  const wchar_t* tip;      // while the window is open
  const wchar_t* failure;  // when its run does not end with OK; null: none
};

constexpr TrayWindowCommand kWindowCommands[] = {
    {ID_TRAY_NEW_ALBUM, TrayWindowKind::kAlbumInput, L"Parlourscape【相册生成中】", L"打开新建相册画面失败。"},
    {ID_TRAY_OPEN_ALBUM, TrayWindowKind::kAlbumList, L"Parlourscape【相册浏览中】", nullptr},
    {ID_TRAY_CALENDAR, TrayWindowKind::kCalendar, L"Parlourscape【日历生成中】", L"启动日历设置失败。"},
    {ID_TRAY_WALLPAPER, TrayWindowKind::kDirectWall, L"Parlourscape【启动墙纸设置】", nullptr},
    {ID_TRAY_ABOUT, TrayWindowKind::kVersionSheet, L"Parlourscape【版本信息显示中】", nullptr},
    {ID_TRAY_SETTINGS, TrayWindowKind::kSettingsSheet, L"Parlourscape【环境设置中】", nullptr},
};

const TrayWindowCommand* WindowCommandOf(int id) {
  for (const TrayWindowCommand& c : kWindowCommands)
    if (c.id == id) return &c;
  return nullptr;
}

const TrayWindowCommand& WindowCommandOf(TrayWindowKind kind) {
  for (const TrayWindowCommand& c : kWindowCommands)
    if (c.kind == kind) return c;
  return kWindowCommands[0];
}

// Commands run by a double click, by DoubleClickModeL.
constexpr int kDoubleClickCommands[] = {ID_TRAY_NEW_ALBUM, ID_TRAY_OPEN_ALBUM, ID_TRAY_WALLPAPER, ID_TRAY_CALENDAR};

class DirectWallRun : public CTrayModalWindow {
 public:
  DirectWallRun(HWND previousMain, HWND parent) : dlg_(std::wstring(), previousMain, parent) {}
  INT_PTR RunModal() override { return dlg_.DoModal(); }

 private:
  CDirectWallDlg dlg_;
};

class AlbumListRun : public CTrayModalWindow {
 public:
  AlbumListRun(HWND previousMain, HWND parent) : dlg_(previousMain, parent) {}
  INT_PTR RunModal() override { return dlg_.DoModal(); }

 private:
  CAlbumListDlg dlg_;
};

class AlbumInputRun : public CTrayModalWindow {
 public:
  AlbumInputRun(HWND previousMain, HWND parent) : dlg_(previousMain, parent) {}
  INT_PTR RunModal() override { return dlg_.DoModal(); }

 private:
  CAlbumInputDlg dlg_;
};

class CalendarRun : public CTrayModalWindow {
 public:
  CalendarRun(HWND previousMain, HWND parent) : dlg_(previousMain, parent) {}
  INT_PTR RunModal() override { return dlg_.DoModal(); }

 private:
  CCalendarDlg dlg_;
};

class SettingsSheetRun : public CTrayModalWindow {
 public:
  SettingsSheetRun(HWND previousMain, int mode) : sheet_(previousMain, mode) {}
  INT_PTR RunModal() override { return sheet_.DoModal(); }

 private:
  CMyPropertySheet sheet_;
};

}  // namespace

UINT SecondStartMessage() {
  static const UINT message = RegisterWindowMessageW(L"Parlourscape-SecondTrayStart");
  return message;
}

bool TellRunningTrayInstance() {
  HWND tray = FindWindowW(kTrayWindowClass, kTrayWindowTitle);
  if (!tray) return false;
  // The running instance is to bring its window to the front; the process
  // the user just started holds the right to hand that on.
  DWORD pid = 0;
  GetWindowThreadProcessId(tray, &pid);
  AllowSetForegroundWindow(pid);
  return PostMessageW(tray, SecondStartMessage(), 0, 0) != FALSE;
}

void BringToFront(HWND w) {
  ShowWindow(w, SW_SHOWNORMAL);
  ui::RaiseWindow(w);
}

bool CMainFrame::IsIdle() const {
  for (bool b : busy_)
    if (b) return false;
  return true;
}

// Each window is built with `previousMain` as its previous main window and
// `parent` as its parent (none for the property sheets, which open on page 2
// in version mode and on page 0 in settings mode). The album editor
// (CAlbumInputDlg) and the album list (CAlbumListDlg) join here as they are
// built; until then their commands open nothing.
std::unique_ptr<CTrayModalWindow> CMainFrame::MakeTrayWindow(TrayWindowKind kind, HWND previousMain, HWND parent) {
  switch (kind) {
    case TrayWindowKind::kAlbumInput:
      return std::make_unique<AlbumInputRun>(previousMain, parent);
    case TrayWindowKind::kDirectWall:
      return std::make_unique<DirectWallRun>(previousMain, parent);
    case TrayWindowKind::kAlbumList:
      return std::make_unique<AlbumListRun>(previousMain, parent);
    case TrayWindowKind::kCalendar:
      return std::make_unique<CalendarRun>(previousMain, parent);
    case TrayWindowKind::kVersionSheet:
      return std::make_unique<SettingsSheetRun>(previousMain, CMyPropertySheet::kVersionMode);
    case TrayWindowKind::kSettingsSheet:
      return std::make_unique<SettingsSheetRun>(previousMain, CMyPropertySheet::kSettingsMode);
    default:
      return nullptr;
  }
}

void CMainFrame::TrackTrayMenu(HMENU popup, POINT at) {
  // Without the foreground the menu would not close when the user clicks
  // elsewhere.
  SetForegroundWindow(hwnd());
  TrackPopupMenu(popup, TPM_RIGHTBUTTON, at.x, at.y, 0, hwnd(), nullptr);
}

void CMainFrame::ShowFirstStartHint() {
  CSettingIO io;
  if (io.Get(settings::kTrayHintShown) != 0) return;
  if (ShowTrayBalloon(kFirstStartTitle, kFirstStartText)) io.Write(settings::kTrayHintShown, 1);
}

LRESULT CMainFrame::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  if (msg != 0 && msg == SecondStartMessage()) {
    OnSecondStart();
    return 0;
  }
  switch (msg) {
    case WM_CREATE:
      UpdateTrayIcon(NIM_ADD, IDI_TRAY, kTrayTip);
      calendarWatch_ = CalendarWatch(hwnd());
      calendarWatch_.Start();
      albumTurns_ = AlbumTurns(hwnd());
      albumTurns_.Start();
      return 0;
    case WM_DESTROY:
      UpdateTrayIcon(NIM_DELETE, IDI_TRAY, kTrayTip);
      return 0;
    case WM_COMMAND:
      OnCommand(LOWORD(wp));
      return 0;
    case WM_CLOSE:
      OnClose();
      return 0;
    case WM_TIMER:
    case WM_TIMECHANGE:
    case WM_POWERBROADCAST: {
      // The calendar wallpaper's month and the albums' turns both hear a
      // changed clock and a resume; the other timers are the base's.
      const bool calendar = calendarWatch_.OnMessage(msg, wp);
      const bool album = albumTurns_.OnMessage(msg, wp);
      if (calendar || album) return 0;
      break;
    }
  }
  return CTrayIconWnd::HandleMessage(msg, wp, lp);
}

void CMainFrame::OnTrayLeftDown() {
  if (IsIdle()) return;
  // The open window is the main window while it runs; the hidden frame itself
  // must never be shown.
  HWND open = ui::MainWindow();
  if (open && open != hwnd()) BringToFront(open);
}

void CMainFrame::OnSecondStart() {
  // A double click's left press raises an open window; the double click
  // itself opens the chosen one when none is open.
  OnTrayLeftDown();
  OnTrayLeftDoubleClick();
}

void CMainFrame::OnTrayRightUp() {
  OnTrayLeftDown();
  if (!IsIdle()) return;
  POINT at{};
  GetCursorPos(&at);
  HMENU menu = LoadMenuW(ui::Instance(), MAKEINTRESOURCEW(IDR_TRAYMENU));
  if (!menu) return;
  if (HMENU popup = GetSubMenu(menu, 0)) {
    TrackTrayMenu(popup, at);
    // Lets the menu close properly when it was dismissed from outside.
    PostMessageW(hwnd(), WM_USER, 0, 0);
  }
  DestroyMenu(menu);
}

void CMainFrame::OnTrayLeftDoubleClick() {
  if (!IsIdle()) return;
  int mode = CSettingIO().Get(settings::kDoubleClickModeL);
  if (mode >= 0 && mode < int(std::size(kDoubleClickCommands))) OnCommand(kDoubleClickCommands[mode]);
}

void CMainFrame::OnCommand(int id) {
  if (const TrayWindowCommand* c = WindowCommandOf(id)) {
    RunTrayWindow(c->kind);
    return;
  }
  switch (id) {
    case ID_TRAY_CLEAR_WALLPAPER: {
      ui::WaitCursor wait;
      ClearWallpaper();
      break;
    }
    case ID_TRAY_ICON_TEXT_CLEAR:
      MakeIconTextTransparent();
      break;
    case ID_TRAY_ICON_TEXT_RESTORE:
      RestoreIconTextBackground();
      break;
    case ID_TRAY_EXIT:
      PostMessageW(hwnd(), WM_CLOSE, 0, 0);
      break;
    case ID_TRAY_HELP:
      OpenHelp();
      break;
    case ID_HELP_INDEX:
      OpenVersionPage();
      break;
    case ID_TRAY_NEXT_ALBUM:
      OnNextAlbum();
      break;
  }
}

void CMainFrame::OnClose() {
  // A window opened from the tray runs inside one of this object's handlers:
  // destroying the frame now would pull the object out from under it.
  if (!IsIdle()) return;
  DestroyWindow(hwnd());
}

bool CMainFrame::RunTrayWindow(TrayWindowKind kind) {
  if (!IsIdle()) return false;
  const TrayWindowCommand& c = WindowCommandOf(kind);
  busy_[int(kind)] = true;
  StartTrayBlink(NIM_MODIFY, IDI_TRAY, IDI_TRAY_BLINK, c.tip);

  HWND previous = ui::MainWindow();
  // The property sheets have no parent; every other window is owned by the
  // main window of this moment.
  bool sheet = kind == TrayWindowKind::kVersionSheet || kind == TrayWindowKind::kSettingsSheet;
  std::unique_ptr<CTrayModalWindow> window = MakeTrayWindow(kind, previous, sheet ? nullptr : previous);
  // A window that cannot be made, or whose run does not end with OK, is
  // reported where the command has a failure message: never silence.
  const INT_PTR result = window ? window->RunModal() : -1;
  if (c.failure && result != IDOK) ui::Warn(hwnd(), c.failure);

  UpdateTrayIcon(NIM_MODIFY, IDI_TRAY, kTrayTip);
  busy_[int(kind)] = false;
  // The window may have changed the rotation's setting: its timer follows.
  albumTurns_.Arm();
  return window != nullptr;
}

void CMainFrame::OnNextAlbum() {
  if (!IsIdle()) return;
  AlbumTurn result;
  {
    ui::WaitCursor wait;
    result = albumTurns_.Next();
  }
  // Asked for by the user, so a failure is said; from the icon, since no
  // window of the program is open.
  if (result == AlbumTurn::kNoAlbum) ShowTrayBalloon(L"Parlourscape", L"没有可用作墙纸的相册。");
  else if (result == AlbumTurn::kFailed) ShowTrayBalloon(L"Parlourscape", L"设置下一张相册墙纸失败。");
}

void CMainFrame::OpenHelp() {
  HINSTANCE r = ShellExecuteW(hwnd(), L"open", L"Plscape.chm", nullptr, nullptr, SW_SHOWNORMAL);
  if (reinterpret_cast<INT_PTR>(r) <= 32) ui::Warn(hwnd(), L"启动帮助文件失败。\n没有找到帮助文件(Plscape.chm)。");
}

void CMainFrame::OpenVersionPage() {
  // The version page of the settings sheet; a build without the sheet names
  // the program and its version ("Parlourscape 3.5", the title string).
  if (!IsIdle()) return;
  if (!RunTrayWindow(TrayWindowKind::kVersionSheet))
    ui::ShowMessage(hwnd(), ui::LoadString(IDS_APP_TITLE), MB_OK | MB_ICONINFORMATION);
}

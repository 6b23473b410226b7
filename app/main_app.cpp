#include "app/main_app.h"

#include <objbase.h>
#include <commctrl.h>

#include "app/command_line.h"
#include "app/product_resources.h"
#include "app/main_frame.h"
#include "settings/registry_text_win.h"
#include "settings/setting_io_win.h"
#include "app/splash.h"
#include "desktop/win/direct_wall_dlg.h"
#include "desktop/icon_text.h"
#include "formats/jpeg_io.h"
#include "res/resource.h"
#include "ui/app.h"
#include "ui/instance.h"
#include "ui/message_box.h"

namespace {

std::wstring ExecutableStem() {
  wchar_t path[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring p = path;
  size_t slash = p.find_last_of(L"\\/");
  if (slash != std::wstring::npos) p = p.substr(slash + 1);
  size_t dot = p.find_last_of(L'.');
  if (dot != std::wstring::npos) p.resize(dot);
  return p;
}

bool PathExists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

}  // namespace

CMainApp::CMainApp(HINSTANCE instance, std::wstring cmdLine)
    : instance_(instance), cmdLine_(std::move(cmdLine)), exeName_(ExecutableStem()) {
  ui::SetInstance(instance);
  InstallProductResources();
}

void CMainApp::EnsureSusieFolder() {
  CSettingIO io;
  if (!io.Get(settings::kSpiFold).empty()) return;
  HKEY key;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, kSusieViewerKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return;
  // A missing, foreign or too long value stores an empty text.
  std::wstring folder;
  ReadRegistryText(key, L"Path", kSettingTextBuffer - 1, &folder);
  RegCloseKey(key);
  io.Write(settings::kSpiFold, folder);
}

bool CMainApp::InitInstance() {
  OleInitialize(nullptr);
  INITCOMMONCONTROLSEX icc{sizeof icc, ICC_WIN95_CLASSES | ICC_DATE_CLASSES | ICC_BAR_CLASSES};
  InitCommonControlsEx(&icc);
  CSettingIO::SetRegistryKey(L"Vrenn", ui::LoadString(IDS_APP_TITLE));
  EnsureSusieFolder();
  // The JPEG reader is portable and reads no settings; it is told once here.
  SetJpegAutoOrient(CSettingIO().Get(settings::kExifRotate) != 0);

  StartDecision d = DecideStart(cmdLine_, PathExists);
  switch (d.mode) {
    case StartMode::Refuse:
      ui::Warn(nullptr, L"不能同时打开复数文件。");
      return false;
    case StartMode::Direct:
      return RunDirect(d.path);
    case StartMode::Tray:
      return RunTray();
  }
  return false;
}

bool CMainApp::RunDirect(const std::wstring& path) {
  if (!ui::AcquireInstance(kDirectMutex, exeName_.c_str())) return false;
  CDirectWallDlg dlg(path, nullptr, nullptr);
  dlg.SetInstanceMark(exeName_);
  dlg.DoModal();
  // The window was the main window; with it gone, the program ends.
  return true;
}

bool CMainApp::RunTray() {
  if (!ui::AcquireInstance(kTrayMutex, exeName_.c_str())) {
    // The user started the program again, maybe because its icon is out of
    // sight: the running one shows itself.
    TellRunningTrayInstance();
    return false;
  }
  CMainFrame* frame = new CMainFrame();  // deletes itself when its window is gone
  if (!frame->CreateTrayWindow()) {
    delete frame;
    return false;
  }
  ui::SetMainWindow(frame->hwnd());
  CSettingIO io;
  if (io.Get(settings::kSplashMode) == 1) {
    CSplashWnd::EnableSplashScreen(ShowSplashFor(cmdLine_));
    CSplashWnd::ShowSplashScreen(frame->hwnd());
  }
  if (io.Get(settings::kDtPaneModeEx) == 1) MakeIconTextTransparent();
  frame->ShowFirstStartHint();
  return true;
}

int CMainApp::Run() {
  if (!ui::MainWindow()) return 0;
  ui::SetMessageFilter(&CSplashWnd::PreTranslateAppMessage);
  return ui::RunMessageLoop();
}

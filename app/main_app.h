// The application object: start-up, the choice between the tray mode and the
// direct (single-picture) mode, and one running instance of each.
#pragma once

#include <windows.h>

#include <string>

constexpr const wchar_t* kTrayMutex = L"ParlourscapeHollrim-MainTraiExec";
constexpr const wchar_t* kDirectMutex = L"ParlourscapeHollrim-KabegamiDirect";
constexpr const wchar_t* kSusieViewerKey = L"Software\\Takechin\\Susie\\Plug-in";

class CMainApp {
 public:
  // `cmdLine`: the raw command line after the program's name.
  CMainApp(HINSTANCE instance, std::wstring cmdLine);

  // The start-up sequence; false when the program is to end at once.
  bool InitInstance();
  // The message loop while a main window exists; the process exit code.
  int Run();

  const std::wstring& ExeName() const { return exeName_; }

  // Fills SpiFold from the outside Susie viewer's key when it is empty.
  static void EnsureSusieFolder();

 private:
  bool RunDirect(const std::wstring& path);
  bool RunTray();

  HINSTANCE instance_;
  std::wstring cmdLine_;
  std::wstring exeName_;
};

// Fixtures for tests that touch the desktop: a stand-in for the shell's
// desktop windows (Wine runs no shell desktop), guards that put registry
// values and the wallpaper back as they were, and a message pump.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <string>
#include <vector>

#include "settings/setting_io_win.h"
#include "desktop/wallpaper.h"

namespace testdesk {

inline void RegisterPlainClass(const wchar_t* name) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = DefWindowProcW;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = name;
  RegisterClassW(&wc);  // a second registration fails harmlessly
}

// "Progman" / "Program Manager" -> "SHELLDLL_DefView" -> "SysListView32",
// and with web content an "Internet Explorer_Server" beside the list view.
// Or the desktop as Windows 10 and 11 split it (after a slideshow, or for a
// live-wallpaper tool): an empty "Progman", an empty top-level "WorkerW"
// (the wallpaper's), and another "WorkerW" that holds the view.
struct FakeShellDesktop {
  HWND progman = nullptr, view = nullptr, list = nullptr, web = nullptr;
  HWND wallpaperWorker = nullptr, viewWorker = nullptr;

  struct WorkerWShape {};
  explicit FakeShellDesktop(WorkerWShape) {
    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_LISTVIEW_CLASSES};
    InitCommonControlsEx(&icc);
    RegisterPlainClass(L"Progman");
    RegisterPlainClass(L"WorkerW");
    RegisterPlainClass(L"SHELLDLL_DefView");
    HINSTANCE inst = GetModuleHandleW(nullptr);
    progman = CreateWindowExW(0, L"Progman", L"Program Manager", WS_POPUP, 0, 0, 200, 200, nullptr, nullptr, inst,
                              nullptr);
    viewWorker = CreateWindowExW(0, L"WorkerW", L"", WS_POPUP, 0, 0, 200, 200, nullptr, nullptr, inst, nullptr);
    view = CreateWindowExW(0, L"SHELLDLL_DefView", L"", WS_CHILD | WS_VISIBLE, 0, 0, 200, 200, viewWorker, nullptr,
                           inst, nullptr);
    list = CreateWindowExW(0, WC_LISTVIEWW, L"FolderView", WS_CHILD | WS_VISIBLE | LVS_ICON, 0, 0, 200, 200, view,
                           nullptr, inst, nullptr);
    // Made last, so that a search in stacking order meets it first.
    wallpaperWorker = CreateWindowExW(0, L"WorkerW", L"", WS_POPUP, 0, 0, 200, 200, nullptr, nullptr, inst, nullptr);
  }

  explicit FakeShellDesktop(bool webContent = false, bool withList = true,
                            const wchar_t* webClass = L"Internet Explorer_Server") {
    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_LISTVIEW_CLASSES};
    InitCommonControlsEx(&icc);
    RegisterPlainClass(L"Progman");
    RegisterPlainClass(L"SHELLDLL_DefView");
    RegisterPlainClass(webClass);
    HINSTANCE inst = GetModuleHandleW(nullptr);
    progman = CreateWindowExW(0, L"Progman", L"Program Manager", WS_POPUP, 0, 0, 200, 200, nullptr, nullptr, inst,
                              nullptr);
    view = CreateWindowExW(0, L"SHELLDLL_DefView", L"", WS_CHILD | WS_VISIBLE, 0, 0, 200, 200, progman, nullptr,
                           inst, nullptr);
    if (withList)
      list = CreateWindowExW(0, WC_LISTVIEWW, L"FolderView", WS_CHILD | WS_VISIBLE | LVS_ICON, 0, 0, 200, 200, view,
                             nullptr, inst, nullptr);
    if (webContent)
      web = CreateWindowExW(0, webClass, L"", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, view, nullptr, inst, nullptr);
  }
  ~FakeShellDesktop() {
    DestroyWindow(progman);
    if (viewWorker) DestroyWindow(viewWorker);
    if (wallpaperWorker) DestroyWindow(wallpaperWorker);
  }
  FakeShellDesktop(const FakeShellDesktop&) = delete;
  FakeShellDesktop& operator=(const FakeShellDesktop&) = delete;

  COLORREF TextBackground() const { return COLORREF(SendMessageW(list, LVM_GETTEXTBKCOLOR, 0, 0)); }
  void SetTextBackground(COLORREF c) const { SendMessageW(list, LVM_SETTEXTBKCOLOR, 0, LPARAM(c)); }
};

inline bool KeyExists(const std::wstring& path) {
  HKEY key;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  RegCloseKey(key);
  return true;
}

// A value as stored, or absent.
struct StoredValue {
  bool present = false;
  DWORD type = 0;
  std::vector<BYTE> data;
};

inline StoredValue ReadStored(const std::wstring& keyPath, const wchar_t* name) {
  StoredValue v;
  HKEY key;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, keyPath.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return v;
  DWORD size = 0;
  if (RegQueryValueExW(key, name, nullptr, &v.type, nullptr, &size) == ERROR_SUCCESS) {
    v.data.resize(size);
    v.present = RegQueryValueExW(key, name, nullptr, &v.type, v.data.data(), &size) == ERROR_SUCCESS;
    v.data.resize(size);
  }
  RegCloseKey(key);
  return v;
}

// A text value (REG_SZ), or "<absent>".
inline std::wstring ReadText(const std::wstring& keyPath, const wchar_t* name) {
  StoredValue v = ReadStored(keyPath, name);
  if (!v.present) return L"<absent>";
  std::wstring s(reinterpret_cast<const wchar_t*>(v.data.data()), v.data.size() / sizeof(wchar_t));
  while (!s.empty() && s.back() == L'\0') s.pop_back();
  return s;
}

inline bool WriteText(const std::wstring& keyPath, const wchar_t* name, const std::wstring& text) {
  HKEY key;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, keyPath.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) !=
      ERROR_SUCCESS)
    return false;
  bool ok = RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                           DWORD((text.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
  RegCloseKey(key);
  return ok;
}

inline void DeleteValue(const std::wstring& keyPath, const wchar_t* name) {
  HKEY key;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, keyPath.c_str(), 0, KEY_SET_VALUE, &key) != ERROR_SUCCESS) return;
  RegDeleteValueW(key, name);
  RegCloseKey(key);
}

// Puts the named values of a key back as they were (or removes them), and
// removes the key itself when it did not exist before.
class RegistryGuard {
 public:
  RegistryGuard(std::wstring keyPath, std::vector<std::wstring> names)
      : path_(std::move(keyPath)), names_(std::move(names)), existed_(KeyExists(path_)) {
    for (const std::wstring& n : names_) saved_.push_back(ReadStored(path_, n.c_str()));
  }
  ~RegistryGuard() {
    if (!existed_) {
      RegDeleteTreeW(HKEY_CURRENT_USER, path_.c_str());
      return;
    }
    HKEY key;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, path_.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
      return;
    for (size_t i = 0; i < names_.size(); ++i) {
      if (saved_[i].present)
        RegSetValueExW(key, names_[i].c_str(), 0, saved_[i].type, saved_[i].data.data(), DWORD(saved_[i].data.size()));
      else
        RegDeleteValueW(key, names_[i].c_str());
    }
    RegCloseKey(key);
  }
  RegistryGuard(const RegistryGuard&) = delete;
  RegistryGuard& operator=(const RegistryGuard&) = delete;

 private:
  std::wstring path_;
  std::vector<std::wstring> names_;
  bool existed_;
  std::vector<StoredValue> saved_;
};

inline std::vector<std::wstring> WallpaperValueNames() {
  return {L"Wallpaper", L"TileWallpaper", L"WallpaperStyle", L"WallpaperOriginX", L"WallpaperOriginY", L"Pattern"};
}

// The desktop wallpaper and every wallpaper value of both desktop keys, put
// back at the end of a test: the Windows tests share one prefix.
class WallpaperGuard {
 public:
  WallpaperGuard()
      : ieKey_(L"Software\\Microsoft\\Internet Explorer", {}),
        webParent_(L"Software\\Microsoft\\Internet Explorer\\Desktop", {}),
        classic_(kDesktopKey, WallpaperValueNames()),
        web_(kWebDesktopKey, WallpaperValueNames()) {
    SystemParametersInfoW(SPI_GETDESKWALLPAPER, MAX_PATH, wallpaper_, 0);
  }
  ~WallpaperGuard() {
    // The system first (it rewrites Wallpaper), then the exact stored values.
    SystemParametersInfoW(SPI_SETDESKWALLPAPER, 0, wallpaper_, SPIF_UPDATEINIFILE | SPIF_SENDCHANGE);
  }

 private:
  wchar_t wallpaper_[MAX_PATH] = {};
  // Declared in this order so that the values come back before the key
  // that may have been created for them is removed.
  RegistryGuard ieKey_;
  RegistryGuard webParent_;
  RegistryGuard classic_;
  RegistryGuard web_;
};

// The program's own settings of section DefaultData.
inline std::wstring DefaultDataKey() { return CSettingIO::RootKey() + L"\\" + settings::kDefaultData; }

class SettingsGuard : public RegistryGuard {
 public:
  explicit SettingsGuard(std::vector<std::wstring> names) : RegistryGuard(DefaultDataKey(), std::move(names)) {}
};

// Dispatches this thread's messages for `ms` milliseconds; true when a
// WM_QUIT went by.
inline bool Pump(DWORD ms) {
  bool quit = false;
  DWORD start = GetTickCount();
  for (;;) {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) {
        quit = true;
        continue;
      }
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    DWORD spent = GetTickCount() - start;
    if (spent >= ms) return quit;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, ms - spent, QS_ALLINPUT);
  }
}

// Pumps until `done` holds or `ms` have passed; true when it held.
template <class Pred>
bool PumpUntil(DWORD ms, Pred done) {
  DWORD start = GetTickCount();
  while (!done()) {
    if (GetTickCount() - start >= ms) return done();
    Pump(10);
  }
  return true;
}

}  // namespace testdesk

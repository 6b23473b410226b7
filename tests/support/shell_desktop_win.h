// The desktop as the tests see it: a stand-in for the shell's desktop
// windows (Wine runs no shell desktop) and a guard that puts the wallpaper
// and its registry values back as they were.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <string>
#include <vector>

#include "desktop/wallpaper.h"
#include "tests/support/registry_win.h"
#include "tests/support/window_win.h"

namespace testkit {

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

inline std::vector<std::wstring> WallpaperValueNames() {
  return {L"Wallpaper", L"TileWallpaper", L"WallpaperStyle", L"WallpaperOriginX", L"WallpaperOriginY", L"Pattern"};
}

// The desktop wallpaper and every wallpaper value of both desktop keys, put
// back at the end of a test: the Windows tests share one prefix. With them
// the program's memory of the album it set last (a rotation's footing).
class WallpaperGuard {
 public:
  WallpaperGuard()
      : ieKey_(L"Software\\Microsoft\\Internet Explorer", {}),
        webParent_(L"Software\\Microsoft\\Internet Explorer\\Desktop", {}),
        classic_(kDesktopKey, WallpaperValueNames()),
        web_(kWebDesktopKey, WallpaperValueNames()),
        rotation_(DefaultDataKey(), {settings::kAlbumRotateLast.key, settings::kAlbumRotateMark.key,
                                     settings::kAlbumRotateTime.key, settings::kAlbumRotateRound.key}) {
    SystemParametersInfoW(SPI_GETDESKWALLPAPER, MAX_PATH, wallpaper_, 0);
  }
  ~WallpaperGuard() {
    // The system first (it rewrites Wallpaper), then the exact stored values.
    SystemParametersInfoW(SPI_SETDESKWALLPAPER, 0, wallpaper_, SPIF_UPDATEINIFILE | SPIF_SENDCHANGE);
  }
  WallpaperGuard(const WallpaperGuard&) = delete;
  WallpaperGuard& operator=(const WallpaperGuard&) = delete;

 private:
  wchar_t wallpaper_[MAX_PATH] = {};
  // Declared in this order so that the values come back before the key
  // that may have been created for them is removed.
  RegistryGuard ieKey_;
  RegistryGuard webParent_;
  RegistryGuard classic_;
  RegistryGuard web_;
  RegistryGuard rotation_;
};

}  // namespace testkit

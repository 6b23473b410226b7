#include "desktop/icon_text.h"

#include <commctrl.h>

namespace {

// The list view inside the "SHELLDLL_DefView" child of `host`, or null.
HWND ListViewUnder(HWND host) {
  HWND view = FindWindowExW(host, nullptr, L"SHELLDLL_DefView", nullptr);
  if (!view) return nullptr;
  return FindWindowExW(view, nullptr, L"SysListView32", nullptr);
}

}  // namespace

HWND FindDesktopListView() {
  if (HWND progman = FindWindowW(L"Progman", L"Program Manager"))
    if (HWND list = ListViewUnder(progman)) return list;
  // Windows 10 and 11 move the view into one of several top-level WorkerW
  // windows (the others hold the wallpaper): the one that has it.
  for (HWND worker = FindWindowExW(nullptr, nullptr, L"WorkerW", nullptr); worker;
       worker = FindWindowExW(nullptr, worker, L"WorkerW", nullptr))
    if (HWND list = ListViewUnder(worker)) return list;
  return nullptr;
}

bool MakeIconTextTransparent() {
  HWND list = FindDesktopListView();
  if (!list) return false;
  SendMessageW(list, LVM_SETTEXTBKCOLOR, 0, LPARAM(CLR_NONE));
  InvalidateRect(list, nullptr, TRUE);
  return true;
}

bool RestoreIconTextBackground() {
  const int element = COLOR_BACKGROUND;
  const COLORREF colour = GetSysColor(COLOR_BACKGROUND);
  // The list view is told directly as well: the colour notice goes to the
  // top-level windows, and whether the shell's view hands it on to its list
  // differs between Windows versions and desktop shapes.
  if (HWND list = FindDesktopListView()) {
    SendMessageW(list, LVM_SETTEXTBKCOLOR, 0, LPARAM(colour));
    InvalidateRect(list, nullptr, TRUE);
  }
  return SetSysColors(1, &element, &colour) != FALSE;
}

#include "desktop/icon_text.h"

#include <commctrl.h>

HWND FindDesktopListView() {
  HWND progman = FindWindowW(L"Progman", L"Program Manager");
  if (!progman) return nullptr;
  HWND view = FindWindowExW(progman, nullptr, L"SHELLDLL_DefView", nullptr);
  if (!view) return nullptr;
  return FindWindowExW(view, nullptr, L"SysListView32", nullptr);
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
  return SetSysColors(1, &element, &colour) != FALSE;
}

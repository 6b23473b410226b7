/*
 * Lets the first process that creates a named mutex go on; a later one looks for the first one's
 * marked top-level window and brings it forward.
 */
#include "ui/instance.h"

namespace ui {

bool AcquireInstance(const wchar_t* mutexName, const wchar_t* mark) {
  // Deliberately never closed: the system releases it when the process ends.
  CreateMutexW(nullptr, TRUE, mutexName);
  if (GetLastError() != ERROR_ALREADY_EXISTS) return true;
  for (HWND w = GetWindow(GetDesktopWindow(), GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT)) {
    if (!GetPropW(w, mark)) continue;
    if (IsIconic(w)) ShowWindow(w, SW_RESTORE);
    SetForegroundWindow(w);
    // A dialog open over the window takes the foreground, since its owner may be disabled.
    SetForegroundWindow(GetLastActivePopup(w));
    break;
  }
  return false;
}

void MarkInstanceWindow(HWND hwnd, const wchar_t* mark) {
  SetPropW(hwnd, mark, reinterpret_cast<HANDLE>(1));
}

void UnmarkInstanceWindow(HWND hwnd, const wchar_t* mark) { RemovePropW(hwnd, mark); }

}  // namespace ui

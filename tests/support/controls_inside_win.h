// Whether a window's controls lie inside its client area: the check that a
// dialog laid out at some DPI (dialog units follow the font, the font the
// DPI) still shows every control whole.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace testui {

// One line per child control of `window` whose rectangle leaves the client
// area (only the visible ones when `visibleOnly`: a dialog may hide controls
// on purpose), naming its id and rectangle; empty when all fit.
inline std::vector<std::string> ControlsOutside(HWND window, bool visibleOnly) {
  RECT client;
  GetClientRect(window, &client);
  std::vector<std::string> out;
  for (HWND c = GetWindow(window, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    if (visibleOnly && !IsWindowVisible(c)) continue;
    RECT r;
    GetWindowRect(c, &r);
    MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&r), 2);
    if (r.left >= client.left && r.top >= client.top && r.right <= client.right && r.bottom <= client.bottom)
      continue;
    out.push_back("control " + std::to_string(GetDlgCtrlID(c)) + " at (" + std::to_string(r.left) + ", " +
                  std::to_string(r.top) + ")-(" + std::to_string(r.right) + ", " + std::to_string(r.bottom) +
                  ") outside " + std::to_string(client.right) + " x " + std::to_string(client.bottom));
  }
  return out;
}

}  // namespace testui

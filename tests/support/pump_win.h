// Message pumping for the Windows tests. A test waits for a condition, never
// for a fixed time: PumpUntil's limit only ends a wait that would otherwise
// hang, and a test that hits it fails.
#pragma once

#include <windows.h>

namespace testkit {

// Dispatches this thread's messages for `ms` milliseconds (with 0, the ones
// already queued); true when a WM_QUIT went by.
inline bool Pump(DWORD ms = 0) {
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

}  // namespace testkit

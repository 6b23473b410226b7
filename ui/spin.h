// Up-down (spin) controls paired with the edit beside them, and the common
// control classes a dialog template needs before it is created.
#pragma once

#include <windows.h>

namespace ui {

// Registers the common control classes in `classes` (ICC_* flags); cheap
// when they already are. Call before creating a template that uses them.
void UseCommonControls(DWORD classes);

// Makes `editId` the spin's buddy and gives the spin the range lo..hi. The
// spin then writes its position into the edit as plain digits.
void AttachSpin(HWND dlg, int spinId, int editId, int lo, int hi);

// The spin's range, for tests and checks.
void SpinRange(HWND dlg, int spinId, int* lo, int* hi);

}  // namespace ui

// Moving values between a dialog's fields and its controls, with the range
// checks every dialog of the program makes on OK. A value outside its range
// is refused with the standard message (through ui::Warn, so tests read it
// with the message-box hook), the control gets the focus with its text
// selected, and the caller keeps the dialog open.
#pragma once

#include <windows.h>

#include <string>

namespace ui {

// The standard texts of a refusal.
std::wstring IntRangeMessage(int lo, int hi);
std::wstring NotAnIntegerMessage();
std::wstring MaxCharsMessage(size_t maxChars);

void SetIntField(HWND dlg, int id, int value);
// Parses the control's text as a decimal integer (blanks around it allowed).
// False, with the message shown, when the text is no integer or the value is
// outside lo..hi; *value is then unchanged.
bool GetIntField(HWND dlg, int id, int lo, int hi, int* value);
// The same parse without any message; for live updates while typing.
bool PeekIntField(HWND dlg, int id, long long* value);

void SetCheckField(HWND dlg, int id, int checked);
int GetCheckField(HWND dlg, int id);

// The first of the radio buttons firstId..lastId that is checked, as an index
// counted in `ids` order; -1 when none.
int GetRadioField(HWND dlg, const int* ids, int count);
void SetRadioField(HWND dlg, const int* ids, int count, int index);

// Focuses the control and selects its text, as after a refused value.
void FocusField(HWND dlg, int id);

// Enables or disables a list of controls at once.
void EnableControls(HWND dlg, const int* ids, int count, bool enable);

}  // namespace ui

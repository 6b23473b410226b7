// The program's message boxes. All go through ShowMessage, so that tests can
// read what would be shown and give the answer (SetMessageBoxHook).
#pragma once

#include <windows.h>

#include <functional>
#include <string>

namespace ui {

constexpr const wchar_t* kCaption = L"Parlourscape";

// Shows `text` (lines separated by '\n') with `type` (MB_* flags). Every line
// gets a run of blanks at its end, which widens the box as the program's
// boxes have always been.
int ShowMessage(HWND owner, const std::wstring& text, UINT type, const wchar_t* caption = kCaption);

// Errors, refusals and warnings: system-modal, warning icon, OK.
int Warn(HWND owner, const std::wstring& text, const wchar_t* caption = kCaption);
// Questions: question icon, Yes and No; returns IDYES or IDNO.
int Ask(HWND owner, const std::wstring& text, const wchar_t* caption = kCaption);

// The text without the widening blanks, the caption and the MB_* flags.
struct MessageBoxCall {
  HWND owner;
  std::wstring text;
  std::wstring caption;
  UINT type;
};
using MessageBoxHook = std::function<int(const MessageBoxCall&)>;
// While a hook is set, no box is shown: the hook's result is the answer.
MessageBoxHook SetMessageBoxHook(MessageBoxHook hook);  // returns the one it replaces
// The hook now set (empty when none), to put back after a temporary one.
MessageBoxHook CurrentMessageBoxHook();

// The padding added to each line; exposed for tests.
std::wstring WidenLines(const std::wstring& text);

}  // namespace ui

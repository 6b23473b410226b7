/*
 * Converts between control text or button states and plain values. PeekIntField parses without a
 * word to the user; GetIntField builds on it, adding the range check, the warning and the return
 * of the focus to the refused field. Nothing is remembered between calls, so the controls
 * themselves hold the values.
 */
#include "ui/data_exchange.h"

#include <cwchar>
#include <cwctype>

#include "ui/message_box.h"

namespace ui {

std::wstring IntRangeMessage(int lo, int hi) {
  return L"请输入一个介于 " + std::to_wstring(lo) + L" 和 " + std::to_wstring(hi) + L" 之间的整数。";
}

std::wstring NotAnIntegerMessage() { return L"请输入一个整数。"; }

std::wstring MaxCharsMessage(size_t maxChars) {
  return L"请输入不超过 " + std::to_wstring(maxChars) + L" 个字符。";
}

void SetIntField(HWND dlg, int id, int value) { SetDlgItemTextW(dlg, id, std::to_wstring(value).c_str()); }

bool PeekIntField(HWND dlg, int id, long long* value) {
  wchar_t text[64] = {};
  HWND item = GetDlgItem(dlg, id);
  if (!item) return false;
  // Longer texts are no number we could take anyway.
  if (GetWindowTextLengthW(item) >= int(sizeof text / sizeof text[0])) return false;
  // The length check above leaves at most 63 characters, so the text and its terminating zero fit
  // the 64 elements.
  GetWindowTextW(item, text, int(sizeof text / sizeof text[0]));
  const wchar_t* p = text;
  while (std::iswspace(*p)) ++p;
  bool negative = false;
  if (*p == L'-' || *p == L'+') negative = (*p++ == L'-');
  // An empty field or a lone sign stops here, since at least one digit is required.
  if (!std::iswdigit(*p)) return false;
  long long v = 0;
  for (; std::iswdigit(*p); ++p) {
    v = v * 10 + (*p - L'0');
    // Far beyond any range a dialog asks for; stop before it can overflow.
    if (v > 1000000000000LL) return false;
  }
  while (std::iswspace(*p)) ++p;
  // Anything left over refuses the whole text: "12a" and "1 2" are not read as 12 and 1.
  if (*p) return false;
  *value = negative ? -v : v;
  return true;
}

void FocusField(HWND dlg, int id) {
  HWND item = GetDlgItem(dlg, id);
  if (!item) return;
  SetFocus(item);
  SendMessageW(item, EM_SETSEL, 0, -1);
}

bool GetIntField(HWND dlg, int id, int lo, int hi, int* value) {
  long long v = 0;
  if (!PeekIntField(dlg, id, &v)) {
    Warn(dlg, NotAnIntegerMessage());
    FocusField(dlg, id);
    return false;
  }
  // The comparison is made in long long, before the cast, so 4294967297 is refused instead of
  // wrapping to 1.
  if (v < lo || v > hi) {
    Warn(dlg, IntRangeMessage(lo, hi));
    FocusField(dlg, id);
    return false;
  }
  *value = int(v);
  return true;
}

void SetCheckField(HWND dlg, int id, int checked) {
  CheckDlgButton(dlg, id, checked ? BST_CHECKED : BST_UNCHECKED);
}

// The indeterminate state of a three-state box reads as 0.
int GetCheckField(HWND dlg, int id) { return IsDlgButtonChecked(dlg, id) == BST_CHECKED ? 1 : 0; }

int GetRadioField(HWND dlg, const int* ids, int count) {
  for (int i = 0; i < count; ++i)
    if (IsDlgButtonChecked(dlg, ids[i]) == BST_CHECKED) return i;
  return -1;
}

void SetRadioField(HWND dlg, const int* ids, int count, int index) {
  // An index outside the list, such as the -1 of GetRadioField, clears every button.
  for (int i = 0; i < count; ++i) CheckDlgButton(dlg, ids[i], i == index ? BST_CHECKED : BST_UNCHECKED);
}

void EnableControls(HWND dlg, const int* ids, int count, bool enable) {
  for (int i = 0; i < count; ++i) {
    HWND item = GetDlgItem(dlg, ids[i]);
    if (item) EnableWindow(item, enable);
  }
}

}  // namespace ui

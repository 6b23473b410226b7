/*
 * Converts the loader's UTF-8 messages to UTF-16 and shows them in a warning box.
 */
#include "loader/load_error_win.h"

#include "loader/load_error.h"
#include "ui/message_box.h"

namespace {
std::wstring FromUtf8(const char* text) {
  // Null arrives here for codes of 0 and above.
  if (!text || !*text) return std::wstring();
  int n = MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
  // The count includes the ending zero: "abc" gives 4, and 0 means the conversion failed.
  if (n <= 1) return std::wstring();
  std::wstring out(size_t(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text, -1, &out[0], n);
  out.resize(size_t(n - 1));
  return out;
}
}  // namespace

std::wstring LoadErrorMessage(int code) { return FromUtf8(LoadErrorText(code)); }
std::wstring LoadErrorCaption() { return FromUtf8(kLoadErrorCaption); }

void ShowLoadErrorBox(HWND owner, int code) {
  if (code >= 0) return;
  const std::wstring caption = LoadErrorCaption();
  ui::Warn(owner, LoadErrorMessage(code), caption.c_str());
}

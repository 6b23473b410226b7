#include "ui/message_box.h"

#include <utility>

#include "ui/job_runner.h"

namespace ui {
namespace {
MessageBoxHook& Hook() {
  static MessageBoxHook hook;
  return hook;
}
constexpr const wchar_t* kLinePadding = L"        ";
}  // namespace

MessageBoxHook SetMessageBoxHook(MessageBoxHook hook) { return std::exchange(Hook(), std::move(hook)); }
MessageBoxHook CurrentMessageBoxHook() { return Hook(); }

std::wstring WidenLines(const std::wstring& text) {
  std::wstring out;
  for (wchar_t c : text) {
    if (c == L'\n') out += kLinePadding;
    out += c;
  }
  out += kLinePadding;
  return out;
}

int ShowMessage(HWND owner, const std::wstring& text, UINT type, const wchar_t* caption) {
  // A box is a window of the thread that shows it: a job's thread hands it to
  // the user-interface thread and waits for the answer, so the box is owned,
  // modal and answered there as if the work had run on that thread.
  if (JobContext* job = CurrentJob()) {
    int answer = 0;
    job->Call([&] { answer = ShowMessage(owner, text, type, caption); });
    return answer;
  }
  if (Hook()) return Hook()(MessageBoxCall{owner, text, caption, type});
  return MessageBoxW(owner, WidenLines(text).c_str(), caption, type);
}

int Warn(HWND owner, const std::wstring& text, const wchar_t* caption) {
  return ShowMessage(owner, text, MB_OK | MB_ICONWARNING | MB_SYSTEMMODAL, caption);
}

int Ask(HWND owner, const std::wstring& text, const wchar_t* caption) {
  return ShowMessage(owner, text, MB_YESNO | MB_ICONQUESTION, caption);
}

}  // namespace ui

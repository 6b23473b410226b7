// Window helpers of the Windows tests: plain window classes, dialog controls
// clicked and read as a user would, and modal dialogs answered from inside
// their own message loop.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <utility>

#include "ui/job_runner.h"

namespace testkit {

inline void RegisterPlainClass(const wchar_t* name) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = DefWindowProcW;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = name;
  RegisterClassW(&wc);  // a second registration fails harmlessly
}

// A button click as the dialog receives it.
inline void Click(HWND dlg, int id) {
  SendMessageW(dlg, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dlg, id)));
}
// A check box set (or cleared) and clicked, as a user's click does both.
inline void Check(HWND dlg, int id, bool on = true) {
  CheckDlgButton(dlg, id, on ? BST_CHECKED : BST_UNCHECKED);
  Click(dlg, id);
}
inline std::wstring TextOf(HWND dlg, int id) {
  wchar_t buf[256] = {};
  GetDlgItemTextW(dlg, id, buf, 256);
  return buf;
}

// Answers the next modal dialog with the given caption from inside its own
// message loop: the request is posted before the dialog opens and handled
// once the dialog's loop runs, so nothing waits for a clock.
class ModalAnswer {
 public:
  ModalAnswer(std::wstring caption, std::function<void(HWND)> act) : caption_(std::move(caption)), act_(std::move(act)) {
    hwnd_ = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    SetWindowLongPtrW(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    previous_ = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(Proc)));
    PostMessageW(hwnd_, kAnswer, 0, 0);
  }
  ~ModalAnswer() { DestroyWindow(hwnd_); }
  ModalAnswer(const ModalAnswer&) = delete;
  ModalAnswer& operator=(const ModalAnswer&) = delete;
  bool answered = false;

 private:
  static constexpr UINT kAnswer = WM_APP + 77;
  static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    auto* self = reinterpret_cast<ModalAnswer*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (msg == kAnswer && self) {
      HWND dlg = FindWindowW(L"#32770", self->caption_.c_str());
      if (dlg) {
        self->answered = true;
        self->act_(dlg);
      } else if (ui::JobRunning()) {
        // Read by a job's loop before the dialog came: ask the next loop.
        PostMessageW(hwnd, kAnswer, 0, 0);
      }
      return 0;
    }
    return CallWindowProcW(self ? self->previous_ : DefWindowProcW, hwnd, msg, wp, lp);
  }
  std::wstring caption_;
  std::function<void(HWND)> act_;
  HWND hwnd_ = nullptr;
  WNDPROC previous_ = nullptr;
};

}  // namespace testkit

// Modal and modeless dialogs from .rc templates. One virtual handler, as for
// windows; the defaults give every dialog icon 128 and map OK and Cancel.
#pragma once

#include <windows.h>

#include <string>

namespace ui {

class Dialog {
 public:
  Dialog(UINT templateId, HWND parent) : templateId_(templateId), parent_(parent) {}
  Dialog(const Dialog&) = delete;
  Dialog& operator=(const Dialog&) = delete;
  // Destroys a modeless dialog's window.
  virtual ~Dialog();

  // Runs the dialog modally; returns the EndDialog result, or -1 when the
  // template could not be loaded.
  INT_PTR DoModal();
  // Creates the dialog modelessly; true when the window exists.
  bool Create();
  void EndDialog(INT_PTR result);

  HWND hwnd() const { return hwnd_; }
  HWND parent() const { return parent_; }
  // For dialogs whose owner is known only when they are created.
  void SetParent(HWND parent) { parent_ = parent; }
  UINT templateId() const { return templateId_; }
  HWND Item(int id) const { return GetDlgItem(hwnd_, id); }
  std::wstring ItemText(int id) const;
  void SetItemText(int id, const std::wstring& text) const { SetDlgItemTextW(hwnd_, id, text.c_str()); }

 protected:
  // Return TRUE when the message was handled (as a dialog procedure does).
  virtual INT_PTR HandleMessage(UINT msg, WPARAM wp, LPARAM lp);
  // Return TRUE to let the system set the focus.
  virtual BOOL OnInitDialog();
  virtual void OnOK() { EndDialog(IDOK); }
  virtual void OnCancel() { EndDialog(IDCANCEL); }
  virtual void OnCommand(int id, int code, HWND control);

 private:
  static INT_PTR CALLBACK DialogProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
  UINT templateId_;
  HWND parent_;
  HWND hwnd_ = nullptr;
  bool modal_ = false;
};

}  // namespace ui

/*
 * Ties a C++ object to a dialog window made from a template. The object's address travels as the
 * creation parameter to WM_INITDIALOG, is kept in DWLP_USER and routes later messages to
 * HandleMessage until WM_NCDESTROY cuts the link. Modal and modeless dialogs share this path;
 * modal_ decides how the window is closed.
 */
#include "ui/dialog.h"

#include "ui/app.h"
#include "ui/product_resources.h"

namespace ui {

Dialog::~Dialog() {
  // The derived part is already gone here, so messages sent during the destruction reach Dialog's
  // own handlers, not the overrides.
  if (hwnd_ && !modal_) DestroyWindow(hwnd_);
}

INT_PTR Dialog::DoModal() {
  // Set before the dialog starts, because OnInitDialog may already call EndDialog.
  modal_ = true;
  return DialogBoxParamW(Instance(), MAKEINTRESOURCEW(templateId_), parent_, DialogProc,
                         reinterpret_cast<LPARAM>(this));
}

bool Dialog::Create() {
  modal_ = false;
  return CreateDialogParamW(Instance(), MAKEINTRESOURCEW(templateId_), parent_, DialogProc,
                            reinterpret_cast<LPARAM>(this)) != nullptr;
}

void Dialog::EndDialog(INT_PTR result) {
  if (!hwnd_) return;
  if (modal_) ::EndDialog(hwnd_, result);
  else DestroyWindow(hwnd_);
}

std::wstring Dialog::ItemText(int id) const {
  HWND item = Item(id);
  int n = item ? GetWindowTextLengthW(item) : 0;
  std::wstring text(size_t(n) + 1, L'\0');
  if (item) GetWindowTextW(item, text.data(), n + 1);
  text.resize(size_t(n));
  return text;
}

BOOL Dialog::OnInitDialog() {
  const UINT id = GetProductResources().appIcon;
  HICON icon = id ? LoadIconW(Instance(), MAKEINTRESOURCEW(id)) : nullptr;
  if (icon) SendMessageW(hwnd_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
  return TRUE;
}

void Dialog::OnCommand(int id, int, HWND) {
  if (id == IDOK) OnOK();
  else if (id == IDCANCEL) OnCancel();
}

INT_PTR Dialog::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_INITDIALOG:
      return OnInitDialog();
    case WM_COMMAND:
      OnCommand(LOWORD(wp), HIWORD(wp), reinterpret_cast<HWND>(lp));
      return TRUE;
  }
  return FALSE;
}

INT_PTR CALLBACK Dialog::DialogProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  Dialog* self = reinterpret_cast<Dialog*>(GetWindowLongPtrW(hwnd, DWLP_USER));
  if (msg == WM_INITDIALOG) {
    self = reinterpret_cast<Dialog*>(lp);
    self->hwnd_ = hwnd;
    SetWindowLongPtrW(hwnd, DWLP_USER, lp);
  }
  // Some messages, WM_SETFONT for one, arrive before WM_INITDIALOG has attached the object.
  if (!self) return FALSE;
  INT_PTR result = self->HandleMessage(msg, wp, lp);
  if (msg == WM_NCDESTROY) {
    SetWindowLongPtrW(hwnd, DWLP_USER, 0);
    // Keeps the destructor from destroying the window a second time.
    self->hwnd_ = nullptr;
    OnWindowGone(hwnd);
  }
  return result;
}

}  // namespace ui

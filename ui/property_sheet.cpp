/*
 * Runs a tabbed dialog on top of PropertySheetW. Run turns the added pages into sheet pages that
 * carry their object in lParam, and PageProc moves that pointer to DWLP_USER, so that later
 * messages reach the object's HandleMessage. The sheet window is found through g_creating in
 * SheetCallback and subclassed there, which is how hwnd_ is cleared when the window goes. Pages
 * are added before DoModal or Create; the outcome is IDCANCEL until a page receives PSN_APPLY and
 * writes IDOK.
 */
#include "ui/property_sheet.h"

#include <commctrl.h>

#include <climits>
#include <cwctype>

#include "ui/product_resources.h"
#include "ui/app.h"
#include "ui/data_exchange.h"
#include "ui/message_box.h"
#include "ui/wait_cursor.h"

namespace ui {
namespace {
// PSCB_INITIALIZED carries no user data: the sheet being created is kept
// here for the length of the PropertySheetW call (one UI thread).
PropertySheetDlg* g_creating = nullptr;

// The codes are negative and count downwards from PSN_FIRST, so they are compared as signed and
// PSN_FIRST is the upper bound.
bool IsSheetNotification(UINT code) { return int(code) <= int(PSN_FIRST) && int(code) >= int(PSN_LAST); }
}  // namespace

// " -42 " gives -42, while "4 2", "+" and an empty text give false. On false *value is left as it
// was.
bool ParseInt(const std::wstring& text, int* value) {
  size_t i = 0, n = text.size();
  while (i < n && std::iswspace(text[i])) ++i;
  bool negative = false;
  if (i < n && (text[i] == L'-' || text[i] == L'+')) negative = text[i++] == L'-';
  size_t digits = 0;
  long long v = 0;
  for (; i < n && text[i] >= L'0' && text[i] <= L'9'; ++i, ++digits) {
    v = v * 10 + (text[i] - L'0');
    // Checked after each digit, so a long run of digits stops here before v itself can overflow.
    if (v > INT_MAX) return false;
  }
  while (i < n && std::iswspace(text[i])) ++i;
  if (digits == 0 || i != n) return false;
  *value = int(negative ? -v : v);
  return true;
}

// ---- page ----

std::wstring PropertyPage::ItemText(int id) const {
  HWND item = Item(id);
  int n = item ? GetWindowTextLengthW(item) : 0;
  // One character more for the terminator that GetWindowTextW writes; the resize below cuts the
  // text at it. A missing control gives an empty text.
  std::wstring text(size_t(n) + 1, L'\0');
  if (item) GetWindowTextW(item, text.data(), n + 1);
  text.resize(wcslen(text.c_str()));
  return text;
}

// *value is written only on success, so a caller may keep its default there. Typically called from
// OnKillActive, whose false result keeps the page shown.
bool PropertyPage::ReadIntInRange(int id, int lo, int hi, int* value) const {
  int v = 0;
  if (ParseInt(ItemText(id), &v) && v >= lo && v <= hi) {
    *value = v;
    return true;
  }
  Warn(hwnd_, IntRangeMessage(lo, hi));
  HWND item = Item(id);
  SetFocus(item);
  // Selects the whole text, so that typing replaces the refused value.
  SendMessageW(item, EM_SETSEL, 0, -1);
  return false;
}

int PropertyPage::CheckedRadio(const int* ids, int count) const {
  for (int i = 0; i < count; ++i)
    if (IsChecked(ids[i])) return i;
  return -1;
}

// An index outside the group, such as -1, unchecks all its buttons.
void PropertyPage::CheckRadio(const int* ids, int count, int index) const {
  for (int i = 0; i < count; ++i) SetChecked(ids[i], i == index);
}

// The return value only says that the notification was handled; the answer the sheet reads goes
// into DWLP_MSGRESULT.
INT_PTR PropertyPage::OnSheetNotify(NMHDR* hdr) {
  switch (hdr->code) {
    case PSN_KILLACTIVE:
      // Nonzero result: the page may not be left.
      SetWindowLongPtrW(hwnd_, DWLP_MSGRESULT, OnKillActive() ? FALSE : TRUE);
      return TRUE;
    case PSN_APPLY: {
      {
        // The inner block ends the wait cursor as soon as the values are stored.
        WaitCursor wait;
        OnOK();
      }
      if (sheet_) sheet_->result_ = IDOK;
      SetWindowLongPtrW(hwnd_, DWLP_MSGRESULT, PSNRET_NOERROR);
      return TRUE;
    }
  }
  return FALSE;
}

INT_PTR PropertyPage::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_INITDIALOG: {
      initialising_ = true;
      BOOL focus = OnInitDialog();
      initialising_ = false;
      initialised_ = true;
      return focus;
    }
    case WM_COMMAND:
      // lp is the control's window; it is zero for menu and accelerator commands, which still
      // pass.
      if (initialising_ && lp) return TRUE;
      OnCommand(LOWORD(wp), HIWORD(wp), reinterpret_cast<HWND>(lp));
      return TRUE;
    case WM_NOTIFY: {
      NMHDR* hdr = reinterpret_cast<NMHDR*>(lp);
      // Tested before initialising_, so the sheet's own notifications are answered even while the
      // page fills its controls.
      if (IsSheetNotification(hdr->code)) return OnSheetNotify(hdr);
      if (initialising_) return FALSE;
      return OnNotify(hdr);
    }
  }
  return FALSE;
}

INT_PTR CALLBACK PropertyPage::PageProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  PropertyPage* self = reinterpret_cast<PropertyPage*>(GetWindowLongPtrW(hwnd, DWLP_USER));
  if (msg == WM_INITDIALOG) {
    self = reinterpret_cast<PropertyPage*>(reinterpret_cast<PROPSHEETPAGEW*>(lp)->lParam);
    self->hwnd_ = hwnd;
    SetWindowLongPtrW(hwnd, DWLP_USER, reinterpret_cast<LONG_PTR>(self));
  }
  // Messages that arrive before WM_INITDIALOG have no object yet and take the default handling.
  if (!self) return FALSE;
  INT_PTR result = self->HandleMessage(msg, wp, lp);
  if (msg == WM_NCDESTROY) {
    // The last message of the window: from here hwnd() is null, though Initialised() stays true.
    SetWindowLongPtrW(hwnd, DWLP_USER, 0);
    self->hwnd_ = nullptr;
  }
  return result;
}

// ---- sheet ----

PropertySheetDlg::~PropertySheetDlg() { Destroy(); }

void PropertySheetDlg::Destroy() {
  // A modal sheet is left to PropertySheetW. A second call does nothing, as SubclassProc has
  // cleared hwnd_ by then.
  if (hwnd_ && !modal_) DestroyWindow(hwnd_);
}

void PropertySheetDlg::AddPage(PropertyPage* page) {
  page->sheet_ = this;
  pages_.push_back(page);
}

INT_PTR PropertySheetDlg::DoModal() {
  INT_PTR result = -1;
  return Run(true, &result) ? result : -1;
}

bool PropertySheetDlg::Create() {
  INT_PTR ignored = 0;
  return Run(false, &ignored) && hwnd_ != nullptr;
}

// For a modeless sheet, the current page handle becomes null once OK or Cancel was pressed.
bool PropertySheetDlg::Closed() const { return !hwnd_ || !PropSheet_GetCurrentPageHwnd(hwnd_); }

bool PropertySheetDlg::Run(bool modal, INT_PTR* result) {
  if (pages_.empty()) return false;
  INITCOMMONCONTROLSEX icc{sizeof icc, ICC_WIN95_CLASSES | ICC_BAR_CLASSES | ICC_TAB_CLASSES};
  InitCommonControlsEx(&icc);

  std::vector<HPROPSHEETPAGE> handles;
  for (PropertyPage* page : pages_) {
    PROPSHEETPAGEW psp{};
    psp.dwSize = sizeof psp;
    psp.dwFlags = PSP_DEFAULT;  // no Help button on any page
    psp.hInstance = Instance();
    psp.pszTemplate = MAKEINTRESOURCEW(page->templateId());
    psp.pfnDlgProc = PropertyPage::PageProc;
    psp.lParam = reinterpret_cast<LPARAM>(page);
    HPROPSHEETPAGE h = CreatePropertySheetPageW(&psp);
    if (!h) {
      // PropertySheetW frees the pages it is given; on this early return it is never called, so
      // those already made are freed here.
      for (HPROPSHEETPAGE made : handles) DestroyPropertySheetPage(made);
      return false;
    }
    handles.push_back(h);
  }

  PROPSHEETHEADERW psh{};
  psh.dwSize = sizeof psh;
  psh.dwFlags = PSH_NOAPPLYNOW | PSH_USECALLBACK | (modal ? 0 : PSH_MODELESS);
  psh.hwndParent = parent_;
  psh.hInstance = Instance();
  psh.pszCaption = caption_.c_str();
  psh.nPages = UINT(handles.size());
  psh.nStartPage = UINT(FirstPage());
  psh.phpage = handles.data();
  psh.pfnCallback = SheetCallback;

  modal_ = modal;
  // Set before the call, because a modal sheet stores IDOK from inside PropertySheetW.
  result_ = IDCANCEL;
  g_creating = this;
  INT_PTR r = PropertySheetW(&psh);
  g_creating = nullptr;
  // Modeless success is the window handle, hence the extra test for 0.
  if (r == -1 || (!modal && r == 0)) return false;
  *result = result_;
  return true;
}

int CALLBACK PropertySheetDlg::SheetCallback(HWND hwnd, UINT msg, LPARAM) {
  if (msg == PSCB_INITIALIZED && g_creating) {
    PropertySheetDlg* self = g_creating;
    self->hwnd_ = hwnd;
    SetWindowSubclass(hwnd, SubclassProc, 1, reinterpret_cast<DWORD_PTR>(self));
    self->OnInitDialog();
  }
  return 0;
}

void PropertySheetDlg::OnInitDialog() {
  const UINT id = GetProductResources().appIcon;
  HICON icon = id ? LoadIconW(Instance(), MAKEINTRESOURCEW(id)) : nullptr;
  if (icon) SendMessageW(hwnd_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
}

LRESULT CALLBACK PropertySheetDlg::SubclassProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR data) {
  PropertySheetDlg* self = reinterpret_cast<PropertySheetDlg*>(data);
  // The override runs while hwnd_ is still valid; hwnd_ is cleared at WM_NCDESTROY.
  if (msg == WM_DESTROY) self->OnDestroy();
  if (msg == WM_NCDESTROY) {
    RemoveWindowSubclass(hwnd, SubclassProc, 1);
    self->hwnd_ = nullptr;
  }
  return DefSubclassProc(hwnd, msg, wp, lp);
}

}  // namespace ui

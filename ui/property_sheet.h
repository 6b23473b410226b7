// Tabbed dialogs: a property sheet whose pages come from .rc templates. Each
// page is an object with one virtual handler, as ui::Dialog. The sheet has
// OK and Cancel only (no Apply, no Help), gives itself icon 128 and starts on
// a chosen page. OK first asks the shown page whether it may be left
// (OnKillActive), then lets every page that was ever shown store its values
// (OnOK, under the wait cursor); Cancel stores nothing.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace ui {

class PropertyPage {
 public:
  explicit PropertyPage(UINT templateId) : templateId_(templateId) {}
  PropertyPage(const PropertyPage&) = delete;
  PropertyPage& operator=(const PropertyPage&) = delete;
  virtual ~PropertyPage() = default;

  HWND hwnd() const { return hwnd_; }
  UINT templateId() const { return templateId_; }
  HWND Item(int id) const { return GetDlgItem(hwnd_, id); }
  std::wstring ItemText(int id) const;
  void SetItemText(int id, const std::wstring& text) const { SetDlgItemTextW(hwnd_, id, text.c_str()); }
  bool IsChecked(int id) const { return IsDlgButtonChecked(hwnd_, id) == BST_CHECKED; }
  void SetChecked(int id, bool on) const { CheckDlgButton(hwnd_, id, on ? BST_CHECKED : BST_UNCHECKED); }
  void EnableItem(int id, bool on) const { EnableWindow(Item(id), on ? TRUE : FALSE); }
  // True once the page has been shown (its window exists).
  bool Initialised() const { return initialised_; }

  // Reads an integer from an edit control; outside lo..hi, or not a number,
  // the standard range message is shown and the control takes the focus.
  bool ReadIntInRange(int id, int lo, int hi, int* value) const;
  // Radio group: the index of the checked button of `ids`, or -1.
  int CheckedRadio(const int* ids, int count) const;
  void CheckRadio(const int* ids, int count, int index) const;

 protected:
  // Return TRUE when the message was handled (as a dialog procedure does).
  // While OnInitDialog runs, the controls' notifications (WM_COMMAND from a
  // control, WM_NOTIFY from a child) are not passed on: filling a control
  // must not look like the user changing it.
  virtual INT_PTR HandleMessage(UINT msg, WPARAM wp, LPARAM lp);
  // Read settings, fill controls. Return TRUE to let the system set the focus.
  virtual BOOL OnInitDialog() { return TRUE; }
  // The page is about to be left, or OK was pressed while it is shown: false
  // keeps it (after telling the user why).
  virtual bool OnKillActive() { return true; }
  // OK on the sheet: store the page's values.
  virtual void OnOK() {}
  virtual void OnCommand(int /*id*/, int /*code*/, HWND /*control*/) {}
  // Notifications of the page's own controls.
  virtual INT_PTR OnNotify(NMHDR* /*hdr*/) { return FALSE; }

 private:
  friend class PropertySheetDlg;
  static INT_PTR CALLBACK PageProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
  INT_PTR OnSheetNotify(NMHDR* hdr);

  UINT templateId_;
  HWND hwnd_ = nullptr;
  bool initialised_ = false;
  bool initialising_ = false;
  class PropertySheetDlg* sheet_ = nullptr;
};

class PropertySheetDlg {
 public:
  PropertySheetDlg(std::wstring caption, HWND parent, int startPage)
      : caption_(std::move(caption)), parent_(parent), startPage_(startPage) {}
  PropertySheetDlg(const PropertySheetDlg&) = delete;
  PropertySheetDlg& operator=(const PropertySheetDlg&) = delete;
  // Destroys a modeless sheet's window. A derived sheet that holds its pages
  // (or overrides OnDestroy) calls Destroy in its own destructor, while the
  // pages and the override still exist.
  virtual ~PropertySheetDlg();
  void Destroy();

  // Pages in tab order; the objects must outlive the sheet's window.
  void AddPage(PropertyPage* page);
  int PageCount() const { return int(pages_.size()); }
  // The start page is clamped to the pages there are.
  int FirstPage() const { return startPage_ >= 0 && startPage_ < PageCount() ? startPage_ : 0; }

  // Runs the sheet modally: IDOK when it was closed with OK, IDCANCEL
  // otherwise, -1 when it could not be created.
  INT_PTR DoModal();
  // Creates the sheet modelessly (tests, screenshots); true when it exists.
  // OK and Cancel then leave the window in place: see Closed().
  bool Create();
  // A modeless sheet that was closed with OK or Cancel.
  bool Closed() const;
  INT_PTR Result() const { return result_; }

  HWND hwnd() const { return hwnd_; }
  HWND parent() const { return parent_; }

 protected:
  // After the pages' first one is created: the big icon. Derived sheets call
  // this first.
  virtual void OnInitDialog();
  // The sheet window is being destroyed.
  virtual void OnDestroy() {}

 private:
  friend class PropertyPage;
  bool Run(bool modal, INT_PTR* result);
  static int CALLBACK SheetCallback(HWND hwnd, UINT msg, LPARAM lp);
  static LRESULT CALLBACK SubclassProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR id, DWORD_PTR data);

  std::wstring caption_;
  HWND parent_;
  int startPage_;
  std::vector<PropertyPage*> pages_;
  HWND hwnd_ = nullptr;
  bool modal_ = false;
  INT_PTR result_ = IDCANCEL;
};

// Parses an optional sign and decimal digits between blanks; false
// otherwise or when it does not fit an int.
bool ParseInt(const std::wstring& text, int* value);

}  // namespace ui

// The holiday dialog: the rules of the holiday file in a list, edited in
// the fields below it, and written back to the file on OK.
#pragma once

#include <windows.h>

#include <filesystem>
#include <string>

#include "calendar/holiday.h"
#include "calendar/holiday_file.h"
#include "ui/dialog.h"
#include "ui/report_list.h"

// The longest name the dialog takes, in bytes of code page 936 (Chinese
// characters take two).
constexpr size_t kHolidayNameMaxBytes = 40;

// The list row of a rule, its columns separated by commas (column 0 is the
// icon's and stays empty). Values outside their ranges, which only a file
// edited by hand can hold, show as "?" instead of indexing anything.
std::wstring HolidayRowText(const HolidayRule& rule);
// The refusal of a name longer than kHolidayNameMaxBytes.
std::wstring HolidayNameTooLongMessage();

class CHolidayDlg : public ui::Dialog {
 public:
  // Reads and writes `file`; by default where HolidayFiles() says.
  explicit CHolidayDlg(HWND parent);
  CHolidayDlg(HWND parent, std::filesystem::path file);
  CHolidayDlg(HWND parent, HolidayFilePlaces places);
  ~CHolidayDlg() override;

  const HolidayTable& table() const { return *table_; }
  ui::CReportListCtrl& list() { return list_; }

 protected:
  INT_PTR HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCommand(int id, int code, HWND control) override;

 private:
  void BuildList(bool keepScroll);
  void OnNthSwitch();
  void OnAdd();
  void OnEdit();
  void OnDelete();
  void ClearFields();
  void SetPickerFormat(bool nth);
  void SetPickerDate(int month, int day);

  HolidayFilePlaces files_;
  // Large; kept off the caller's stack.
  HolidayTable* table_;
  ui::CReportListCtrl list_;
  HFONT listFont_ = nullptr;
};

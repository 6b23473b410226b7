// The year-and-month dialog: which month the calendar editor adds.
#pragma once

#include <windows.h>

#include "ui/dialog.h"

class CYearMonthDlg : public ui::Dialog {
 public:
  static constexpr int kMinYear = 1970;
  static constexpr int kMaxYear = 2038;

  // Starts on the local clock's year and month.
  explicit CYearMonthDlg(HWND parent);

  int year() const { return year_; }
  int month() const { return month_; }

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;

 private:
  int year_;
  int month_;
};

/*
 * Lets the user choose a year and month, starting from the local clock. year_ and month_ change
 * only when OnOK finds both fields in range, so a cancelled dialog still reports its starting
 * values.
 */
#include "calendar/win/year_month_dlg.h"

#include <commctrl.h>

#include "res/resource.h"
#include "ui/data_exchange.h"
#include "ui/spin.h"

CYearMonthDlg::CYearMonthDlg(HWND parent) : ui::Dialog(IDD_YEAR_MONTH, parent) {
  ui::UseCommonControls(ICC_UPDOWN_CLASS);
  SYSTEMTIME now{};
  GetLocalTime(&now);
  year_ = now.wYear;
  month_ = now.wMonth;
}

BOOL CYearMonthDlg::OnInitDialog() {
  ui::Dialog::OnInitDialog();
  ui::AttachSpin(hwnd(), IDC_YEAR_MONTH_YEAR_SPIN, IDC_YEAR_MONTH_YEAR, kMinYear, kMaxYear);
  ui::AttachSpin(hwnd(), IDC_YEAR_MONTH_MONTH_SPIN, IDC_YEAR_MONTH_MONTH, 1, 12);
  ui::SetIntField(hwnd(), IDC_YEAR_MONTH_YEAR, year_);
  ui::SetIntField(hwnd(), IDC_YEAR_MONTH_MONTH, month_);
  return TRUE;
}

void CYearMonthDlg::OnOK() {
  int year = 0, month = 0;
  if (!ui::GetIntField(hwnd(), IDC_YEAR_MONTH_YEAR, kMinYear, kMaxYear, &year)) return;
  if (!ui::GetIntField(hwnd(), IDC_YEAR_MONTH_MONTH, 1, 12, &month)) return;
  // Both fields are read into locals first, so a bad month cannot leave a new year beside the old
  // month.
  year_ = year;
  month_ = month;
  ui::Dialog::OnOK();
}

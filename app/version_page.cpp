/*
 * A settings page whose home-page button opens a web address through the shell and warns on
 * failure.
 */
#include "app/version_page.h"

#include <shellapi.h>

#include "res/resource.h"
#include "ui/message_box.h"

CMyPropertyPage3::CMyPropertyPage3() : ui::PropertyPage(IDD_SETTINGS_VERSION) {}

void CMyPropertyPage3::OnHomePage() {
  HINSTANCE r = ShellExecuteW(hwnd(), L"open", kHomePage, nullptr, nullptr, SW_SHOWNORMAL);
  // ShellExecuteW's result is no real handle: above 32 means success, so 2 (file not found) warns.
  if (reinterpret_cast<INT_PTR>(r) <= 32) ui::Warn(hwnd(), L"无法打开指定网页。\n请确认网络连接。");
}

void CMyPropertyPage3::OnCommand(int id, int code, HWND) {
  if (id == IDC_VERSION_HOMEPAGE && code == BN_CLICKED) OnHomePage();
}

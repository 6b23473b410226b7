// The settings sheet "Parlourscape [环境设置]": all four pages from
// "环境设置(&S)", the version page alone from "关于本程序(&A)". It has no
// parent; while it runs it is the application's main window, and it hands
// that role back to the window it was opened from when it is destroyed.
#pragma once

#include "app/basic_page.h"
#include "app/folders_page.h"
#include "app/plugins_page.h"
#include "app/version_page.h"
#include "ui/property_sheet.h"

class CMyPropertySheet : public ui::PropertySheetDlg {
 public:
  // The mode is the start page; kVersionMode shows only the version page.
  static constexpr int kSettingsMode = 0;
  static constexpr int kVersionMode = 2;

  CMyPropertySheet(HWND previousMain, int mode);
  ~CMyPropertySheet() override { Destroy(); }

  CMyPropertyPage1& BasicPage() { return basic_; }
  CMyPropertyPage4& FoldersPage() { return folders_; }
  CMyPropertyPage2& PluginsPage() { return plugins_; }
  CMyPropertyPage3& VersionPage() { return version_; }

 protected:
  void OnInitDialog() override;
  void OnDestroy() override;

 private:
  HWND previousMain_;
  CMyPropertyPage1 basic_;
  CMyPropertyPage4 folders_;
  CMyPropertyPage2 plugins_;
  CMyPropertyPage3 version_;
};

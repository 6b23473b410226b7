// "Parlourscape 3.5" (dialog 106): the program's name, version and maker.
// No settings; the support group and the home-page button are kept hidden.
#pragma once

#include "ui/property_sheet.h"

constexpr const wchar_t* kHomePage = L"https://www.example.com/parlourscape/";

class CMyPropertyPage3 : public ui::PropertyPage {
 public:
  CMyPropertyPage3();

 protected:
  void OnCommand(int id, int code, HWND control) override;

 private:
  void OnHomePage();
};

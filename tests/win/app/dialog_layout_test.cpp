// Every dialog of the program, laid out by the system at the session's DPI,
// holds all its controls inside its client area. Dialog units follow the
// dialog font, which follows the DPI, so a template whose controls fit at
// 96 DPI may still push one out at 150 % (a fixed-size control, or one
// placed against an edge). The dialogs are taken from the program's own
// resources, so a new dialog is checked without being named here.
//
// Run once at 144 DPI: LogPixels=dword:0x90 under
// HKCU\Control Panel\Desktop, then a wineserver restart.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/controls_inside_win.h"
#include "ui/app.h"
#include "ui/dpi.h"

namespace {

// The dialog templates of the module, by numeric id.
std::vector<int> DialogIds(HMODULE module) {
  std::vector<int> ids;
  EnumResourceNamesW(
      module, RT_DIALOG,
      [](HMODULE, LPCWSTR, LPWSTR name, LONG_PTR param) -> BOOL {
        if (IS_INTRESOURCE(name)) reinterpret_cast<std::vector<int>*>(param)->push_back(int(LOWORD(name)));
        return TRUE;
      },
      reinterpret_cast<LONG_PTR>(&ids));
  return ids;
}

// A plain dialog procedure: the template as the system lays it out, without
// any product code moving or hiding its controls.
INT_PTR CALLBACK PlainDialog(HWND, UINT msg, WPARAM, LPARAM) { return msg == WM_INITDIALOG ? TRUE : FALSE; }

class DialogLayout : public ::testing::Test {
 protected:
  void SetUp() override {
    // Property pages are child templates: they need a window to live in.
    host_ = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 800, 600, nullptr, nullptr, ui::Instance(), nullptr);
    ASSERT_NE(host_, nullptr);
  }
  void TearDown() override { DestroyWindow(host_); }
  HWND host_ = nullptr;
};

TEST_F(DialogLayout, EveryDialogHoldsItsControlsAtThisDpi) {
  INITCOMMONCONTROLSEX icc{sizeof icc, ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES | ICC_LISTVIEW_CLASSES};
  InitCommonControlsEx(&icc);
  const UINT dpi = ui::SystemDpi();
  RecordProperty("dpi", int(dpi));
  std::printf("dialog layout at %u DPI\n", dpi);
  const std::vector<int> ids = DialogIds(ui::Instance());
  ASSERT_GE(ids.size(), 20u) << "the program's dialogs are in this module";
  for (int id : ids) {
    HWND dlg = CreateDialogParamW(ui::Instance(), MAKEINTRESOURCEW(id), host_, PlainDialog, 0);
    ASSERT_NE(dlg, nullptr) << "dialog " << id << " opens";
    RECT client;
    GetClientRect(dlg, &client);
    EXPECT_GT(client.right, 0) << "dialog " << id;
    EXPECT_GT(client.bottom, 0) << "dialog " << id;
    for (const std::string& o : testui::ControlsOutside(dlg, false))
      ADD_FAILURE() << "dialog " << id << " at " << dpi << " DPI: " << o;
    DestroyWindow(dlg);
  }
}

}  // namespace

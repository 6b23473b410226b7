/*
 * Exercises the two commands that take the box behind the desktop's icon captions away and bring
 * it back. Tests that need a desktop stand up a fake shell, run a command, then read the colour
 * back from the fake or straight from a list view by message. Where a full shell exists, the list
 * view lookup is asserted first, so a failure to find the window is told apart from a failure to
 * colour it. The last test has no shell and listens at a plain top-level window instead.
 */
#include "desktop/icon_text.h"

#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include "tests/support/pump_win.h"
#include "tests/support/registry_win.h"
#include "tests/support/shell_desktop_win.h"
#include "tests/support/window_win.h"

namespace {

using namespace testkit;

TEST(IconText, TransparentTextOnTheDesktopListView) {
  FakeShellDesktop shell;
  ASSERT_EQ(FindDesktopListView(), shell.list);
  // Start from an opaque colour, so that CLR_NONE afterwards can only come from the command.
  shell.SetTextBackground(RGB(10, 20, 30));
  SendMessageW(shell.list, LVM_SETTEXTCOLOR, 0, LPARAM(RGB(200, 100, 50)));
  EXPECT_TRUE(MakeIconTextTransparent());
  EXPECT_EQ(shell.TextBackground(), CLR_NONE);
  EXPECT_EQ(COLORREF(SendMessageW(shell.list, LVM_GETTEXTCOLOR, 0, 0)), RGB(200, 100, 50))
      << "the text colour stays as the shell has it";
}

// Windows 10 and 11 after a slideshow, or with a live-wallpaper tool: the
// view lives under a WorkerW window, and both tray commands reach it there.
TEST(IconText, BothCommandsReachTheViewUnderAWorkerWWindow) {
  FakeShellDesktop shell{FakeShellDesktop::WorkerWShape{}};
  ASSERT_EQ(FindDesktopListView(), shell.list);
  shell.SetTextBackground(RGB(10, 20, 30));
  EXPECT_TRUE(MakeIconTextTransparent());
  EXPECT_EQ(shell.TextBackground(), CLR_NONE);

  EXPECT_TRUE(RestoreIconTextBackground());
  EXPECT_EQ(shell.TextBackground(), GetSysColor(COLOR_BACKGROUND)) << "the captions have their box again";
  testkit::Pump(0);
}

TEST(IconText, MissingDesktopWindowsAreASilentNoOp) {
  // This holds only while the session has no shell desktop of its own, and it has to run before
  // the fake one below is built.
  EXPECT_EQ(FindDesktopListView(), nullptr);
  EXPECT_FALSE(MakeIconTextTransparent()) << "no shell desktop";

  // A view without a list view, and a list view outside the desktop view.
  FakeShellDesktop noList(false, /*withList=*/false);
  // A real list view, but a direct child of progman and not of the desktop view, so a search by
  // class name alone would wrongly pick it. Being a child window, it goes when progman is
  // destroyed.
  HWND stray = CreateWindowExW(0, WC_LISTVIEWW, L"", WS_CHILD, 0, 0, 10, 10, noList.progman, nullptr,
                               GetModuleHandleW(nullptr), nullptr);
  SendMessageW(stray, LVM_SETTEXTBKCOLOR, 0, LPARAM(RGB(1, 1, 1)));
  EXPECT_FALSE(MakeIconTextTransparent());
  EXPECT_EQ(COLORREF(SendMessageW(stray, LVM_GETTEXTBKCOLOR, 0, 0)), RGB(1, 1, 1));

  // WorkerW windows that hold only the wallpaper.
  RegisterPlainClass(L"WorkerW");
  // The shell without a list view is still alive here, so the lookup has to pass over both it and
  // this empty WorkerW.
  HWND worker = CreateWindowExW(0, L"WorkerW", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                GetModuleHandleW(nullptr), nullptr);
  EXPECT_EQ(FindDesktopListView(), nullptr);
  EXPECT_FALSE(MakeIconTextTransparent());
  DestroyWindow(worker);
}

// Counts WM_SYSCOLORCHANGE at a top-level window, as every window hears it.
LRESULT CALLBACK CountColourChanges(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_SYSCOLORCHANGE) ++*reinterpret_cast<int*>(GetWindowLongPtrW(h, GWLP_USERDATA));
  return DefWindowProcW(h, msg, wp, lp);
}

TEST(IconText, RestoreKeepsTheDesktopColourAndAnnouncesIt) {
  RegisterPlainClass(L"PsTestColours");
  HWND w = CreateWindowExW(0, L"PsTestColours", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                           GetModuleHandleW(nullptr), nullptr);
  int changes = 0;
  // The counter's address goes in before the procedure is swapped, because CountColourChanges
  // follows the pointer without a null check.
  SetWindowLongPtrW(w, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&changes));
  SetWindowLongPtrW(w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CountColourChanges));
  COLORREF before = GetSysColor(COLOR_BACKGROUND);
  EXPECT_TRUE(RestoreIconTextBackground());
  // The message may arrive only while this thread pumps, so the count is polled. One or more is
  // enough, as other changes may be announced too.
  EXPECT_TRUE(testkit::PumpUntil(5000, [&] { return changes >= 1; }))
      << "windows hear that the system colours changed";
  EXPECT_EQ(GetSysColor(COLOR_BACKGROUND), before);
  // The window has to go before `changes` leaves scope, since its procedure writes to that local.
  DestroyWindow(w);
}

}  // namespace

/*
 * Checks the window, dialog, message box and wait cursor classes against the real system, along
 * with some of the program's resources. The window tests create, message and destroy a window,
 * then look at the object's state and at the thread's queue for a quit message. The dialog tests
 * drive a small subclass with posted or sent button commands, and a recorder answers the message
 * boxes in place of a user.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include "res/resource.h"
#include "tests/support/message_recorder_win.h"
#include "ui/app.h"
#include "ui/dialog.h"
#include "ui/message_box.h"
#include "ui/wait_cursor.h"
#include "ui/window.h"

namespace {

constexpr UINT kPing = WM_APP + 1;

class PingWindow : public ui::Window {
 public:
  int pings = 0;
  bool finalSeen = false;

 protected:
  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override {
    switch (msg) {
      case kPing:
        ++pings;
        // A result derived from wParam proves that the sender gets the handler's own answer back:
        // 21 must return as 42.
        return LRESULT(wp * 2);
    }
    // The other messages need the default handling; creation itself fails if WM_NCCREATE is
    // answered with 0.
    return Default(msg, wp, lp);
  }
  void OnFinalMessage() override { finalSeen = true; }
};

bool QuitPosted() {
  MSG msg;
  bool quit = false;
  // Runs on after a WM_QUIT until the queue is empty, so no quit message is left over for a later
  // test. The messages are thrown away, not dispatched.
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
    if (msg.message == WM_QUIT) quit = true;
  return quit;
}

TEST(UiWindow, OneHandlerReceivesTheMessages) {
  PingWindow w;
  ASSERT_TRUE(w.Create(0, L"PsTestPing", L"ping", WS_POPUP, 0, 0, 10, 10, nullptr));
  EXPECT_EQ(SendMessageW(w.hwnd(), kPing, 21, 0), 42);
  EXPECT_EQ(w.pings, 1);
  // Kept aside because hwnd() is null once the window is destroyed.
  HWND h = w.hwnd();
  w.Destroy();
  EXPECT_FALSE(IsWindow(h));
  EXPECT_EQ(w.hwnd(), nullptr);
  EXPECT_TRUE(w.finalSeen);
  EXPECT_FALSE(QuitPosted()) << "only the main window ends the loop";
}

TEST(UiWindow, DestroyingTheMainWindowEndsTheLoop) {
  PingWindow w;
  ASSERT_TRUE(w.Create(0, L"PsTestPing", L"main", WS_POPUP, 0, 0, 10, 10, nullptr));
  ui::SetMainWindow(w.hwnd());
  w.Destroy();
  EXPECT_EQ(ui::MainWindow(), nullptr);
  EXPECT_TRUE(QuitPosted());
}

class TestDialog : public ui::Dialog {
 public:
  using ui::Dialog::Dialog;
  std::wstring typed;
  bool closeAtOnce = false;

 protected:
  BOOL OnInitDialog() override {
    ui::Dialog::OnInitDialog();
    SetItemText(9002, L"你好");
    // Posted, not sent, so that the command is handled by the dialog's message loop after
    // initialisation has finished.
    if (closeAtOnce) PostMessageW(hwnd(), WM_COMMAND, IDOK, 0);
    return TRUE;
  }
  void OnOK() override {
    // The text must be read before the base class ends the dialog, while the edit still exists.
    typed = ItemText(9002);
    ui::Dialog::OnOK();
  }
};

TEST(UiDialog, ModalRunEndsWithTheButtonsResult) {
  TestDialog dlg(9001, nullptr);
  dlg.closeAtOnce = true;
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(dlg.typed, L"你好");
  EXPECT_EQ(dlg.hwnd(), nullptr);
  TestDialog missing(4242, nullptr);
  EXPECT_EQ(missing.DoModal(), -1);
}

TEST(UiDialog, ModelessDialogLivesAsLongAsItsObject) {
  HWND h;
  {
    TestDialog dlg(9001, nullptr);
    ASSERT_TRUE(dlg.Create());
    h = dlg.hwnd();
    ASSERT_TRUE(IsWindow(h));
    EXPECT_EQ(dlg.ItemText(9002), L"你好");
    EXPECT_NE(SendMessageW(h, WM_GETICON, ICON_BIG, 0), 0) << "every dialog shows icon 128";
    // Sent, so the window is already gone when the call returns. The same object can then create
    // its dialog anew, and that second window is the one the end of the scope must destroy.
    SendMessageW(h, WM_COMMAND, IDCANCEL, 0);
    EXPECT_FALSE(IsWindow(h)) << "cancel closes a modeless dialog";
    ASSERT_TRUE(dlg.Create());
    h = dlg.hwnd();
  }
  EXPECT_FALSE(IsWindow(h));
}

TEST(UiMessageBox, TheHookSeesTheCallAndAnswers) {
  // The recorder answers IDNO even to the warning, which has just an OK button, so the returned
  // value can come from the hook alone.
  MessageRecorder callsRecorder({}, IDNO);
  std::vector<ui::MessageBoxCall>& calls = callsRecorder.calls;
  EXPECT_EQ(ui::Warn(nullptr, L"第一行\n第二行"), IDNO);
  EXPECT_EQ(ui::Ask(nullptr, L"删除吗？", L"释放图像错误"), IDNO);
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].text, L"第一行\n第二行");
  EXPECT_EQ(calls[0].caption, L"Parlourscape");
  EXPECT_EQ(calls[0].type, UINT(MB_OK | MB_ICONWARNING | MB_SYSTEMMODAL));
  EXPECT_EQ(calls[1].caption, L"释放图像错误");
  EXPECT_EQ(calls[1].type, UINT(MB_YESNO | MB_ICONQUESTION));
  // Eight spaces are added at the end of each line, before the line break and after the last line
  // alike.
  EXPECT_EQ(ui::WidenLines(L"a\nb"), L"a        \nb        ");
}

TEST(UiWaitCursor, ShowsTheHourglassForItsScope) {
  HCURSOR arrow = LoadCursorW(nullptr, IDC_ARROW);
  // Sets a known cursor first, so that the check at the end can tell it was put back.
  SetCursor(arrow);
  {
    ui::WaitCursor wait;
    EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, IDC_WAIT));
    {
      ui::WaitCursor nested;
      EXPECT_TRUE(ui::WaitCursor::Active());
    }
    EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, IDC_WAIT)) << "an inner scope keeps the outer hourglass";
  }
  EXPECT_EQ(GetCursor(), arrow);
  EXPECT_FALSE(ui::WaitCursor::Active());
}

TEST(UiResources, TitleStringAndIcons) {
  EXPECT_EQ(ui::LoadString(IDS_APP_TITLE), L"Parlourscape 3.5");
  EXPECT_NE(LoadIconW(ui::Instance(), MAKEINTRESOURCEW(IDR_MAINFRAME)), nullptr);
}

}  // namespace

namespace {
// The harness runs Wine in a Chinese locale, so that code page 936 is the
// ANSI code page as on the program's users' machines.
TEST(UiLocale, AnsiCodePageIs936) { EXPECT_EQ(GetACP(), 936u); }
}  // namespace

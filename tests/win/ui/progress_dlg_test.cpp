/*
 * Checks the three progress windows from outside: where they stand, who owns them, what their bars
 * and texts hold, and what their commands do. The helpers read the controls back through Win32
 * calls, so a test compares what the window really holds. The windows live on the stack and vanish
 * with their objects. Where a click or command is sent, the message queue is pumped before the
 * outcome is read.
 */
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include "ui/progress_dlg.h"
#include "res/resource.h"
#include "tests/support/pump_win.h"

namespace {

PBRANGE Range(HWND bar) {
  PBRANGE r{};
  // With TRUE as wParam the return value is just the low limit; the structure passed in lParam
  // receives both.
  SendMessageW(bar, PBM_GETRANGE, TRUE, reinterpret_cast<LPARAM>(&r));
  return r;
}
int Pos(HWND bar) { return int(SendMessageW(bar, PBM_GETPOS, 0, 0)); }

std::wstring TextOf(HWND h) {
  wchar_t buf[256] = {};
  GetWindowTextW(h, buf, 256);
  return buf;
}

RECT RectOf(HWND h) {
  RECT r{};
  GetWindowRect(h, &r);
  return r;
}

using testkit::Pump;

// A plain visible pop-up to stand in for the worker's window.
class Owner {
 public:
  Owner(int x, int y, int w, int h) {
    hwnd_ = CreateWindowExW(0, L"Static", L"owner", WS_POPUP | WS_VISIBLE, x, y, w, h, nullptr, nullptr,
                            GetModuleHandleW(nullptr), nullptr);
  }
  ~Owner() { DestroyWindow(hwnd_); }
  HWND hwnd() const { return hwnd_; }

 private:
  HWND hwnd_;
};

// A failing ASSERT leaves this helper, not the test that called it; the test carries on with its
// next line.
void ExpectBarsAtStart(std::initializer_list<HWND> bars) {
  for (HWND bar : bars) {
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(Range(bar).iLow, 0);
    EXPECT_EQ(Range(bar).iHigh, 100);
    EXPECT_EQ(Pos(bar), 0);
  }
}

TEST(ProgressWindows, WithoutAParentTheyStayAtTheTopLeftCorner) {
  // Declared outside the block because the handles are checked once the objects, and with them the
  // hwnd() accessors, are gone.
  HWND gone[3];
  {
    CProgressDlg one(L"正在读取插件…");
    CProgress2Dlg two;
    CThumbProgressDlg thumb;
    const HWND windows[] = {one.hwnd(), two.hwnd(), thumb.hwnd()};
    for (int i = 0; i < 3; ++i) {
      HWND w = windows[i];
      ASSERT_TRUE(IsWindow(w));
      gone[i] = w;
      EXPECT_TRUE(IsWindowVisible(w));
      EXPECT_EQ(RectOf(w).left, 0);
      EXPECT_EQ(RectOf(w).top, 0);
      const LONG_PTR style = GetWindowLongPtrW(w, GWL_STYLE);
      // WS_CAPTION is made of two bits, WS_BORDER and WS_DLGFRAME. A window with a plain border
      // has one of them, so the whole mask is compared.
      EXPECT_FALSE((style & WS_CAPTION) == WS_CAPTION) << "captionless";
      EXPECT_TRUE(style & WS_POPUP);
      EXPECT_EQ(GetWindow(w, GW_OWNER), nullptr) << "the desktop is no owner";
    }
    EXPECT_EQ(TextOf(one.Text()), L"正在读取插件…");
    EXPECT_EQ(one.Parent(), nullptr);
    ExpectBarsAtStart({one.Bar(), two.UpperBar(), two.LowerBar(), thumb.UpperBar(), thumb.LowerBar()});
  }
  for (HWND w : gone) EXPECT_FALSE(IsWindow(w)) << "the object takes its window with it";
}

// Centred on the parent's window rectangle, the halves truncated toward zero,
// also when the parent is the smaller one.
TEST(ProgressWindows, WithAParentTheyAreCentredOnIt) {
  // The second parent measures 731 by 315, odd both ways, so halves occur. The third is only 31 by
  // 21, which makes the difference negative; C++ division then goes toward zero, so that -101 / 2
  // gives -50 and not -51.
  const RECT parents[] = {{100, 50, 900, 650}, {13, 7, 744, 322}, {400, 300, 431, 321}};
  for (const RECT& p : parents) {
    Owner owner(p.left, p.top, p.right - p.left, p.bottom - p.top);
    CProgressDlg one(L"x", owner.hwnd());
    CProgress2Dlg two(owner.hwnd());
    CThumbProgressDlg thumb(owner.hwnd());
    // The expected place is computed from the rectangles the system reports, not from the sizes
    // asked for, so it holds whatever size the dialogs have.
    for (HWND w : {one.hwnd(), two.hwnd(), thumb.hwnd()}) {
      const RECT r = RectOf(w), q = RectOf(owner.hwnd());
      const int width = r.right - r.left, height = r.bottom - r.top;
      EXPECT_EQ(r.left, q.left + ((q.right - q.left) - width) / 2);
      EXPECT_EQ(r.top, q.top + ((q.bottom - q.top) - height) / 2);
      EXPECT_EQ(GetWindow(w, GW_OWNER), owner.hwnd());
    }
    EXPECT_EQ(one.Parent(), owner.hwnd());
    ExpectBarsAtStart({one.Bar(), two.UpperBar(), two.LowerBar(), thumb.UpperBar(), thumb.LowerBar()});
  }
}

TEST(ProgressWindows, WorkersMoveTheBarsAndSetTheTexts) {
  CThumbProgressDlg thumb;
  // PBM_SETRANGE packs both limits into lParam, low word first. The upper bar now ends at 40, and
  // 17 fits; the lower bar keeps its 0 to 100, and 63 fits.
  SendMessageW(thumb.UpperBar(), PBM_SETRANGE, 0, MAKELPARAM(0, 40));
  SendMessageW(thumb.UpperBar(), PBM_SETPOS, 17, 0);
  SendMessageW(thumb.LowerBar(), PBM_SETPOS, 63, 0);
  EXPECT_EQ(Range(thumb.UpperBar()).iHigh, 40);
  EXPECT_EQ(Pos(thumb.UpperBar()), 17);
  EXPECT_EQ(Pos(thumb.LowerBar()), 63);
  SetWindowTextW(thumb.Text(), L"正在生成略缩图");
  SetWindowTextW(thumb.ItemName(), L"C:\\图片\\a.jpg");
  EXPECT_EQ(TextOf(thumb.Text()), L"正在生成略缩图");
  EXPECT_EQ(TextOf(thumb.ItemName()), L"C:\\图片\\a.jpg");
  ASSERT_NE(thumb.PictureBox(), nullptr);
  EXPECT_EQ(GetDlgCtrlID(thumb.PictureBox()), IDC_THUMB_PICTURE);
}

TEST(ProgressWindows, InterruptIsRecordedOnceAndForAll) {
  CThumbProgressDlg thumb;
  EXPECT_EQ(thumb.Interrupted(), 0);
  HWND button = GetDlgItem(thumb.hwnd(), IDC_THUMB_INTERRUPT);
  EXPECT_EQ(TextOf(button), L"中断");
  // BM_CLICK acts out a press and a release, so the button notifies its parent as it would for the
  // mouse.
  SendMessageW(button, BM_CLICK, 0, 0);
  Pump();
  EXPECT_EQ(thumb.Interrupted(), 1);
  // The second click leaves the value at 1: it is a flag, not a count of clicks.
  SendMessageW(button, BM_CLICK, 0, 0);
  Pump();
  EXPECT_EQ(thumb.Interrupted(), 1);
  EXPECT_TRUE(IsWindow(thumb.hwnd())) << "the button only records";
}

TEST(ProgressWindows, EnterAndEscapeCloseNothing) {
  CProgressDlg one(L"x");
  // A dialog turns Escape into IDCANCEL and Enter, without another default button, into IDOK; the
  // commands are sent here directly, without the keys.
  SendMessageW(one.hwnd(), WM_COMMAND, IDCANCEL, 0);
  SendMessageW(one.hwnd(), WM_COMMAND, IDOK, 0);
  Pump();
  EXPECT_TRUE(IsWindow(one.hwnd()));
}

}  // namespace

// The pieces the program's dialogs are made of: data exchange with range
// checks, spin buddies, colour swatches and the colour chooser seam.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <vector>

#include "tests/support/installed.h"
#include "ui/colour_swatch.h"
#include "ui/common_dialogs.h"
#include "ui/data_exchange.h"
#include "ui/dpi.h"
#include "ui/gdi.h"
#include "ui/message_box.h"
#include "ui/spin.h"
#include "tests/support/message_recorder_win.h"

namespace {

constexpr int kEdit = 501;
constexpr int kSpin = 502;

// A plain pop-up holding one edit, standing in for a dialog.
class Host {
 public:
  Host() {
    // The pop-up lacks WS_VISIBLE, so nothing appears on screen, yet its controls can be read and
    // written as usual.
    hwnd_ = CreateWindowExW(0, L"STATIC", L"host", WS_POPUP, 0, 0, 200, 100, nullptr, nullptr, nullptr, nullptr);
    // For a child window the menu argument carries the control id; this is how ui::GetIntField,
    // given the parent and kEdit, can reach the edit.
    edit_ = CreateWindowExW(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE, 0, 0, 80, 20, hwnd_,
                            reinterpret_cast<HMENU>(INT_PTR(kEdit)), nullptr, nullptr);
  }
  // Destroying the parent destroys the edit with it, so the child needs no call of its own.
  ~Host() { DestroyWindow(hwnd_); }
  HWND hwnd() const { return hwnd_; }
  void Type(const wchar_t* text) const { SetWindowTextW(edit_, text); }

 private:
  HWND hwnd_;
  HWND edit_;
};

using Messages = MessageRecorder;

TEST(UiDataExchange, IntFieldsTakeTheirBoundsAndRefuseOneBeyond) {
  struct Case {
    const wchar_t* typed;
    bool accepted;
    int value;
    const wchar_t* message;
  };
  const std::wstring range = ui::IntRangeMessage(10, 400);
  const std::wstring notInt = ui::NotAnIntegerMessage();
  // Both bounds are inclusive: 10 and 400 pass, 9 and 401 do not. L"-10" is a valid integer and so
  // gets the range message, while the twenty-digit text fits no int and gets the same message as
  // L"1x". The message pointers borrow from the two strings above, which must outlive this table.
  const Case cases[] = {
      {L"10", true, 10, nullptr},        {L"400", true, 400, nullptr},    {L" 55 ", true, 55, nullptr},
      {L"9", false, 0, range.c_str()},   {L"401", false, 0, range.c_str()}, {L"-10", false, 0, range.c_str()},
      {L"", false, 0, notInt.c_str()},   {L"1x", false, 0, notInt.c_str()},
      {L"99999999999999999999", false, 0, notInt.c_str()},
  };
  Host host;
  for (const Case& c : cases) {
    // A new recorder for each case, so that the count of texts checked below belongs to this case
    // alone.
    Messages messages;
    host.Type(c.typed);
    // -7 lies outside 10 to 400 and is no expected value in the table, so a refused call that
    // still wrote to its output would show.
    int value = -7;
    EXPECT_EQ(ui::GetIntField(host.hwnd(), kEdit, 10, 400, &value), c.accepted) << c.typed;
    if (c.accepted) {
      EXPECT_EQ(value, c.value);
      EXPECT_TRUE(messages.texts.empty());
    } else {
      EXPECT_EQ(value, -7) << "a refused value changes nothing";
      // An ASSERT, since the next line indexes the first text and must not run on an empty list.
      ASSERT_EQ(messages.texts.size(), 1u) << c.typed;
      EXPECT_EQ(messages.texts[0], c.message);
    }
  }
}

TEST(UiDataExchange, RangeMessageNamesBothBounds) {
  EXPECT_EQ(ui::IntRangeMessage(1, 3000), L"请输入一个介于 1 和 3000 之间的整数。");
  EXPECT_EQ(ui::MaxCharsMessage(70), L"请输入不超过 70 个字符。");
}

TEST(UiDataExchange, RefusalsAreSystemModalWarnings) {
  Host host;
  // One below the lower bound of 1, which is enough to bring up the refusal.
  host.Type(L"0");
  MessageRecorder boxes;
  int v = 0;
  EXPECT_FALSE(ui::GetIntField(host.hwnd(), kEdit, 1, 50, &v));
  ASSERT_FALSE(boxes.calls.empty());
  // Compared whole rather than bit by bit, so an additional flag fails as well as a lacking one.
  EXPECT_EQ(boxes.calls.back().type, UINT(MB_OK | MB_ICONWARNING | MB_SYSTEMMODAL));
}

TEST(UiSpin, BuddyTakesThePositionWithinTheRange) {
  // The up-down class has to be registered before CreateWindowExW can find it by name.
  ui::UseCommonControls(ICC_UPDOWN_CLASS);
  Host host;
  // UDS_SETBUDDYINT makes the spin write its position into the buddy's text; UDS_NOTHOUSANDS keeps
  // separators out of that text.
  HWND spin = CreateWindowExW(0, UPDOWN_CLASSW, L"", WS_CHILD | UDS_SETBUDDYINT | UDS_NOTHOUSANDS, 0, 0, 10, 20,
                              host.hwnd(), reinterpret_cast<HMENU>(INT_PTR(kSpin)), nullptr, nullptr);
  ASSERT_NE(spin, nullptr);
  ui::AttachSpin(host.hwnd(), kSpin, kEdit, 1, 50);
  int lo = 0, hi = 0;
  ui::SpinRange(host.hwnd(), kSpin, &lo, &hi);
  EXPECT_EQ(lo, 1);
  EXPECT_EQ(hi, 50);
  EXPECT_EQ(reinterpret_cast<HWND>(SendMessageW(spin, UDM_GETBUDDY, 0, 0)), GetDlgItem(host.hwnd(), kEdit));
  SendMessageW(spin, UDM_SETPOS32, 0, 77);  // beyond the range: the spin keeps to it
  wchar_t text[16] = {};
  GetDlgItemTextW(host.hwnd(), kEdit, text, 16);
  // The position asked for was 77; it is clamped to the upper bound of 50, and the clamped number
  // is what lands in the edit.
  EXPECT_STREQ(text, L"50");
}

COLORREF PixelOf(HDC dc, int x, int y) { return GetPixel(dc, x, y); }

// A white 20x10 area of `dc` and the drawing request of control 7 for it.
DRAWITEMSTRUCT WhiteSwatchItem(HDC dc) {
  // Right and bottom are exclusive: the area covers x 0 to 19 and y 0 to 9.
  RECT all{0, 0, 20, 10};
  // The white ground is what the tests later look for at the edge: a pixel still white was not
  // touched by the swatch.
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  DRAWITEMSTRUCT item{};
  item.CtlID = 7;
  item.hDC = dc;
  item.rcItem = all;
  return item;
}

TEST(UiColourSwatch, FillsOnePixelInsideItsRectangle) {
  const ui::ScreenDc screen(nullptr);
  ui::Surface24 surface;
  ASSERT_EQ(surface.Open(screen.get(), 20, 10), ui::SurfaceStep::kDone);
  HDC dc = surface.dc();
  ui::ColourSwatch swatch(7, RGB(200, 10, 30));
  DRAWITEMSTRUCT item = WhiteSwatchItem(dc);
  EXPECT_TRUE(swatch.OnDrawItem(&item));
  // With a margin of one pixel the colour covers x 1 to 18 and y 1 to 8. These two points are its
  // opposite corners, and the two after them are the corners of the white frame.
  EXPECT_EQ(PixelOf(dc, 1, 1), RGB(200, 10, 30));
  EXPECT_EQ(PixelOf(dc, 18, 8), RGB(200, 10, 30));
  EXPECT_EQ(PixelOf(dc, 0, 0), RGB(255, 255, 255));
  EXPECT_EQ(PixelOf(dc, 19, 9), RGB(255, 255, 255));
  item.CtlID = 8;
  EXPECT_FALSE(swatch.OnDrawItem(&item)) << "another control's drawing is left alone";
  swatch.Set(nullptr, RGB(1, 2, 3));
  EXPECT_EQ(swatch.colour(), RGB(1, 2, 3));
}

// The margin round the colour is one pixel at 96 DPI and as wide on screen
// at any other: 2 pixels at 150 % and at 200 %.
TEST(UiColourSwatch, MarginFollowsTheWindowsDpi) {
  // The margin is the DPI divided by 96, rounded to the nearest whole pixel: 120 gives 1.25 and so
  // 1, 144 gives 1.5 and so 2, 288 gives exactly 3.
  struct Case {
    UINT dpi;
    int margin;
  } cases[] = {{96, 1}, {120, 1}, {144, 2}, {192, 2}, {288, 3}};
  const ui::ScreenDc screen(nullptr);
  ui::Surface24 surface;
  ASSERT_EQ(surface.Open(screen.get(), 20, 10), ui::SurfaceStep::kDone);
  HDC dc = surface.dc();
  for (const Case& c : cases) {
    // In force before the swatch is made and until it has drawn; it goes out of scope with each
    // round, before the next DPI is set.
    ui::DpiForTest dpi(c.dpi);
    ui::ColourSwatch swatch(7, RGB(200, 10, 30));
    DRAWITEMSTRUCT item = WhiteSwatchItem(dc);
    ASSERT_TRUE(swatch.OnDrawItem(&item));
    const int m = c.margin;
    // The four points straddle the edge at two opposite corners. For a margin of 2 they are (1,1)
    // white, (2,2) coloured, (17,7) coloured and (18,8) white.
    EXPECT_EQ(PixelOf(dc, m - 1, m - 1), RGB(255, 255, 255)) << c.dpi;
    EXPECT_EQ(PixelOf(dc, m, m), RGB(200, 10, 30)) << c.dpi;
    EXPECT_EQ(PixelOf(dc, 19 - m, 9 - m), RGB(200, 10, 30)) << c.dpi;
    EXPECT_EQ(PixelOf(dc, 20 - m, 10 - m), RGB(255, 255, 255)) << c.dpi;
  }
}

TEST(UiCommonDialogs, ColourHookAnswersInsteadOfTheDialog) {
  HWND seenOwner = nullptr;
  COLORREF seenColour = 0;
  // The hook writes to the two variables above by reference; they are declared first so that they
  // outlive it.
  testkit::Installed<ui::SetColourHook> colour{[&](ui::ColourRequest& r) {
    seenOwner = r.owner;
    seenColour = r.colour;
    r.colour = RGB(9, 8, 7);
    return true;
  }};
  Host host;
  COLORREF c = RGB(1, 1, 1);
  EXPECT_TRUE(ui::ChooseColour(host.hwnd(), &c));
  EXPECT_EQ(c, RGB(9, 8, 7));
  EXPECT_EQ(seenOwner, host.hwnd());
  EXPECT_EQ(seenColour, RGB(1, 1, 1)) << "the dialog starts from the current colour";

  // This answer changes the request and then refuses, which shows that a refused request's colour
  // is not copied back to the caller.
  colour.Replace([](ui::ColourRequest& r) {
    r.colour = RGB(0, 0, 0);
    return false;
  });
  c = RGB(5, 5, 5);
  EXPECT_FALSE(ui::ChooseColour(host.hwnd(), &c));
  EXPECT_EQ(c, RGB(5, 5, 5)) << "Cancel keeps the colour";
}

}  // namespace

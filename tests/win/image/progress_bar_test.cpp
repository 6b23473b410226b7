/*
 * Records the range and position messages that CDib's filters and Resize send to a progress bar,
 * and checks their number, values and order. WatchedBar puts Watch in front of a real bar's window
 * procedure; Watch notes the messages in the bar's list through two globals and passes them on, so
 * the bar still answers PBM_GETPOS. BarClock replaces the clock behind the throttling with one
 * that moves per reading, which makes the message counts repeatable. Each test sets up the clock
 * and the bar before it starts the filter.
 */
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "image/dib.h"
#include "image/dib_win.h"
#include "ui/progress_throttle.h"

namespace {

struct BarMessage {
  UINT msg;
  WPARAM wp;
  LPARAM lp;
};

// A window procedure gets no object pointer, so the current bar's list and old procedure sit here;
// that allows one WatchedBar at a time. A null list means nothing is recorded.
std::vector<BarMessage>* g_seen = nullptr;
WNDPROC g_barProc = nullptr;

// Watches what reaches the bar, then lets the bar handle it.
LRESULT CALLBACK Watch(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (g_seen && (msg == PBM_SETRANGE || msg == PBM_SETPOS)) g_seen->push_back({msg, wp, lp});
  return CallWindowProcW(g_barProc, hwnd, msg, wp, lp);
}

// A real progress bar in a pop-up, with its messages recorded.
class WatchedBar {
 public:
  WatchedBar() {
    // The progress bar class has to be registered before a bar can be created.
    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_PROGRESS_CLASS};
    InitCommonControlsEx(&icc);
    host_ = CreateWindowExW(0, L"Static", L"", WS_POPUP, 0, 0, 300, 40, nullptr, nullptr, GetModuleHandleW(nullptr),
                            nullptr);
    bar_ = CreateWindowExW(0, PROGRESS_CLASSW, L"", WS_CHILD | WS_VISIBLE, 0, 0, 300, 20, host_, nullptr,
                           GetModuleHandleW(nullptr), nullptr);
    g_barProc = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(bar_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(Watch)));
    g_seen = &seen;
  }
  ~WatchedBar() {
    // Recording stops before the window goes, since the list ends with this object. Destroying the
    // host also destroys its child, the bar.
    g_seen = nullptr;
    DestroyWindow(host_);
  }
  HWND bar() const { return bar_; }
  std::vector<BarMessage> seen;

 private:
  HWND host_, bar_;
};

// The bars' clock for one test: it moves `step` milliseconds at every
// reading (0 stops it), and the steady clock comes back at the end.
class BarClock {
 public:
  explicit BarClock(int64_t step) {
    // The clock reads this object's counter, so the object must stay put until the destructor
    // takes the hook away. With step 100 the readings are 100, 200, 300.
    ui::SetProgressClockForTesting([this, step] { return now += step; });
  }
  ~BarClock() { ui::SetProgressClockForTesting(nullptr); }

 private:
  int64_t now = 0;
};

uint8_t* Picture24(int w, int h) {
  uint8_t* dib = DibCreate24(w, h);
  uint8_t* bits = DibBits(dib);
  for (size_t i = 0; i < size_t(DibImageBytes(*DibHead(dib))); ++i) bits[i] = uint8_t(i * 7);
  return dib;
}

TEST(ProgressBarMessages, FiltersSendOnePositionPerPercentOfTheRows) {
  // A slow filter on a bar of 300 pixels: every position moves the bar.
  BarClock slow(100);
  WatchedBar bar;
  CDib dib;
  uint8_t* picture = Picture24(3, 1000);
  ASSERT_TRUE(dib.Attach(picture, size_t(DibPackedSize(*DibHead(picture))), nullptr));
  // 1000 rows make ten rows per percent, so positions 0 to 99 go out and 100 is not sent.
  ASSERT_TRUE(dib.MakeSepia(bar.bar()));
  ASSERT_EQ(bar.seen.size(), 100u);
  for (int i = 0; i < 100; ++i) {
    EXPECT_EQ(bar.seen[size_t(i)].msg, UINT(PBM_SETPOS));
    EXPECT_EQ(bar.seen[size_t(i)].wp, WPARAM(i));
    EXPECT_EQ(bar.seen[size_t(i)].lp, 0);
  }
  EXPECT_EQ(SendMessageW(bar.bar(), PBM_GETPOS, 0, 0), 99);
  EXPECT_TRUE(dib.MakeGrey(nullptr)) << "no bar, no messages";
  EXPECT_EQ(bar.seen.size(), 100u);
}

TEST(ProgressBarMessages, ResizeSetsTheRangeFirst) {
  BarClock slow(100);
  WatchedBar bar;
  CDib dib;
  uint8_t* picture = Picture24(80, 60);
  ASSERT_TRUE(dib.Attach(picture, size_t(DibPackedSize(*DibHead(picture))), nullptr));
  ASSERT_TRUE(dib.Resize(160, 90, bar.bar()));
  ASSERT_GE(bar.seen.size(), 2u);
  EXPECT_EQ(bar.seen[0].msg, UINT(PBM_SETRANGE));
  EXPECT_EQ(bar.seen[0].wp, 0u);
  EXPECT_EQ(bar.seen[0].lp, LPARAM(100) << 16) << "minimum 0 in the low word, maximum 100 in the high word";
  EXPECT_EQ(bar.seen[1].msg, UINT(PBM_SETPOS));
  EXPECT_EQ(bar.seen[1].wp, 0u);
  // 80 columns (step 1): 0 .. 79; then 90 rows (step 1): 50 .. 139, of
  // which those past the end of the range draw nothing and are not sent.
  ASSERT_EQ(bar.seen.size(), 1u + 80u + 51u);
  // The column positions end at 79 and the row positions start back at 50; 50 to 100 are 51
  // messages, 132 in all with the range.
  EXPECT_EQ(bar.seen.back().wp, 100u);
  EXPECT_EQ(DibHead(dib.GetDib())->width, 160);
  EXPECT_EQ(DibHead(dib.GetDib())->height, 90);
  EXPECT_EQ(SendMessageW(bar.bar(), PBM_GETPOS, 0, 0), 100) << "the bar keeps within its range";
}

TEST(ProgressBarMessages, AFastFilterSendsOnlyThePositionsWorthDrawing) {
  struct Case {
    const char* what;
    int64_t msPerReading;
    int barWidth;
    size_t sent;
  };
  // 100 positions 0 .. 99 of a range 0 .. 100.
  const Case cases[] = {
      {"a frozen clock: the first position only", 0, 300, 1},
      {"a reading every 10 ms: about 30 a second", 10, 300, 25},
      {"a slow filter on a bar of 50 pixels: one per pixel", 100, 50, 50},
  };
  for (const Case& c : cases) {
    BarClock clock(c.msPerReading);
    WatchedBar bar;
    SetWindowPos(bar.bar(), nullptr, 0, 0, c.barWidth, 20, SWP_NOMOVE | SWP_NOZORDER);
    CDib dib;
    uint8_t* picture = Picture24(3, 1000);
    ASSERT_TRUE(dib.Attach(picture, size_t(DibPackedSize(*DibHead(picture))), nullptr));
    // On the 50-pixel bar two of the 100 range units share a pixel, so half the positions go out;
    // with 10 ms readings, 25 of 100 is one in four.
    ASSERT_TRUE(dib.MakeSepia(bar.bar()));
    EXPECT_EQ(bar.seen.size(), c.sent) << c.what;
    ASSERT_FALSE(bar.seen.empty());
    EXPECT_EQ(bar.seen[0].wp, 0u) << c.what;
    for (size_t k = 1; k < bar.seen.size(); ++k) EXPECT_GT(bar.seen[k].wp, bar.seen[k - 1].wp) << c.what;
  }
}

}  // namespace

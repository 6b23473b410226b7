// A panel's painting on the screen: a panel larger than the screen shows
// the right pixels where it shows, from one bitmap kept between repaints;
// the picture at its shown size is made once per size and follows every
// change of the picture.
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>

#include "album/win/image_panel_dlg.h"
#include "image/dib_block.h"
#include "image/resize.h"
#include "res/resource.h"
#include "tests/support/pump_win.h"
#include "tests/win/album/album_test_support.h"

namespace {

using album_test::MakePicture;
using album_test::PixelAt;

struct Ignored : PanelEditor {
  void PanelCommand(int) override {}
};

class PanelRepaintTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CSettingIO io;
    io.Write(settings::kWakuSize, kFrame);
    io.Write(settings::kWakuColor, int(RGB(255, 0, 0)));
  }
  int Open(int w, int h, const std::function<uint32_t(int, int)>& colour) {
    uint8_t* dib = MakePicture(w, h, colour);
    return panel_.Open(0, dib, size_t(DibPackedSize(*DibHead(dib))), nullptr, 1, 1, 1, L"C:\\p.bmp");
  }
  void Command(int id) { SendMessageW(panel_.hwnd(), WM_COMMAND, id, 0); }
  // Wine hands a window's drawing to the screen when it next paints, so the
  // screen is read after a paint has run.
  void ToScreen() {
    RedrawWindow(panel_.hwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_UPDATENOW);
    panel_.Repaint();
  }
  // The screen's pixel as 0x00RRGGBB, or -1 when the screen cannot be read.
  static int64_t ScreenPixel(int x, int y) {
    HDC screen = GetDC(nullptr);
    const COLORREF c = GetPixel(screen, x, y);
    ReleaseDC(nullptr, screen);
    if (c == CLR_INVALID) return -1;
    return int64_t(GetRValue(c)) << 16 | int64_t(GetGValue(c)) << 8 | GetBValue(c);
  }

  static constexpr int kFrame = 4;
  album_test::SettingsGuard guard_{{settings::kWakuSize.key, settings::kWakuColor.key}};
  Ignored editor_;
  CImagePanelDlg panel_{&editor_};
};

// Blocks of 16 pixels, each of its own colour: a part drawn from the wrong
// place shows.
uint32_t Blocks(int x, int y) {
  return uint32_t((x / 16) * 37 % 256) << 16 | uint32_t((y / 16) * 53 % 256) << 8 | 0x5Au;
}

TEST_F(PanelRepaintTest, APanelLargerThanTheScreenShowsItsVisiblePartFromOneKeptBitmap) {
  const int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
  ASSERT_EQ(Open(sw + 300, sh + 200, Blocks), 0);
  const int x0 = -40, y0 = -30;  // hanging over the top-left corner
  panel_.MoveTo(x0, y0);
  panel_.Repaint();
  // Never more than the screen, where the window is more than twice as large.
  EXPECT_LE(panel_.PaintBytes(), size_t(DibStride(sw, 24)) * size_t(sh));
  EXPECT_GT(panel_.PaintBytes(), 0u);
  EXPECT_EQ(panel_.shownCopiesMade(), 0) << "shown at its own size: painted from the picture";
  const int made = panel_.paintBitmapsMade();
  panel_.Repaint();
  ToScreen();
  EXPECT_EQ(panel_.paintBitmapsMade(), made) << "nothing changed: the bitmap is kept";

  if (ScreenPixel(0, 0) < 0) GTEST_SKIP() << "the screen cannot be read here";
  for (const POINT p : {POINT{0, 0}, POINT{7, 3}, POINT{sw / 2, sh / 3}, POINT{sw - 1, sh - 1}, POINT{sw - 17, 5}}) {
    const int px = p.x - x0 - kFrame, py = p.y - y0 - kFrame;
    EXPECT_EQ(ScreenPixel(p.x, p.y), int64_t(Blocks(px, py))) << p.x << "," << p.y;
  }
  // Moved so that its frame shows: the frame and the picture beside it.
  panel_.MoveTo(10, 20);
  ToScreen();
  EXPECT_EQ(ScreenPixel(10, 20), 0xFF0000);
  EXPECT_EQ(ScreenPixel(10 + kFrame - 1, 200), 0xFF0000);
  EXPECT_EQ(ScreenPixel(10 + kFrame, 20 + kFrame), int64_t(Blocks(0, 0)));
  EXPECT_EQ(ScreenPixel(300, 301), int64_t(Blocks(300 - 10 - kFrame, 301 - 20 - kFrame)));
}

// The panels of a drop of photographs share one bitmap for painting: a
// second panel as large as the screen makes none, and the bytes painting
// takes stay one screen's.
TEST_F(PanelRepaintTest, PanelsShareOneBitmapForPainting) {
  const int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
  ASSERT_EQ(Open(sw + 100, sh + 100, Blocks), 0);
  panel_.MoveTo(0, 0);
  panel_.Repaint();
  CImagePanelDlg second{&editor_};
  uint8_t* dib = MakePicture(sw + 200, sh + 50, Blocks);
  ASSERT_EQ(second.Open(1, dib, size_t(DibPackedSize(*DibHead(dib))), nullptr, 1, 1, 1, L"C:\\q.bmp"), 0);
  second.MoveTo(0, 0);
  second.Repaint();
  EXPECT_EQ(second.paintBitmapsMade(), 0);
  EXPECT_GT(second.paintsMade(), 0);
  EXPECT_EQ(second.PaintBytes(), panel_.PaintBytes());
  EXPECT_LE(second.PaintBytes(), size_t(DibStride(sw, 24)) * size_t(sh));
  // A small panel paints through it as well, and leaves it for the large ones.
  const size_t shared = panel_.PaintBytes();
  CImagePanelDlg small{&editor_};
  uint8_t* tiny = MakePicture(40, 30, Blocks);
  ASSERT_EQ(small.Open(2, tiny, size_t(DibPackedSize(*DibHead(tiny))), nullptr, 1, 1, 1, L"C:\\r.bmp"), 0);
  EXPECT_EQ(small.paintBitmapsMade(), 0);
  EXPECT_EQ(panel_.PaintBytes(), shared);
  // Gone with the last panel's window: the program in the tray keeps none.
  small.Delete();
  second.Delete();
  EXPECT_EQ(panel_.PaintBytes(), shared);
  panel_.Delete();
  EXPECT_EQ(panel_.PaintBytes(), 0u);
}

// Showing a new panel paints it: the panel does not draw itself once more
// on top (a drop of large pictures would draw each of them twice).
TEST_F(PanelRepaintTest, ANewPanelIsNotDrawnAgainAfterItsShowingPaintedIt) {
  ASSERT_EQ(Open(300, 200, Blocks), 0);
  EXPECT_EQ(panel_.paintsMade(), 1);
  // Uncovered again, it is drawn again.
  const int before = panel_.paintsMade();
  RedrawWindow(panel_.hwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  EXPECT_GT(panel_.paintsMade(), before);
}

TEST_F(PanelRepaintTest, TheShownCopyIsMadeOncePerSizeAndAgainAfterEveryEdit) {
  ASSERT_EQ(Open(240, 160, Blocks), 0);
  panel_.MoveTo(100, 100);
  const auto expectShows = [&](const char* after) {
    SCOPED_TRACE(after);
    uint8_t* resized = nullptr;
    const uint8_t* want = panel_.picture.GetDib();
    DibBlock kept;
    if (DibResize(want, panel_.curW, panel_.curH, nullptr, &resized) == ResizeResult::kResized) {
      kept.reset(resized);
      want = resized;
    }
    if (ScreenPixel(0, 0) < 0) return;
    // The window reaches the screen when the display has taken it (the
    // first time only once it is mapped): drawn until its corner shows.
    const int64_t corner = int64_t(PixelAt(want, 0, 0));
    testkit::PumpUntil(10000, [&] {
      ToScreen();
      return ScreenPixel(100 + kFrame, 100 + kFrame) == corner;
    });
    const int w = panel_.curW, h = panel_.curH;
    for (const POINT p : {POINT{0, 0}, POINT{w / 2 + 1, h / 3}, POINT{w - 1, h - 1}})
      EXPECT_EQ(ScreenPixel(100 + kFrame + p.x, 100 + kFrame + p.y), int64_t(PixelAt(want, p.x, p.y)))
          << p.x << "," << p.y;
  };
  EXPECT_EQ(panel_.shownCopiesMade(), 0);
  Command(ID_PANEL_50);
  EXPECT_EQ(panel_.shownCopiesMade(), 1);
  expectShows("50 %");
  panel_.Repaint();
  Command(ID_PANEL_50);
  EXPECT_EQ(panel_.shownCopiesMade(), 1) << "the same size: the same copy";
  // Edits in place keep the size; the copy follows them all the same.
  Command(ID_PANEL_INVERT);
  EXPECT_EQ(panel_.shownCopiesMade(), 2);
  expectShows("inverted");
  Command(ID_PANEL_MIRROR);
  EXPECT_EQ(panel_.shownCopiesMade(), 3);
  expectShows("mirrored");
  Command(ID_PANEL_TURN_RIGHT);
  EXPECT_EQ(panel_.shownCopiesMade(), 4);
  expectShows("turned");
  Command(ID_PANEL_75);
  EXPECT_EQ(panel_.shownCopiesMade(), 5);
  expectShows("75 %");
  // The original picture at 100 %: drawn from the picture itself.
  Command(ID_PANEL_ORIGINAL_PICTURE);
  EXPECT_EQ(panel_.shownCopiesMade(), 5);
  expectShows("original");
}

}  // namespace

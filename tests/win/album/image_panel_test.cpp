// The picture panel as a window: opening, sizes and the frame invariant,
// dragging on the grid, mouse resizing, keys, every menu command, the busy
// flag, the stacking requests and deletion.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <vector>

#include "album/win/image_panel_dlg.h"
#include "res/resource.h"
#include "tests/win/album/album_test_support.h"
#include "tests/win/desktop/monitor_fixtures.h"
#include "ui/data_exchange.h"

namespace {

using album_test::MakePicture;
using album_test::PixelAt;

// Stands in for the album editor behind the panel. It only records the command numbers in the
// order they arrive and restacks nothing, so a z value the panel sets on itself is still there for
// a test to read.
class RecordingEditor : public PanelEditor {
 public:
  void PanelCommand(int command) override { commands.push_back(command); }
  std::vector<int> commands;
};

// Screen coordinates, with right and bottom one past the last pixel. If the handle is no longer a
// window, the rectangle stays at the zeros it was set to.
RECT WindowRect(HWND h) {
  RECT r{};
  GetWindowRect(h, &r);
  return r;
}

// Mouse messages carry client coordinates; these start from a screen point.
LPARAM At(HWND h, int x, int y) {
  // The conversion uses the window's position at the moment of the call. A drag moves the window
  // between messages, so the tests call this afresh for each message; a value kept from before a
  // move would point somewhere else on the screen.
  POINT p{x, y};
  ScreenToClient(h, &p);
  return MAKELPARAM(p.x, p.y);
}

// The hit-test answer at a point relative to the window's top-left corner.
LRESULT HitTest(HWND h, int x, int y) {
  // WM_NCHITTEST carries screen coordinates, unlike the client mouse messages, so the window's
  // corner is added here instead of going through At.
  const RECT r = WindowRect(h);
  return SendMessageW(h, WM_NCHITTEST, 0, MAKELPARAM(r.left + x, r.top + y));
}

// Drives one real panel window by sending it messages and reads the results from its public fields
// and its window rectangle. SetUp gives every test a 4 pixel red frame. A test that needs another
// frame calls Frame again before Open, because the panel object already exists by then and takes
// the frame settings when it opens.
class PanelTest : public ::testing::Test {
 protected:
  void SetUp() override { Frame(4, RGB(255, 0, 0)); }
  void Frame(int width, COLORREF colour) {
    CSettingIO io;
    io.Write(settings::kWakuSize, width);
    io.Write(settings::kWakuColor, int(colour));
    // Both mouse sizing settings are on, so a freshly opened panel can be resized by its edges and
    // keeps its proportions. Tests that want either off toggle it with a menu command after
    // opening.
    io.Write(settings::kMouseSizeMode, 1);
    io.Write(settings::kMouseSizeXyMode, 1);
  }
  // A w x h picture, left half blue-ish and right half green-ish.
  int Open(int w, int h, int slot = 0, int ax = 1, int ay = 1, int unit = 1) {
    // The blue of the left half grows with the row, modulo 7, so rows can be told apart: row 0 is
    // 0x102030 and row 2 is 0x102032. The right half is one flat colour.
    uint8_t* dib = MakePicture(w, h, [w](int x, int y) { return x < w / 2 ? 0x102030u + uint32_t(y % 7) : 0x60A040u; });
    return panel_.Open(slot, dib, size_t(DibPackedSize(*DibHead(dib))), nullptr, ax, ay, unit, L"C:\\p.bmp");
  }
  // The id goes in the low word with a zero high word and no control handle, the form a menu
  // choice has. SendMessage returns only after the panel has finished, including any modal dialog
  // the command opens.
  void Command(int id) { SendMessageW(panel_.hwnd(), WM_COMMAND, id, 0); }
  // The rule every size change has to keep: the window is the picture plus the frame on both
  // sides. With a 4 pixel frame, a 320 x 240 picture needs a 328 x 248 window.
  void ExpectInvariant() {
    const RECT r = WindowRect(panel_.hwnd());
    EXPECT_EQ(r.right - r.left, panel_.curW + 2 * panel_.frameWidth);
    EXPECT_EQ(r.bottom - r.top, panel_.curH + 2 * panel_.frameWidth);
  }
  int ScreenW() const { return GetSystemMetrics(SM_CXSCREEN); }
  int ScreenH() const { return GetSystemMetrics(SM_CYSCREEN); }

  // Members are built from top to bottom before SetUp runs and destroyed in reverse. The guard
  // therefore exists before Frame writes any setting and outlives the panel, and the editor
  // outlives the panel that holds a pointer to it.
  album_test::SettingsGuard guard_{{settings::kWakuSize.key, settings::kWakuColor.key, settings::kMouseSizeMode.key,
                                    settings::kMouseSizeXyMode.key}};
  RecordingEditor editor_;
  CImagePanelDlg panel_{&editor_};
};

// The slot number sets the starting corner: slot 3 opens three caption heights from the left and
// from the top, so panels opened one after another do not cover each other completely.
TEST_F(PanelTest, OpensAtItsSlotWithTheSettingsFrame) {
  ASSERT_EQ(Open(640, 480, 3), 0);
  const int c = GetSystemMetrics(SM_CYCAPTION);
  const RECT r = WindowRect(panel_.hwnd());
  EXPECT_EQ(r.left, 3 * c);
  EXPECT_EQ(r.top, 3 * c);
  EXPECT_EQ(panel_.posX, 3 * c);
  EXPECT_EQ(panel_.orgW, 640);
  EXPECT_EQ(panel_.curH, 480);
  EXPECT_EQ(panel_.percent, 100);
  EXPECT_EQ(panel_.frameWidth, 4);
  EXPECT_EQ(panel_.frameColour, RGB(255, 0, 0));
  EXPECT_TRUE(panel_.ready());
  EXPECT_TRUE(panel_.freeResize());
  EXPECT_FALSE(GetWindowLongPtrW(panel_.hwnd(), GWL_STYLE) & WS_THICKFRAME) << "no border the compositor would own";
  EXPECT_STREQ(panel_.path, L"C:\\p.bmp");
  ExpectInvariant();
}

// 640 x 480 halves to 320 x 240, and the frame adds 8 each way, giving 328 x 248. The percentage
// scales the picture only, not the frame.
TEST_F(PanelTest, FiftyPercentWithAFourPixelFrame) {
  ASSERT_EQ(Open(640, 480), 0);
  Command(ID_PANEL_50);
  const RECT r = WindowRect(panel_.hwnd());
  EXPECT_EQ(r.right - r.left, 328);
  EXPECT_EQ(r.bottom - r.top, 248);
  EXPECT_EQ(panel_.percent, 50);
}

// The height stays and the width follows the pair: 300 * 4 / 3 = 400. The 320 columns are not
// themselves multiplied by 4/3, which would give 426. The default pair 1, 1 leaves a picture's
// size alone.
TEST_F(PanelTest, AspectPairWidensThePicture) {
  ASSERT_EQ(Open(320, 300, 0, 4, 3), 0);
  EXPECT_EQ(panel_.orgW, 400);
  EXPECT_EQ(panel_.orgH, 300);
  ExpectInvariant();
}

TEST_F(PanelTest, TopDownPicturesAreTurnedOverBeforeUse) {
  // The last argument asks for rows stored from the top down, which a DIB marks with a negative
  // height. Only the top row is red, so turning the sign without reordering the rows would show up
  // at pixel 0, 0.
  uint8_t* dib = MakePicture(8, 6, [](int, int y) { return y == 0 ? 0xFF0000u : 0x0000FFu; }, true);
  ASSERT_EQ(DibHead(dib)->height, -6);
  ASSERT_EQ(panel_.Open(0, dib, size_t(DibPackedSize(*DibHead(dib))), nullptr, 1, 1, 1), 0);
  EXPECT_EQ(panel_.orgH, 6) << "a positive height before any size arithmetic";
  EXPECT_EQ(DibHead(panel_.picture.GetDib())->height, 6);
  EXPECT_EQ(PixelAt(panel_.picture.GetDib(), 0, 0), 0xFF0000u) << "the top row stays on top";
}

TEST_F(PanelTest, AnUnusablePictureIsRefused) {
  uint8_t* junk = DibAlloc(64);
  // Filling the whole block with one byte leaves no valid header to read. Open has to answer with
  // a negative code and must not leave a window behind.
  memset(junk, 0xEE, 64);
  EXPECT_EQ(panel_.Open(0, junk, 64, nullptr, 1, 1, 1), -2);
  EXPECT_EQ(panel_.hwnd(), nullptr);
}

TEST_F(PanelTest, PaintingDrawsTheFrameStripsAndThePicture) {
  ASSERT_EQ(Open(20, 10), 0);
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  // 28 x 18 is the 20 x 10 picture plus 4 pixels on each side. The bitmap is made from the screen
  // DC because a new memory DC holds a monochrome bitmap, and one made to match it would lose the
  // colours.
  HBITMAP bitmap = CreateCompatibleBitmap(screen, 28, 18);
  ReleaseDC(nullptr, screen);
  HGDIOBJ old = SelectObject(dc, bitmap);
  PaintPanel(dc, panel_.picture, 20, 10, 4, RGB(255, 0, 0));
  // Two outer corners, then the innermost pixel of each strip: column 3 on the left, column 24 (4
  // + 20) on the right, row 3 at the top and row 14 (4 + 10) at the bottom. A strip one pixel too
  // thin fails here.
  for (POINT p : {POINT{0, 0}, POINT{27, 17}, POINT{3, 9}, POINT{24, 9}, POINT{14, 3}, POINT{14, 14}})
    EXPECT_EQ(GetPixel(dc, p.x, p.y), RGB(255, 0, 0)) << p.x << "," << p.y;
  EXPECT_EQ(GetPixel(dc, 4, 4), RGB(0x10, 0x20, 0x30 + 0)) << "picture's left half inside the frame";
  // The last picture pixel, column 4 + 19 and row 4 + 9, so the picture reaches right up to the
  // right and bottom strips.
  EXPECT_EQ(GetPixel(dc, 23, 13), RGB(0x60, 0xA0, 0x40));
  // The bitmap has to be out of the DC before it is deleted, since GDI does not delete a bitmap
  // that is still selected.
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
}

// Each size is worked out from the original 400 x 300 and not from the current one: 150 straight
// after 200 gives 600 x 450, not 1200 x 900. The original size command comes after 50, so it has
// something to change.
TEST_F(PanelTest, PercentCommandsAndTheirClamps) {
  ASSERT_EQ(Open(400, 300), 0);
  const struct {
    int id, percent, w, h;
  } cases[] = {{ID_PANEL_200, 200, 800, 600}, {ID_PANEL_150, 150, 600, 450}, {ID_PANEL_75, 75, 300, 225},
               {ID_PANEL_25, 25, 100, 75},    {ID_PANEL_100, 100, 400, 300}, {ID_PANEL_50, 50, 200, 150},
               {ID_PANEL_ORIGINAL_SIZE, 100, 400, 300}};
  for (const auto& c : cases) {
    Command(c.id);
    EXPECT_EQ(panel_.percent, c.percent) << c.id;
    EXPECT_EQ(panel_.curW, c.w) << c.id;
    EXPECT_EQ(panel_.curH, c.h) << c.id;
    ExpectInvariant();
  }
}

TEST_F(PanelTest, TinyPicturesNeverReachZeroSize) {
  Frame(0, 0);
  ASSERT_EQ(Open(5, 5), 0);
  // 5 * 10 / 100 is 0 in whole numbers, so each side is raised to 1. A zero side would leave
  // nothing to draw or to scale from.
  panel_.SizeToPercent(10);
  EXPECT_EQ(panel_.curW, 1);
  EXPECT_EQ(panel_.curH, 1);
  ExpectInvariant();
  SendMessageW(panel_.hwnd(), WM_KEYDOWN, VK_SUBTRACT, 0);
  EXPECT_EQ(panel_.percent, 10) << "not below 10";
}

// The picture and its frame together fill the screen, hence the 8 taken off. On a screen 1080 high
// the picture becomes 1072 high and 400 * 1072 / 300 = 1429 wide. Fitting one direction moves the
// panel to the edge in that direction only, and the percentage becomes -1 because none describes
// the size any more.
TEST_F(PanelTest, FitsFillTheDesktopInsideTheFrame) {
  ASSERT_EQ(Open(400, 300), 0);
  panel_.MoveTo(50, 60);
  Command(ID_PANEL_FIT_HEIGHT);
  EXPECT_EQ(panel_.curH, ScreenH() - 8);
  EXPECT_EQ(panel_.curW, 400 * (ScreenH() - 8) / 300);
  EXPECT_EQ(panel_.posX, 50);
  EXPECT_EQ(panel_.posY, 0);
  EXPECT_EQ(panel_.percent, -1);
  EXPECT_FALSE(panel_.resizeKeepsRatio());
  ExpectInvariant();
  // The width fit starts from the original 400 x 300 again, so the height fit just before leaves
  // no rounding error in the result.
  Command(ID_PANEL_FIT_WIDTH);
  EXPECT_EQ(panel_.curW, ScreenW() - 8);
  EXPECT_EQ(panel_.curH, 300 * (ScreenW() - 8) / 400);
  EXPECT_EQ(panel_.posX, 0);
  Command(ID_PANEL_FIT_DESKTOP);
  EXPECT_EQ(panel_.curW, ScreenW() - 8);
  EXPECT_EQ(panel_.curH, ScreenH() - 8);
  const RECT r = WindowRect(panel_.hwnd());
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.top, 0);
  ExpectInvariant();
  // The keypad keys do nothing until a percentage is chosen again.
  SendMessageW(panel_.hwnd(), WM_KEYDOWN, VK_ADD, 0);
  EXPECT_EQ(panel_.curW, ScreenW() - 8);
  EXPECT_EQ(panel_.percent, -1);
}

// On a screen narrower than 4000 pixels, one row scaled by the width comes to 0 in whole numbers,
// and the least height of 1 has to take over.
TEST_F(PanelTest, AThinStripFittedToTheWidthKeepsOneRow) {
  Frame(0, 0);
  ASSERT_EQ(Open(4000, 1), 0);
  Command(ID_PANEL_FIT_WIDTH);
  EXPECT_EQ(panel_.curH, 1);
  ExpectInvariant();
}

TEST_F(PanelTest, AlignmentCommandsPlaceTheWindow) {
  ASSERT_EQ(Open(300, 200), 0);
  // The furthest corner at which the whole window, frame included, still fits. On a 1920 x 1080
  // screen that is 1612, 872, and the centre is half of it, 806, 436.
  const int right = ScreenW() - 8 - 300, bottom = ScreenH() - 8 - 200;
  const struct {
    int id, x, y;
  } cases[] = {{ID_PANEL_CENTRE, right / 2, bottom / 2}, {ID_PANEL_TOP_LEFT, 0, 0}, {ID_PANEL_BOTTOM_LEFT, 0, bottom},
               {ID_PANEL_TOP_RIGHT, right, 0},            {ID_PANEL_BOTTOM_RIGHT, right, bottom}};
  for (const auto& c : cases) {
    Command(c.id);
    const RECT r = WindowRect(panel_.hwnd());
    EXPECT_EQ(r.left, c.x) << c.id;
    EXPECT_EQ(r.top, c.y) << c.id;
  }
}

// A panel on a second monitor fits and aligns within that monitor, not the
// primary one: left of and above the primary, its corner is negative.
TEST_F(PanelTest, FitsAndAlignmentsWorkWithinThePanelsOwnMonitor) {
  // The seams object has to live as long as the test, since every fit and alignment below asks for
  // the monitor layout again.
  const testmon::MonitorSeams seams(testmon::LeftAndAbove(), nullptr);
  const ScreenRect m = testmon::LeftAndAbove()[1].rect;  // -640,-120 .. 0,360
  ASSERT_EQ(Open(300, 200), 0);
  // Slot 0 opens at 0, 0, which belongs to the primary monitor, so the panel is first moved onto
  // the second one. The command then has to choose the monitor from where the panel is now.
  panel_.MoveTo(m.left + 20, m.top + 30);
  Command(ID_PANEL_FIT_DESKTOP);
  EXPECT_EQ(panel_.curW, m.Width() - 8);
  EXPECT_EQ(panel_.curH, m.Height() - 8);
  RECT r = WindowRect(panel_.hwnd());
  EXPECT_EQ(r.left, m.left);
  EXPECT_EQ(r.top, m.top);
  ExpectInvariant();

  // The fit left the picture at 632 x 472, so the size goes back to 300 x 200 before aligning. The
  // bottom right corner is then 0 - 8 - 300 = -308 across and 360 - 8 - 200 = 152 down.
  panel_.SizeToPercent(100);
  panel_.MoveTo(m.left + 20, m.top + 30);
  Command(ID_PANEL_BOTTOM_RIGHT);
  r = WindowRect(panel_.hwnd());
  EXPECT_EQ(r.left, m.right - 8 - 300);
  EXPECT_EQ(r.top, m.bottom - 8 - 200);
  // Back on the primary monitor, the primary's corner again.
  panel_.MoveTo(100, 100);
  Command(ID_PANEL_TOP_LEFT);
  r = WindowRect(panel_.hwnd());
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.top, 0);
}

// Each filter works on the working picture, while a second copy stays as it was opened. The
// original picture command runs between the filters, so every comparison starts from 0x102030;
// inverted, that is 0xEFDFCF.
TEST_F(PanelTest, ColourFiltersChangeTheWorkingPictureAndOriginalComesBack) {
  ASSERT_EQ(Open(40, 20), 0);
  const uint32_t before = PixelAt(panel_.picture.GetDib(), 0, 0);  // 0x102030
  Command(ID_PANEL_INVERT);
  EXPECT_EQ(PixelAt(panel_.picture.GetDib(), 0, 0), before ^ 0xFFFFFFu);
  Command(ID_PANEL_ORIGINAL_PICTURE);
  EXPECT_EQ(PixelAt(panel_.picture.GetDib(), 0, 0), before);
  Command(ID_PANEL_GREY);
  const uint32_t g = PixelAt(panel_.picture.GetDib(), 0, 0);
  EXPECT_EQ(g & 0xFF, (g >> 8) & 0xFF);
  EXPECT_EQ(g & 0xFF, (g >> 16) & 0xFF);
  Command(ID_PANEL_ORIGINAL_PICTURE);
  Command(ID_PANEL_CHANNELS);
  EXPECT_NE(PixelAt(panel_.picture.GetDib(), 0, 0), before);
  Command(ID_PANEL_ORIGINAL_PICTURE);
  Command(ID_PANEL_SEPIA);
  EXPECT_NE(PixelAt(panel_.picture.GetDib(), 0, 0), before);
  EXPECT_FALSE(panel_.busy());
  Command(ID_PANEL_ORIGINAL_PICTURE);
  EXPECT_EQ(PixelAt(panel_.picture.GetDib(), 0, 0), before);
}

TEST_F(PanelTest, MirrorFlipAndTurns) {
  ASSERT_EQ(Open(400, 300), 0);
  uint8_t* dib = panel_.picture.GetDib();
  // Both colours are read before the first command. Later checks ask for GetDib again and do not
  // reuse the pointer, which a command may have replaced.
  const uint32_t left = PixelAt(dib, 0, 0), right = PixelAt(dib, 399, 0);
  Command(ID_PANEL_MIRROR);
  EXPECT_EQ(PixelAt(panel_.picture.GetDib(), 0, 0), right);
  EXPECT_EQ(PixelAt(panel_.picture.GetDib(), 399, 0), left);
  Command(ID_PANEL_MIRROR);
  Command(ID_PANEL_FLIP);
  // The two mirrors cancel out, so only the flip remains to be compared with the untouched
  // original. Row 299 has 299 % 7 = 5 added and reads 0x102035, so a picture that was not flipped
  // would fail.
  EXPECT_EQ(PixelAt(panel_.picture.GetDib(), 0, 0), PixelAt(panel_.picture.GetOriginal(), 0, 299));
  Command(ID_PANEL_TURN_180);
  Command(ID_PANEL_ORIGINAL_PICTURE);

  panel_.MoveTo(100, 50);
  // A quarter turn swaps the sides of the picture, of the original size and of the window, which
  // goes from 408 x 308 to 308 x 408. Turning left afterwards has to undo all of it.
  Command(ID_PANEL_TURN_RIGHT);
  EXPECT_EQ(panel_.curW, 300);
  EXPECT_EQ(panel_.curH, 400);
  EXPECT_EQ(panel_.orgW, 300);
  EXPECT_EQ(panel_.picture.GetSize().cx, 300);
  RECT r = WindowRect(panel_.hwnd());
  EXPECT_EQ(r.left, 100) << "the top-left corner stays";
  EXPECT_EQ(r.top, 50);
  ExpectInvariant();
  Command(ID_PANEL_TURN_LEFT);
  EXPECT_EQ(panel_.curW, 400);
  EXPECT_EQ(PixelAt(panel_.picture.GetDib(), 0, 0), left);
}

TEST_F(PanelTest, FrameCommands) {
  ASSERT_EQ(Open(100, 80), 0);
  Command(ID_PANEL_NO_FRAME);
  EXPECT_EQ(panel_.frameWidth, 0);
  ExpectInvariant();
  // The frame command does not return until its dialog closes, so the answers for the colour
  // dialog and the frame dialog both have to be in place before the command is sent.
  album_test::ColourAnswer colour(RGB(0, 0, 255));
  album_test::ModalAnswer answer(L"边框设置", [](HWND dlg) {
    album_test::Click(dlg, IDC_FRAME_CHOOSE);
    ui::SetIntField(dlg, IDC_FRAME_WIDTH, 12);
    SendMessageW(dlg, WM_COMMAND, IDOK, 0);
  });
  Command(ID_PANEL_FRAME_DIALOG);
  EXPECT_TRUE(answer.answered);
  EXPECT_EQ(panel_.frameWidth, 12);
  EXPECT_EQ(panel_.frameColour, RGB(0, 0, 255));
  EXPECT_FALSE(panel_.busy());
  ExpectInvariant();
}

TEST_F(PanelTest, ResizeDialogInBothModesAndABusyPanelRefusesASecondAction) {
  ASSERT_EQ(Open(400, 300), 0);
  // Starts at -1, so an answer that did not run can be told from one that found the panel not
  // busy.
  int busyInside = -1;
  bool secondRefused = false;
  {
    album_test::ModalAnswer answer(L"变更尺寸", [&](HWND dlg) {
      busyInside = panel_.busy();
      // A second command sent while the dialog is open. The busy flag has to turn it away: the
      // percentage stays 100 instead of becoming 200.
      SendMessageW(panel_.hwnd(), WM_COMMAND, ID_PANEL_200, 0);
      secondRefused = panel_.percent == 100;
      // CheckDlgButton changes the buttons without notifying the dialog, so the click afterwards
      // is what makes it switch its mode.
      CheckDlgButton(dlg, IDC_RESIZE_PERCENT_MODE, BST_UNCHECKED);
      CheckDlgButton(dlg, IDC_RESIZE_SIZE_MODE, BST_CHECKED);
      album_test::Click(dlg, IDC_RESIZE_SIZE_MODE);
      // 123 x 45 is not 4:3, so keeping the ratio has to be off before the two fields are filled
      // in.
      CheckDlgButton(dlg, IDC_RESIZE_KEEP_RATIO, BST_UNCHECKED);
      ui::SetIntField(dlg, IDC_RESIZE_WIDTH, 123);
      ui::SetIntField(dlg, IDC_RESIZE_HEIGHT, 45);
      SendMessageW(dlg, WM_COMMAND, IDOK, 0);
    });
    Command(ID_PANEL_SIZE_DIALOG);
    EXPECT_TRUE(answer.answered);
  }
  EXPECT_EQ(busyInside, 1);
  EXPECT_TRUE(secondRefused);
  EXPECT_FALSE(panel_.busy());
  EXPECT_EQ(panel_.curW, 123);
  EXPECT_EQ(panel_.curH, 45);
  EXPECT_EQ(panel_.percent, -1);
  EXPECT_FALSE(panel_.resizeKeepsRatio());
  ExpectInvariant();
  {
    album_test::ModalAnswer answer(L"变更尺寸", [](HWND dlg) {
      // The dialog opens in the mode that was accepted last time. Choosing 30 percent then goes
      // back to the original 400 x 300 and gives 120 x 90, whatever the 123 x 45 in between.
      EXPECT_EQ(IsDlgButtonChecked(dlg, IDC_RESIZE_SIZE_MODE), BST_CHECKED);
      EXPECT_EQ(album_test::TextOf(dlg, IDC_RESIZE_PERCENT), L"400");
      CheckDlgButton(dlg, IDC_RESIZE_SIZE_MODE, BST_UNCHECKED);
      CheckDlgButton(dlg, IDC_RESIZE_PERCENT_MODE, BST_CHECKED);
      album_test::Click(dlg, IDC_RESIZE_PERCENT_MODE);
      ui::SetIntField(dlg, IDC_RESIZE_PERCENT, 30);
      SendMessageW(dlg, WM_COMMAND, IDOK, 0);
    });
    Command(ID_PANEL_SIZE_DIALOG);
  }
  EXPECT_EQ(panel_.percent, 30);
  EXPECT_EQ(panel_.curW, 120);
  EXPECT_EQ(panel_.curH, 90);
}

TEST_F(PanelTest, HueDialogCancelLeavesThePictureAndOkFiltersIt) {
  ASSERT_EQ(Open(40, 20), 0);
  // The size covers header and pixels together. A colour change keeps the dimensions, so the same
  // byte count still holds for the comparisons after the dialog.
  const size_t bytes = size_t(DibPackedSize(*DibHead(panel_.picture.GetDib())));
  std::vector<uint8_t> before(panel_.picture.GetDib(), panel_.picture.GetDib() + bytes);
  {
    album_test::ModalAnswer answer(L"色相/饱和度/明度", [](HWND dlg) {
      SendDlgItemMessageW(dlg, IDC_HUE_TRACK, TBM_SETPOS, TRUE, 90);
      // The timer message is sent directly instead of waited for. The dialog has therefore handled
      // it by the time Cancel arrives, and Cancel has to leave the picture byte for byte as it
      // was.
      SendMessageW(dlg, WM_TIMER, 3027, 0);
      SendMessageW(dlg, WM_COMMAND, IDCANCEL, 0);
    });
    Command(ID_PANEL_HUE);
    EXPECT_TRUE(answer.answered);
  }
  EXPECT_EQ(memcmp(before.data(), panel_.picture.GetDib(), bytes), 0) << "Cancel leaves the picture unchanged";
  {
    album_test::ModalAnswer answer(L"色相/饱和度/明度", [](HWND dlg) {
      SendDlgItemMessageW(dlg, IDC_BRIGHT_TRACK, TBM_SETPOS, TRUE, 100);
      SendMessageW(dlg, WM_COMMAND, IDOK, 0);
    });
    Command(ID_PANEL_HUE);
  }
  EXPECT_NE(memcmp(before.data(), panel_.picture.GetDib(), bytes), 0);
  EXPECT_FALSE(panel_.busy());
}

// The cursor is rounded down to the 10 pixel grid before anything else. The press at 15 counts as
// 10; the last move to 123, 77 counts as 120, 70, and less the offset of 10 the window lands at
// 110, 60.
TEST_F(PanelTest, DraggingOnTheGridMovesInWholeSteps) {
  ASSERT_EQ(Open(100, 80, 0, 1, 1, 10), 0);
  HWND h = panel_.hwnd();
  panel_.MoveTo(0, 0);
  SendMessageW(h, WM_LBUTTONDOWN, MK_LBUTTON, At(h, 15, 15));
  EXPECT_TRUE(panel_.drag().active);
  EXPECT_EQ(panel_.drag().offset.x, 10) << "the cursor snapped to the grid first";
  for (POINT p : {POINT{37, 52}, POINT{41, 58}, POINT{123, 77}}) {
    SendMessageW(h, WM_MOUSEMOVE, MK_LBUTTON, At(h, p.x, p.y));
    const RECT r = WindowRect(h);
    EXPECT_EQ(r.left % 10, 0) << p.x;
    EXPECT_EQ(r.top % 10, 0) << p.y;
  }
  RECT r = WindowRect(h);
  EXPECT_EQ(r.left, 110);
  EXPECT_EQ(r.top, 60);
  SendMessageW(h, WM_LBUTTONUP, 0, At(h, 123, 77));
  EXPECT_FALSE(panel_.drag().active);
  SendMessageW(h, WM_MOUSEMOVE, 0, At(h, 300, 300));
  EXPECT_EQ(WindowRect(h).left, 110) << "no drag after the button is up";
}

TEST_F(PanelTest, DraggingWithoutGridFollowsThePixel) {
  ASSERT_EQ(Open(100, 80), 0);
  HWND h = panel_.hwnd();
  panel_.MoveTo(10, 10);
  // The press is 5 across and 7 down from the window's corner, and that distance is kept for the
  // whole drag: the cursor at 18, 30 puts the corner at 13, 23.
  SendMessageW(h, WM_LBUTTONDOWN, MK_LBUTTON, At(h, 15, 17));
  SendMessageW(h, WM_MOUSEMOVE, MK_LBUTTON, At(h, 18, 30));
  const RECT r = WindowRect(h);
  EXPECT_EQ(r.left, 13);
  EXPECT_EQ(r.top, 23);
  SendMessageW(h, WM_LBUTTONUP, 0, 0);
  Command(ID_PANEL_FREE_MOVE);
  EXPECT_FALSE(panel_.freeMove());
  SendMessageW(h, WM_LBUTTONDOWN, MK_LBUTTON, At(h, 20, 30));
  EXPECT_FALSE(panel_.drag().active) << "free move off: the left button drags nothing";
}

// The direction is chosen anew on every move from the total distance since the press at 110, 110,
// not from the last step. When it changes, the other coordinate returns to its starting value, so
// top goes from 140 back to 100.
TEST_F(PanelTest, ShiftDragLocksToTheMainDirection) {
  ASSERT_EQ(Open(100, 80), 0);
  HWND h = panel_.hwnd();
  panel_.MoveTo(100, 100);
  SendMessageW(h, WM_LBUTTONDOWN, MK_LBUTTON, At(h, 110, 110));
  SendMessageW(h, WM_MOUSEMOVE, MK_LBUTTON | MK_SHIFT, At(h, 113, 150));  // mostly down
  RECT r = WindowRect(h);
  EXPECT_EQ(r.left, 100) << "moves straight down";
  EXPECT_EQ(r.top, 140);
  SendMessageW(h, WM_MOUSEMOVE, MK_LBUTTON | MK_SHIFT, At(h, 135, 150));  // sideways 25 < 40 down
  EXPECT_EQ(WindowRect(h).left, 100);
  SendMessageW(h, WM_MOUSEMOVE, MK_LBUTTON | MK_SHIFT, At(h, 160, 140));  // 50 sideways > 30 down
  r = WindowRect(h);
  EXPECT_EQ(panel_.drag().axisLock, 1);
  EXPECT_EQ(r.left, 150);
  EXPECT_EQ(r.top, 100) << "now sideways only";
  SendMessageW(h, WM_LBUTTONUP, 0, 0);
}

TEST_F(PanelTest, MouseResizeKeepsTheRatioAndTheMinimumTrackSize) {
  Frame(0, 0);
  ASSERT_EQ(Open(400, 300), 0);
  // Setting the window size directly goes through the same size rules as a mouse resize. With the
  // ratio kept the width leads: 300 wide gives 300 * 300 / 400 = 225 high, and the requested
  // height of 300 is overruled.
  SetWindowPos(panel_.hwnd(), nullptr, 0, 0, 300, 300, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  EXPECT_EQ(panel_.curW, 300);
  EXPECT_EQ(panel_.curH, 225);
  EXPECT_EQ(panel_.percent, 100) << "a mouse resize leaves the percentage";
  ExpectInvariant();
  SendMessageW(panel_.hwnd(), WM_KEYDOWN, VK_ADD, 0);
  EXPECT_EQ(panel_.percent, 101);
  // 400 * 101 / 100 = 404. The key steps on from the stored 100 percent and not from the 300
  // pixels the resize left.
  EXPECT_EQ(panel_.curW, 404) << "plus works from the old percentage";

  Command(ID_PANEL_KEEP_RATIO);
  EXPECT_FALSE(panel_.keepRatio());
  SetWindowPos(panel_.hwnd(), nullptr, 0, 0, 250, 100, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  EXPECT_EQ(panel_.curW, 250);
  EXPECT_EQ(panel_.curH, 100);

  MINMAXINFO info{};
  SendMessageW(panel_.hwnd(), WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
  // The least window is a tenth of the picture, 40 x 30 for 400 x 300. The upper limit of 10000 is
  // the one that also caps sizes set by percentage.
  EXPECT_EQ(info.ptMinTrackSize.x, 40);
  EXPECT_EQ(info.ptMinTrackSize.y, 30);
  EXPECT_EQ(info.ptMaxTrackSize.x, 10000);
}

TEST_F(PanelTest, MinimumTrackSizeLeavesRoomInsideTheFrame) {
  Frame(8, 0);
  ASSERT_EQ(Open(40, 30), 0);
  MINMAXINFO info{};
  SendMessageW(panel_.hwnd(), WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
  // A tenth of 40 x 30 is 4 x 3, less than the frame itself takes up. The least size is then the
  // two 8 pixel frame sides plus one picture pixel, 17.
  EXPECT_EQ(info.ptMinTrackSize.x, 17);
  EXPECT_EQ(info.ptMinTrackSize.y, 17);
  SetWindowPos(panel_.hwnd(), nullptr, 0, 0, 17, 17, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  EXPECT_GE(panel_.curW, 1);
  EXPECT_GE(panel_.curH, 1);
  ExpectInvariant();
}

TEST_F(PanelTest, KeysMoveResizeAndDelete) {
  ASSERT_EQ(Open(200, 100), 0);
  HWND h = panel_.hwnd();
  panel_.MoveTo(50, 50);
  const struct {
    WPARAM key;
    // The position expected after each key, carried on from the one before. The four keys go round
    // a one pixel square and end where they began, at 50, 50.
    int x, y;
  } moves[] = {{VK_LEFT, 49, 50}, {VK_UP, 49, 49}, {VK_RIGHT, 50, 49}, {VK_DOWN, 50, 50}};
  for (const auto& m : moves) {
    SendMessageW(h, WM_KEYDOWN, m.key, 0);
    const RECT r = WindowRect(h);
    EXPECT_EQ(r.left, m.x);
    EXPECT_EQ(r.top, m.y);
  }
  SendMessageW(h, WM_KEYDOWN, VK_SUBTRACT, 0);
  EXPECT_EQ(panel_.percent, 99);
  EXPECT_EQ(panel_.curW, 198);
  panel_.SizeToPercent(400);
  SendMessageW(h, WM_KEYDOWN, VK_ADD, 0);
  EXPECT_EQ(panel_.percent, 400) << "not above 400";
  // The dialog manager turns Enter into IDOK and Esc into IDCANCEL, so these two commands stand
  // for the keys.
  SendMessageW(h, WM_COMMAND, IDOK, 0);
  EXPECT_TRUE(IsWindow(h)) << "Enter does nothing";
  SendMessageW(h, WM_COMMAND, IDCANCEL, 0);
  EXPECT_FALSE(IsWindow(h)) << "Esc deletes without asking";
  EXPECT_EQ(panel_.path[0], L'\0');
}

TEST_F(PanelTest, FocusAndBottomAskTheEditorToRestack) {
  ASSERT_EQ(Open(60, 40), 0);
  // Opening may already have sent commands, so the list is emptied to count only those that
  // follow.
  editor_.commands.clear();
  SendMessageW(panel_.hwnd(), WM_SETFOCUS, 0, 0);
  // A smaller z means nearer the front. The panel only marks its wish, -1 for the front and 21 for
  // the back, and leaves it to the editor to put the panels in order.
  EXPECT_EQ(panel_.z, -1);
  ASSERT_EQ(editor_.commands.size(), 1u);
  EXPECT_EQ(editor_.commands[0], kCmdRestackPanels);
  Command(ID_PANEL_TO_BOTTOM);
  EXPECT_EQ(panel_.z, 21);
  ASSERT_EQ(editor_.commands.size(), 2u);
  EXPECT_EQ(editor_.commands[1], kCmdRestackRaiseFront);
}

TEST_F(PanelTest, MenuShowsTheTogglesAndSizingBorderFollows) {
  ASSERT_EQ(Open(60, 40), 0);
  // The menu is loaded again for every question, because its check marks and greying are set from
  // the panel's state at that moment. The caller owns the menu and has to destroy it.
  auto state = [this](int id) {
    HMENU menu = panel_.LoadPanelMenu();
    const UINT s = GetMenuState(GetSubMenu(menu, 0), id, MF_BYCOMMAND);
    DestroyMenu(menu);
    return s;
  };
  EXPECT_TRUE(state(ID_PANEL_FREE_MOVE) & MF_CHECKED);
  EXPECT_TRUE(state(ID_PANEL_FREE_RESIZE) & MF_CHECKED);
  EXPECT_TRUE(state(ID_PANEL_KEEP_RATIO) & MF_CHECKED);
  EXPECT_FALSE(state(ID_PANEL_KEEP_RATIO) & MF_GRAYED);
  Command(ID_PANEL_FREE_RESIZE);
  EXPECT_FALSE(panel_.freeResize());
  EXPECT_FALSE(GetWindowLongPtrW(panel_.hwnd(), GWL_STYLE) & WS_THICKFRAME);
  EXPECT_EQ(HitTest(panel_.hwnd(), 0, 0), HTCLIENT) << "no resizing by the edges";
  EXPECT_FALSE(state(ID_PANEL_FREE_RESIZE) & MF_CHECKED);
  // Keeping the ratio means nothing while free resizing is off, so the entry is greyed.
  EXPECT_TRUE(state(ID_PANEL_KEEP_RATIO) & MF_GRAYED);
  ExpectInvariant();
  Command(ID_PANEL_FREE_RESIZE);
  EXPECT_FALSE(GetWindowLongPtrW(panel_.hwnd(), GWL_STYLE) & WS_THICKFRAME);
  EXPECT_EQ(HitTest(panel_.hwnd(), 0, 0), HTTOPLEFT);
  ExpectInvariant();
}

TEST_F(PanelTest, DeleteFreesTheSlot) {
  ASSERT_EQ(Open(60, 40), 0);
  HWND h = panel_.hwnd();
  // Taking the focus sets z to -1 first, so the check for 0 below proves that deleting resets it.
  SendMessageW(h, WM_SETFOCUS, 0, 0);
  Command(ID_PANEL_DELETE);
  EXPECT_FALSE(IsWindow(h));
  EXPECT_EQ(panel_.hwnd(), nullptr);
  EXPECT_EQ(panel_.path[0], L'\0');
  EXPECT_EQ(panel_.z, 0);
  EXPECT_TRUE(panel_.picture.IsEmpty());
  // The slot can be used again.
  ASSERT_EQ(Open(30, 20, 5), 0);
  EXPECT_TRUE(IsWindow(panel_.hwnd()));
}

TEST_F(PanelTest, ABusyPanelRefusesCommandsAndKeys) {
  ASSERT_EQ(Open(100, 100), 0);
  panel_.SetBusy(true);
  Command(ID_PANEL_50);
  SendMessageW(panel_.hwnd(), WM_KEYDOWN, VK_SUBTRACT, 0);
  // Esc has to be refused too: deleting the panel while an action is still working on it would
  // take the picture away underneath that action.
  SendMessageW(panel_.hwnd(), WM_COMMAND, IDCANCEL, 0);
  EXPECT_EQ(panel_.percent, 100);
  EXPECT_TRUE(IsWindow(panel_.hwnd()));
  panel_.SetBusy(false);
  Command(ID_PANEL_50);
  EXPECT_EQ(panel_.percent, 50);
}

}  // namespace

namespace {

TEST_F(PanelTest, TheWindowShowsTheFrameAndThePictureOnTheDesktop) {
  ASSERT_EQ(Open(60, 40), 0);
  panel_.MoveTo(200, 150);
  // No message loop runs in the test, so the painting is forced at once before the screen is read.
  RedrawWindow(panel_.hwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_UPDATENOW);
  panel_.Repaint();
  HDC screen = GetDC(nullptr);
  const COLORREF frame = GetPixel(screen, 201, 151);
  // Two pixels inside the picture in both directions. Row 2 adds 2 to the blue, hence 0x32 in the
  // expected colour and not 0x30.
  const COLORREF picture = GetPixel(screen, 200 + 4 + 2, 150 + 4 + 2);
  const COLORREF right = GetPixel(screen, 200 + 4 + 50, 150 + 4 + 20);
  ReleaseDC(nullptr, screen);
  if (frame == CLR_INVALID) GTEST_SKIP() << "the screen cannot be read here";
  EXPECT_EQ(frame, RGB(255, 0, 0));
  EXPECT_EQ(picture, RGB(0x10, 0x20, 0x32));
  EXPECT_EQ(right, RGB(0x60, 0xA0, 0x40));
}

// Opening again without deleting first has to destroy the earlier window, or it would stay on the
// desktop with no panel object holding its handle.
TEST_F(PanelTest, OpeningAnUsedSlotAgainReplacesItsWindow) {
  ASSERT_EQ(Open(60, 40), 0);
  HWND first = panel_.hwnd();
  ASSERT_EQ(Open(30, 20, 1), 0);
  EXPECT_FALSE(IsWindow(first));
  EXPECT_EQ(panel_.orgW, 30);
}

}  // namespace

namespace {

// 3000 at 400 percent is 12000 wide, more than the largest window of 10000, so the picture gets
// 10000 less the frame, 9992. The height is limited on its own and keeps its full 80, so the
// proportions change here.
TEST_F(PanelTest, SizesBeyondTheLargestWindowAreKeptToIt) {
  ASSERT_EQ(Open(3000, 20), 0);
  panel_.SizeToPercent(400);
  EXPECT_EQ(panel_.curW, 10000 - 8);
  EXPECT_EQ(panel_.curH, 80);
  ExpectInvariant();
}

}  // namespace

namespace {

// The window is exactly the rectangle the album composes: no non-client
// area at all, so nothing the system adds around it can differ.
void ExpectComposedRectangle(const CImagePanelDlg& p) {
  HWND h = p.hwnd();
  const LONG_PTR style = GetWindowLongPtrW(h, GWL_STYLE);
  EXPECT_FALSE(style & (WS_THICKFRAME | WS_BORDER | WS_DLGFRAME));
  const RECT r = WindowRect(h);
  EXPECT_EQ(r.left, p.posX);
  EXPECT_EQ(r.top, p.posY);
  EXPECT_EQ(r.right, p.posX + p.curW + 2 * p.frameWidth);
  EXPECT_EQ(r.bottom, p.posY + p.curH + 2 * p.frameWidth);
  RECT client{};
  GetClientRect(h, &client);
  POINT origin{0, 0};
  ClientToScreen(h, &origin);
  // The client area starting at the window's own corner rules out anything added at the left or
  // top; equal sizes then rule it out at the right and bottom.
  EXPECT_EQ(origin.x, r.left);
  EXPECT_EQ(origin.y, r.top);
  EXPECT_EQ(client.right, r.right - r.left);
  EXPECT_EQ(client.bottom, r.bottom - r.top);
}

// The window is 216 x 116 and the band is as wide as the frame. Column 7 is the last that resizes
// and column 8 the first that does not; on the right the band begins at 216 - 8 = 208. Where two
// bands meet, the corner wins.
TEST_F(PanelTest, EdgesAndCornersAnswerTheHitTestWithinTheFrame) {
  Frame(8, 0);
  ASSERT_EQ(Open(200, 100), 0);
  HWND h = panel_.hwnd();
  const RECT r = WindowRect(h);
  const int w = r.right - r.left, ht = r.bottom - r.top;
  const struct {
    int x, y;
    LRESULT want;
  } cases[] = {
      {0, 50, HTLEFT},         {7, 50, HTLEFT},         {w - 1, 50, HTRIGHT},         {w - 8, 50, HTRIGHT},
      {100, 0, HTTOP},         {100, ht - 1, HTBOTTOM}, {0, 0, HTTOPLEFT},            {w - 1, 0, HTTOPRIGHT},
      {0, ht - 1, HTBOTTOMLEFT}, {w - 1, ht - 1, HTBOTTOMRIGHT}, {8, 50, HTCLIENT},   {100, 50, HTCLIENT},
  };
  for (const auto& c : cases) EXPECT_EQ(HitTest(h, c.x, c.y), c.want) << c.x << "," << c.y;
  // Without a frame a band of at least a few pixels still resizes.
  Command(ID_PANEL_NO_FRAME);
  EXPECT_EQ(HitTest(h, 2, 50), HTLEFT);
  EXPECT_EQ(HitTest(h, 100, 50), HTCLIENT);
}

TEST_F(PanelTest, DraggingAnEdgeResizesAndKeepsTheOppositeSide) {
  Frame(4, 0);
  ASSERT_EQ(Open(400, 300), 0);
  HWND h = panel_.hwnd();
  panel_.MoveTo(100, 100);
  // The bottom-right corner, dragged 92 left and 50 up: the proportions
  // shrink the height to match.
  RECT r = WindowRect(h);
  // The button press in the non-client area carries screen coordinates, while the moves after it
  // carry client ones and go through At. Moving 100 left takes the window from 408 to 308 wide and
  // the picture to 300. The height then follows as 225, not the 250 that 50 up alone would give.
  SendMessageW(h, WM_NCLBUTTONDOWN, HTBOTTOMRIGHT, MAKELPARAM(r.right - 1, r.bottom - 1));
  SendMessageW(h, WM_MOUSEMOVE, MK_LBUTTON, At(h, r.right - 1 - 100, r.bottom - 1 - 50));
  SendMessageW(h, WM_LBUTTONUP, 0, At(h, r.right - 1 - 100, r.bottom - 1 - 50));
  EXPECT_EQ(panel_.curW, 300);
  EXPECT_EQ(panel_.curH, 225);
  EXPECT_EQ(panel_.percent, 100) << "a mouse resize leaves the percentage";
  r = WindowRect(h);
  EXPECT_EQ(r.left, 100);
  EXPECT_EQ(r.top, 100);
  ExpectComposedRectangle(panel_);

  // The left edge without proportions: the right side stays where it was.
  Command(ID_PANEL_KEEP_RATIO);
  const int right = r.right;
  SendMessageW(h, WM_NCLBUTTONDOWN, HTLEFT, MAKELPARAM(r.left, r.top + 50));
  SendMessageW(h, WM_MOUSEMOVE, MK_LBUTTON, At(h, r.left - 40, r.top + 80));
  // The size is measured from where the drag began, so the second move means 60 in all and not 40
  // + 60. The left side ends at 40 and the picture is 360 wide. The vertical movement does not
  // count on a side edge.
  SendMessageW(h, WM_MOUSEMOVE, MK_LBUTTON, At(h, r.left - 60, r.top + 90));
  SendMessageW(h, WM_LBUTTONUP, 0, 0);
  r = WindowRect(h);
  EXPECT_EQ(r.right, right);
  EXPECT_EQ(r.left, 40);
  EXPECT_EQ(panel_.curW, 360);
  EXPECT_EQ(panel_.curH, 225);
  ExpectComposedRectangle(panel_);
  SendMessageW(h, WM_MOUSEMOVE, 0, At(h, 0, 0));
  EXPECT_EQ(WindowRect(h).left, 40) << "the resize ended with the button";

  // A drag past the least size stops there, the dragged side held back.
  SendMessageW(h, WM_NCLBUTTONDOWN, HTTOP, MAKELPARAM(r.left + 50, r.top));
  // The least height is 30, a tenth of 300, which leaves 22 for the picture. The top edge has to
  // stop there; if it went on with the cursor, it would push the bottom edge along.
  SendMessageW(h, WM_MOUSEMOVE, MK_LBUTTON, At(h, r.left + 50, r.top + 5000));
  SendMessageW(h, WM_LBUTTONUP, 0, 0);
  EXPECT_EQ(panel_.curH, 30 - 8) << "a tenth of the picture, frame included";
  EXPECT_EQ(WindowRect(h).bottom, r.bottom);
  ExpectComposedRectangle(panel_);
}

TEST_F(PanelTest, EdgesDoNothingWithResizingOff) {
  ASSERT_EQ(Open(200, 100), 0);
  Command(ID_PANEL_FREE_RESIZE);
  HWND h = panel_.hwnd();
  const RECT r = WindowRect(h);
  // The press names the right edge outright and skips the hit test, so the panel has to check the
  // setting again when the button goes down.
  SendMessageW(h, WM_NCLBUTTONDOWN, HTRIGHT, MAKELPARAM(r.right - 1, r.top + 50));
  SendMessageW(h, WM_MOUSEMOVE, MK_LBUTTON, At(h, r.right + 50, r.top + 50));
  SendMessageW(h, WM_LBUTTONUP, 0, 0);
  EXPECT_EQ(panel_.curW, 200);
  ExpectComposedRectangle(panel_);
}

TEST_F(PanelTest, TheWindowIsTheComposedRectangleAfterEveryChange) {
  ASSERT_EQ(Open(320, 200, 4), 0);
  ExpectComposedRectangle(panel_);
  Command(ID_PANEL_150);
  ExpectComposedRectangle(panel_);
  // A corner left of and above the screen's origin is allowed, and the window must still match the
  // stored negative position exactly.
  panel_.MoveTo(-30, -20);
  ExpectComposedRectangle(panel_);
  Command(ID_PANEL_TURN_RIGHT);
  ExpectComposedRectangle(panel_);
  Command(ID_PANEL_FIT_DESKTOP);
  ExpectComposedRectangle(panel_);
}

}  // namespace

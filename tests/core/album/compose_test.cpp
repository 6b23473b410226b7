// Composition of the panels: framed pictures over the canvas, and the
// stacking order. The canvas itself is tested in image/, the wallpaper under
// the panels in desktop/.
#include <gtest/gtest.h>

#include <vector>

#include "album/compose.h"
#include "image/dib.h"
#include "image/dib_block.h"
#include "tests/support/coded_picture.h"

namespace {

using Dib = DibBlock;

// MakeRgb takes red, green, blue in that order.
constexpr ColorRef kBlue = MakeRgb(0, 0, 255);
constexpr ColorRef kWhite = MakeRgb(255, 255, 255);

using testkit::Coded;
using testkit::CodedPicture;

TEST(ComposeCanvas, FramedPanelPaintsTheFrameAroundThePicture) {
  Dib pic = CodedPicture(10, 5);
  Dib screen(DibCreate24(30, 20));
  Canvas24 c = CanvasOfDib(screen.get());
  FillCanvas(c, kBlue);
  PanelPlacement p;
  p.dib = pic.get();
  p.x = 2;
  p.y = 3;
  p.w = 10;
  p.h = 5;
  p.frame = 4;
  p.frameColour = kWhite;
  // The window is the picture plus a frame on both sides: 10 + 2 * 4 = 18 wide and 5 + 2 * 4 = 13
  // high, with its corner at (2, 3).
  ASSERT_TRUE(DrawFramedPanel(c, p));
  EXPECT_EQ(CanvasPixel(c, 2, 3), kWhite);
  EXPECT_EQ(CanvasPixel(c, 2 + 17, 3 + 12), kWhite);  // window is 18 x 13
  EXPECT_EQ(CanvasPixel(c, 2 + 18, 3), kBlue);
  // The picture starts one frame width inside the window, at (2 + 4, 3 + 4). Its last pixel is at
  // (6 + 9, 7 + 4), so x = 16 is frame again.
  EXPECT_EQ(CanvasPixel(c, 6, 7), Coded(0, 0));
  EXPECT_EQ(CanvasPixel(c, 15, 11), Coded(9, 4));
  EXPECT_EQ(CanvasPixel(c, 16, 11), kWhite);
}

TEST(ComposeStacking, RestackNumbersEveryPanelInUse) {
  struct Case {
    const char* name;
    std::vector<int32_t> z;
    std::vector<bool> inUse;
    std::vector<int32_t> expected;
  };
  const Case cases[] = {
      {"the focused panel comes first", {1, 2, -1}, {true, true, true}, {2, 3, 1}},
      {"sent to the bottom goes last, the next one up comes first", {21, 2, 3}, {true, true, true}, {3, 1, 2}},
      {"a panel never stacked is backmost, not dropped", {0, 1, 0}, {true, true, true}, {2, 1, 3}},
      {"equal numbers keep slot order", {1, 1, 2}, {true, true, true}, {1, 2, 3}},
      {"free slots get 0", {3, 1, 2}, {false, true, true}, {0, 1, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Number 1 is the front and a free slot keeps 0. A 0 on a panel in use sorts behind the
    // stacked ones.
    EXPECT_EQ(Restacked(c.z, c.inUse), c.expected);
  }
  // The result holds slot indices, highest number first: 3 is slot 1, 2 is slot 0, 1 is slot 2.
  // Free slot 3 is left out.
  EXPECT_EQ(BackToFront({2, 3, 1, 0}, {true, true, true, false}), (std::vector<int>{1, 0, 2}));
  EXPECT_EQ(BackToFront({0, 1, 0}, {true, true, true}), (std::vector<int>{0, 2, 1}));
  EXPECT_EQ(GenerationSteps(2), 42);
}

}  // namespace

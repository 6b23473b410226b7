// The arithmetic and pixel work of composing an album: a screen-sized
// 24-bit canvas, the background colour and desktop pattern, the current
// wallpaper tiled, centred or scaled as the desktop shows it, and the
// framed pictures drawn back to front. Plain functions over plain memory,
// so every rule can be checked without a window.
#pragma once

#include <cstdint>
#include <vector>

#include "image/dib.h"

// A bottom-up 24-bit pixel block (bytes blue, green, red) of width x height;
// rows are `stride` bytes apart, the first row in memory is the bottom one.
struct Canvas24 {
  uint8_t* bits = nullptr;
  int32_t width = 0;
  int32_t height = 0;
  uint64_t stride = 0;
};

// A canvas over the pixels of a canonical 24-bit packed DIB.
Canvas24 CanvasOfDib(uint8_t* dib);

// x, y is the top-left corner (y counted from the top); w x h the size.
struct ComposeRect {
  int32_t x = 0;
  int32_t y = 0;
  int32_t w = 0;
  int32_t h = 0;
};

// The part `r` of `canvas` (clipped to it) as a canvas of its own over the
// same pixels: whatever is drawn into it lands in that part and never
// outside. Empty (no bits) when nothing of `r` lies inside.
Canvas24 SubCanvas(const Canvas24& canvas, const ComposeRect& r);

// Pixel (x, y) (y from the top) as a COLORREF; 0 outside.
ColorRef CanvasPixel(const Canvas24& canvas, int32_t x, int32_t y);

// Fills the part of `r` inside the canvas with `colour`.
void FillCanvasRect(Canvas24& canvas, const ComposeRect& r, ColorRef colour);
void FillCanvas(Canvas24& canvas, ColorRef colour);

// The desktop pattern over the whole canvas: row r of each 8 x 8 cell comes
// from pattern[r % 8], pixel c from bit 7 - c % 8; a set bit takes `set`,
// a clear one `clear`. The cells start at the canvas's top-left corner.
void FillPattern(Canvas24& canvas, const uint8_t pattern[8], ColorRef set, ColorRef clear);

// Draws the part `src` of the canonical 24-bit picture `dib` into `dst`,
// stretched (nearest pixel) when the sizes differ; whatever falls outside the
// canvas is clipped. False (nothing drawn) when `dib` is no canonical 24-bit
// picture or `src` does not lie inside it.
bool DrawPicturePart(Canvas24& canvas, const uint8_t* dib, const ComposeRect& src, const ComposeRect& dst);
// The whole picture into `dst`.
bool DrawPicture(Canvas24& canvas, const uint8_t* dib, const ComposeRect& dst);

// One picture panel as it goes into the album: its window's top-left corner
// on the screen, the shown size of the picture and the frame around it.
struct PanelPlacement {
  const uint8_t* dib = nullptr;  // canonical 24-bit
  int32_t x = 0;
  int32_t y = 0;
  int32_t w = 0;
  int32_t h = 0;
  int32_t frame = 0;
  ColorRef frameColour = 0;
};
// The frame's whole rectangle in its colour, then the picture inside it.
bool DrawFramedPanel(Canvas24& canvas, const PanelPlacement& panel);

// Desktop wallpaper styles as the registry stores them (WallpaperStyle).
constexpr int32_t kStyleCentre = 0;
constexpr int32_t kStyleStretch = 2;
constexpr int32_t kStyleFit = 6;
constexpr int32_t kStyleFill = 10;
constexpr int32_t kStyleSpan = 22;

// How the current wallpaper goes onto the album's background.
struct WallpaperPlan {
  enum Kind { kUnusable, kTiled, kPlaced };
  Kind kind = kUnusable;
  // kPlaced: the part of the picture shown and where it goes; stretched
  // (with interpolation first when `resample`) when the sizes differ.
  ComposeRect src;
  ComposeRect dst;
  bool resample = false;
  // kTiled: copies of w x h at (column x w + x0, row x h + y0), columns
  // firstCol..lastCol outer, rows firstRow..lastRow inner.
  int32_t tileW = 0, tileH = 0;
  int32_t x0 = 0, y0 = 0;
  int32_t firstCol = 0, lastCol = -1;
  int32_t firstRow = 0, lastRow = -1;
};

// The plan for a picture of picW x picH on a screen of screenW x screenH
// with the registry's TileWallpaper, WallpaperStyle and origins (-1 for
// none). `ignoreOrigin` drops the origins; `interpolate` asks for
// resampling of scaled pictures. A picture without pixels is unusable.
//
// Tiled: the origin (0 when none or ignored) shifts the grid; a grid shifted
// by a non-zero origin starts one column (row) earlier. Not tiled: the
// centre style places the picture at the origin, or centred (truncating);
// stretch fills the screen; fill and span cover it, cutting the middle part
// of the picture out; fit shows all of it as large as it goes, centred.
WallpaperPlan PlanWallpaper(int32_t picW, int32_t picH, int32_t screenW, int32_t screenH, int32_t tile,
                            int32_t style, int32_t originX, int32_t originY, bool ignoreOrigin, bool interpolate);

// A new canonical 24-bit picture holding the part `src` of `dib`, or null
// when `src` does not lie inside it or memory is short.
uint8_t* CopyPicturePart(const uint8_t* dib, const ComposeRect& src);

// Draws the tiles of a kTiled plan.
bool DrawTiles(Canvas24& canvas, const uint8_t* dib, const WallpaperPlan& plan);

// Steps of the generation's upper progress bar for n pictures: the range's
// upper end, reached in background modes 0 and 1 (and in mode 2 with both a
// pattern and a wallpaper picture).
constexpr int GenerationSteps(int pictures) { return 10 * pictures + 22; }

// The stacking numbers after a restack. In use slots are numbered 1 (front)
// to n without gaps, in the order of their present numbers: -1 (just
// focused) first, then 1, 2, ... up to 21 and beyond (sent to the bottom),
// and last the slots never stacked (0); equal numbers keep slot order.
// Slots not in use get 0.
std::vector<int32_t> Restacked(const std::vector<int32_t>& z, const std::vector<bool>& inUse);

// Slot indices in drawing order, backmost first: the in-use slots by
// falling stacking number (0, never stacked, counts as backmost).
std::vector<int> BackToFront(const std::vector<int32_t>& z, const std::vector<bool>& inUse);

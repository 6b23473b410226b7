// A 24-bit pixel block seen as a canvas: rectangles filled, pictures drawn
// into it unscaled or stretched to the nearest pixel, clipped at its edges.
// Album composition, the desktop's background and the single-picture
// window's renderings all paint through it, on plain memory, so every rule
// can be checked without a window.
#pragma once

#include <cstdint>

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
struct PixelRect {
  int32_t x = 0;
  int32_t y = 0;
  int32_t w = 0;
  int32_t h = 0;
};

// The part `r` of `canvas` (clipped to it) as a canvas of its own over the
// same pixels: whatever is drawn into it lands in that part and never
// outside. Empty (no bits) when nothing of `r` lies inside. A monitor's
// slice of a picture of the whole virtual screen is drawn through one.
Canvas24 SubCanvas(const Canvas24& canvas, const PixelRect& r);

// Row y of the canvas, counted from the top.
inline uint8_t* CanvasRow(const Canvas24& c, int32_t y) { return c.bits + uint64_t(c.height - 1 - y) * c.stride; }

// Pixel (x, y) (y from the top) as a COLORREF; 0 outside.
ColorRef CanvasPixel(const Canvas24& canvas, int32_t x, int32_t y);

// Fills the part of `r` inside the canvas with `colour`.
void FillCanvasRect(Canvas24& canvas, const PixelRect& r, ColorRef colour);
void FillCanvas(Canvas24& canvas, ColorRef colour);

// Draws the part `src` of the canonical 24-bit picture `dib` into `dst`,
// stretched (nearest pixel) when the sizes differ; whatever falls outside the
// canvas is clipped. False (nothing drawn) when `dib` is no canonical 24-bit
// picture or `src` does not lie inside it.
bool DrawPicturePart(Canvas24& canvas, const uint8_t* dib, const PixelRect& src, const PixelRect& dst);
// The whole picture into `dst`.
bool DrawPicture(Canvas24& canvas, const uint8_t* dib, const PixelRect& dst);

// A new canonical 24-bit picture holding the part `src` of `dib`, or null
// when `src` does not lie inside it or memory is short.
uint8_t* CopyPicturePart(const uint8_t* dib, const PixelRect& src);

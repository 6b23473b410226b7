// The pixel work of placing calendars over the background: cutting a piece
// out of a picture that may reach past its edges, clipping an unscaled copy
// to the picture it reads from, pasting, framing and overlaying. Where the
// desktop puts its wallpaper is desktop/desktop_background.h.
#pragma once

#include <cstdint>

#include "image/dib.h"

// A new width x height canonical 24-bit picture holding the part of `dib`
// (canonical 24-bit) whose top-left corner is (x, y); whatever lies outside
// `dib` is black. Null when the size is out of range or memory is short.
uint8_t* DibCutOut(const uint8_t* dib, int x, int y, int width, int height);

// An unscaled copy of a width x height part from (xs, ys) of a picture to
// (xd, yd): shrunk to the part that lies inside the picture, the destination
// moved with it. False when nothing is left to copy.
struct PartCopy {
  int xd, yd, xs, ys, width, height;
};
bool ClipPartToPicture(PartCopy* part, int pictureWidth, int pictureHeight);

// The colour of pixel (x, y) of a canonical 24-bit picture, row 0 at the top.
ColorRef DibPixel(const uint8_t* dib, int x, int y);

// Copies the canonical 24-bit picture `src` into `dst` with its top-left
// corner at (x, y); what falls outside `dst` is left out.
void DibPaste(uint8_t* dst, const uint8_t* src, int x, int y);
// DibPaste from bare rows: `height` rows of `width` pixels, bottom-up, each
// `stride` bytes from the next.
void PasteRows(uint8_t* dst, const uint8_t* rows, int width, int height, size_t stride, int x, int y);
// A one-pixel rectangle outline along (x, y, width, height), clipped to `dst`.
void DibFrame(uint8_t* dst, int x, int y, int width, int height, ColorRef colour);
// Every pixel of `src` that is not `key` replaces the pixel of `dst` at the
// same place (pictures of the same size).
void DibOverlayKeyed(uint8_t* dst, const uint8_t* src, ColorRef key);

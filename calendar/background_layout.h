// Where the desktop puts its wallpaper, in plain arithmetic: the rectangles a
// picture is drawn into for each display style, the desktop pattern as
// pixels, cutting a piece out of a picture that may reach past its edges, and
// clipping an unscaled copy to the picture it reads from.
#pragma once

#include <cstdint>
#include <vector>

#include "image/dib.h"

// The wallpaper styles of the desktop key, besides the tile flag.
constexpr int kStyleCentre = 0;
constexpr int kStyleStretch = 2;
constexpr int kStyleFit = 6;
constexpr int kStyleFill = 10;
constexpr int kStyleSpan = 22;

struct WallpaperRect {
  int x, y, width, height;
};

struct WallpaperLayoutInput {
  int screenWidth, screenHeight;
  int pictureWidth, pictureHeight;
  int tile;              // TileWallpaper: not 0 tiles, whatever the style
  int style;             // WallpaperStyle
  int originX, originY;  // -1 when not stored
  bool ignoreOrigins;    // BackXYMushi 1: centred (or tiled from 0, 0)
};

// The rectangles the picture is drawn into, in drawing order: one for a
// single picture (stretched when its size differs from the picture's), a
// grid for tiles (columns outer, rows inner). Fit shows the whole picture as
// large as the screen allows, Fill and Span cover the screen with the picture
// cut evenly on the long side; both keep the picture's proportions. Empty
// for an empty picture or screen.
std::vector<WallpaperRect> WallpaperLayout(const WallpaperLayoutInput& in);
// True when the style draws the picture scaled (so that the interpolating
// resize applies): stretch, fit, fill and span, never tiles.
bool WallpaperStyleScales(int tile, int style);

// The 8 x 8 desktop pattern: pixel (x, y) is `ink` when bit 7 - x of row y
// is set, else `paper`. Row 0 at the top. A pattern whose first byte is 0
// means no pattern.
bool PatternInk(const uint8_t (&pattern)[8], int x, int y);
// Paints the pattern over a whole canonical 24-bit picture, aligned to its
// top-left corner as a brush is aligned to the screen.
void FillPattern(uint8_t* dib, const uint8_t (&pattern)[8], ColorRef ink, ColorRef paper);
// Fills a whole canonical 24-bit picture with one colour.
void FillSolid(uint8_t* dib, ColorRef colour);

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
// A one-pixel rectangle outline along (x, y, width, height), clipped to `dst`.
void DibFrame(uint8_t* dst, int x, int y, int width, int height, ColorRef colour);
// Every pixel of `src` that is not `key` replaces the pixel of `dst` at the
// same place (pictures of the same size).
void DibOverlayKeyed(uint8_t* dst, const uint8_t* src, ColorRef key);

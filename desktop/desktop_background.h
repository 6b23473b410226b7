// Where the desktop puts its wallpaper, and the desktop's background under
// it: the picture centred, tiled from its origins, stretched, fitted, filling
// or spanning the screen, the 8 x 8 pattern and the solid colour. The album
// and the calendar both rebuild the desktop as it looks now, so both ask this
// one rule; the single-picture window's fit and fill use the same arithmetic.
// Plain functions over plain memory (image/canvas24.h).
#pragma once

#include <cstdint>

#include "image/canvas24.h"
#include "image/dib.h"
#include "image/progress.h"

// Desktop wallpaper styles as the registry stores them (WallpaperStyle).
constexpr int32_t kStyleCentre = 0;
constexpr int32_t kStyleStretch = 2;
constexpr int32_t kStyleFit = 6;
constexpr int32_t kStyleFill = 10;
constexpr int32_t kStyleSpan = 22;

// A picture on a screen, with the registry's wallpaper values.
struct WallpaperScene {
  int32_t pictureWidth = 0, pictureHeight = 0;
  int32_t screenWidth = 0, screenHeight = 0;
  int32_t tile = 0;                   // TileWallpaper: not 0 tiles, whatever the style
  int32_t style = kStyleCentre;       // WallpaperStyle
  int32_t originX = -1, originY = -1; // -1 when not stored
  bool ignoreOrigins = false;         // BackXYMushi 1: centred, or tiled from the corner
};

// How the wallpaper goes onto the screen.
struct WallpaperPlan {
  enum Kind { kUnusable, kTiled, kPlaced };
  Kind kind = kUnusable;
  // kPlaced: the part of the picture shown and where it goes, stretched when
  // the sizes differ (`scaled`; that is when an interpolating resize helps).
  PixelRect src;
  PixelRect dst;
  bool scaled = false;
  // kTiled: unscaled copies of tileW x tileH at (column x tileW + x0,
  // row x tileH + y0) for columns firstCol..lastCol and rows
  // firstRow..lastRow; together they cover the whole screen.
  int32_t tileW = 0, tileH = 0;
  int32_t x0 = 0, y0 = 0;
  int32_t firstCol = 0, lastCol = -1;
  int32_t firstRow = 0, lastRow = -1;
};

// The plan for a scene; unusable when the picture or the screen has no
// pixels.
//
// Tiled: the origin (0 when none or ignored) is a phase of the grid, reduced
// modulo the tile to 0 .. size - 1, so that an origin beyond a tile's size
// never leaves a strip uncovered; a grid with a non-zero phase starts one
// column (row) earlier. Not tiled: centre places the picture at its origins,
// or centred (truncating: a picture one pixel larger than the screen starts
// at 0); any style not known is centred; stretch covers the screen from the
// origins; fill and span cover it with the middle part of the picture cut to
// the screen's proportions (one screen: the span is its fill); fit shows all
// of the picture as large as the screen allows, centred.
WallpaperPlan PlanWallpaper(const WallpaperScene& scene);

// Fit: where a picture of width x height goes on the screen, scaled to lie
// inside it with its proportions kept, centred. Sides are at least 1.
PixelRect FitOnScreen(int32_t width, int32_t height, int32_t screenWidth, int32_t screenHeight);
// Fill: the middle part of the picture that has the screen's proportions;
// scaled to the screen's size it covers the screen. Sides are at least 1.
PixelRect FillPart(int32_t width, int32_t height, int32_t screenWidth, int32_t screenHeight);

// The desktop's solid colour over the whole canvas (or canonical 24-bit
// picture).
void FillSolid(Canvas24& canvas, ColorRef colour);
void FillSolid(uint8_t* dib, ColorRef colour);

// The 8 x 8 desktop pattern: pixel (x, y) is `ink` when bit 7 - x % 8 of
// row y % 8 is set, else `paper`; the cells start at the canvas's top-left
// corner, as the desktop's brush starts at the screen's. A pattern whose
// first byte is 0 means none: the caller does not paint it.
bool PatternInk(const uint8_t pattern[8], int32_t x, int32_t y);
void FillPattern(Canvas24& canvas, const uint8_t pattern[8], ColorRef ink, ColorRef paper);
void FillPattern(uint8_t* dib, const uint8_t pattern[8], ColorRef ink, ColorRef paper);

// Draws the tiles of a kTiled plan of the canonical 24-bit picture `dib`
// (of the plan's tile size). A tiny tile is not copied tile by tile: one row
// of each tile row is laid out by doubling copies and the rows below repeat
// it, so a 1 x 1 tile costs about as many copies as the canvas has rows.
// `copies` (optional) counts the memory copies made. False when the plan is
// not tiled or the picture is not its tile.
bool DrawTiles(Canvas24& canvas, const uint8_t* dib, const WallpaperPlan& plan, int64_t* copies = nullptr);

// Draws the wallpaper `dib` (canonical 24-bit) by its plan: tiles, or the
// shown part placed and, when `interpolate` and it is scaled, resampled with
// interpolation first (progress to `progress`, or none). Short of memory for
// the resampling the part is still stretched, without interpolation. False
// when the plan is unusable or the picture is not a canonical 24-bit one.
bool DrawWallpaper(Canvas24& canvas, const uint8_t* dib, const WallpaperPlan& plan, bool interpolate,
                   ProgressSink* progress);

// Arithmetic of the single-picture window: where the preview goes in its box,
// how a picture fits inside or covers a screen, and the name of the window's
// work file. Plain functions, so the window and the tests share them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "desktop/monitor_layout.h"
#include "image/dib.h"

struct WallRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

// The preview of a width x height picture in a box whose client area is
// boxWidth x boxHeight, inside its one-pixel frame: unscaled and centred when
// it fits, else shrunk to the box keeping its proportions. Every side is at
// least 1, also for thin pictures and boxes too small to hold anything.
WallRect PreviewPlacement(int width, int height, int boxWidth, int boxHeight);

// Fit: the picture scaled to lie inside the screen, keeping its proportions,
// centred (one side fills the screen).
WallRect FitPlacement(int width, int height, int screenWidth, int screenHeight);
// Fill: the part of the picture, centred, that has the screen's proportions;
// scaled to the screen's size it covers the screen.
WallRect FillCrop(int width, int height, int screenWidth, int screenHeight);

// How the program renders a picture before applying it centred: not at all
// (the stored display style applies), fitted or filling. The value is the one
// stored in DirectFitFill.
enum WallScale : int { kScaleNone = 0, kScaleFit = 1, kScaleFill = 2 };

// A new screenWidth x screenHeight 24-bit picture (DibFree) with `dib` (a
// canonical 24-bit picture) fitted on `background` or filling it, using the
// interpolating scalers. Null when the sizes are out of range or memory is
// short; *bytes receives the block's size.
uint8_t* RenderScaledWallpaper(const uint8_t* dib, WallScale scale, int screenWidth, int screenHeight,
                               ColorRef background, size_t* bytes);

// The same over several monitors: a picture of the virtual screen around
// `monitors` (each given as its rectangle there) in which every monitor's
// part is the picture fitted to or filling that monitor's own size and
// orientation. With one monitor it is RenderScaledWallpaper at its size.
uint8_t* RenderScaledForMonitors(const uint8_t* dib, WallScale scale, const std::vector<ScreenRect>& monitors,
                                 ColorRef background, size_t* bytes);

// The work file of one process in the album folder (which ends with a
// separator): the tray and a direct-mode instance may run at once, and each
// deletes its own file when its window closes.
std::wstring DirectWallFileFor(const std::wstring& albumFolder, unsigned long processId);

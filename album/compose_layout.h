// The album picture a layout describes, drawn without any window: the
// background as it was recorded (a colour; or the desktop pattern and each
// monitor's wallpaper laid out for its part of the album), then the panels
// back to front, each its source with its edits replayed. The generator
// draws its background through the same functions and the `compose` tool
// draws whole albums with them, so both give the same picture byte for byte.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "album/album_layout.h"
#include "desktop/desktop_background.h"
#include "image/canvas24.h"
#include "image/dib_block.h"
#include "image/progress.h"

// Reads a picture file (the path in UTF-8) as a canonical 24-bit DIB; empty
// when it cannot be read.
using LayoutPictureReader = std::function<DibBlock(const std::string& path)>;

// The desktop pattern's eight rows as the layout keeps them: decimal numbers
// separated by blanks, "" when there is none (a first row of 0).
std::string LayoutPatternText(const uint8_t rows[8]);
// The rows of such a text; all zero (no pattern) for "" or a text that is no
// pattern.
void LayoutPatternRows(const std::string& text, uint8_t rows[8]);

// The background's first colour over the whole canvas, and in mode 2 the
// pattern over it when there is one.
void FillLayoutColour(Canvas24& canvas, const LayoutBackground& background);
// How `wallpaper`, a picture of pictureW x pictureH, goes onto its part of
// `canvas` (the part as far as it lies on the canvas; unusable when none of
// it does).
WallpaperPlan PlanLayoutWallpaper(const Canvas24& canvas, const LayoutWallpaper& wallpaper, bool ignoreOrigin,
                                  int32_t pictureW, int32_t pictureH);
// The wallpaper picture drawn by that plan into its part of `canvas`; false
// when the plan is unusable or the picture no canonical 24-bit one.
bool DrawLayoutWallpaper(Canvas24& canvas, const LayoutWallpaper& wallpaper, const uint8_t* picture,
                         const WallpaperPlan& plan, bool interpolate, ProgressSink* progress);

enum class ComposeResult {
  kOk,
  kWallpaperUnreadable,  // a wallpaper picture could not be read or laid out
  kSourceUnreadable,     // a panel's source could not be read
  kEditFailed,           // a panel's edits could not be replayed
};

// The whole album on `canvas` (normally layout.width x layout.height; any
// other size draws the same arrangement clipped or with more background).
// `failedPath` (optional) names the file at fault.
ComposeResult ComposeAlbumLayout(Canvas24& canvas, const AlbumLayout& layout, const LayoutPictureReader& read,
                                 std::string* failedPath = nullptr);

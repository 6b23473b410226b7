// The thumbnail pipeline of the browser windows, as plain functions: the
// thumbnail edge and screen-depth rules, fitting a picture into the square,
// and turning a loaded picture into the pixels of one image-list entry.
// Nothing here needs a window; the browser frame adds the result to its
// image list.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "image/thumbnail.h"

namespace browser {

// The thumbnail edge from its stored setting: 32 to 96 in steps of 16, the
// only values the settings sheet writes; anything else from the registry
// gives the default 64.
int ThumbSizeFromSetting(int stored);

// Which of the two browsers asks: they differ on 4-bit screens only.
enum class BrowserKind { kFolder, kArchive };

// What a screen depth means for the build.
struct ScreenRule {
  int bytesPerPixel;  // of the S x S bitmap
  int packKind;       // layout kind for PackForScreen, 0 for none (24 bits)
  bool thumbnails;    // false: pictures get the standard picture icon
};
ScreenRule ScreenRuleFor(int bitsPerPixel, BrowserKind kind);

// The image list's colour flag (ILC_COLOR*) for DirList_SamColor.
UINT ImageListColourFlag(int samColor);

// Decimal text with a comma before every group of three digits from the
// right: 1234567 gives "1,234,567". Negative values keep their sign.
std::wstring FormatWithSeparators(long long value);

// The state one build shares between its thumbnails: the edge, the screen
// rule, the S x S x 3 canvas (allocated once per build) and the maker whose
// reduced picture and scaling scratch serve every picture of the build.
struct ThumbCanvas {
  int edge = 64;
  ScreenRule rule{3, 0, true};
  std::vector<uint8_t> rgb;
  ThumbnailMaker maker;
  // Which of a build's canvases this is (0 for the only one of a build on
  // one thread): at most one worker holds it at a time, so work that needs
  // a file of its own names the file by it.
  int worker = 0;
  // Allocates the canvas; false when memory is short.
  bool Prepare(int edgePixels, const ScreenRule& screenRule);
};

// Where MakeThumbnail reports: the lower progress bar, the preview box and
// the window that owns memory warnings. All may be null.
// A worker thread's report names no window: every message to a window of
// the user-interface thread would wait for that thread, so the workers would
// take turns with it instead of running side by side. The reduced picture
// is copied to `preview` instead, for the user-interface thread to draw when
// it lists the entry.
struct ThumbReport {
  HWND lowerBar = nullptr;
  HWND previewBox = nullptr;
  HWND owner = nullptr;
  std::vector<uint8_t>* preview = nullptr;
};

// Draws a reduced picture (a packed DIB) in the preview box as MakeThumbnail
// does: at its size, centred inside a 1-pixel margin on white.
void DrawThumbnailPreview(HWND box, const uint8_t* dib);

// Turns a loaded packed DIB of `bytes` bytes (ownership passes; it is freed
// in every case) into the bits of one S x S image-list entry in the screen's layout:
// converted to 24 bits, reduced to fit, previewed, turned top-down, centred
// on white and packed for the screen. *pixels receives S x S x bytes per
// pixel bytes. False when the picture cannot be used; the entry is then left
// out.
bool MakeThumbnail(uint8_t* dib, size_t bytes, ThumbCanvas& canvas, const ThumbReport& report,
                   std::vector<uint8_t>* pixels);

}  // namespace browser

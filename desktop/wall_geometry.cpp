/*
 * Places a picture in the preview box and renders it scaled for one screen or for several
 * monitors. The renderer for several monitors runs the single-screen one for each monitor and
 * pastes the results into one canvas. Intermediate pictures are held in DibBlock, so an early
 * return drops them, while the finished block is released to the caller.
 */
#include "desktop/wall_geometry.h"

#include <algorithm>

#include "desktop/desktop_background.h"
#include "image/dib_block.h"
#include "image/resize.h"

namespace {

int AtLeastOne(int64_t v) { return v < 1 ? 1 : v > INT32_MAX ? INT32_MAX : int(v); }

WallRect WallRectOf(const PixelRect& r) { return {r.x, r.y, r.w, r.h}; }

// `dib` scaled to width x height as a new block, or null.
uint8_t* ScaledCopy(const uint8_t* dib, int width, int height) {
  uint8_t* out = nullptr;
  switch (DibResize(dib, width, height, nullptr, &out)) {
    case ResizeResult::kResized: return out;
    // An unchanged size still yields a separate block, because the callers take ownership of the
    // result while `dib` stays with its owner.
    case ResizeResult::kSameSize: return DibClone(dib, size_t(DibPackedSize(*DibHead(dib))));
    case ResizeResult::kFailed: break;
  }
  return nullptr;
}

}  // namespace

WallRect PreviewPlacement(int width, int height, int boxWidth, int boxHeight) {
  // Inside the frame the box holds (boxWidth - 1) x (boxHeight - 1) from (1, 1);
  // a box or a picture without area still gets one pixel, never a division
  // by zero or a negative size.
  const int64_t w = std::max(width, 1), h = std::max(height, 1);
  const int64_t innerW = std::max(boxWidth - 1, 1), innerH = std::max(boxHeight - 1, 1);
  WallRect r;
  if (w <= innerW && h <= innerH) {
    r.width = int(w);
    r.height = int(h);
    r.x = int((innerW - w) / 2 + 1);
    r.y = int((innerH - h) / 2 + 1);
    return r;
  }
  // tw is the width at full inner height, th the height at full inner width; the one that fits
  // decides the branch. A 4000 x 3000 picture in a 201 x 201 box has tw 266 and th 150, so the
  // width limits it: 199 x 149 at (1, 26).
  const int64_t tw = w * innerH / h, th = h * innerW / w;
  if (tw <= innerW) {
    // For a very thin picture tw rounds down to 0, so tw - 1 would be negative without the clamp.
    r.width = AtLeastOne(tw - 1);
    r.height = AtLeastOne(innerH - 1);
    r.x = int((innerW - tw) / 2 + 1);
    r.y = 1;
  } else {
    r.width = AtLeastOne(innerW - 1);
    r.height = AtLeastOne(th - 1);
    r.x = 1;
    r.y = int((innerH - th) / 2 + 1);
  }
  return r;
}

WallRect FitPlacement(int width, int height, int screenWidth, int screenHeight) {
  return WallRectOf(FitOnScreen(width, height, screenWidth, screenHeight));
}

WallRect FillCrop(int width, int height, int screenWidth, int screenHeight) {
  return WallRectOf(FillPart(width, height, screenWidth, screenHeight));
}

uint8_t* RenderScaledWallpaper(const uint8_t* dib, WallScale scale, int screenWidth, int screenHeight,
                               ColorRef background, size_t* bytes) {
  *bytes = 0;
  if (!dib || !DibIsCanonical24(dib) || screenWidth <= 0 || screenHeight <= 0) return nullptr;
  const int w = DibHead(dib)->width, h = DibHead(dib)->height;
  DibBlock result;
  if (scale == kScaleFill) {
    // Cropping comes before scaling: the part already has the screen's proportions, so stretching
    // it to the full screen size does not distort it.
    const DibBlock part(CopyPicturePart(dib, FillPart(w, h, screenWidth, screenHeight)));
    if (!part) return nullptr;
    result.reset(ScaledCopy(part.get(), screenWidth, screenHeight));
  } else if (scale == kScaleFit) {
    const PixelRect place = FitOnScreen(w, h, screenWidth, screenHeight);
    const DibBlock scaled(ScaledCopy(dib, place.w, place.h));
    if (!scaled) return nullptr;
    result.reset(DibCreate24(screenWidth, screenHeight));
    if (result) {
      Canvas24 canvas = CanvasOfDib(result.get());
      // The background has to go down before the picture, which covers only its own place and
      // leaves the bars around it in this colour.
      FillSolid(canvas, background);
      DrawPicture(canvas, scaled.get(), place);
    }
  }
  // result is still empty here for kScaleNone or after a failed scaling or allocation; the caller
  // then gets null and *bytes stays 0.
  if (result) *bytes = size_t(DibPackedSize(*DibHead(result.get())));
  return result.release();
}

std::wstring DirectWallFileFor(const std::wstring& albumFolder, unsigned long processId) {
  return albumFolder + L"DirectWall-" + std::to_wstring(processId) + L".BMP";
}

uint8_t* RenderScaledForMonitors(const uint8_t* dib, WallScale scale, const std::vector<ScreenRect>& monitors,
                                 ColorRef background, size_t* bytes) {
  if (monitors.empty()) return nullptr;
  if (monitors.size() == 1)
    return RenderScaledWallpaper(dib, scale, monitors[0].Width(), monitors[0].Height(), background, bytes);
  std::vector<MonitorInfo> layout;
  for (const ScreenRect& r : monitors) layout.push_back({r, false});
  // The rectangle around all monitors sets the canvas size, and its corner is the origin for the
  // drawing below.
  const ScreenRect all = VirtualScreen(layout);
  DibBlock out(DibCreate24(all.Width(), all.Height()));
  if (!out) return nullptr;
  Canvas24 canvas = CanvasOfDib(out.get());
  // The parts no monitor shows keep the desktop colour.
  FillCanvas(canvas, background);
  for (const ScreenRect& m : monitors) {
    size_t partBytes = 0;
    // One monitor that cannot be rendered fails the whole picture, so no partly drawn desktop is
    // returned.
    const DibBlock part(RenderScaledWallpaper(dib, scale, m.Width(), m.Height(), background, &partBytes));
    if (!part) return nullptr;
    // Monitor coordinates can be negative, canvas coordinates start at 0: with all.left at -1280,
    // a monitor at -1280 is drawn at x 0 and one at 0 is drawn at x 1280.
    DrawPicture(canvas, part.get(), {m.left - all.left, m.top - all.top, m.Width(), m.Height()});
  }
  *bytes = size_t(DibPackedSize(*DibHead(out.get())));
  return out.release();
}

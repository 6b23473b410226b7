#include "desktop/desktop_background.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "image/dib_block.h"
#include "image/resize.h"

namespace {

int32_t AtLeastOne(int64_t v) { return v < 1 ? 1 : v > INT32_MAX ? INT32_MAX : int32_t(v); }

// a modulo n in 0 .. n - 1, also for negative a.
int32_t FloorMod(int64_t a, int32_t n) {
  const int64_t r = a % n;
  return int32_t(r < 0 ? r + n : r);
}

// The picture's proportions against the screen's, without rounding: true
// when it is wider (or as wide).
bool WiderThan(int64_t width, int64_t height, int64_t screenWidth, int64_t screenHeight) {
  return width * screenHeight >= height * screenWidth;
}

// The rows of a tile, top first: row y starts at top + y * step (step is
// negative for a bottom-up picture).
struct TileRows {
  const uint8_t* top;
  int64_t step;
  int32_t width, height;
};

class Copier {
 public:
  explicit Copier(int64_t* count) : count_(count) {}
  void operator()(uint8_t* to, const uint8_t* from, int64_t pixels) {
    std::memcpy(to, from, size_t(pixels) * 3);
    if (count_) ++*count_;
  }

 private:
  int64_t* count_;
};

// Fills `area` (inside the canvas) with `tile` repeated so that its top-left
// pixel falls on (x0 + i x width, y0 + j x height). The first row of each
// tile row is laid out once (the tile's row from the area's phase, then
// doubling copies of what is already there); every later row repeats the
// row one tile height above it.
void FillRepeated(Canvas24& canvas, const PixelRect& area, const TileRows& tile, int64_t x0, int64_t y0,
                  int64_t* copies) {
  Copier copy(copies);
  const int64_t len = area.w;
  for (int32_t y = area.y; y < area.y + area.h; ++y) {
    uint8_t* out = CanvasRow(canvas, y) + uint64_t(area.x) * 3;
    if (y - area.y >= tile.height) {
      copy(out, CanvasRow(canvas, y - tile.height) + uint64_t(area.x) * 3, len);
      continue;
    }
    const uint8_t* in = tile.top + FloorMod(y - y0, tile.height) * tile.step;
    const int32_t phase = FloorMod(area.x - x0, tile.width);
    int64_t done = std::min<int64_t>(tile.width - phase, len);
    copy(out, in + uint64_t(phase) * 3, done);
    if (done < len && phase > 0) {
      const int64_t n = std::min<int64_t>(phase, len - done);
      copy(out + done * 3, in, n);
      done += n;
    }
    // `done` is a whole period now (or the whole row): doubling keeps it one.
    while (done < len) {
      const int64_t n = std::min(done, len - done);
      copy(out + done * 3, out, n);
      done += n;
    }
  }
}

void PutPixel(uint8_t* p, ColorRef c) {
  p[0] = uint8_t(RgbBlue(c));
  p[1] = uint8_t(RgbGreen(c));
  p[2] = uint8_t(RgbRed(c));
}

}  // namespace

PixelRect FitOnScreen(int32_t width, int32_t height, int32_t screenWidth, int32_t screenHeight) {
  const int64_t w = std::max(width, 1), h = std::max(height, 1);
  const int32_t sw = std::max(screenWidth, 1), sh = std::max(screenHeight, 1);
  PixelRect r;
  if (WiderThan(w, h, sw, sh)) {
    r.w = sw;
    r.h = std::min(sh, AtLeastOne((h * sw + w / 2) / w));
  } else {
    r.h = sh;
    r.w = std::min(sw, AtLeastOne((w * sh + h / 2) / h));
  }
  r.x = (sw - r.w) / 2;
  r.y = (sh - r.h) / 2;
  return r;
}

PixelRect FillPart(int32_t width, int32_t height, int32_t screenWidth, int32_t screenHeight) {
  const int32_t w = std::max(width, 1), h = std::max(height, 1);
  const int64_t sw = std::max(screenWidth, 1), sh = std::max(screenHeight, 1);
  PixelRect r;
  if (WiderThan(w, h, sw, sh)) {
    r.h = h;
    r.w = std::min(w, AtLeastOne((int64_t(h) * sw + sh / 2) / sh));
  } else {
    r.w = w;
    r.h = std::min(h, AtLeastOne((int64_t(w) * sh + sw / 2) / sw));
  }
  r.x = (w - r.w) / 2;
  r.y = (h - r.h) / 2;
  return r;
}

WallpaperPlan PlanWallpaper(const WallpaperScene& s) {
  WallpaperPlan plan;
  const int32_t pw = s.pictureWidth, ph = s.pictureHeight, sw = s.screenWidth, sh = s.screenHeight;
  if (pw <= 0 || ph <= 0 || sw <= 0 || sh <= 0) return plan;
  const bool noX = s.ignoreOrigins || s.originX == -1;
  const bool noY = s.ignoreOrigins || s.originY == -1;
  if (s.tile != 0) {
    plan.kind = WallpaperPlan::kTiled;
    plan.tileW = pw;
    plan.tileH = ph;
    plan.x0 = noX ? 0 : FloorMod(s.originX, pw);
    plan.y0 = noY ? 0 : FloorMod(s.originY, ph);
    plan.firstCol = plan.x0 != 0 ? -1 : 0;
    plan.lastCol = sw / pw;
    plan.firstRow = plan.y0 != 0 ? -1 : 0;
    plan.lastRow = sh / ph;
    return plan;
  }
  plan.kind = WallpaperPlan::kPlaced;
  plan.src = {0, 0, pw, ph};
  switch (s.style) {
    case kStyleStretch:
      plan.dst = {noX ? 0 : s.originX, noY ? 0 : s.originY, sw, sh};
      break;
    case kStyleFill:
    case kStyleSpan:
      plan.src = FillPart(pw, ph, sw, sh);
      plan.dst = {0, 0, sw, sh};
      break;
    case kStyleFit:
      plan.dst = FitOnScreen(pw, ph, sw, sh);
      break;
    default:
      // Integer division truncating toward zero, as the desktop centres.
      plan.dst = {noX ? (sw - pw) / 2 : s.originX, noY ? (sh - ph) / 2 : s.originY, pw, ph};
      break;
  }
  plan.scaled = plan.src.w != plan.dst.w || plan.src.h != plan.dst.h;
  return plan;
}

void FillSolid(Canvas24& canvas, ColorRef colour) { FillCanvas(canvas, colour); }

void FillSolid(uint8_t* dib, ColorRef colour) {
  Canvas24 canvas = CanvasOfDib(dib);
  FillCanvas(canvas, colour);
}

bool PatternInk(const uint8_t pattern[8], int32_t x, int32_t y) { return (pattern[y & 7] >> (7 - (x & 7))) & 1; }

void FillPattern(Canvas24& canvas, const uint8_t pattern[8], ColorRef ink, ColorRef paper) {
  if (!canvas.bits || canvas.width <= 0 || canvas.height <= 0) return;
  // The cell as a tiny picture, repeated like any tile from the corner.
  uint8_t cell[8][8 * 3];
  for (int32_t y = 0; y < 8; ++y)
    for (int32_t x = 0; x < 8; ++x) PutPixel(cell[y] + 3 * x, PatternInk(pattern, x, y) ? ink : paper);
  FillRepeated(canvas, {0, 0, canvas.width, canvas.height}, TileRows{cell[0], 8 * 3, 8, 8}, 0, 0, nullptr);
}

void FillPattern(uint8_t* dib, const uint8_t pattern[8], ColorRef ink, ColorRef paper) {
  Canvas24 canvas = CanvasOfDib(dib);
  FillPattern(canvas, pattern, ink, paper);
}

bool DrawTiles(Canvas24& canvas, const uint8_t* dib, const WallpaperPlan& plan, int64_t* copies) {
  if (plan.kind != WallpaperPlan::kTiled || !canvas.bits || !dib || !DibIsCanonical24(dib)) return false;
  const DibHeader& h = *DibHead(dib);
  if (h.width != plan.tileW || h.height != plan.tileH) return false;
  // The grid's extent, clipped to the canvas: everything in it is one tile or
  // another, so it is filled as one repeated picture.
  const int64_t left = std::max<int64_t>(0, int64_t(plan.firstCol) * plan.tileW + plan.x0);
  const int64_t right = std::min<int64_t>(canvas.width, (int64_t(plan.lastCol) + 1) * plan.tileW + plan.x0);
  const int64_t top = std::max<int64_t>(0, int64_t(plan.firstRow) * plan.tileH + plan.y0);
  const int64_t bottom = std::min<int64_t>(canvas.height, (int64_t(plan.lastRow) + 1) * plan.tileH + plan.y0);
  if (left >= right || top >= bottom) return true;
  const int64_t stride = int64_t(DibStride(h.width, 24));
  const TileRows rows{DibBits(dib) + (h.height - 1) * stride, -stride, h.width, h.height};
  const PixelRect area{int32_t(left), int32_t(top), int32_t(right - left), int32_t(bottom - top)};
  FillRepeated(canvas, area, rows, plan.x0, plan.y0, copies);
  return true;
}

bool DrawWallpaper(Canvas24& canvas, const uint8_t* dib, const WallpaperPlan& plan, bool interpolate,
                   ProgressSink* progress) {
  if (!canvas.bits || !dib || !DibIsCanonical24(dib)) return false;
  if (plan.kind == WallpaperPlan::kTiled) return DrawTiles(canvas, dib, plan);
  if (plan.kind != WallpaperPlan::kPlaced) return false;
  if (!interpolate || !plan.scaled) return DrawPicturePart(canvas, dib, plan.src, plan.dst);
  // Only the shown part is resampled, straight to its size on the screen.
  const DibHeader& h = *DibHead(dib);
  const bool whole = plan.src.x == 0 && plan.src.y == 0 && plan.src.w == h.width && plan.src.h == h.height;
  const DibBlock part(whole ? nullptr : CopyPicturePart(dib, plan.src));
  if (!whole && !part) return DrawPicturePart(canvas, dib, plan.src, plan.dst);
  const uint8_t* from = whole ? dib : part.get();
  DibBlock resized;
  if (DibResize(from, plan.dst.w, plan.dst.h, progress, resized.out()) == ResizeResult::kResized)
    return DrawPicture(canvas, resized.get(), plan.dst);
  return DrawPicture(canvas, from, plan.dst);
}

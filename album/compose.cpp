#include "album/compose.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <numeric>

namespace {

uint8_t* RowFromTop(Canvas24& c, int32_t y) { return c.bits + uint64_t(c.height - 1 - y) * c.stride; }
const uint8_t* RowFromTop(const Canvas24& c, int32_t y) { return c.bits + uint64_t(c.height - 1 - y) * c.stride; }

// The intersection of [a, a + n) with [0, limit), as begin and end.
void Clip1(int64_t a, int64_t n, int64_t limit, int64_t* begin, int64_t* end) {
  *begin = std::max<int64_t>(a, 0);
  *end = std::min<int64_t>(a + n, limit);
}

// Where pictures sort in the stack: -1 first, 0 (never stacked) last.
int64_t StackKey(int32_t z) { return z == 0 ? INT64_MAX : int64_t(z); }

}  // namespace

Canvas24 CanvasOfDib(uint8_t* dib) {
  Canvas24 c;
  if (!dib || !DibIsCanonical24(dib)) return c;
  const DibHeader& h = *DibHead(dib);
  c.bits = DibBits(dib);
  c.width = h.width;
  c.height = h.height;
  c.stride = DibStride(h.width, 24);
  return c;
}

Canvas24 SubCanvas(const Canvas24& canvas, const ComposeRect& r) {
  const int64_t left = std::max<int64_t>(r.x, 0), top = std::max<int64_t>(r.y, 0);
  const int64_t right = std::min<int64_t>(int64_t(r.x) + r.w, canvas.width);
  const int64_t bottom = std::min<int64_t>(int64_t(r.y) + r.h, canvas.height);
  Canvas24 part;
  if (!canvas.bits || right <= left || bottom <= top) return part;
  part.width = int32_t(right - left);
  part.height = int32_t(bottom - top);
  part.stride = canvas.stride;
  // Bottom-up rows: the part's bottom row is the canvas's row (height - bottom).
  part.bits = canvas.bits + uint64_t(canvas.height - bottom) * canvas.stride + uint64_t(left) * 3;
  return part;
}

ColorRef CanvasPixel(const Canvas24& canvas, int32_t x, int32_t y) {
  if (!canvas.bits || x < 0 || y < 0 || x >= canvas.width || y >= canvas.height) return 0;
  const uint8_t* p = RowFromTop(canvas, y) + uint64_t(x) * 3;
  return MakeRgb(p[2], p[1], p[0]);
}

void FillCanvasRect(Canvas24& canvas, const ComposeRect& r, ColorRef colour) {
  if (!canvas.bits || r.w <= 0 || r.h <= 0) return;
  int64_t x0, x1, y0, y1;
  Clip1(r.x, r.w, canvas.width, &x0, &x1);
  Clip1(r.y, r.h, canvas.height, &y0, &y1);
  if (x0 >= x1 || y0 >= y1) return;
  const uint8_t b = uint8_t(RgbBlue(colour)), g = uint8_t(RgbGreen(colour)), red = uint8_t(RgbRed(colour));
  // One row is painted pixel by pixel; the others are copies of it.
  uint8_t* first = RowFromTop(canvas, int32_t(y0)) + x0 * 3;
  for (int64_t x = x0; x < x1; ++x) {
    uint8_t* p = first + (x - x0) * 3;
    p[0] = b;
    p[1] = g;
    p[2] = red;
  }
  const size_t bytes = size_t(x1 - x0) * 3;
  for (int64_t y = y0 + 1; y < y1; ++y) std::memcpy(RowFromTop(canvas, int32_t(y)) + x0 * 3, first, bytes);
}

void FillCanvas(Canvas24& canvas, ColorRef colour) { FillCanvasRect(canvas, {0, 0, canvas.width, canvas.height}, colour); }

void FillPattern(Canvas24& canvas, const uint8_t pattern[8], ColorRef set, ColorRef clear) {
  if (!canvas.bits) return;
  for (int32_t y = 0; y < canvas.height; ++y) {
    uint8_t* row = RowFromTop(canvas, y);
    const uint8_t bits = pattern[y % 8];
    for (int32_t x = 0; x < canvas.width; ++x) {
      const ColorRef c = (bits >> (7 - x % 8)) & 1 ? set : clear;
      uint8_t* p = row + uint64_t(x) * 3;
      p[0] = uint8_t(RgbBlue(c));
      p[1] = uint8_t(RgbGreen(c));
      p[2] = uint8_t(RgbRed(c));
    }
  }
}

bool DrawPicturePart(Canvas24& canvas, const uint8_t* dib, const ComposeRect& src, const ComposeRect& dst) {
  if (!canvas.bits || !dib || !DibIsCanonical24(dib)) return false;
  const DibHeader& h = *DibHead(dib);
  if (src.x < 0 || src.y < 0 || src.w <= 0 || src.h <= 0 || int64_t(src.x) + src.w > h.width ||
      int64_t(src.y) + src.h > h.height)
    return false;
  if (dst.w <= 0 || dst.h <= 0) return true;
  int64_t x0, x1, y0, y1;
  Clip1(dst.x, dst.w, canvas.width, &x0, &x1);
  Clip1(dst.y, dst.h, canvas.height, &y0, &y1);
  if (x0 >= x1 || y0 >= y1) return true;
  const uint64_t srcStride = DibStride(h.width, 24);
  const uint8_t* srcBits = DibBits(dib);
  const bool same = src.w == dst.w && src.h == dst.h;
  for (int64_t y = y0; y < y1; ++y) {
    // The source row of this screen row, from the top of the picture.
    const int64_t sy = src.y + (same ? y - dst.y : (y - dst.y) * src.h / dst.h);
    const uint8_t* in = srcBits + uint64_t(h.height - 1 - sy) * srcStride;
    uint8_t* out = RowFromTop(canvas, int32_t(y));
    if (same) {
      std::memcpy(out + x0 * 3, in + (src.x + x0 - dst.x) * 3, size_t(x1 - x0) * 3);
      continue;
    }
    for (int64_t x = x0; x < x1; ++x) {
      const int64_t sx = src.x + (x - dst.x) * src.w / dst.w;
      std::memcpy(out + x * 3, in + sx * 3, 3);
    }
  }
  return true;
}

bool DrawPicture(Canvas24& canvas, const uint8_t* dib, const ComposeRect& dst) {
  if (!dib || !DibIsCanonical24(dib)) return false;
  const DibHeader& h = *DibHead(dib);
  return DrawPicturePart(canvas, dib, {0, 0, h.width, h.height}, dst);
}

bool DrawFramedPanel(Canvas24& canvas, const PanelPlacement& panel) {
  if (panel.frame > 0)
    FillCanvasRect(canvas, {panel.x, panel.y, panel.w + 2 * panel.frame, panel.h + 2 * panel.frame},
                   panel.frameColour);
  return DrawPicture(canvas, panel.dib, {panel.x + panel.frame, panel.y + panel.frame, panel.w, panel.h});
}

WallpaperPlan PlanWallpaper(int32_t picW, int32_t picH, int32_t screenW, int32_t screenH, int32_t tile,
                            int32_t style, int32_t originX, int32_t originY, bool ignoreOrigin, bool interpolate) {
  WallpaperPlan plan;
  if (picW <= 0 || picH <= 0 || screenW <= 0 || screenH <= 0) return plan;
  const bool noX = ignoreOrigin || originX == -1;
  const bool noY = ignoreOrigin || originY == -1;
  if (tile != 0) {
    plan.kind = WallpaperPlan::kTiled;
    plan.tileW = picW;
    plan.tileH = picH;
    // An origin is a phase of the grid: one beyond a tile's size (a value
    // from outside) shifts it by whole tiles only, which would leave a gap.
    plan.x0 = noX ? 0 : originX % picW;
    plan.y0 = noY ? 0 : originY % picH;
    plan.firstCol = plan.x0 != 0 ? -1 : 0;
    plan.lastCol = screenW / picW;
    plan.firstRow = plan.y0 != 0 ? -1 : 0;
    plan.lastRow = screenH / picH;
    return plan;
  }
  plan.kind = WallpaperPlan::kPlaced;
  plan.src = {0, 0, picW, picH};
  const int64_t sw = screenW, sh = screenH, pw = picW, ph = picH;
  switch (style) {
    case kStyleStretch:
      plan.dst = {noX ? 0 : originX, noY ? 0 : originY, screenW, screenH};
      plan.resample = interpolate;
      break;
    case kStyleFill:
    case kStyleSpan: {
      // Cover the screen; the picture's middle part of the screen's shape.
      if (sw * ph >= sh * pw) {
        const int32_t h = int32_t(std::max<int64_t>(1, (pw * sh + sw / 2) / sw));
        plan.src = {0, (picH - h) / 2, picW, std::min(h, picH)};
      } else {
        const int32_t w = int32_t(std::max<int64_t>(1, (ph * sw + sh / 2) / sh));
        plan.src = {(picW - w) / 2, 0, std::min(w, picW), picH};
      }
      plan.dst = {0, 0, screenW, screenH};
      plan.resample = interpolate;
      break;
    }
    case kStyleFit: {
      int32_t w, h;
      if (sw * ph <= sh * pw) {
        w = screenW;
        h = int32_t(std::max<int64_t>(1, (ph * sw + pw / 2) / pw));
      } else {
        h = screenH;
        w = int32_t(std::max<int64_t>(1, (pw * sh + ph / 2) / ph));
      }
      plan.dst = {(screenW - w) / 2, (screenH - h) / 2, w, h};
      plan.resample = interpolate;
      break;
    }
    default:
      plan.dst = {noX ? (screenW - picW) / 2 : originX, noY ? (screenH - picH) / 2 : originY, picW, picH};
      break;
  }
  if (plan.src.w == plan.dst.w && plan.src.h == plan.dst.h) plan.resample = false;
  return plan;
}

uint8_t* CopyPicturePart(const uint8_t* dib, const ComposeRect& src) {
  if (!dib || !DibIsCanonical24(dib)) return nullptr;
  const DibHeader& h = *DibHead(dib);
  if (src.x < 0 || src.y < 0 || src.w <= 0 || src.h <= 0 || int64_t(src.x) + src.w > h.width ||
      int64_t(src.y) + src.h > h.height)
    return nullptr;
  uint8_t* part = DibCreate24(src.w, src.h);
  if (!part) return nullptr;
  Canvas24 canvas = CanvasOfDib(part);
  DrawPicturePart(canvas, dib, src, {0, 0, src.w, src.h});
  return part;
}

bool DrawTiles(Canvas24& canvas, const uint8_t* dib, const WallpaperPlan& plan) {
  if (plan.kind != WallpaperPlan::kTiled) return false;
  for (int32_t col = plan.firstCol; col <= plan.lastCol; ++col)
    for (int32_t row = plan.firstRow; row <= plan.lastRow; ++row) {
      const ComposeRect at{col * plan.tileW + plan.x0, row * plan.tileH + plan.y0, plan.tileW, plan.tileH};
      if (!DrawPicture(canvas, dib, at)) return false;
    }
  return true;
}

std::vector<int32_t> Restacked(const std::vector<int32_t>& z, const std::vector<bool>& inUse) {
  std::vector<int> order;
  for (size_t i = 0; i < z.size(); ++i)
    if (i < inUse.size() && inUse[i]) order.push_back(int(i));
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return StackKey(z[a]) < StackKey(z[b]); });
  std::vector<int32_t> out(z.size(), 0);
  for (size_t k = 0; k < order.size(); ++k) out[size_t(order[k])] = int32_t(k + 1);
  return out;
}

std::vector<int> BackToFront(const std::vector<int32_t>& z, const std::vector<bool>& inUse) {
  std::vector<int> order;
  for (size_t i = 0; i < z.size(); ++i)
    if (i < inUse.size() && inUse[i]) order.push_back(int(i));
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return StackKey(z[a]) > StackKey(z[b]); });
  return order;
}

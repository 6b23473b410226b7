/*
 * Draws on 24-bit pixel areas described by a Canvas24, which is a view of rows that belong to some
 * other block. CanvasOfDib and SubCanvas make such views without copying, so drawing through one
 * changes the underlying DIB, which must outlive it. Coordinates count from the top left although
 * rows are stored bottom-up. Destinations are clipped to the canvas, whereas a source rectangle
 * must lie wholly inside its picture.
 */
#include "image/canvas24.h"

#include <algorithm>
#include <cstring>

namespace {

// The intersection of [a, a + n) with [0, limit), as begin and end.
void Clip1(int64_t a, int64_t n, int64_t limit, int64_t* begin, int64_t* end) {
  *begin = std::max<int64_t>(a, 0);
  *end = std::min<int64_t>(a + n, limit);
}

// The sums are made in 64 bits, so a large x plus w cannot wrap round and pass the test.
bool PartInside(const DibHeader& h, const PixelRect& src) {
  return src.x >= 0 && src.y >= 0 && src.w > 0 && src.h > 0 && int64_t(src.x) + src.w <= h.width &&
         int64_t(src.y) + src.h <= h.height;
}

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

// A rectangle hanging over the left or top edge is cut, so (0, 0) of the part is the first visible
// pixel, not the corner of r.
Canvas24 SubCanvas(const Canvas24& canvas, const PixelRect& r) {
  const int64_t left = std::max<int64_t>(r.x, 0), top = std::max<int64_t>(r.y, 0);
  const int64_t right = std::min<int64_t>(int64_t(r.x) + r.w, canvas.width);
  const int64_t bottom = std::min<int64_t>(int64_t(r.y) + r.h, canvas.height);
  Canvas24 part;
  if (!canvas.bits || right <= left || bottom <= top) return part;
  part.width = int32_t(right - left);
  part.height = int32_t(bottom - top);
  // Stepping one row must still cross the full width of the parent canvas.
  part.stride = canvas.stride;
  // Bottom-up rows: the part's bottom row is the canvas's row (height - bottom).
  part.bits = canvas.bits + uint64_t(canvas.height - bottom) * canvas.stride + uint64_t(left) * 3;
  return part;
}

ColorRef CanvasPixel(const Canvas24& canvas, int32_t x, int32_t y) {
  if (!canvas.bits || x < 0 || y < 0 || x >= canvas.width || y >= canvas.height) return 0;
  const uint8_t* p = CanvasRow(canvas, y) + uint64_t(x) * 3;
  return MakeRgb(p[2], p[1], p[0]);
}

void FillCanvasRect(Canvas24& canvas, const PixelRect& r, ColorRef colour) {
  if (!canvas.bits || r.w <= 0 || r.h <= 0) return;
  int64_t x0, x1, y0, y1;
  Clip1(r.x, r.w, canvas.width, &x0, &x1);
  Clip1(r.y, r.h, canvas.height, &y0, &y1);
  if (x0 >= x1 || y0 >= y1) return;
  const uint8_t b = uint8_t(RgbBlue(colour)), g = uint8_t(RgbGreen(colour)), red = uint8_t(RgbRed(colour));
  // One row is painted pixel by pixel; the others are copies of it.
  uint8_t* first = CanvasRow(canvas, int32_t(y0)) + x0 * 3;
  for (int64_t x = x0; x < x1; ++x) {
    uint8_t* p = first + (x - x0) * 3;
    p[0] = b;
    p[1] = g;
    p[2] = red;
  }
  // Only the clipped width is copied, which leaves the pixels beside the rectangle and the row
  // padding alone.
  const size_t bytes = size_t(x1 - x0) * 3;
  for (int64_t y = y0 + 1; y < y1; ++y) std::memcpy(CanvasRow(canvas, int32_t(y)) + x0 * 3, first, bytes);
}

void FillCanvas(Canvas24& canvas, ColorRef colour) { FillCanvasRect(canvas, {0, 0, canvas.width, canvas.height}, colour); }

bool DrawPicturePart(Canvas24& canvas, const uint8_t* dib, const PixelRect& src, const PixelRect& dst) {
  if (!canvas.bits || !dib || !DibIsCanonical24(dib)) return false;
  const DibHeader& h = *DibHead(dib);
  if (!PartInside(h, src)) return false;
  // Nothing to draw counts as success, as does a destination wholly off the canvas.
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
    uint8_t* out = CanvasRow(canvas, int32_t(y));
    // With dst.x = -5 and src.x = 0, x0 is 0 and the copy starts at source pixel 5. The picture
    // must not share these rows with the canvas, since memcpy forbids overlap.
    if (same) {
      std::memcpy(out + x0 * 3, in + (src.x + x0 - dst.x) * 3, size_t(x1 - x0) * 3);
      continue;
    }
    for (int64_t x = x0; x < x1; ++x) {
      // Nearest lower pixel, measured from dst.x rather than x0 so that clipping does not shift
      // the picture. For 100 source pixels over 40, offset 39 gives 3900 / 40 = 97, always below
      // src.w.
      const int64_t sx = src.x + (x - dst.x) * src.w / dst.w;
      std::memcpy(out + x * 3, in + sx * 3, 3);
    }
  }
  return true;
}

bool DrawPicture(Canvas24& canvas, const uint8_t* dib, const PixelRect& dst) {
  if (!dib || !DibIsCanonical24(dib)) return false;
  const DibHeader& h = *DibHead(dib);
  return DrawPicturePart(canvas, dib, {0, 0, h.width, h.height}, dst);
}

uint8_t* CopyPicturePart(const uint8_t* dib, const PixelRect& src) {
  if (!dib || !DibIsCanonical24(dib)) return nullptr;
  if (!PartInside(*DibHead(dib), src)) return nullptr;
  uint8_t* part = DibCreate24(src.w, src.h);
  if (!part) return nullptr;
  Canvas24 canvas = CanvasOfDib(part);
  // Equal sizes select the row-by-row copy, without scaling.
  DrawPicturePart(canvas, dib, src, {0, 0, src.w, src.h});
  return part;
}

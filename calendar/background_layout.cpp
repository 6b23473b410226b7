/*
 * Cuts, pastes, frames and overlays 24-bit pictures whose rows are stored bottom-up, while callers
 * count rows from the top. Cutting and pasting both reduce their rectangle with ClipPartToPicture
 * before they copy rows, so the copy loops need no bounds checks of their own.
 */
#include "calendar/background_layout.h"

#include <algorithm>
#include <cstring>

namespace {
void PutPixel(uint8_t* p, ColorRef c) {
  p[0] = uint8_t(RgbBlue(c));
  p[1] = uint8_t(RgbGreen(c));
  p[2] = uint8_t(RgbRed(c));
}
}  // namespace

uint8_t* DibCutOut(const uint8_t* dib, int x, int y, int width, int height) {
  if (!DibIsCanonical24(dib)) return nullptr;
  uint8_t* out = DibCreate24(width, height);
  if (!out) return nullptr;
  const DibHeader& sh = *DibHead(dib);
  PartCopy part{0, 0, x, y, width, height};
  // No overlap is not a failure: the new picture is returned without anything copied into it.
  if (!ClipPartToPicture(&part, sh.width, sh.height)) return out;
  const uint64_t ss = DibStride(sh.width, 24), ds = DibStride(width, 24);
  for (int r = 0; r < part.height; ++r) {
    // Rows are stored bottom-up in both pictures.
    const uint8_t* from = DibBits(dib) + uint64_t(sh.height - 1 - (part.ys + r)) * ss + 3 * uint64_t(part.xs);
    uint8_t* to = DibBits(out) + uint64_t(height - 1 - (part.yd + r)) * ds + 3 * uint64_t(part.xd);
    std::memcpy(to, from, 3 * size_t(part.width));
  }
  return out;
}

bool ClipPartToPicture(PartCopy* p, int pictureWidth, int pictureHeight) {
  // A start left of the picture moves the destination by the same amount: xs = -5, xd = 0, width =
  // 20 becomes xs = 0, xd = 5, width = 15. This must come before the limit on the right, which
  // relies on the corrected xs and width.
  if (p->xs < 0) {
    p->xd -= p->xs;
    p->width += p->xs;
    p->xs = 0;
  }
  if (p->ys < 0) {
    p->yd -= p->ys;
    p->height += p->ys;
    p->ys = 0;
  }
  p->width = std::min(p->width, pictureWidth - p->xs);
  p->height = std::min(p->height, pictureHeight - p->ys);
  return p->width > 0 && p->height > 0;
}

ColorRef DibPixel(const uint8_t* dib, int x, int y) {
  const DibHeader& h = *DibHead(dib);
  // Does no bounds check, so (x, y) must lie inside the picture. The bytes are stored blue, green,
  // red.
  const uint8_t* p = DibBits(dib) + uint64_t(h.height - 1 - y) * DibStride(h.width, 24) + 3 * uint64_t(x);
  return MakeRgb(p[2], p[1], p[0]);
}

namespace {
uint8_t* PixelAt(uint8_t* dib, int x, int y) {
  const DibHeader& h = *DibHead(dib);
  return DibBits(dib) + uint64_t(h.height - 1 - y) * DibStride(h.width, 24) + 3 * uint64_t(x);
}
}  // namespace

void DibPaste(uint8_t* dst, const uint8_t* src, int x, int y) {
  if (!DibIsCanonical24(src)) return;
  const DibHeader& sh = *DibHead(src);
  PasteRows(dst, DibBits(src), sh.width, sh.height, size_t(DibStride(sh.width, 24)), x, y);
}

void PasteRows(uint8_t* dst, const uint8_t* rows, int width, int height, size_t stride, int x, int y) {
  if (!DibIsCanonical24(dst) || !rows || width <= 0 || height <= 0 || stride < 3 * size_t(width)) return;
  const DibHeader& dh = *DibHead(dst);
  // Clipping the destination is clipping the source seen from the other side.
  PartCopy part{0, 0, -x, -y, dh.width, dh.height};
  // Pasting a picture 20 wide at x = 90 into one 100 wide starts with xs = -90 and width = 100;
  // clipping gives xs = 0, xd = 90 and width = 10.
  if (!ClipPartToPicture(&part, width, height)) return;
  for (int r = 0; r < part.height; ++r) {
    const uint8_t* from = rows + uint64_t(height - 1 - (part.ys + r)) * stride + 3 * uint64_t(part.xs);
    std::memcpy(PixelAt(dst, part.xd, part.yd + r), from, 3 * size_t(part.width));
  }
}

void DibFrame(uint8_t* dst, int x, int y, int width, int height, ColorRef colour) {
  if (!DibIsCanonical24(dst) || width <= 0 || height <= 0) return;
  const DibHeader& h = *DibHead(dst);
  auto put = [&](int px, int py) {
    // Tested pixel by pixel, so a frame partly outside keeps just the edges that are visible
    // instead of being squeezed into the picture.
    if (px >= 0 && py >= 0 && px < h.width && py < h.height) PutPixel(PixelAt(dst, px, py), colour);
  };
  for (int i = 0; i < width; ++i) {
    put(x + i, y);
    put(x + i, y + height - 1);
  }
  for (int j = 0; j < height; ++j) {
    put(x, y + j);
    put(x + width - 1, y + j);
  }
}

void DibOverlayKeyed(uint8_t* dst, const uint8_t* src, ColorRef key) {
  if (!DibIsCanonical24(dst) || !DibIsCanonical24(src)) return;
  const DibHeader& dh = *DibHead(dst);
  const DibHeader& sh = *DibHead(src);
  if (dh.width != sh.width || dh.height != sh.height) return;
  // Equal sizes mean equal strides and the same row order, so rows are paired as stored, without
  // turning y round.
  const uint64_t stride = DibStride(sh.width, 24);
  const uint8_t kb = uint8_t(RgbBlue(key)), kg = uint8_t(RgbGreen(key)), kr = uint8_t(RgbRed(key));
  for (int y = 0; y < sh.height; ++y) {
    const uint8_t* s = DibBits(src) + uint64_t(y) * stride;
    uint8_t* d = DibBits(dst) + uint64_t(y) * stride;
    for (int x = 0; x < sh.width; ++x, s += 3, d += 3)
      if (s[0] != kb || s[1] != kg || s[2] != kr) {
        d[0] = s[0];
        d[1] = s[1];
        d[2] = s[2];
      }
  }
}

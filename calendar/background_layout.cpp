#include "calendar/background_layout.h"

#include <algorithm>
#include <cstring>

namespace {

// The picture scaled by the same factor in both directions so that it just
// covers (cover) or just fits into (fit) the screen, rounded to whole pixels
// and centred.
WallpaperRect ScaledCentred(const WallpaperLayoutInput& in, bool cover) {
  const int64_t W = in.screenWidth, H = in.screenHeight, w = in.pictureWidth, h = in.pictureHeight;
  // The screen is relatively wider than the picture when W * h > H * w.
  const bool wider = W * h > H * w;
  int64_t dw, dh;
  if (wider == cover) {
    dw = W;
    dh = std::max<int64_t>(1, (h * W + w / 2) / w);
  } else {
    dh = H;
    dw = std::max<int64_t>(1, (w * H + h / 2) / h);
  }
  return {int((W - dw) / 2), int((H - dh) / 2), int(dw), int(dh)};
}

}  // namespace

bool WallpaperStyleScales(int tile, int style) {
  return tile == 0 && (style == kStyleStretch || style == kStyleFit || style == kStyleFill || style == kStyleSpan);
}

std::vector<WallpaperRect> WallpaperLayout(const WallpaperLayoutInput& in) {
  std::vector<WallpaperRect> out;
  const int W = in.screenWidth, H = in.screenHeight;
  const int w = in.pictureWidth, h = in.pictureHeight;
  if (W <= 0 || H <= 0 || w <= 0 || h <= 0) return out;

  if (in.tile != 0) {
    const int x0 = (in.originX == -1 || in.ignoreOrigins) ? 0 : in.originX;
    const int y0 = (in.originY == -1 || in.ignoreOrigins) ? 0 : in.originY;
    // A shifted grid starts one tile before the origin so that the screen's
    // left and top edges are covered too.
    for (int c = x0 != 0 ? -1 : 0; c <= W / w; ++c)
      for (int r = y0 != 0 ? -1 : 0; r <= H / h; ++r) out.push_back({c * w + x0, r * h + y0, w, h});
    return out;
  }
  switch (in.style) {
    case kStyleFit:
      out.push_back(ScaledCentred(in, false));
      return out;
    case kStyleFill:
    case kStyleSpan:  // one screen: the span is the fill of that screen
      out.push_back(ScaledCentred(in, true));
      return out;
    default:
      break;
  }
  int dw = w, dh = h;
  if (in.style == kStyleStretch) {
    dw = W;
    dh = H;
  }
  // Integer division truncating toward zero, as the desktop centres: a
  // picture one pixel larger than the screen still starts at 0.
  const int x = (in.originX == -1 || in.ignoreOrigins) ? (W - dw) / 2 : in.originX;
  const int y = (in.originY == -1 || in.ignoreOrigins) ? (H - dh) / 2 : in.originY;
  out.push_back({x, y, dw, dh});
  return out;
}

bool PatternInk(const uint8_t (&pattern)[8], int x, int y) {
  return (pattern[y & 7] >> (7 - (x & 7))) & 1;
}

namespace {
void PutPixel(uint8_t* p, ColorRef c) {
  p[0] = uint8_t(RgbBlue(c));
  p[1] = uint8_t(RgbGreen(c));
  p[2] = uint8_t(RgbRed(c));
}
}  // namespace

void FillPattern(uint8_t* dib, const uint8_t (&pattern)[8], ColorRef ink, ColorRef paper) {
  if (!DibIsCanonical24(dib)) return;
  const DibHeader& h = *DibHead(dib);
  const uint64_t stride = DibStride(h.width, 24);
  for (int y = 0; y < h.height; ++y) {
    uint8_t* row = DibBits(dib) + uint64_t(h.height - 1 - y) * stride;
    for (int x = 0; x < h.width; ++x) PutPixel(row + 3 * x, PatternInk(pattern, x, y) ? ink : paper);
  }
}

void FillSolid(uint8_t* dib, ColorRef colour) {
  if (!DibIsCanonical24(dib)) return;
  const DibHeader& h = *DibHead(dib);
  const uint64_t stride = DibStride(h.width, 24);
  for (int y = 0; y < h.height; ++y) {
    uint8_t* row = DibBits(dib) + uint64_t(y) * stride;
    for (int x = 0; x < h.width; ++x) PutPixel(row + 3 * x, colour);
  }
}

uint8_t* DibCutOut(const uint8_t* dib, int x, int y, int width, int height) {
  if (!DibIsCanonical24(dib)) return nullptr;
  uint8_t* out = DibCreate24(width, height);
  if (!out) return nullptr;
  const DibHeader& sh = *DibHead(dib);
  PartCopy part{0, 0, x, y, width, height};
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
  if (!DibIsCanonical24(dst) || !DibIsCanonical24(src)) return;
  const DibHeader& dh = *DibHead(dst);
  const DibHeader& sh = *DibHead(src);
  // Clipping the destination is clipping the source seen from the other side.
  PartCopy part{0, 0, -x, -y, dh.width, dh.height};
  if (!ClipPartToPicture(&part, sh.width, sh.height)) return;
  for (int r = 0; r < part.height; ++r) {
    const uint8_t* from = DibBits(src) + uint64_t(sh.height - 1 - (part.ys + r)) * DibStride(sh.width, 24) +
                          3 * uint64_t(part.xs);
    std::memcpy(PixelAt(dst, part.xd, part.yd + r), from, 3 * size_t(part.width));
  }
}

void DibFrame(uint8_t* dst, int x, int y, int width, int height, ColorRef colour) {
  if (!DibIsCanonical24(dst) || width <= 0 || height <= 0) return;
  const DibHeader& h = *DibHead(dst);
  auto put = [&](int px, int py) {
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

#include "desktop/wall_geometry.h"

#include <algorithm>
#include <cstring>

#include "image/resize.h"

namespace {

int AtLeastOne(int64_t v) { return v < 1 ? 1 : v > INT32_MAX ? INT32_MAX : int(v); }

// The picture's proportions against the screen's, without rounding: true
// when it is wider (or as wide).
bool WiderThan(int width, int height, int screenWidth, int screenHeight) {
  return int64_t(width) * screenHeight >= int64_t(height) * screenWidth;
}

// Copies rows of a canonical 24-bit picture: `src`'s rectangle `r` (rows
// counted from the top) to `dst` at (x, y) from the top.
void CopyRect(const uint8_t* src, const WallRect& r, uint8_t* dst, int x, int y) {
  const DibHeader& sh = *DibHead(src);
  const DibHeader& dh = *DibHead(dst);
  const size_t sStride = size_t(DibStride(sh.width, 24)), dStride = size_t(DibStride(dh.width, 24));
  const uint8_t* sBits = DibBits(src);
  uint8_t* dBits = DibBits(const_cast<uint8_t*>(dst));
  for (int row = 0; row < r.height; ++row) {
    // Bottom-up rows: the top row is stored last.
    const uint8_t* s = sBits + size_t(sh.height - 1 - (r.y + row)) * sStride + size_t(r.x) * 3;
    uint8_t* d = dBits + size_t(dh.height - 1 - (y + row)) * dStride + size_t(x) * 3;
    std::memcpy(d, s, size_t(r.width) * 3);
  }
}

// `dib` scaled to width x height as a new block, or null.
uint8_t* ScaledCopy(const uint8_t* dib, int width, int height) {
  uint8_t* out = nullptr;
  switch (DibResize(dib, width, height, nullptr, &out)) {
    case ResizeResult::kResized: return out;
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
  const int64_t tw = w * innerH / h, th = h * innerW / w;
  if (tw <= innerW) {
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
  const int w = std::max(width, 1), h = std::max(height, 1);
  const int sw = std::max(screenWidth, 1), sh = std::max(screenHeight, 1);
  WallRect r;
  if (WiderThan(w, h, sw, sh)) {
    r.width = sw;
    r.height = std::min(sh, AtLeastOne((int64_t(h) * sw + w / 2) / w));
  } else {
    r.height = sh;
    r.width = std::min(sw, AtLeastOne((int64_t(w) * sh + h / 2) / h));
  }
  r.x = (sw - r.width) / 2;
  r.y = (sh - r.height) / 2;
  return r;
}

WallRect FillCrop(int width, int height, int screenWidth, int screenHeight) {
  const int w = std::max(width, 1), h = std::max(height, 1);
  const int sw = std::max(screenWidth, 1), sh = std::max(screenHeight, 1);
  WallRect r;
  if (WiderThan(w, h, sw, sh)) {
    r.height = h;
    r.width = std::min(w, AtLeastOne((int64_t(h) * sw + sh / 2) / sh));
  } else {
    r.width = w;
    r.height = std::min(h, AtLeastOne((int64_t(w) * sh + sw / 2) / sw));
  }
  r.x = (w - r.width) / 2;
  r.y = (h - r.height) / 2;
  return r;
}

uint8_t* RenderScaledWallpaper(const uint8_t* dib, WallScale scale, int screenWidth, int screenHeight,
                               ColorRef background, size_t* bytes) {
  *bytes = 0;
  if (!dib || !DibIsCanonical24(dib) || screenWidth <= 0 || screenHeight <= 0) return nullptr;
  const int w = DibHead(dib)->width, h = DibHead(dib)->height;
  uint8_t* result = nullptr;
  if (scale == kScaleFill) {
    const WallRect crop = FillCrop(w, h, screenWidth, screenHeight);
    uint8_t* part = DibCreate24(crop.width, crop.height);
    if (!part) return nullptr;
    CopyRect(dib, crop, part, 0, 0);
    result = ScaledCopy(part, screenWidth, screenHeight);
    DibFree(part);
  } else if (scale == kScaleFit) {
    const WallRect place = FitPlacement(w, h, screenWidth, screenHeight);
    uint8_t* scaled = ScaledCopy(dib, place.width, place.height);
    if (!scaled) return nullptr;
    result = DibCreate24(screenWidth, screenHeight);
    if (result) {
      const size_t stride = size_t(DibStride(screenWidth, 24));
      uint8_t* bits = DibBits(result);
      const uint8_t bgr[3] = {uint8_t(RgbBlue(background)), uint8_t(RgbGreen(background)),
                              uint8_t(RgbRed(background))};
      for (int y = 0; y < screenHeight; ++y)
        for (int x = 0; x < screenWidth; ++x) std::memcpy(bits + size_t(y) * stride + size_t(x) * 3, bgr, 3);
      CopyRect(scaled, WallRect{0, 0, place.width, place.height}, result, place.x, place.y);
    }
    DibFree(scaled);
  }
  if (result) *bytes = size_t(DibPackedSize(*DibHead(result)));
  return result;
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
  const ScreenRect all = VirtualScreen(layout);
  uint8_t* out = DibCreate24(all.Width(), all.Height());
  if (!out) return nullptr;
  const uint64_t stride = DibStride(all.Width(), 24);
  // The parts no monitor shows keep the desktop colour.
  for (int32_t y = 0; y < all.Height(); ++y)
    for (int32_t x = 0; x < all.Width(); ++x) {
      uint8_t* p = DibBits(out) + uint64_t(y) * stride + uint64_t(x) * 3;
      p[0] = uint8_t(RgbBlue(background));
      p[1] = uint8_t(RgbGreen(background));
      p[2] = uint8_t(RgbRed(background));
    }
  for (const ScreenRect& m : monitors) {
    size_t partBytes = 0;
    uint8_t* part = RenderScaledWallpaper(dib, scale, m.Width(), m.Height(), background, &partBytes);
    if (!part) {
      DibFree(out);
      return nullptr;
    }
    const uint64_t from = DibStride(m.Width(), 24);
    // Bottom-up rows: the part's row r is the canvas's row (height - bottom + r).
    const int32_t left = m.left - all.left, bottom = m.bottom - all.top;
    for (int32_t r = 0; r < m.Height(); ++r)
      std::memcpy(DibBits(out) + uint64_t(all.Height() - bottom + r) * stride + uint64_t(left) * 3,
                  DibBits(part) + uint64_t(r) * from, size_t(m.Width()) * 3);
    DibFree(part);
  }
  *bytes = size_t(DibPackedSize(*DibHead(out)));
  return out;
}

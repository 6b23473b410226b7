#include "browser/thumbnail.h"

#include <commctrl.h>

#include <cstring>

#include "image/convert_win.h"
#include "image/dib.h"
#include "image/dib_win.h"

namespace browser {

int ThumbSizeFromSetting(int stored) {
  if (stored >= 32 && stored <= 96 && stored % 16 == 0) return stored;
  return 64;
}

ScreenRule ScreenRuleFor(int bits, BrowserKind kind) {
  switch (bits) {
    case 32:
      return {4, 4, true};
    case 16:
      return {2, 3, true};
    case 8:
      return {1, 2, false};
    case 4:
      return {1, kind == BrowserKind::kFolder ? 2 : 1, false};
    default:
      return {3, 0, true};
  }
}

UINT ImageListColourFlag(int samColor) {
  switch (samColor) {
    case 0:
      return ILC_COLOR4;
    case 1:
      return ILC_COLOR8;
    case 2:
      return ILC_COLOR16;
    default:
      return ILC_COLOR24;
  }
}

ThumbSize FitThumbnail(int w, int h, int edge) {
  if (w <= edge && h <= edge) return {w, h};
  // 64-bit products: a 65535-pixel side times the edge stays exact.
  if (h > w) {
    int nw = int(int64_t(w) * edge / h);
    return {nw < 1 ? 1 : nw, edge};
  }
  int nh = int(int64_t(h) * edge / w);
  return {edge, nh < 1 ? 1 : nh};
}

std::wstring FormatWithSeparators(long long value) {
  const bool negative = value < 0;
  // Digits of the magnitude, computed unsigned so that the smallest value
  // has one too.
  unsigned long long v = negative ? 0ULL - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
  std::wstring digits = std::to_wstring(v);
  std::wstring out;
  const size_t n = digits.size();
  for (size_t i = 0; i < n; ++i) {
    if (i > 0 && (n - i) % 3 == 0) out += L',';
    out += digits[i];
  }
  return negative ? L"-" + out : out;
}

bool ThumbCanvas::Prepare(int edgePixels, const ScreenRule& screenRule) {
  edge = edgePixels;
  rule = screenRule;
  try {
    rgb.assign(size_t(edge) * edge * 3, 255);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

namespace {

void DrawPreview(HWND box, CDib& pic, int w, int h) {
  RECT r;
  if (!box || !GetClientRect(box, &r)) return;
  InflateRect(&r, -1, -1);
  UpdateWindow(box);
  HDC dc = GetDC(box);
  if (!dc) return;
  FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  pic.Draw(dc, (r.right - w) / 2 + 1, (r.bottom - h) / 2 + 1, w, h);
  ReleaseDC(box, dc);
}

// Copies the bottom-up 24-bit picture into the top-down canvas, centred;
// reading the rows from the bottom turns the picture as it goes.
void CopyCentred(const uint8_t* dib, int w, int h, ThumbCanvas& canvas) {
  const int s = canvas.edge;
  std::memset(canvas.rgb.data(), 255, canvas.rgb.size());
  const uint8_t* bits = DibBits(dib);
  const size_t stride = size_t(DibStride(w, 24));
  const int ox = (s - w) / 2, oy = (s - h) / 2;
  for (int y = 0; y < h; ++y) {
    const uint8_t* src = bits + size_t(h - 1 - y) * stride;
    std::memcpy(canvas.rgb.data() + (size_t(oy + y) * s + ox) * 3, src, size_t(w) * 3);
  }
}

}  // namespace

bool MakeThumbnail(uint8_t* dib, ThumbCanvas& canvas, const ThumbReport& report, std::vector<uint8_t>* pixels) {
  CDib pic;
  // Attach takes the block over, also when it refuses it.
  if (!static_cast<DibImage&>(pic).Attach(dib, true)) return false;
  if (!DibIsCanonical24(pic.GetDib())) return false;
  const int s = canvas.edge;
  if (canvas.rgb.size() != size_t(s) * s * 3) return false;
  const DibSize size = pic.GetSize();
  const ThumbSize fit = FitThumbnail(size.cx, size.cy, s);
  if (fit.w != size.cx || fit.h != size.cy) {
    if (!pic.Resize(fit.w, fit.h, report.lowerBar)) return false;
    if (report.lowerBar) SendMessageW(report.lowerBar, PBM_SETPOS, 0, 0);
  }
  const DibSize now = pic.GetSize();
  if (now.cx != fit.w || now.cy != fit.h) return false;
  DrawPreview(report.previewBox, pic, fit.w, fit.h);
  CopyCentred(pic.GetDib(), fit.w, fit.h, canvas);

  const size_t bytes = size_t(s) * s * canvas.rule.bytesPerPixel;
  if (canvas.rule.packKind == 0) {
    *pixels = canvas.rgb;
    return true;
  }
  uint8_t* packed = nullptr;
  if (!PackForScreen(report.owner, canvas.rule.packKind, s, s, canvas.rgb.data(), &packed)) return false;
  pixels->assign(packed, packed + bytes);
  DibFree(packed);
  return true;
}

}  // namespace browser

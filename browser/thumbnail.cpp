/*
 * Turns a loaded picture into the pixels of one image-list entry, and holds the small rules for
 * thumbnail size, screen depth and number text. ThumbCanvas::Prepare must succeed before
 * MakeThumbnail is called, because the canvas, the screen rule and the reduction memory are shared
 * by the pictures of a build. MakeThumbnail then converts, reduces, previews, centres and packs,
 * and gives up at the first step that fails.
 */
#include "browser/thumbnail.h"

#include <commctrl.h>

#include <cstring>

#include "image/convert_win.h"
#include "image/dib.h"
#include "image/dib_block.h"
#include "image/progress_win.h"
#include "ui/message_box.h"

namespace browser {

int ThumbSizeFromSetting(int stored) {
  // Accepts 32, 48, 64, 80 and 96; a stored 40 lies in the range but is no multiple of 16, so it
  // gives 64.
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
    // 24 bits and every depth not listed above: the canvas is used as it is, without packing.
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

std::wstring FormatWithSeparators(long long value) {
  const bool negative = value < 0;
  // Digits of the magnitude, computed unsigned so that the smallest value
  // has one too.
  unsigned long long v = negative ? 0ULL - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
  std::wstring digits = std::to_wstring(v);
  std::wstring out;
  const size_t n = digits.size();
  for (size_t i = 0; i < n; ++i) {
    // A comma goes in where the digits left are a multiple of three: with 1234567, before i = 1 (6
    // left) and i = 4 (3 left).
    if (i > 0 && (n - i) % 3 == 0) out += L',';
    out += digits[i];
  }
  return negative ? L"-" + out : out;
}

bool ThumbCanvas::Prepare(int edgePixels, const ScreenRule& screenRule) {
  edge = edgePixels;
  rule = screenRule;
  try {
    // White, so whatever a picture leaves uncovered shows as white margin.
    rgb.assign(size_t(edge) * edge * 3, 255);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

void DrawThumbnailPreview(HWND box, const uint8_t* dib) {
  RECT r;
  if (!box || !GetClientRect(box, &r)) return;
  InflateRect(&r, -1, -1);
  // Pending painting is done first; left for later, it would paint over the picture drawn here.
  UpdateWindow(box);
  HDC dc = GetDC(box);
  if (!dc) return;
  FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  const DibHeader& h = *DibHead(dib);
  const int w = h.width, rows = int(DibAbsHeight(h));
  // r.right is already one less than the client width: for a box 100 wide and a picture 64 wide,
  // (99 - 64) / 2 + 1 = 18, leaving 18 on both sides.
  SetDIBitsToDevice(dc, (r.right - w) / 2 + 1, (r.bottom - rows) / 2 + 1, DWORD(w), DWORD(rows), 0, 0, 0,
                    UINT(rows), DibBits(dib), reinterpret_cast<const BITMAPINFO*>(dib), DIB_RGB_COLORS);
  ReleaseDC(box, dc);
}

bool MakeThumbnail(uint8_t* dib, size_t bytes, ThumbCanvas& canvas, const ThumbReport& report,
                   std::vector<uint8_t>* pixels) {
  // Takes ownership before any check, so each return below frees the picture.
  const DibBlock loaded(dib);
  if (!dib || !DibBlockIsWhole(dib, bytes)) return false;
  // Pictures that are not 24 bits get one conversion; the rest go straight
  // to the reduction, which reuses the build's memory.
  DibBlock converted;
  const uint8_t* pic = dib;
  if (!DibIsCanonical24(dib)) {
    converted.reset(DibConvertTo24(dib, bytes));
    if (!converted) return false;
    pic = converted.get();
  }
  const int s = canvas.edge;
  if (canvas.rgb.size() != size_t(s) * s * 3) return false;
  ProgressBarSink lower(report.lowerBar);
  const uint8_t* reduced = canvas.maker.Reduce(pic, s, report.lowerBar ? &lower : nullptr);
  if (!reduced) return false;
  if (reduced != pic && report.lowerBar) SendMessageW(report.lowerBar, PBM_SETPOS, 0, 0);
  DrawThumbnailPreview(report.previewBox, reduced);
  if (report.preview) {
    // Copied because the reduced picture lies in memory that is freed on return or reused for the
    // next picture.
    const size_t size = size_t(DibPackedSize(*DibHead(reduced)));
    report.preview->assign(reduced, reduced + size);
  }
  if (!PlaceOnThumbnailCanvas(reduced, s, canvas.rgb.data())) return false;

  const size_t out = size_t(s) * s * canvas.rule.bytesPerPixel;
  if (canvas.rule.packKind == 0) {
    *pixels = canvas.rgb;
    return true;
  }
  DibBlock packed;
  const wchar_t* failure = nullptr;
  if (!PackForScreen(canvas.rule.packKind, s, s, canvas.rgb.data(), packed.out(), &failure)) {
    if (failure) ui::Warn(report.owner, failure);
    return false;
  }
  pixels->assign(packed.get(), packed.get() + out);
  return true;
}

}  // namespace browser

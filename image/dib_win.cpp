/*
 * Adds a DrawDib handle to the two-copy picture and paints through it. The base class opens the
 * handle through OpenDrawHandle while loading or attaching, Free closes it, and both public draw
 * calls end in DrawRect. The filter calls wrap a progress bar window in a sink and leave the work
 * to the base class.
 */
#include "image/dib_win.h"

#include "image/dib.h"
#include "image/draw_dib_win.h"
#include "image/progress_win.h"

// Inside a destructor this call stops at CDib::Free, which closes the handle; the base destructor
// then finds both blocks gone.
CDib::~CDib() { Free(); }

void CDib::Free() {
  if (drawHandle_) {
    drawdib::Close(drawHandle_);
    drawHandle_ = nullptr;
  }
  DibImage::Free();
}

bool CDib::OpenDrawHandle() {
  if (!drawHandle_) drawHandle_ = drawdib::Open();
  return drawHandle_ != nullptr;
}

bool CDib::DrawRect(HDC dc, int xd, int yd, int wd, int hd, int xs, int ys, int ws, int hs) {
  uint8_t* dib = GetDib();
  if (!dib) return false;
  if (!drawHandle_) return true;
  drawdib::Realize(drawHandle_, dc, true);
  // A packed DIB starts with its header, so the block pointer serves as the header pointer.
  const auto* header = reinterpret_cast<const BITMAPINFOHEADER*>(dib);
  return drawdib::Draw(drawHandle_, dc, xd, yd, wd, hd, header, GetBits(), xs, ys, ws, hs, DDF_BACKGROUNDPAL);
}

bool CDib::Draw(HDC dc, int x, int y, int width, int height) {
  DibSize s = GetSize();
  // The source height must be positive: a stored height of -480 asks for 480 rows.
  return DrawRect(dc, x, y, width, height, 0, 0, s.cx, s.cy < 0 ? -s.cy : s.cy);
}

bool CDib::DrawPart(HDC dc, int xd, int yd, int xs, int ys, int width, int height) {
  return DrawRect(dc, xd, yd, width, height, xs, ys, width, height);
}

namespace {
// The sink of a bar, or none when there is no bar.
class BarOrNone {
 public:
  explicit BarOrNone(HWND bar) : sink_(bar), bar_(bar) {}
  ProgressSink* get() { return bar_ ? &sink_ : nullptr; }

 private:
  ProgressBarSink sink_;
  HWND bar_;
};
}  // namespace

// The temporary BarOrNone lives until the whole statement ends, so the sink pointer outlasts the
// filter's run.
bool CDib::MakeGrey(HWND bar) { return DibImage::MakeGrey(BarOrNone(bar).get()); }
bool CDib::MakeSepia(HWND bar) { return DibImage::MakeSepia(BarOrNone(bar).get()); }
bool CDib::InvertColours(HWND bar) { return DibImage::InvertColours(BarOrNone(bar).get()); }
bool CDib::RotateChannels(HWND bar) { return DibImage::RotateChannels(BarOrNone(bar).get()); }
bool CDib::FillColour(COLORREF colour, HWND bar) { return DibImage::FillColour(colour, BarOrNone(bar).get()); }
bool CDib::AdjustHueSatBright(int hueShift, int sat, int bright, HWND bar) {
  return DibImage::AdjustHueSatBright(hueShift, sat, bright, BarOrNone(bar).get());
}
bool CDib::Resize(int width, int height, HWND bar) { return DibImage::Resize(width, height, BarOrNone(bar).get()); }

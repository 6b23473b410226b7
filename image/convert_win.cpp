#include "image/convert_win.h"

#include <vfw.h>

#include "image/convert.h"
#include "image/dib.h"
#include "image/dib_block.h"
#include "image/draw_dib_win.h"
#include "ui/gdi.h"

namespace {

constexpr const wchar_t* kNoBufferText = L"确保转换画质用缓冲区失败。";
constexpr const wchar_t* kNoMemoryText = L"生成墙纸信息读取内存\n发生错误。";

// The picture layer shows no message: the caller warns with the text.
bool Fail(const wchar_t** failure, const wchar_t* text) {
  if (failure) *failure = text;
  return false;
}

// The draw service's handle for one conversion.
class DrawHandle {
 public:
  DrawHandle() : h_(drawdib::Open()) {}
  ~DrawHandle() {
    drawdib::Close(h_);
  }
  DrawHandle(const DrawHandle&) = delete;
  DrawHandle& operator=(const DrawHandle&) = delete;
  HDRAWDIB get() const { return h_; }

 private:
  HDRAWDIB h_;
};

// Draws the whole picture into the surface, straight from the caller's
// block, which stays untouched until the new picture is complete.
bool DrawInto(const ui::Surface24& surface, const uint8_t* dib) {
  const DibHeader& source = *DibHead(dib);
  const int width = source.width, height = int(DibAbsHeight(source));
  const int w = surface.section().width(), h = surface.section().height();
  if (source.height < 0) {
    // The draw service takes rows bottom first only; GDI knows both orders.
    StretchDIBits(surface.dc(), 0, 0, w, h, 0, 0, width, height, DibBits(dib),
                  reinterpret_cast<const BITMAPINFO*>(dib), DIB_RGB_COLORS, SRCCOPY);
    return true;
  }
  const DrawHandle draw;
  if (!draw.get()) return false;
  drawdib::Realize(draw.get(), surface.dc(), true);
  drawdib::Draw(draw.get(), surface.dc(), 0, 0, w, h, reinterpret_cast<const BITMAPINFOHEADER*>(dib),
                DibBits(dib), 0, 0, width, height, DDF_BACKGROUNDPAL);
  return true;
}

// The section's pixels read back through GDI into `to`, a 24-bit picture of
// the section's size, which keeps its plain header.
bool ReadBack(ui::Surface24* surface, uint8_t* to) {
  GdiFlush();
  const ui::DibSection& section = surface->section();
  // GetDIBits wants the bitmap selected nowhere; it may fill in the image
  // size, which the program's pictures leave at zero.
  surface->Deselect();
  const int lines = GetDIBits(surface->dc(), section.get(), 0, UINT(section.height()), DibBits(to),
                              reinterpret_cast<BITMAPINFO*>(to), DIB_RGB_COLORS);
  DibHeader& h = *DibHead(to);
  h.sizeImage = 0;
  h.xPelsPerMeter = h.yPelsPerMeter = 0;
  h.clrUsed = h.clrImportant = 0;
  return lines == section.height();
}

}  // namespace

bool ConvertDibTo24(HDC dc, uint8_t** dib, size_t bytes, const wchar_t** failure) {
  if (!dib || !DibBlockIsWhole(*dib, bytes)) return Fail(failure, L"读取BMP信息失败。");
  const DibHeader& source = *DibHead(*dib);
  DibBlock result;
  if (source.compression == kDibRle8 || source.compression == kDibRle4) {
    // The system's decoders read a stream until its end code, wherever that
    // is; ours stops at the end of the block.
    result.reset(DibConvertTo24(*dib, bytes));
    if (!result) return Fail(failure, kNoMemoryText);
  } else {
    ui::Surface24 surface;
    const ui::SurfaceStep failed = surface.Open(dc, source.width, int(DibAbsHeight(source)));
    if (failed != ui::SurfaceStep::kDone) return Fail(failure, ui::SurfaceFailureText(failed));
    if (!DrawInto(surface, *dib)) return Fail(failure, L"生成目标失败。");
    result.reset(DibCreate24(surface.section().width(), surface.section().height()));
    if (!result) return Fail(failure, kNoMemoryText);
    if (!ReadBack(&surface, result.get())) return Fail(failure, L"读取位图失败。");
  }
  DibFree(*dib);
  *dib = result.release();
  return true;
}

bool PackForScreen(int kind, int width, int height, const uint8_t* src, uint8_t** out, const wchar_t** failure) {
  switch (PackForScreenPixels(kind, width, height, src, out)) {
    case PackResult::kPacked:
      return true;
    case PackResult::kNoMemory:
      return Fail(failure, kNoBufferText);
    case PackResult::kRefused:
      break;
  }
  return false;
}

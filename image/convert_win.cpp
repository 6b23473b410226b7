#include "image/convert_win.h"

#include <vfw.h>

#include <cstring>

#include "image/convert.h"
#include "image/dib.h"
#include "image/draw_dib_win.h"
#include "ui/message_box.h"

namespace {

constexpr const wchar_t* kNoBufferText = L"确保转换画质用缓冲区失败。";

bool Fail(HWND owner, const wchar_t* text) {
  ui::Warn(owner, text);
  return false;
}

// The GDI objects of one conversion, released in reverse order.
class Section {
 public:
  ~Section() {
    if (old_) SelectObject(dc_, old_);
    if (bitmap_) DeleteObject(bitmap_);
    if (dc_) DeleteDC(dc_);
    drawdib::Close(draw_);
  }
  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ old_ = nullptr;
  HDRAWDIB draw_ = nullptr;
};

}  // namespace

bool ConvertDibTo24(HWND owner, HDC dc, uint8_t** dib, size_t bytes) {
  if (!dib || !DibBlockIsWhole(*dib, bytes)) return Fail(owner, L"读取BMP信息失败。");
  const DibHeader& source = *DibHead(*dib);
  if (source.compression == kDibRle8 || source.compression == kDibRle4) {
    // The system's decoders read a stream until its end code, wherever that
    // is; ours stops at the end of the block.
    uint8_t* result = DibConvertTo24(*dib, bytes);
    if (!result) return Fail(owner, L"生成墙纸信息读取内存\n发生错误。");
    DibFree(*dib);
    *dib = result;
    return true;
  }
  const int width = source.width, height = int(DibAbsHeight(source));

  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  info.bmiHeader.biCompression = BI_RGB;

  Section s;
  s.dc_ = CreateCompatibleDC(dc);
  if (!s.dc_) return Fail(owner, L"生成虚拟设备信息失败。");
  void* sectionBits = nullptr;
  s.bitmap_ = CreateDIBSection(s.dc_, &info, DIB_RGB_COLORS, &sectionBits, nullptr, 0);
  if (!s.bitmap_) return Fail(owner, L"生成BMP文件失败。");
  s.old_ = SelectObject(s.dc_, s.bitmap_);
  if (!s.old_ || s.old_ == HGDI_ERROR) {
    s.old_ = nullptr;
    return Fail(owner, L"生成目标失败。");
  }
  BITMAP bm{};
  if (!GetObjectW(s.bitmap_, sizeof bm, &bm)) return Fail(owner, L"读取BMP信息失败。");

  // Drawn straight from the caller's block, which stays untouched until the
  // new picture is complete.
  s.draw_ = drawdib::Open();
  if (!s.draw_) return Fail(owner, L"生成目标失败。");
  if (source.height > 0) {
    drawdib::Realize(s.draw_, s.dc_, true);
    drawdib::Draw(s.draw_, s.dc_, 0, 0, bm.bmWidth, bm.bmHeight, reinterpret_cast<const BITMAPINFOHEADER*>(*dib),
                  DibBits(*dib), 0, 0, width, height, DDF_BACKGROUNDPAL);
  } else {
    // The draw service takes rows bottom first only; GDI knows both orders.
    StretchDIBits(s.dc_, 0, 0, bm.bmWidth, bm.bmHeight, 0, 0, width, height, DibBits(*dib),
                  reinterpret_cast<const BITMAPINFO*>(*dib), DIB_RGB_COLORS, SRCCOPY);
  }
  GdiFlush();

  const size_t stride = size_t(DibStride(width, 24));
  uint8_t* result = DibAlloc(sizeof(DibHeader) + stride * size_t(height));
  if (!result) return Fail(owner, L"生成墙纸信息读取内存\n发生错误。");
  std::memcpy(result, &info.bmiHeader, sizeof(DibHeader));
  // The bitmap is read back unselected, as GetDIBits wants it.
  SelectObject(s.dc_, s.old_);
  s.old_ = nullptr;
  if (GetDIBits(s.dc_, s.bitmap_, 0, UINT(height), result + sizeof(DibHeader), &info, DIB_RGB_COLORS) != height) {
    DibFree(result);
    return Fail(owner, L"读取位图失败。");
  }
  // GetDIBits may have filled in the image size; the program's pictures
  // carry the plain header.
  std::memcpy(result, &info.bmiHeader, sizeof(DibHeader));
  DibHead(result)->sizeImage = 0;
  DibHead(result)->xPelsPerMeter = DibHead(result)->yPelsPerMeter = 0;
  DibHead(result)->clrUsed = DibHead(result)->clrImportant = 0;
  DibFree(*dib);
  *dib = result;
  return true;
}

bool PackForScreen(HWND owner, int kind, int width, int height, const uint8_t* src, uint8_t** out) {
  switch (PackForScreenPixels(kind, width, height, src, out)) {
    case PackResult::kPacked:
      return true;
    case PackResult::kNoMemory:
      return Fail(owner, kNoBufferText);
    case PackResult::kRefused:
      break;
  }
  return false;
}

/*
 * Creates 24-bit bitmaps that can be drawn on through a memory DC, and reports the step at which
 * an opening stopped. Surface24::Open takes the DC, the section, the selection and a final check
 * in that order; `refuse` makes one of them fail on purpose. After a failure the earlier pieces
 * stay until Close or the next Open.
 */
#include "ui/gdi.h"

namespace ui {

DibSection CreateDibSection24(HDC dc, int width, int height) {
  DibSection s;
  if (width <= 0 || height <= 0) return s;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = height;  // bottom-up
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  s.bitmap_.reset(CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  if (!s.bitmap_ || !bits) return DibSection();
  s.bits_ = static_cast<uint8_t*>(bits);
  s.width_ = width;
  s.height_ = height;
  return s;
}

bool DibSection::Matches() const {
  DIBSECTION d{};
  // GetObjectW fills a whole DIBSECTION only for a DIB section; for other bitmaps it returns a
  // smaller size.
  if (!bitmap_ || GetObjectW(bitmap_.get(), sizeof d, &d) != sizeof d) return false;
  return d.dsBmih.biBitCount == 24 && d.dsBm.bmWidth == width_ && d.dsBm.bmHeight == height_ &&
         size_t(d.dsBm.bmWidthBytes) == stride();
}

void Surface24::Close() {
  // The selection is undone first, because GDI does not delete a bitmap that is still selected
  // into a DC.
  selected_.Restore();
  section_ = DibSection();
  dc_ = MemoryDc();
}

SurfaceStep Surface24::Open(HDC dc, int width, int height, SurfaceStep refuse) {
  Close();  // anything from an earlier opening
  // Close has emptied dc_, so a refused step is caught by the same test as a real failure.
  if (refuse != SurfaceStep::kMemoryDc) dc_ = MemoryDc(dc);
  if (!dc_) return SurfaceStep::kMemoryDc;
  if (refuse != SurfaceStep::kSection) section_ = CreateDibSection24(dc, width, height);
  if (!section_) return SurfaceStep::kSection;
  if (refuse != SurfaceStep::kSelect) selected_ = SelectScope(dc_.get(), section_.get());
  if (!selected_.ok()) return SurfaceStep::kSelect;
  if (refuse == SurfaceStep::kDescribe || !section_.Matches()) return SurfaceStep::kDescribe;
  return SurfaceStep::kDone;
}

const wchar_t* SurfaceFailureText(SurfaceStep step) {
  switch (step) {
    case SurfaceStep::kMemoryDc: return L"生成虚拟设备信息失败。";
    case SurfaceStep::kSection: return L"生成BMP文件失败。";
    case SurfaceStep::kSelect: return L"生成目标失败。";
    case SurfaceStep::kDescribe: return L"读取BMP信息失败。";
    case SurfaceStep::kDone: break;
  }
  return L"";
}

}  // namespace ui

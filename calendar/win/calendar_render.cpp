#include "calendar/win/calendar_render.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>
#include <utility>

#include "calendar/background_layout.h"
#include "calendar/lunar.h"
#include "calendar/win/calendar_style_settings.h"
#include "calendar/month.h"
#include "calendar/pattern.h"
#include "image/dib.h"
#include "image/dib_block.h"
#include "image/dib_win.h"
#include "ui/gdi.h"
#include "ui/message_box.h"

namespace {

std::function<int()>& RandomSource() {
  static std::function<int()> next;
  return next;
}

int NextRandom() {
  const std::function<int()>& next = RandomSource();
  return next ? next() : std::rand();
}

std::wstring Wide(const std::string& ascii) { return std::wstring(ascii.begin(), ascii.end()); }

// The main and the small font of one rendering, made once for both passes
// (shadow and characters) when first needed.
class CalendarFonts {
 public:
  explicit CalendarFonts(const CalendarStyle& style) : style_(style) {}
  HFONT Get(bool labels) {
    ui::Font& f = labels ? small_ : main_;
    if (!f) f.reset(CreateCalendarFont(style_, labels ? CalendarSmallFontSize(style_.fontSize) : style_.fontSize));
    return f.get();
  }

 private:
  const CalendarStyle& style_;
  ui::Font main_, small_;
};

// A day number at the bottom right of its cell, clipped to the cell: what
// DrawText does with a single line, without its line breaking and prefix
// scanning, which cost more than the drawing itself for these short texts.
// The alignment places it, so the text is not measured first.
void DrawInCell(HDC dc, const std::wstring& text, const RECT& cell) {
  const UINT before = SetTextAlign(dc, TA_RIGHT | TA_BOTTOM | TA_NOUPDATECP);
  ExtTextOutW(dc, cell.right, cell.bottom, ETO_CLIPPED, &cell, text.c_str(), UINT(text.size()), nullptr);
  if (before != GDI_ERROR) SetTextAlign(dc, before);
}

// One drawing pass: the main font's items, then the labels in the small font.
bool DrawPass(HWND owner, HDC dc, const CalendarStyle& style, CalendarFonts* fonts, int cw, int ch, int origin,
              const MonthHolidays& holidays, const ColorRef* only) {
  const std::vector<CalendarItem> items = LayoutCalendar(style, cw, ch, origin);
  if (items.empty()) return true;
  for (bool labels : {false, true}) {
    const bool any = [&] {
      for (const CalendarItem& item : items)
        if ((item.kind == CalendarItemKind::kLabel) == labels) return true;
      return false;
    }();
    if (!any) continue;
    HFONT font = fonts->Get(labels);
    if (!font) {
      ui::Warn(owner, L"读取字体失败。");
      return false;
    }
    const ui::SelectScope selected(dc, font);
    for (const CalendarItem& item : items) {
      if ((item.kind == CalendarItemKind::kLabel) != labels) continue;
      SetTextColor(dc, only ? *only : CalendarItemColour(style, item, holidays.day));
      const std::wstring text = Wide(item.text);
      if (item.kind == CalendarItemKind::kDayCell) {
        DrawInCell(dc, text, RECT{item.x, item.y, item.right, item.bottom});
      } else {
        TextOutW(dc, item.x, item.y, text.c_str(), int(text.size()));
      }
    }
  }
  return true;
}

// The part of the backdrop under the calendar as the calendar's background;
// black where the calendar reaches beyond the picture (a window partly off
// the screen), so that nothing is read from outside it. A canonical picture
// is copied row by row straight into the section, which on a desktop of
// twelve calendars costs a fraction of the GDI's stretch path.
void PaintBackdrop(const CalendarBackdrop& b, HDC mem, void* bits, int width, int height, int stride) {
  const uint8_t* from = b.picture->GetDib();
  const DibSize size = b.picture->GetSize();
  const int pw = size.cx, ph = size.cy < 0 ? -size.cy : size.cy;
  PartCopy part{0, 0, b.left, b.top, width, height};
  const bool inside = from && ClipPartToPicture(&part, pw, ph);
  if (DibIsCanonical24(from)) {
    auto* to = static_cast<uint8_t*>(bits);
    if (!inside || part.width != width || part.height != height) std::memset(to, 0, size_t(stride) * size_t(height));
    if (!inside) return;
    const uint64_t ss = DibStride(pw, 24);
    for (int r = 0; r < part.height; ++r) {
      // Rows are stored bottom-up in both.
      const uint8_t* src = DibBits(from) + uint64_t(ph - 1 - (part.ys + r)) * ss + 3 * uint64_t(part.xs);
      uint8_t* dst = to + uint64_t(height - 1 - (part.yd + r)) * uint64_t(stride) + 3 * uint64_t(part.xd);
      std::memcpy(dst, src, 3 * size_t(part.width));
    }
    return;
  }
  RECT all{0, 0, width, height};
  FillRect(mem, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  if (inside) b.picture->DrawPart(mem, part.xd, part.yd, part.xs, part.ys, part.width, part.height);
}

// The calendar's background: the backdrop's part under it, or the key colour.
void PaintBackground(const CalendarStyle& style, const CalendarBackdrop* backdrop, const ui::Surface24& surface) {
  const ui::DibSection& section = surface.section();
  if (backdrop && backdrop->picture) {
    PaintBackdrop(*backdrop, surface.dc(), section.bits(), section.width(), section.height(), int(section.stride()));
    return;
  }
  RECT all{0, 0, section.width(), section.height()};
  const ui::Brush key(CreateSolidBrush(style.keyColor));
  FillRect(surface.dc(), &all, key.get());
}

// The shadow pass when the style has one, then the characters.
bool DrawCalendar(HWND owner, HDC dc, const CalendarStyle& style, const HolidayTable& holidays, bool lunar, int cw,
                  int ch) {
  SetBkMode(dc, TRANSPARENT);
  const CalendarPatternInfo* info = CalendarPattern(style.pattern);
  MonthHolidays marked =
      FindHolidays(holidays, style.year, style.month,
                   info && info->family == CalendarFamily::kBlock ? HolidayFamily::kBlock : HolidayFamily::kLine);
  // The lunar festivals take the holiday colour beside the file's days; they
  // are no rules of the file, so they neither owe nor take substitute days.
  if (lunar) MarkLunarFestivals(&marked, style.year, style.month);
  CalendarFonts fonts(style);
  if (style.useShadow != 0 && !DrawPass(owner, dc, style, &fonts, cw, ch, style.margin + 2, marked, &style.colShadow))
    return false;
  return DrawPass(owner, dc, style, &fonts, cw, ch, style.margin, marked, nullptr);
}

// The section's rows (bottom-up with the same padded rows as a packed DIB)
// behind a plain header: the finished picture, or null when memory is short.
uint8_t* TakeRows(const ui::DibSection& section) {
  GdiFlush();
  const size_t image = section.imageBytes();
  DibBlock dib(DibAlloc(sizeof(DibHeader) + image));
  if (!dib) return nullptr;
  DibHeader* head = DibHead(dib.get());
  std::memset(head, 0, sizeof(DibHeader));  // the rows are all copied below
  head->size = sizeof(DibHeader);
  head->width = section.width();
  head->height = section.height();
  head->planes = 1;
  head->bitCount = 24;
  head->compression = kDibRgb;
  head->sizeImage = uint32_t(image);
  std::memcpy(dib.get() + sizeof(DibHeader), section.bits(), image);
  return dib.release();
}

uint8_t* Refuse(HWND owner, const wchar_t* text) {
  ui::Warn(owner, text);
  return nullptr;
}

}  // namespace

std::function<int()> SetCalendarRandom(std::function<int()> next) {
  return std::exchange(RandomSource(), std::move(next));
}

HFONT CreateCalendarFont(const CalendarStyle& style, int height) {
  // The stored face name is padded with blanks, which no face name has.
  wchar_t face[LF_FACESIZE] = {};
  size_t n = 0;
  while (n < LF_FACESIZE - 1 && n < size_t(kCalendarFontNameChars) && style.fontName[n]) {
    face[n] = wchar_t(style.fontName[n]);
    ++n;
  }
  while (n > 0 && face[n - 1] == L' ') face[--n] = 0;
  return CreateFontW(height, 0, 0, 0, CalendarFontWeight(style.fontStyle), CalendarFontItalic(style.fontStyle), FALSE,
                     FALSE, DEFAULT_CHARSET, OUT_CHARACTER_PRECIS, CLIP_TT_ALWAYS, PROOF_QUALITY,
                     VARIABLE_PITCH | FF_MODERN, face);
}

bool MeasureCalendarCell(HDC dc, const CalendarStyle& style, int* cellWidth, int* cellHeight) {
  const ui::Font font(CreateCalendarFont(style, style.fontSize));
  if (!font) return false;
  const ui::SelectScope selected(dc, font.get());
  SIZE size{};
  if (!selected.ok() || !GetTextExtentPoint32W(dc, L"8", 1, &size)) return false;
  *cellWidth = size.cx;
  *cellHeight = size.cy;
  return true;
}

namespace {

// The calendar drawn into `surface`; false when it failed, and the user has
// been told.
bool RenderToSurface(const CalendarRenderShared& shared, HWND owner, CalendarStyle* style,
                     const HolidayTable& holidays, const CalendarBackdrop* backdrop, ui::Surface24* surface) {
  style->keyColor = PickKeyColour(*style, NextRandom);
  HDC measure = shared.measure;
  if (!measure) {
    Refuse(owner, L"读取DC用设备信息失败。");
    return false;
  }
  int cw = 0, ch = 0;
  if (!MeasureCalendarCell(measure, *style, &cw, &ch)) {
    Refuse(owner, L"读取字体失败。");
    return false;
  }
  CalendarStyle sized = *style;
  // Too large (or empty) for any picture: no section can hold it.
  if (!CalendarSize(&sized, cw, ch)) {
    Refuse(owner, L"生成BMP文件失败。");
    return false;
  }
  style->width = sized.width;
  style->height = sized.height;

  const ui::SurfaceStep failed = surface->Open(measure, style->width, style->height);
  if (failed != ui::SurfaceStep::kDone) {
    Refuse(owner, ui::SurfaceFailureText(failed));
    return false;
  }
  PaintBackground(*style, backdrop, *surface);
  return DrawCalendar(owner, surface->dc(), *style, holidays, shared.lunarFestivals, cw, ch);
}

}  // namespace

uint8_t* RenderCalendar(HWND owner, CalendarStyle* style, const HolidayTable& holidays,
                        const CalendarBackdrop* backdrop) {
  const ui::ScreenDc screen(owner);
  ui::Surface24 surface;
  if (!RenderToSurface({screen.get(), LunarFestivalsShown()}, owner, style, holidays, backdrop, &surface))
    return nullptr;
  uint8_t* dib = TakeRows(surface.section());
  return dib ? dib : Refuse(owner, L"生成日历信息读取内存\n发生错误。");
}

bool RenderCalendarOnto(const CalendarRenderShared& shared, HWND owner, CalendarStyle* style,
                        const HolidayTable& holidays, const CalendarBackdrop* backdrop, uint8_t* into, int left,
                        int top) {
  ui::Surface24 surface;
  if (!RenderToSurface(shared, owner, style, holidays, backdrop, &surface)) return false;
  GdiFlush();
  const ui::DibSection& section = surface.section();
  PasteRows(into, static_cast<const uint8_t*>(section.bits()), section.width(), section.height(), section.stride(),
            left, top);
  return true;
}

/*
 * Moves the shared calendar style between a CalendarStyle and the settings store. Reading repairs
 * what it finds: colours are masked, numbers are clamped or replaced, and the face name is cut to
 * fit. Writing passes the numbers on as they stand, so one out of range is put right only when it
 * is read again. A key added to the read function needs its partner in the write function.
 */
#include "calendar/win/calendar_style_settings.h"

#include <algorithm>

#include "settings/setting_io_win.h"

namespace {

int Clamp(int v, int lo, int hi) { return std::min(std::max(v, lo), hi); }
// Clamp moves a stray number to the nearer end, as suits a size: 200 becomes 120. A code has no
// meaningful nearest value, so here it becomes def: font style 7 gives 0, not 3.
int InRangeOr(int v, int lo, int hi, int def) { return v >= lo && v <= hi ? v : def; }

}  // namespace

// Stops at the first zero or after kCalendarFaceChars characters, so a field without a terminator
// is not overrun.
std::wstring CalendarFaceName(const CalendarStyle& style) {
  std::wstring face;
  for (int i = 0; i < kCalendarFaceChars && style.fontName[i]; ++i) face += wchar_t(style.fontName[i]);
  return face;
}

// Clearing the field first leaves no tail of a longer old name behind a shorter new one.
void SetCalendarFaceName(CalendarStyle* style, const std::wstring& face) {
  std::fill(std::begin(style->fontName), std::end(style->fontName), u'\0');
  const size_t n = std::min(face.size(), size_t(kCalendarFaceChars));
  for (size_t i = 0; i < n; ++i) style->fontName[i] = char16_t(face[i]);
}

bool LunarFestivalsShown() { return CSettingIO().Get(settings::kCalLunar) != 0; }

void ReadCalendarStyleSettings(CalendarStyle* style) {
  using namespace settings;
  const CSettingIO io;
  // The mask drops the top byte: a stored -1 reads as 0xFFFFFF.
  auto colour = [&io](const IntSetting& s) { return ColorRef(uint32_t(io.Get(s)) & 0xFFFFFF); };
  style->colSunday = colour(kCalColSunday);
  style->colSaturday = colour(kCalColSaturday);
  style->colHoliday = colour(kCalColHoliday);
  style->colWeekday = colour(kCalColWeekday);
  style->colYear = colour(kCalColYear);
  style->colMonth = colour(kCalColMonth);
  style->colShadow = colour(kCalColShadow);
  style->colWaku = colour(kCalColWaku);
  style->useShadow = io.Get(kCalUseShadow) ? 1 : 0;
  style->useWaku = io.Get(kCalUseWaku) ? 1 : 0;
  SetCalendarFaceName(style, io.Get(kCalFontName));
  // An unknown font style is drawn regular, so it reads as regular.
  style->fontStyle = InRangeOr(io.Get(kCalFontStyle), 0, 3, 0);
  style->fontSize = Clamp(io.Get(kCalFontSize), kCalendarMinFontSize, kCalendarMaxFontSize);
  style->margin = Clamp(io.Get(kCalMargine), 0, kCalendarMaxMargin);
  style->margSpace = Clamp(io.Get(kCalMargSpace), 0, kCalendarMaxMargin);
  style->pattern = InRangeOr(io.Get(kCalPattern), 0, kCalendarPatterns - 1, kCalPattern.def);
}

void WriteCalendarStyleSettings(const CalendarStyle& style) {
  using namespace settings;
  const CSettingIO io;
  io.Write(kCalColSunday, int(style.colSunday));
  io.Write(kCalColSaturday, int(style.colSaturday));
  io.Write(kCalColHoliday, int(style.colHoliday));
  io.Write(kCalColWeekday, int(style.colWeekday));
  io.Write(kCalColYear, int(style.colYear));
  io.Write(kCalColMonth, int(style.colMonth));
  io.Write(kCalColShadow, int(style.colShadow));
  io.Write(kCalColWaku, int(style.colWaku));
  io.Write(kCalUseShadow, style.useShadow);
  io.Write(kCalUseWaku, style.useWaku);
  io.Write(kCalFontName, CalendarFaceName(style));
  io.Write(kCalFontStyle, style.fontStyle);
  io.Write(kCalFontSize, style.fontSize);
  io.Write(kCalMargine, style.margin);
  io.Write(kCalMargSpace, style.margSpace);
  io.Write(kCalPattern, style.pattern);
}

// One month in each of the twelve calendar patterns, rendered over a
// photograph as the calendar wallpaper draws them: calendar-pattern-NN.png.
#include <windows.h>

#include <cstdio>
#include <filesystem>
#include <memory>

#include "calendar/calendar_style.h"
#include "calendar/holiday.h"
#include "calendar/win/calendar_render.h"
#include "image/dib.h"
#include "image/dib_block.h"
#include "image/dib_win.h"
#include "settings/setting_io_win.h"
#include "settings/setting_keys.h"
#include "tools/shots/scene.h"

SHOT_SCENE("calendar-patterns") {
  uint8_t* photo = MakeFixturePhoto(1200, 900, 21);
  if (!photo) return nullptr;
  CDib backdrop;
  if (!backdrop.Attach(photo, size_t(DibPackedSize(*DibHead(photo))), nullptr)) return nullptr;
  auto holidays = std::make_unique<HolidayTable>();
  holidays->slots[0] = HolidayRule{12, 25, 1, 0, 0, 0, "Christmas"};
  holidays->slots[1] = HolidayRule{12, 1, 0, 1, 0, 1, "First Monday"};
  const std::filesystem::path folder = std::filesystem::path(ctx.outputPng).parent_path();
  for (int pattern = 0; pattern < 12; ++pattern) {
    CalendarStyle style = DefaultCalendarStyle();
    style.pattern = pattern;
    style.year = 2026;
    style.month = 12;
    style.useShadow = 1;
    const CalendarBackdrop where{&backdrop, 40 + 20 * pattern, 40 + 10 * pattern};
    uint8_t* month = RenderCalendar(nullptr, &style, *holidays, &where);
    if (!month) return nullptr;
    wchar_t name[40];
    std::swprintf(name, 40, L"calendar-pattern-%02d.png", pattern + 1);
    const bool ok = WriteScenePng((folder / name).wstring(), month) && (pattern > 0 || WriteScenePng(ctx.outputPng, month));
    DibFree(month);
    if (!ok) return nullptr;
  }
  return nullptr;
}

// February 2027 with the lunar festivals on (as they are by default): 除夕
// on the 5th and 春节 on the 6th take the holiday colour, though the holiday
// file is empty.
SHOT_SCENE("calendar-lunar") {
  DibBlock photo(MakeFixturePhoto(900, 700, 27));
  if (!photo) return nullptr;
  const size_t bytes = size_t(DibPackedSize(*DibHead(photo.get())));
  CDib backdrop;  // takes the photo over, and frees it even when it refuses it
  if (!backdrop.Attach(photo.release(), bytes, nullptr)) return nullptr;
  CSettingIO().Write(settings::kCalLunar, 1);
  const auto holidays = std::make_unique<HolidayTable>();
  CalendarStyle style = DefaultCalendarStyle();
  style.year = 2027;
  style.month = 2;
  style.useShadow = 1;
  const CalendarBackdrop where{&backdrop, 420, 360};
  const DibBlock month(RenderCalendar(nullptr, &style, *holidays, &where));
  if (month) WriteScenePng(ctx.outputPng, month.get());
  return nullptr;
}

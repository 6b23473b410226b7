// The calendar editor's dialogs: style, holidays, year and month.
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "calendar/calendar_style.h"
#include "calendar/win/calendar_style_dlg.h"
#include "calendar/win/calendar_style_settings.h"
#include "calendar/win/holiday_dlg.h"
#include "calendar/win/year_month_dlg.h"
#include "settings/cp936_codec.h"
#include "tools/shots/scene.h"

namespace {

// Scenes run one to a process and leave their windows to its end.
template <class Dlg>
HWND Show(Dlg* dlg) {
  return dlg->Create() ? dlg->hwnd() : nullptr;
}

std::string Line(const char* values, const wchar_t* name) {
  const std::wstring n(name);
  return values + EncodeCp936(std::u16string(n.begin(), n.end())) + "\r\n";
}

}  // namespace

SHOT_SCENE("calendar-style") {
  static CalendarStyle style = DefaultCalendarStyle();
  style.pattern = 2;
  // "宋体" is not installed under Wine; a face that is shows the list in use.
  SetCalendarFaceName(&style, L"Tahoma");
  return Show(new CCalendarStyleDlg(&style, 1, nullptr));
}

SHOT_SCENE("year-month") { return Show(new CYearMonthDlg(nullptr)); }

SHOT_SCENE("holiday") {
  const std::filesystem::path file = std::filesystem::path(ctx.fixtureDir) / "Holiday.txt";
  std::ofstream out(file, std::ios::binary);
  out << Line("1,1,1,0,0,0,", L"元旦") << Line("1,1,0,1,1,1,", L"成人节") << Line("2,11,1,0,0,0,", L"建国纪念日")
      << Line("3,20,1,0,0,0,", L"春分") << Line("4,29,1,0,0,0,", L"昭和之日") << Line("5,3,1,0,0,0,", L"宪法纪念日")
      << Line("5,4,1,0,0,0,", L"绿之日") << Line("5,5,1,0,0,0,", L"儿童节") << Line("7,1,0,1,2,1,", L"海之日")
      << Line("9,1,0,1,2,1,", L"敬老节") << Line("10,1,0,1,1,1,", L"体育节") << Line("11,3,1,0,0,0,", L"文化节")
      << Line("11,23,1,0,0,0,", L"勤劳感谢日");
  out.close();
  auto* dlg = new CHolidayDlg(nullptr, file);
  if (!dlg->Create()) return nullptr;
  dlg->list().SelectItem(5, true, true, true);
  return dlg->hwnd();
}

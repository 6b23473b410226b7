#include "calendar/win/holiday_file_win.h"

#include <string>
#include <system_error>

#include "ui/message_box.h"

namespace fs = std::filesystem;

namespace {

constexpr const wchar_t* kOpenFailed = L"打开节日数据文件失败。";

fs::path ProgramFolder() {
  std::wstring buf(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = GetModuleFileNameW(nullptr, buf.data(), DWORD(buf.size()));
    if (n == 0) return {};
    if (n < buf.size()) {
      buf.resize(n);
      return fs::path(buf).parent_path();
    }
    buf.resize(buf.size() * 2);
  }
}

}  // namespace

fs::path HolidayFilePath() {
  std::error_code ec;
  const fs::path current = fs::current_path(ec);
  return LocateHolidayFile(ec ? fs::path() : current, ProgramFolder());
}

bool LoadHolidays(HWND owner, const fs::path& file, HolidayTable* table) {
  if (ReadHolidayFile(file, table)) return true;
  ui::Warn(owner, kOpenFailed);
  return false;
}

bool SaveHolidays(HWND owner, const fs::path& file, const HolidayTable& table) {
  if (WriteHolidayFile(file, table)) return true;
  ui::Warn(owner, kOpenFailed);
  return false;
}

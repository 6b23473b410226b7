/*
 * Chooses where the holiday file is read and saved, and adds a warning box to the plain read and
 * write functions, so that callers need only act on the result.
 */
#include "calendar/win/holiday_file_win.h"

#include <string>
#include <system_error>

#include "desktop/wallpaper.h"
#include "ui/message_box.h"

namespace fs = std::filesystem;

namespace {

constexpr const wchar_t* kOpenFailed = L"打开节日数据文件失败。";

}  // namespace

HolidayFilePlaces HolidayFiles() {
  // With an error code current_path does not throw; a failure passes on an empty folder.
  std::error_code ec;
  const fs::path current = fs::current_path(ec);
  const PathCandidates paths = CurrentPathCandidates();
  HolidayFolders folders{ec ? fs::path() : current, fs::path(paths.programFolder), fs::path(paths.localDataFolder)};
  const HolidayFilePlaces places = LocateHolidayFiles(
      folders, [](const fs::path& folder) { return FolderIsWritable(folder.wstring()); });
  // An empty per-user folder is ruled out first, as it would equal the empty parent of a bare file
  // name.
  if (!folders.perUser.empty() && places.saveTo.parent_path() == folders.perUser)
    CreateDirectoryW(folders.perUser.c_str(), nullptr);
  return places;
}

fs::path HolidayFilePath() { return HolidayFiles().readFrom; }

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

/*
 * Keeps a generated calendar wallpaper as a text arrangement plus BMP copies of its background,
 * and redraws it when the month changes. Storing removes the old arrangement first and writes the
 * new one last, after the pictures it depends on. Refreshing runs the other way: it reads the
 * arrangement, checks month and desktop, rebuilds the background with its two copies, composes the
 * calendars into the same wallpaper file and records the new month. The wallpaper's size and write
 * time, held in the arrangement, tell a later refresh whether that file is still the one written
 * here.
 */
#include "calendar/win/calendar_store.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <utility>

#include "calendar/holiday_file.h"
#include "calendar/win/holiday_file_win.h"
#include "desktop/wallpaper.h"
#include "image/bmp_file.h"
#include "image/dib.h"
#include "image/dib_win.h"
#include "settings/setting_io_win.h"
#include "ui/message_box.h"

namespace fs = std::filesystem;

namespace {

// Null means the system's local time; CalendarNow asks this function instead when one is set.
CalendarClock g_clock = nullptr;

// wchar_t is a 16-bit unit on Windows, so both conversions copy unit by unit and a path survives
// the round trip unchanged.
std::u16string U16(const std::wstring& s) { return std::u16string(s.begin(), s.end()); }
std::wstring Wide(const std::u16string& s) { return std::wstring(s.begin(), s.end()); }

// Compares the spelling of two paths, ignoring case, without opening the files: another route to
// the same file counts as different. An empty `a`, as from a desktop without a picture, matches
// nothing.
bool SameFile(const std::wstring& a, const std::wstring& b) {
  return !a.empty() && CompareStringOrdinal(a.c_str(), int(a.size()), b.c_str(), int(b.size()), TRUE) == CSTR_EQUAL;
}

// Box-free: a refresh runs behind the tray, where a box would come out of
// nowhere. The hook swallows what the renderer would show and remembers it.
class NoBoxes {
 public:
  NoBoxes() : before_(ui::CurrentMessageBoxHook()) {
    // The hook captures `this`, so the object has to stay where it is until the destructor puts
    // the earlier hook back. Each box is answered as if OK had been pressed.
    ui::SetMessageBoxHook([this](const ui::MessageBoxCall&) {
      shown_ = true;
      return IDOK;
    });
  }
  ~NoBoxes() { ui::SetMessageBoxHook(before_); }
  bool shown() const { return shown_; }

 private:
  ui::MessageBoxHook before_;
  bool shown_ = false;
};

}  // namespace

CalendarClock SetCalendarClockForTest(CalendarClock clock) { return std::exchange(g_clock, clock); }

void CalendarNow(int* year, int* month) {
  if (g_clock) {
    g_clock(year, month);
    return;
  }
  SYSTEMTIME now;
  GetLocalTime(&now);
  *year = now.wYear;
  *month = now.wMonth;
}

CalendarStoreFiles CalendarStorePaths() {
  ProgramPaths paths{};
  // The empty paths returned here are what callers detect by testing `arrangement`.
  if (!FillProgramPaths(&paths)) return {};
  const fs::path folder(paths.albumFolder);
  return {folder / L"CalendarWall.txt", folder / L"CalendarBack.BMP", folder / L"CalendarBackFiltered.BMP"};
}

// Joins the 32-bit halves Windows reports: a high half of 1 and a low half of 5 give 4294967301.
// On failure the outputs stay untouched.
bool CalendarFileStamp(const fs::path& file, uint64_t* size, uint64_t* time) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExW(file.c_str(), GetFileExInfoStandard, &data)) return false;
  *size = (uint64_t(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
  *time = (uint64_t(data.ftLastWriteTime.dwHighDateTime) << 32) | data.ftLastWriteTime.dwLowDateTime;
  return true;
}

bool StoreCalendarWallpaper(const std::vector<PlacedCalendar>& calendars, const std::vector<bool>& inYear,
                            CDib& background, bool frames, const fs::path& wallpaperFile, int year, int month) {
  const CalendarStoreFiles files = CalendarStorePaths();
  if (files.arrangement.empty()) return false;
  // With an error code, remove does not throw, and a file that was not there is no error.
  std::error_code ec;
  fs::remove(files.arrangement, ec);  // nothing is kept until everything is
  // Otherwise a filtered copy left from an earlier wallpaper could be picked up by a refresh
  // although this background has none.
  fs::remove(files.filtered, ec);
  const uint8_t* working = background.GetDib();
  // Without a separate original the working picture is kept as the background; the pointers are
  // then equal and no filtered copy is written.
  const uint8_t* original = background.GetOriginal() ? background.GetOriginal() : working;
  if (!original) return false;
  const size_t bytes = size_t(DibPackedSize(*DibHead(original)));
  if (!WriteBmpFile(files.background, original, bytes)) return false;
  // The filtered copy shows only behind the calendars; kept only when it differs.
  if (working != original &&
      (size_t(DibPackedSize(*DibHead(working))) != bytes || std::memcmp(working, original, bytes) != 0) &&
      !WriteBmpFile(files.filtered, working, size_t(DibPackedSize(*DibHead(working)))))
    return false;

  SavedArrangement a;
  a.year = year;
  a.month = month;
  a.frames = frames;
  a.wallpaper = U16(wallpaperFile.wstring());
  // The wallpaper must already be in its final form here: a refresh compares this stamp exactly,
  // and a later write would make the file look like someone else's.
  if (!CalendarFileStamp(wallpaperFile, &a.wallpaperSize, &a.wallpaperTime)) return false;
  // Calendars beyond the limit are dropped from the end of the list, which holds the topmost ones.
  // An `inYear` shorter than the list counts as false for the rest.
  for (size_t i = 0; i < calendars.size() && i < size_t(kSavedCalendarsMax); ++i) {
    const PlacedCalendar& c = calendars[i];
    a.calendars.push_back(MakeSavedCalendar(year, month, c.style.year, c.style.month, i < inYear.size() && inYear[i],
                                            c.window.left, c.window.top, c.style));
  }
  const std::string text = FormatArrangement(a);
  {
    std::ofstream out(files.arrangement, std::ios::binary | std::ios::trunc);
    out << text;
    // The flush brings a failed write to light before success is reported. The inner scope closes
    // the stream first, since Windows does not delete a file that is still open this way.
    if (out.flush().good()) return true;
  }
  fs::remove(files.arrangement, ec);
  return false;
}

bool LoadCalendarArrangement(SavedArrangement* out) {
  const CalendarStoreFiles files = CalendarStorePaths();
  if (files.arrangement.empty()) return false;
  std::error_code ec;
  const uintmax_t size = fs::file_size(files.arrangement, ec);
  // A missing file sets `ec` and ends here too. 65536 bytes still pass, 65537 do not.
  if (ec || size > 64 * 1024) return false;  // twenty calendars take a few kilobytes
  std::ifstream in(files.arrangement, std::ios::binary);
  if (!in) return false;
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  return ParseArrangement(text, out);
}

// Up to the stamp check, each way out is kNothing, as there is nothing to redraw; after it, a step
// that cannot be done gives kFailed.
CalendarRefresh RefreshCalendarWallpaper() {
  if (CSettingIO().Get(settings::kCalAutoRefresh) == 0) return CalendarRefresh::kNothing;
  SavedArrangement a;
  if (!LoadCalendarArrangement(&a) || a.calendars.empty()) return CalendarRefresh::kNothing;
  int year = 0, month = 0;
  CalendarNow(&year, &month);
  // Any difference counts, so a clock set back also leads to a redraw.
  if (year == a.year && month == a.month) return CalendarRefresh::kNothing;
  // Still our wallpaper: the desktop names the file we wrote, and the file
  // is as we wrote it. Anything else was chosen by someone else.
  wchar_t current[MAX_PATH] = {};
  if (!SystemParametersInfoW(SPI_GETDESKWALLPAPER, MAX_PATH, current, 0)) return CalendarRefresh::kNothing;
  const std::wstring kept = Wide(a.wallpaper);
  uint64_t size = 0, time = 0;
  if (!SameFile(current, kept) || !CalendarFileStamp(kept, &size, &time) || size != a.wallpaperSize ||
      time != a.wallpaperTime)
    return CalendarRefresh::kNothing;

  const CalendarStoreFiles files = CalendarStorePaths();
  CDib background;
  if (files.background.empty() || !background.LoadBmpFile(files.background, 0, nullptr) ||
      !DibIsCanonical24(background.GetDib()))
    return CalendarRefresh::kFailed;
  // Give the picture its two copies: the kept one, and the filtered one
  // behind the calendars when there was a filter.
  uint8_t* plain = DibClone(background.GetDib(), size_t(DibPackedSize(*DibHead(background.GetDib()))));
  if (!plain) return CalendarRefresh::kFailed;
  CDib filtered;
  // Stays null when the filtered file is missing, in another format or of another size than the
  // plain picture; the refresh then goes on with the plain picture alone.
  uint8_t* working = nullptr;
  if (filtered.LoadBmpFile(files.filtered, 0, nullptr) && DibIsCanonical24(filtered.GetDib()) &&
      DibHead(filtered.GetDib())->width == DibHead(plain)->width &&
      DibHead(filtered.GetDib())->height == DibHead(plain)->height)
    working = DibClone(filtered.GetDib(), size_t(DibPackedSize(*DibHead(filtered.GetDib()))));
  CDib both;
  if (!both.Attach(plain, size_t(DibPackedSize(*DibHead(plain))), nullptr)) return CalendarRefresh::kFailed;
  if (working) both.ReplaceWorking(working);

  HolidayTable holidays;
  if (!ReadHolidayFile(HolidayFilePath(), &holidays)) ClearHolidayTable(&holidays);  // drawn without them
  std::vector<PlacedCalendar> placed;
  for (const SavedCalendar& c : a.calendars) {
    PlacedCalendar p{};
    p.style = c.style;
    // Replaces the year and month that came with the saved style by those that fit the current
    // month.
    SavedCalendarMonth(c, year, month, &p.style.year, &p.style.month);
    // The window's size is the picture's; the composer takes it from there.
    p.window = RECT{c.left, c.top, c.left, c.top};
    placed.push_back(p);
  }
  // Has to exist before the composer runs. A swallowed box counts as a failure below, even if the
  // composer reports success.
  NoBoxes quiet;
  const bool ok = WriteCalendarWallpaperQuietly(both, placed, holidays, a.frames, kept);
  if (!ok || quiet.shown()) return CalendarRefresh::kFailed;

  a.year = year;
  a.month = month;
  // The composer has just rewritten the file, so its stamp is taken anew; with the old one the
  // next month's refresh would take the wallpaper for a changed file and leave it alone.
  if (!CalendarFileStamp(kept, &a.wallpaperSize, &a.wallpaperTime)) return CalendarRefresh::kFailed;
  std::ofstream out(files.arrangement, std::ios::binary | std::ios::trunc);
  out << FormatArrangement(a);
  return CalendarRefresh::kRefreshed;
}

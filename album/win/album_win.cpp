#include "album/win/album_win.h"

#include <cwchar>
#include <string>

#include "album/win/album_wallpaper_mark.h"
#include "desktop/monitor_wallpaper.h"
#include "desktop/monitors_win.h"
#include "desktop/wallpaper.h"
#include "image/dib.h"
#include "image/dib_block.h"
#include "settings/program_paths_win.h"

AlbumWriteResult WriteNewAlbum(const uint8_t* dib, int screenBits, std::wstring_view title,
                               std::filesystem::path* written, const std::function<void()>& beforePayload) {
  ProgramPaths paths;
  if (!FillProgramPaths(&paths)) return AlbumWriteResult::kCannotCreate;
  // The timestamp is plain digits; the header keeps them as bytes.
  std::string timestamp;
  for (const wchar_t* p = paths.timestamp; *p; ++p) timestamp.push_back(char(*p));
  const std::filesystem::path file(paths.newAlbumFile);
  AlbumWriteResult result = WriteAlbumFile(file, dib, screenBits, AlbumTitleView(title), timestamp, beforePayload);
  if (result == AlbumWriteResult::kOk && written) *written = file;
  return result;
}

namespace {

bool ShowAlbumAsWallpaper(const std::filesystem::path& album) {
  ProgramPaths paths;
  if (!FillProgramPaths(&paths)) return false;
  // Over several monitors the album is cut into one slice per monitor.
  if (CurrentMonitors().size() > 1) {
    DibBlock dib;
    const int bytes = ReadAlbumPicture(album, dib.out());
    if (bytes < 0 || !dib) return false;
    if (!DibIsCanonical24(dib.get())) dib.reset(DibConvertTo24(dib.get(), size_t(bytes)));
    return dib && SetComposedWallpaper(dib.get(), paths.wallpaperFile);
  }
  if (!WriteAlbumAsBmp(album, paths.wallpaperFile)) return false;
  WallpaperInfo info;
  ZeroMemory(&info, sizeof info);
  wcsncpy(info.path, paths.wallpaperFile, kPathChars - 1);
  info.tile = 0;
  info.style = kWallpaperCentre;
  return SetWallpaper(info);
}

}  // namespace

bool SetAlbumAsWallpaper(const std::filesystem::path& album) {
  if (!ShowAlbumAsWallpaper(album)) return false;
  // Every album the program shows (made, chosen in the list, or the next
  // one's turn) is where a rotation goes on from.
  RememberAlbumWallpaper(album);
  return true;
}

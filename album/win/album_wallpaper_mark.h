// What the program made the wallpaper last from an album, so that a
// rotation goes on only while that wallpaper is still on the desktop: the
// album's file name, the wallpaper file as written (its path, size and a
// hash of its bytes) and the local time it was set. A calendar, a single
// picture or another program's wallpaper changes the registered path or the
// file, and the rotation stops until an album is set again.
#pragma once

#include <windows.h>

#include <cstdint>
#include <filesystem>
#include <string>

// The local clock; a test sets its own (null restores the system's).
using AlbumClock = void (*)(SYSTEMTIME* now);
AlbumClock SetAlbumClockForTest(AlbumClock clock);  // returns the one it replaces
// The clock's time as LocalMinutes (album/album_rotation.h), and the
// milliseconds already spent of the current minute.
int64_t AlbumClockMinutes(UINT* millisIntoMinute = nullptr);

// Called once `album` has been made the wallpaper: remembers it and the
// wallpaper file the system now shows, with the time.
void RememberAlbumWallpaper(const std::filesystem::path& album);
// True while the registered wallpaper is the file remembered last, unchanged
// (same path, size and bytes). False when nothing usable is remembered.
bool WallpaperIsRememberedAlbum();
// The file name of the album remembered last ("" when none).
std::wstring RememberedAlbumName();

// The stored mark of a wallpaper file, "size*hash*path"; exposed for tests.
struct WallpaperFileMark {
  uint64_t size = 0;
  uint64_t hash = 0;
  std::wstring path;
};
// Reads the file; false when it cannot be read whole.
bool MarkWallpaperFile(const std::wstring& path, WallpaperFileMark* mark);
std::wstring FormatWallpaperMark(const WallpaperFileMark& mark);
// False for anything but a well-formed mark with a path below MAX_PATH.
bool ParseWallpaperMark(const std::wstring& text, WallpaperFileMark* mark);

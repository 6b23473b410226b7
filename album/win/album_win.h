// Album operations that need the program's fixed paths and the desktop:
// writing a new album into the album folder, and making an album the
// wallpaper.
#pragma once

#include <windows.h>

#include <filesystem>
#include <functional>
#include <string_view>

#include "album/album_file.h"

// Titles inside the program are UTF-16 wide strings.
inline std::u16string_view AlbumTitleView(std::wstring_view title) {
  return std::u16string_view(reinterpret_cast<const char16_t*>(title.data()), title.size());
}

// Writes a canonical 24-bit DIB as the album "<timestamp>.ALB" in the album
// folder, for the current local time (an album of the same second is
// replaced). `written` receives the file's path on success.
AlbumWriteResult WriteNewAlbum(const uint8_t* dib, int screenBits, std::wstring_view title,
                               std::filesystem::path* written = nullptr,
                               const std::function<void()>& beforePayload = {});

// Writes the album's picture as the wallpaper bitmap and registers it,
// centred, and remembers it as the album a rotation goes on from
// (album/win/album_wallpaper_mark.h). False when the album cannot be read or decoded, the bitmap
// cannot be written or the system refuses it.
bool SetAlbumAsWallpaper(const std::filesystem::path& album);

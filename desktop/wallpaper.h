// Registering a bitmap as the desktop wallpaper (or removing it), and reading
// the current wallpaper settings back. The program's fixed file locations are
// in settings/program_paths_win.h.
// Plain functions without state; the composers write the bitmap themselves
// (WriteBmpFile) and then call SetWallpaper or ApplyWallpaper.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "settings/program_paths_win.h"

constexpr const wchar_t* kDesktopKey = L"Control Panel\\desktop";
constexpr const wchar_t* kWebDesktopKey = L"Software\\Microsoft\\Internet Explorer\\Desktop\\General";

// The desktop wallpaper settings. Compared as a whole by the desktop watch, so
// it is always zeroed before it is filled and holds no padding.
struct WallpaperInfo {
  wchar_t path[kPathChars];  // empty: no wallpaper
  int32_t tile;              // TileWallpaper
  int32_t style;             // WallpaperStyle
  int32_t originX;           // WallpaperOriginX, or -1
  int32_t originY;           // WallpaperOriginY, or -1
  uint8_t pattern[8];        // the eight rows of the desktop pattern, 0 when none
};
static_assert(sizeof(WallpaperInfo) == sizeof(wchar_t) * kPathChars + 4 * 4 + 8, "no padding");

// Display styles, as stored in DirectPosInfo and the radio group of the
// single-picture window.
enum WallpaperDisplay : int { kWallpaperCentre = 0, kWallpaperTile = 1, kWallpaperStretch = 2 };

// Writes TileWallpaper and WallpaperStyle (only path, tile and style are
// used), deletes both origin values, hands the path to the system and, with
// DtPaneModeWp 1, makes the icon text transparent. True on success.
bool SetWallpaper(const WallpaperInfo& info);
// SetWallpaper with an empty path, tile 0 and style 0.
bool ClearWallpaper();
// Registers `path` with the display style (WallpaperDisplay); on a web-content
// desktop the wallpaper is cleared first so that the file is loaded again.
bool ApplyWallpaper(const wchar_t* path, int display);

// True when the desktop shows web content (an "Internet Explorer_Server"
// window in the shell's desktop view).
bool IsActiveDesktop();

// Fills `info` (which the caller zeroes) from the web-content desktop key
// (result 1) or the classic key (result 0); -1 when neither key opens, and
// `info` is left untouched.
int ReadWallpaper(WallpaperInfo* info);

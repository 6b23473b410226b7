// The wallpaper over several monitors. Where the system keeps one wallpaper
// per monitor (Windows 8 and later), a picture composed over the whole
// virtual screen is cut into one slice per monitor, each set on its own
// monitor, and the current wallpaper is read back per monitor. Elsewhere
// (Windows 7, Wine) there is one wallpaper: the primary monitor's slice is
// applied as the single-screen program always did, and every monitor shows
// the one wallpaper record. With one monitor both ways are the classic one.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "desktop/monitor_layout.h"
#include "desktop/wallpaper.h"

// One monitor and the wallpaper it shows.
struct MonitorWallpaper {
  MonitorInfo monitor;
  WallpaperInfo info;
};

// The wallpaper of every monitor of CurrentMonitors(), in its order. The
// classic record (ReadWallpaper) is the base of each; a monitor the system
// names a wallpaper of its own for gets that path and the system's position
// (origins -1). The result is ReadWallpaper's: -1 when no key could be
// opened (`out` is then left empty).
int ReadMonitorWallpapers(std::vector<MonitorWallpaper>* out);

// The file of monitor `index` next to `wallpaperFile`: the primary monitor
// keeps the file itself, monitor n (from 1) gets "<name>-<n>.BMP".
std::wstring MonitorWallpaperFile(const std::wstring& wallpaperFile, int index, bool primary);

// Writes the canonical 24-bit `dib`, composed over the virtual screen of
// CurrentMonitors() or made for a single screen, as the wallpaper and
// registers it centred: per monitor where the system can and there are
// several monitors, otherwise the primary monitor's slice alone into
// `wallpaperFile`. True when everything was written and accepted.
bool SetComposedWallpaper(const uint8_t* dib, const std::wstring& wallpaperFile);

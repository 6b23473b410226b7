// The monitors of this session and the system's per-monitor wallpaper, each
// behind a seam: Wine shows one monitor and has no per-monitor wallpaper, so
// tests put in layouts and a stand-in for the system's interface.
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "desktop/monitor_layout.h"

// Every monitor of the desktop (EnumDisplayMonitors), in physical pixels for
// this per-monitor aware process; one primary-sized monitor when the system
// answers with none.
std::vector<MonitorInfo> CurrentMonitors();
// Test seam: CurrentMonitors answers `layout` while set (null restores the
// system's answer). The layout must outlive its use.
void SetMonitorsForTest(const std::vector<MonitorInfo>* layout);

// The system's one-wallpaper-per-monitor interface (IDesktopWallpaper of
// Windows 8 and later), reduced to what the program uses. Monitors are named
// by the system's device path; positions are DESKTOP_WALLPAPER_POSITION.
class MonitorWallpaperApi {
 public:
  virtual ~MonitorWallpaperApi() = default;
  // The monitors the interface knows, with their rectangles.
  virtual bool Monitors(std::vector<std::wstring>* ids, std::vector<ScreenRect>* rects) = 0;
  virtual bool GetWallpaper(const std::wstring& id, std::wstring* path) = 0;
  virtual bool SetWallpaper(const std::wstring& id, const std::wstring& path) = 0;
  // -1 when it cannot be read.
  virtual int GetPosition() = 0;
  virtual bool SetPosition(int position) = 0;
};

// The system's interface, or null where it is not registered (Windows 7,
// Wine: class not registered) or COM cannot be used on this thread.
std::unique_ptr<MonitorWallpaperApi> OpenMonitorWallpaperApi();
// Test seam: while `installed` is true OpenMonitorWallpaperApi hands out
// `api` (not owned; null stands for a system without the interface).
void SetMonitorWallpaperApiForTest(bool installed, MonitorWallpaperApi* api);

// DESKTOP_WALLPAPER_POSITION as the classic registry values TileWallpaper and
// WallpaperStyle; false for a position the program does not know.
bool PositionAsStyle(int position, int32_t* tile, int32_t* style);

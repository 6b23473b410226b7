/*
 * Reads and sets the wallpaper monitor by monitor where there are several and the system offers an
 * interface for it, and by the classic single record otherwise. For setting, PictureSlice gives
 * each monitor its part, WriteSlice saves it and the saved file is registered. The program's
 * monitors and the system's are matched by rectangle alone, so a monitor without a match is passed
 * over when setting and keeps the classic record when reading.
 */
#include "desktop/monitor_wallpaper.h"

#include <cstring>
#include <cwchar>

#include "desktop/icon_text.h"
#include "desktop/monitors_win.h"
#include "image/bmp_file.h"
#include "image/dib.h"
#include "image/dib_block.h"
#include "settings/setting_io_win.h"

namespace {

constexpr int kPositionCentre = 0;  // DWPOS_CENTER

// The system's name for the monitor at `r`, or empty.
std::wstring IdAt(const std::vector<std::wstring>& ids, const std::vector<ScreenRect>& rects, const ScreenRect& r) {
  for (size_t i = 0; i < ids.size() && i < rects.size(); ++i)
    if (rects[i].left == r.left && rects[i].top == r.top && rects[i].right == r.right && rects[i].bottom == r.bottom)
      return ids[i];
  return {};
}

bool WriteSlice(const uint8_t* dib, const ScreenRect& slice, const std::wstring& file) {
  const DibHeader& h = *DibHead(dib);
  // A slice that is the whole picture is written as it stands, which saves the memory for a second
  // copy.
  if (slice.left == 0 && slice.top == 0 && slice.right == h.width && slice.bottom == int32_t(DibAbsHeight(h)))
    return WriteBmpFile(file, dib, size_t(DibPackedSize(h)));
  const DibBlock cut(CutSlice(dib, slice));
  return cut && WriteBmpFile(file, cut.get(), size_t(DibPackedSize(*DibHead(cut.get()))));
}

bool SetPerMonitor(MonitorWallpaperApi& api, const std::vector<MonitorInfo>& monitors, const uint8_t* dib,
                   const std::wstring& wallpaperFile) {
  std::vector<std::wstring> ids;
  std::vector<ScreenRect> rects;
  if (!api.Monitors(&ids, &rects)) return false;
  const int primary = PrimaryMonitor(monitors);
  const DibHeader& h = *DibHead(dib);
  bool ok = true;
  for (size_t i = 0; i < monitors.size(); ++i) {
    const ScreenRect slice = PictureSlice(monitors, int(i), h.width, int32_t(DibAbsHeight(h)));
    const std::wstring id = IdAt(ids, rects, monitors[i].rect);
    // A picture made for one screen has an empty slice on all but the primary monitor, so the
    // others keep the wallpaper they have.
    if (slice.Empty() || id.empty()) continue;
    const std::wstring file = MonitorWallpaperFile(wallpaperFile, int(i), int(i) == primary);
    // ok stands last so that a failure on one monitor does not short-circuit the work for the
    // next. The file is written before SetWallpaper names it.
    ok = WriteSlice(dib, slice, file) && api.SetWallpaper(id, file) && ok;
  }
  // Each slice is exactly its monitor's size: centred it fills the monitor.
  ok = api.SetPosition(kPositionCentre) && ok;
  if (ok && CSettingIO().Get(settings::kDtPaneModeWp) == 1) MakeIconTextTransparent();
  return ok;
}

}  // namespace

int ReadMonitorWallpapers(std::vector<MonitorWallpaper>* out) {
  out->clear();
  WallpaperInfo classic;
  std::memset(&classic, 0, sizeof classic);
  const int result = ReadWallpaper(&classic);
  if (result == -1) return -1;
  const std::vector<MonitorInfo> monitors = CurrentMonitors();
  std::vector<std::wstring> ids;
  std::vector<ScreenRect> rects;
  int position = -1;
  if (monitors.size() > 1) {
    if (auto api = OpenMonitorWallpaperApi()) {
      if (!api->Monitors(&ids, &rects)) ids.clear();
      position = api->GetPosition();
      for (const MonitorInfo& m : monitors) {
        MonitorWallpaper mw{m, classic};
        std::wstring path;
        const std::wstring id = IdAt(ids, rects, m.rect);
        if (!id.empty() && api->GetWallpaper(id, &path) && path.size() < kPathChars) {
          // Clearing first removes the tail of a longer classic path and supplies the closing
          // zero, which the copy below does not write.
          std::memset(mw.info.path, 0, sizeof mw.info.path);
          std::wmemcpy(mw.info.path, path.c_str(), path.size());
          // For a position outside its table, such as the -1 of a failed GetPosition, tile and
          // style keep the classic values.
          PositionAsStyle(position, &mw.info.tile, &mw.info.style);
          mw.info.originX = mw.info.originY = -1;
        }
        out->push_back(mw);
      }
      return result;
    }
  }
  for (const MonitorInfo& m : monitors) out->push_back({m, classic});
  return result;
}

std::wstring MonitorWallpaperFile(const std::wstring& wallpaperFile, int index, bool primary) {
  if (primary) return wallpaperFile;
  const size_t dot = wallpaperFile.rfind(L'.');
  const size_t slash = wallpaperFile.find_last_of(L"\\/");
  // A dot counts only behind the last slash. In C:\a.b\wall it belongs to the folder, so index 1
  // gives C:\a.b\wall-2.BMP.
  const bool hasDot = dot != std::wstring::npos && (slash == std::wstring::npos || dot > slash);
  const std::wstring stem = hasDot ? wallpaperFile.substr(0, dot) : wallpaperFile;
  const std::wstring ext = hasDot ? wallpaperFile.substr(dot) : L".BMP";
  return stem + L"-" + std::to_wstring(index + 1) + ext;
}

bool SetComposedWallpaper(const uint8_t* dib, const std::wstring& wallpaperFile) {
  if (!dib || !DibIsCanonical24(dib) || wallpaperFile.size() >= kPathChars) return false;
  const std::vector<MonitorInfo> monitors = CurrentMonitors();
  if (monitors.size() > 1) {
    if (auto api = OpenMonitorWallpaperApi()) return SetPerMonitor(*api, monitors, dib, wallpaperFile);
  }
  const DibHeader& h = *DibHead(dib);
  // Reached with a single monitor, or with several but no interface. A picture composed over the
  // virtual screen is then cut down to the primary monitor's part.
  const ScreenRect slice = PictureSlice(monitors, PrimaryMonitor(monitors), h.width, int32_t(DibAbsHeight(h)));
  if (slice.Empty() || !WriteSlice(dib, slice, wallpaperFile)) return false;
  WallpaperInfo info;
  std::memset(&info, 0, sizeof info);
  // The closing zero comes from the memset; the length test at the top keeps room for it.
  std::wmemcpy(info.path, wallpaperFile.c_str(), wallpaperFile.size());
  info.tile = 0;
  info.style = kWallpaperCentre;
  return SetWallpaper(info);
}

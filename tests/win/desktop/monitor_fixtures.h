// Monitor layouts put in through the seams, and a stand-in for the system's
// per-monitor wallpaper interface (Wine has one monitor and no such
// interface). The guard puts the system's answers back.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "desktop/monitors_win.h"

namespace testmon {

// The primary monitor as Wine shows it, and a second one of another size
// beside it, or left of and above it (negative coordinates), or standing
// upright (portrait).
inline ScreenRect Primary() { return {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)}; }
inline std::vector<MonitorInfo> SideBySide() {
  const ScreenRect p = Primary();
  return {{p, true}, {{p.right, 0, p.right + 640, 480}, false}};
}
inline std::vector<MonitorInfo> LeftAndAbove() { return {{Primary(), true}, {{-640, -120, 0, 360}, false}}; }
inline std::vector<MonitorInfo> Portrait() {
  const ScreenRect p = Primary();
  return {{p, true}, {{p.right, -100, p.right + 360, 540}, false}};
}

// IDesktopWallpaper as the program uses it: monitors named "M0", "M1", ...
// at the layout's rectangles, one wallpaper path per monitor, one position.
class FakeDesktopWallpaper : public MonitorWallpaperApi {
 public:
  explicit FakeDesktopWallpaper(const std::vector<MonitorInfo>& layout) {
    for (size_t i = 0; i < layout.size(); ++i) {
      ids.push_back(L"M" + std::to_wstring(i));
      rects.push_back(layout[i].rect);
    }
  }
  bool Monitors(std::vector<std::wstring>* i, std::vector<ScreenRect>* r) override {
    *i = ids;
    *r = rects;
    return true;
  }
  bool GetWallpaper(const std::wstring& id, std::wstring* path) override {
    auto it = paths.find(id);
    *path = it == paths.end() ? L"" : it->second;
    return true;
  }
  bool SetWallpaper(const std::wstring& id, const std::wstring& path) override {
    paths[id] = path;
    sets.push_back(id);
    return true;
  }
  int GetPosition() override { return position; }
  bool SetPosition(int p) override {
    position = p;
    return true;
  }

  std::vector<std::wstring> ids;
  std::vector<ScreenRect> rects;
  std::map<std::wstring, std::wstring> paths;
  std::vector<std::wstring> sets;  // monitors set, in order
  int position = 4;                // fill, until set
};

// While alive, CurrentMonitors answers `layout`, and the per-monitor
// interface is `api` (null: a system without it, as Windows 7 and Wine).
class MonitorSeams {
 public:
  MonitorSeams(std::vector<MonitorInfo> layout, MonitorWallpaperApi* api) : layout_(std::move(layout)) {
    SetMonitorsForTest(&layout_);
    SetMonitorWallpaperApiForTest(true, api);
  }
  ~MonitorSeams() {
    SetMonitorWallpaperApiForTest(false, nullptr);
    SetMonitorsForTest(nullptr);
  }
  MonitorSeams(const MonitorSeams&) = delete;
  MonitorSeams& operator=(const MonitorSeams&) = delete;

 private:
  std::vector<MonitorInfo> layout_;
};

}  // namespace testmon

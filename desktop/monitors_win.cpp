// The per-monitor wallpaper interface is declared for Windows 8 and later
// only. It is created at run time (and missing on older systems), so this
// file alone may see its declaration.
#undef _WIN32_WINNT
// Both macros are set before the first include, because the Windows headers choose their
// declarations by them as they are read.
#define _WIN32_WINNT 0x0602
#undef NTDDI_VERSION
#define NTDDI_VERSION 0x06020000

#include "desktop/monitors_win.h"

#include <shobjidl.h>

namespace {

const std::vector<MonitorInfo>* g_testLayout = nullptr;
// Kept apart from g_testApi so that a test can also play a system without the interface: installed
// with a null pointer makes OpenMonitorWallpaperApi return null instead of asking COM.
bool g_apiInstalled = false;
MonitorWallpaperApi* g_testApi = nullptr;

BOOL CALLBACK AddMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM data) {
  MONITORINFO info{};
  // GetMonitorInfoW needs the size filled in beforehand and fails without it.
  info.cbSize = sizeof info;
  // TRUE keeps the enumeration going, so one monitor that cannot be queried is left out and the
  // rest are still listed.
  if (!GetMonitorInfoW(monitor, &info)) return TRUE;
  MonitorInfo m;
  m.rect = {info.rcMonitor.left, info.rcMonitor.top, info.rcMonitor.right, info.rcMonitor.bottom};
  m.primary = (info.dwFlags & MONITORINFOF_PRIMARY) != 0;
  reinterpret_cast<std::vector<MonitorInfo>*>(data)->push_back(m);
  return TRUE;
}

// Spelled out here, so that no GUID library is needed.
const CLSID kClsidDesktopWallpaper = {0xc2cf3110, 0x460e, 0x4fc1, {0xb9, 0xd0, 0x8a, 0x1c, 0x0c, 0x9c, 0xc4, 0xbd}};
const IID kIidDesktopWallpaper = {0xb92b56a9, 0x8b55, 0x4e14, {0x9a, 0x89, 0x01, 0x99, 0xbb, 0xb6, 0xf9, 0x3b}};

// The system's interface. COM is started for the object's lifetime; a
// thread that already runs COM in another model keeps it.
class SystemWallpaperApi : public MonitorWallpaperApi {
 public:
  // Takes over the caller's reference to api, which must not be null. uninit says whether this
  // object owes COM a CoUninitialize.
  SystemWallpaperApi(bool uninit, IDesktopWallpaper* api) : uninit_(uninit), api_(api) {}
  ~SystemWallpaperApi() override {
    // The interface is released while COM is still running; after CoUninitialize the pointer might
    // no longer be usable.
    api_->Release();
    if (uninit_) CoUninitialize();
  }

  bool Monitors(std::vector<std::wstring>* ids, std::vector<ScreenRect>* rects) override {
    UINT count = 0;
    if (FAILED(api_->GetMonitorDevicePathCount(&count))) return false;
    for (UINT i = 0; i < count; ++i) {
      LPWSTR id = nullptr;
      if (FAILED(api_->GetMonitorDevicePathAt(i, &id)) || !id) continue;
      RECT r{};
      // Monitors that are attached but not shown answer with an error.
      if (SUCCEEDED(api_->GetMonitorRECT(id, &r))) {
        // The string copies the text before it is freed below. Both lists grow together, so equal
        // indexes mean the same monitor, which the lookup by rectangle relies on.
        ids->push_back(id);
        rects->push_back({r.left, r.top, r.right, r.bottom});
      }
      CoTaskMemFree(id);
    }
    return true;
  }
  bool GetWallpaper(const std::wstring& id, std::wstring* path) override {
    LPWSTR text = nullptr;
    if (FAILED(api_->GetWallpaper(id.c_str(), &text))) return false;
    *path = text ? text : L"";
    // The system allocated the text, so it is freed here once copied; CoTaskMemFree accepts null.
    CoTaskMemFree(text);
    return true;
  }
  bool SetWallpaper(const std::wstring& id, const std::wstring& path) override {
    return SUCCEEDED(api_->SetWallpaper(id.c_str(), path.c_str()));
  }
  int GetPosition() override {
    DESKTOP_WALLPAPER_POSITION p = DWPOS_CENTER;
    // -1 lies outside the range PositionAsStyle accepts, so a failure cannot pass for a real
    // position.
    return SUCCEEDED(api_->GetPosition(&p)) ? int(p) : -1;
  }
  bool SetPosition(int position) override {
    return SUCCEEDED(api_->SetPosition(DESKTOP_WALLPAPER_POSITION(position)));
  }

 private:
  bool uninit_;
  IDesktopWallpaper* api_;
};

// A test's stand-in, lent for one use.
class LentApi : public MonitorWallpaperApi {
 public:
  // The pointer is borrowed: destroying this wrapper leaves the test's object alive for the next
  // OpenMonitorWallpaperApi.
  explicit LentApi(MonitorWallpaperApi* api) : api_(api) {}
  bool Monitors(std::vector<std::wstring>* ids, std::vector<ScreenRect>* rects) override {
    return api_->Monitors(ids, rects);
  }
  bool GetWallpaper(const std::wstring& id, std::wstring* path) override { return api_->GetWallpaper(id, path); }
  bool SetWallpaper(const std::wstring& id, const std::wstring& path) override {
    return api_->SetWallpaper(id, path);
  }
  int GetPosition() override { return api_->GetPosition(); }
  bool SetPosition(int position) override { return api_->SetPosition(position); }

 private:
  MonitorWallpaperApi* api_;
};

}  // namespace

std::vector<MonitorInfo> CurrentMonitors() {
  if (g_testLayout) return *g_testLayout;
  std::vector<MonitorInfo> monitors;
  EnumDisplayMonitors(nullptr, nullptr, AddMonitor, reinterpret_cast<LPARAM>(&monitors));
  // When the enumeration yields nothing, the primary screen's size stands in as one primary
  // monitor at (0, 0), so callers still have a screen to work with.
  if (monitors.empty()) {
    MonitorInfo only;
    only.rect = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    only.primary = true;
    monitors.push_back(only);
  }
  return monitors;
}

// Only the pointer is kept, so the layout must outlive its use; null returns to the real monitors.
void SetMonitorsForTest(const std::vector<MonitorInfo>* layout) { g_testLayout = layout; }

std::unique_ptr<MonitorWallpaperApi> OpenMonitorWallpaperApi() {
  if (g_apiInstalled) return g_testApi ? std::make_unique<LentApi>(g_testApi) : nullptr;
  const HRESULT init = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  // S_FALSE, for a thread already initialised in this model, is a success too and needs its own
  // CoUninitialize. A thread in another model gives a failure with nothing to undo, and creation
  // is still tried because COM is running there.
  const bool uninit = SUCCEEDED(init);
  IDesktopWallpaper* api = nullptr;
  const HRESULT made =
      CoCreateInstance(kClsidDesktopWallpaper, nullptr, CLSCTX_ALL, kIidDesktopWallpaper, reinterpret_cast<void**>(&api));
  if (FAILED(made) || !api) {
    // No object exists to do this later, so the initialisation is balanced here.
    if (uninit) CoUninitialize();
    return nullptr;
  }
  return std::make_unique<SystemWallpaperApi>(uninit, api);
}

void SetMonitorWallpaperApiForTest(bool installed, MonitorWallpaperApi* api) {
  g_apiInstalled = installed;
  g_testApi = api;
}

bool PositionAsStyle(int position, int32_t* tile, int32_t* style) {
  // Centre, tile, stretch, fit, fill, span as TileWallpaper / WallpaperStyle.
  static const int32_t kStyles[][2] = {{0, 0}, {1, 0}, {0, 2}, {0, 6}, {0, 10}, {0, 22}};
  // A position outside the table leaves both outputs untouched. Position 4, for example, gives
  // tile 0 and style 10.
  if (position < 0 || position > 5) return false;
  *tile = kStyles[position][0];
  *style = kStyles[position][1];
  return true;
}

#include "desktop/monitor_layout.h"

#include <algorithm>

#include "image/canvas24.h"
#include "image/dib.h"

ScreenRect VirtualScreen(const std::vector<MonitorInfo>& monitors) {
  ScreenRect all;
  bool first = true;
  for (const MonitorInfo& m : monitors) {
    if (m.rect.Empty()) continue;
    if (first) {
      all = m.rect;
      first = false;
      continue;
    }
    all.left = std::min(all.left, m.rect.left);
    all.top = std::min(all.top, m.rect.top);
    all.right = std::max(all.right, m.rect.right);
    all.bottom = std::max(all.bottom, m.rect.bottom);
  }
  return all;
}

int PrimaryMonitor(const std::vector<MonitorInfo>& monitors) {
  for (size_t i = 0; i < monitors.size(); ++i)
    if (monitors[i].primary) return int(i);
  return monitors.empty() ? -1 : 0;
}

ScreenRect PictureSlice(const std::vector<MonitorInfo>& monitors, int i, int32_t picW, int32_t picH) {
  if (i < 0 || size_t(i) >= monitors.size()) return {};
  const ScreenRect all = VirtualScreen(monitors);
  if (picW == all.Width() && picH == all.Height()) {
    const ScreenRect& m = monitors[size_t(i)].rect;
    return {m.left - all.left, m.top - all.top, m.right - all.left, m.bottom - all.top};
  }
  if (i != PrimaryMonitor(monitors)) return {};
  return {0, 0, picW, picH};
}

uint8_t* CutSlice(const uint8_t* dib, const ScreenRect& r) {
  if (!dib || r.Empty()) return nullptr;
  return CopyPicturePart(dib, {r.left, r.top, r.Width(), r.Height()});
}

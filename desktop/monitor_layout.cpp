/*
 * Plain arithmetic over a list of monitors. PictureSlice uses VirtualScreen and PrimaryMonitor to
 * find a monitor's part of a picture, and CutSlice copies such a part out. Empty rectangles are
 * skipped when the virtual screen is measured and when a point is looked up, while PrimaryMonitor
 * goes by the flag and the order alone.
 */
#include "desktop/monitor_layout.h"

#include <algorithm>
#include <cstdint>

#include "image/canvas24.h"
#include "image/dib.h"

ScreenRect VirtualScreen(const std::vector<MonitorInfo>& monitors) {
  ScreenRect all;
  bool first = true;
  for (const MonitorInfo& m : monitors) {
    if (m.rect.Empty()) continue;
    // The first usable rectangle seeds the union; growing from the zero rectangle would pull in
    // (0, 0) even when no monitor reaches it.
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

int MonitorAt(const std::vector<MonitorInfo>& monitors, int32_t x, int32_t y) {
  int best = PrimaryMonitor(monitors);
  int64_t bestDistance = INT64_MAX;
  for (size_t i = 0; i < monitors.size(); ++i) {
    const ScreenRect& r = monitors[i].rect;
    if (r.Empty()) continue;
    // Distance from the point to the rectangle along each axis; zero inside.
    const int64_t dx = x < r.left ? int64_t(r.left) - x : x >= r.right ? int64_t(x) - r.right + 1 : 0;
    // bottom is exclusive, hence the + 1: for rows 0 to 1079, y = 1079 gives 0 and y = 1080 gives
    // 1.
    const int64_t dy = y < r.top ? int64_t(r.top) - y : y >= r.bottom ? int64_t(y) - r.bottom + 1 : 0;
    const int64_t d = dx * dx + dy * dy;
    if (d < bestDistance) {
      bestDistance = d;
      best = int(i);
    }
  }
  return best;
}

ScreenRect PictureSlice(const std::vector<MonitorInfo>& monitors, int i, int32_t picW, int32_t picH) {
  if (i < 0 || size_t(i) >= monitors.size()) return {};
  const ScreenRect all = VirtualScreen(monitors);
  if (picW == all.Width() && picH == all.Height()) {
    const ScreenRect& m = monitors[size_t(i)].rect;
    // With monitors starting at x = -1920 and x = 0, the slices start at 0 and 1920.
    return {m.left - all.left, m.top - all.top, m.right - all.left, m.bottom - all.top};
  }
  if (i != PrimaryMonitor(monitors)) return {};
  return {0, 0, picW, picH};
}

uint8_t* CutSlice(const uint8_t* dib, const ScreenRect& r) {
  if (!dib || r.Empty()) return nullptr;
  return CopyPicturePart(dib, {r.left, r.top, r.Width(), r.Height()});
}

#include "desktop/monitor_layout.h"

#include <algorithm>
#include <cstring>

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
  if (!dib || !DibIsCanonical24(dib) || r.Empty()) return nullptr;
  const DibHeader& h = *DibHead(dib);
  const int32_t height = int32_t(DibAbsHeight(h));
  if (r.left < 0 || r.top < 0 || r.right > h.width || r.bottom > height) return nullptr;
  uint8_t* out = DibCreate24(r.Width(), r.Height());
  if (!out) return nullptr;
  const uint64_t from = DibStride(h.width, 24), to = DibStride(r.Width(), 24);
  // Rows are bottom-up in both: the slice's bottom row is the picture's row
  // (height - r.bottom) in memory.
  for (int32_t row = 0; row < r.Height(); ++row)
    std::memcpy(DibBits(out) + uint64_t(row) * to,
                DibBits(dib) + uint64_t(height - r.bottom + row) * from + uint64_t(r.left) * 3, size_t(r.Width()) * 3);
  return out;
}

// The arithmetic of several monitors: the virtual screen around them, each
// monitor's slice of a picture composed over the virtual screen, and cutting
// such a slice out. Rectangles are in physical pixels; monitors are given in
// the system's screen coordinates, where the primary monitor's top-left
// corner is (0, 0) and monitors left of or above it have negative ones.
#pragma once

#include <cstdint>
#include <vector>

struct ScreenRect {
  int32_t left = 0, top = 0, right = 0, bottom = 0;
  int32_t Width() const { return right - left; }
  int32_t Height() const { return bottom - top; }
  bool Empty() const { return right <= left || bottom <= top; }
};

struct MonitorInfo {
  ScreenRect rect;
  bool primary = false;
};

// The smallest rectangle around every monitor; empty for no monitors.
ScreenRect VirtualScreen(const std::vector<MonitorInfo>& monitors);
// The first primary monitor, else the first one; -1 for none.
int PrimaryMonitor(const std::vector<MonitorInfo>& monitors);
// The monitor holding the point (x, y), else the one nearest to it (a panel
// dragged partly off the desktop still belongs somewhere), else the primary;
// -1 for no monitors.
int MonitorAt(const std::vector<MonitorInfo>& monitors, int32_t x, int32_t y);
// Monitor i's part of a picture of `picW` x `picH`: its rectangle relative to
// the virtual screen's corner when the picture covers the virtual screen;
// otherwise the picture was made for one screen (an older album, another
// layout) and belongs whole to the primary monitor, none to the others.
ScreenRect PictureSlice(const std::vector<MonitorInfo>& monitors, int i, int32_t picW, int32_t picH);

// A new canonical 24-bit picture of the part `r` of the canonical 24-bit
// `dib`; null when `r` is empty or not inside the picture, or memory is short.
uint8_t* CutSlice(const uint8_t* dib, const ScreenRect& r);

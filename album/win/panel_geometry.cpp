/*
 * Works out the sizes and positions of picture panels from plain integers, keeping no state
 * between calls. Picture sizes that are scaled, fitted or read back from a window go through Side,
 * and window sizes add the frame on both sides. For an edge drag, EdgeAt turns the mouse position
 * into an edge, DraggedWindow moves the sides that edge holds, and AnchoredWindow refits the
 * rectangle to a final size. The caller therefore keeps the drag's starting rectangle and the
 * current axis lock.
 */
#include "album/win/panel_geometry.h"

#include "album/album_layout.h"

#include <algorithm>

// The layout file's reader checks panel sizes against its own copy of the limit.
static_assert(kPanelMaxWindow == kLayoutMaxPanelWindow, "a layout accepts every window a panel can have");

namespace {
// Sizes are computed in 64 bits and brought back into a range where later
// sums (frames, positions) cannot overflow.
constexpr int64_t kMaxSide = int64_t(1) << 24;
// A result of 0 or less becomes 1: 10 % of a 5-pixel side is 0 in integer division and is shown as
// one pixel.
int32_t Side(int64_t v) { return int32_t(std::clamp<int64_t>(v, 1, kMaxSide)); }
}  // namespace

// With unit 8, 37 gives 37 - 5 = 32 and -37 gives -37 + 5 = -32.
int32_t SnapToGrid(int32_t v, int32_t unit) { return unit > 1 ? v - v % unit : v; }

PanelSize AspectCorrected(int32_t w, int32_t h, int32_t ax, int32_t ay) {
  int64_t cw = w, ch = h;
  if (ax > 0 && ay > 0 && ax != ay) {
    if (ax > ay) cw = ch * ax / ay;
    else ch = cw * ay / ax;
  }
  return {Side(cw), Side(ch)};
}

PanelSize PercentOf(PanelSize org, int percent) {
  return {Side(int64_t(percent) * org.w / 100), Side(int64_t(percent) * org.h / 100)};
}

PanelSize FitDesktop(int32_t screenW, int32_t screenH, int32_t frame) {
  return {Side(int64_t(screenW) - 2 * int64_t(frame)), Side(int64_t(screenH) - 2 * int64_t(frame))};
}

// The height is clamped first and the width follows from it: 400 x 300 on a 1080 screen with frame
// 4 gives h = 1072 and w = 400 * 1072 / 300 = 1429.
PanelSize FitDesktopHeight(PanelSize org, int32_t screenH, int32_t frame) {
  const int32_t h = Side(int64_t(screenH) - 2 * int64_t(frame));
  return {Side(int64_t(org.w) * h / std::max<int32_t>(org.h, 1)), h};
}

PanelSize FitDesktopWidth(PanelSize org, int32_t screenW, int32_t frame) {
  const int32_t w = Side(int64_t(screenW) - 2 * int64_t(frame));
  return {w, Side(int64_t(org.h) * w / std::max<int32_t>(org.w, 1))};
}

PanelSize SizeFromWindow(int32_t winW, int32_t winH, int32_t frame, bool keepRatio, PanelSize org) {
  int64_t w = Side(int64_t(winW) - 2 * int64_t(frame));
  int64_t h = Side(int64_t(winH) - 2 * int64_t(frame));
  if (keepRatio && org.w > 0 && org.h > 0) {
    // Cross products compare the proportions without rounding. For org 400 x 300 and 800 x 500
    // inside the frame, 240000 > 200000, so the width shrinks to 400 * 500 / 300 = 666.
    if (int64_t(org.h) * w > int64_t(org.w) * h) w = int64_t(org.w) * h / org.h;
    else h = int64_t(org.h) * w / org.w;
  }
  return {Side(w), Side(h)};
}

PanelSize WindowFor(PanelSize shown, int32_t frame) { return {shown.w + 2 * frame, shown.h + 2 * frame}; }

PanelSize MinTrackSize(PanelSize org, int32_t frame) {
  const int32_t least = 2 * frame + 1;
  return {std::max(org.w / 10, least), std::max(org.h / 10, least)};
}

PanelPoint AlignedPosition(int which, int32_t screenW, int32_t screenH, int32_t frame, PanelSize shown) {
  // Negative when the window is larger than the screen: 2000 pixels on 1920 give -80, and centring
  // then starts at -40.
  const int32_t right = screenW - 2 * frame - shown.w;
  const int32_t bottom = screenH - 2 * frame - shown.h;
  switch (which) {
    case 0: return {right / 2, bottom / 2};
    case 1: return {0, 0};
    case 2: return {0, bottom};
    case 3: return {right, 0};
    default: return {right, bottom};
  }
}

// Slot 13 with c = 20 opens at x = 60, y = 60 + 20 = 80.
PanelPoint CascadePosition(int slot, int32_t c) {
  return {c * (slot % 10), c * (slot % 10) + c * (slot / 10)};
}

// A lock already taken changes only when the other axis leads and has passed 30 pixels, so small
// wobbles do not flip it: from lock 1, (10, 25) stays 1 and (10, 31) gives 2.
int NextAxisLock(int lock, int32_t dx, int32_t dy) {
  switch (lock) {
    case 0: return dx < dy ? 2 : 1;
    case 1: return (dx < dy && dy > 30) ? 2 : 1;
    default: return (dy < dx && dx > 30) ? 1 : 2;
  }
}

int32_t ResizeBand(int32_t frame, int32_t least) { return std::max(frame, least); }

namespace {
bool HoldsLeft(PanelEdge e) { return e == PanelEdge::kLeft || e == PanelEdge::kTopLeft || e == PanelEdge::kBottomLeft; }
bool HoldsRight(PanelEdge e) {
  return e == PanelEdge::kRight || e == PanelEdge::kTopRight || e == PanelEdge::kBottomRight;
}
bool HoldsTop(PanelEdge e) { return e == PanelEdge::kTop || e == PanelEdge::kTopLeft || e == PanelEdge::kTopRight; }
bool HoldsBottom(PanelEdge e) {
  return e == PanelEdge::kBottom || e == PanelEdge::kBottomLeft || e == PanelEdge::kBottomRight;
}
}  // namespace

PanelEdge EdgeAt(PanelSize window, PanelPoint at, int32_t band) {
  if (at.x < 0 || at.y < 0 || at.x >= window.w || at.y >= window.h) return PanelEdge::kNone;
  // In a window 30 wide a band of 16 is cut to 10, leaving columns 10 to 19 free. Below 3 pixels
  // the band is 0 and that direction has no edge.
  const int32_t bx = std::min(band, window.w / 3), by = std::min(band, window.h / 3);
  const bool left = at.x < bx, right = at.x >= window.w - bx;
  const bool top = at.y < by, bottom = at.y >= window.h - by;
  if (top) return left ? PanelEdge::kTopLeft : right ? PanelEdge::kTopRight : PanelEdge::kTop;
  if (bottom) return left ? PanelEdge::kBottomLeft : right ? PanelEdge::kBottomRight : PanelEdge::kBottom;
  if (left) return PanelEdge::kLeft;
  if (right) return PanelEdge::kRight;
  return PanelEdge::kNone;
}

// If least exceeds most, least wins, because std::clamp needs an ordered range. Dragging the left
// edge of a 200-wide window by dx = 190 with least.w = 50 stops at right - 50.
PanelRect DraggedWindow(PanelRect start, PanelEdge edge, int32_t dx, int32_t dy, PanelSize least, int32_t most) {
  PanelRect r = start;
  // Lengths are kept in range by moving the dragged side back, never the
  // one that stays.
  auto length = [](int64_t v, int32_t lo, int32_t hi) { return int32_t(std::clamp<int64_t>(v, lo, std::max(lo, hi))); };
  const int32_t w = start.right - start.left, h = start.bottom - start.top;
  if (HoldsLeft(edge)) r.left = start.right - length(int64_t(w) - dx, least.w, most);
  if (HoldsRight(edge)) r.right = start.left + length(int64_t(w) + dx, least.w, most);
  if (HoldsTop(edge)) r.top = start.bottom - length(int64_t(h) - dy, least.h, most);
  if (HoldsBottom(edge)) r.bottom = start.top + length(int64_t(h) + dy, least.h, most);
  return r;
}

PanelRect AnchoredWindow(PanelRect dragged, PanelEdge edge, PanelSize window) {
  PanelRect r = dragged;
  // An edge that moves neither left nor right, such as kTop, keeps the left side, so a width
  // change shows on the right.
  if (HoldsLeft(edge)) r.left = r.right - window.w;
  else r.right = r.left + window.w;
  if (HoldsTop(edge)) r.top = r.bottom - window.h;
  else r.bottom = r.top + window.h;
  return r;
}

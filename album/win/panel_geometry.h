// The arithmetic of picture panels: sizes, fits, proportions, the move grid
// and the Shift axis lock. Plain functions without windows, so that every
// rule can be checked on its own. Shown sizes never drop below 1 x 1.
#pragma once

#include <cstdint>

struct PanelSize {
  int32_t w;
  int32_t h;
};
struct PanelPoint {
  int32_t x;
  int32_t y;
};

// Percentages the panel offers, and its window size limits.
constexpr int kPanelMinPercent = 10;
constexpr int kPanelMaxPercent = 400;
constexpr int kPanelMaxWindow = 10000;

// v - v mod unit, the remainder taking the sign of v (so negative values
// move towards 0); unchanged when unit <= 1.
int32_t SnapToGrid(int32_t v, int32_t unit);

// The natural size after the loader's pixel aspect ax : ay: the shorter
// side of the ratio is stretched (ax > ay widens, ax < ay heightens).
PanelSize AspectCorrected(int32_t w, int32_t h, int32_t ax, int32_t ay);

// p % of the natural size, integer division.
PanelSize PercentOf(PanelSize org, int percent);
// The whole screen inside the frame.
PanelSize FitDesktop(int32_t screenW, int32_t screenH, int32_t frame);
// Full screen height (or width) inside the frame, the other side in proportion.
PanelSize FitDesktopHeight(PanelSize org, int32_t screenH, int32_t frame);
PanelSize FitDesktopWidth(PanelSize org, int32_t screenW, int32_t frame);

// A window of winW x winH resized by the user: the picture inside the frame,
// with keepRatio shrunk on one side to the proportions of org.
PanelSize SizeFromWindow(int32_t winW, int32_t winH, int32_t frame, bool keepRatio, PanelSize org);
// The window around a picture of `shown` with the frame.
PanelSize WindowFor(PanelSize shown, int32_t frame);
// The smallest window the user may drag: a tenth of the natural size, but
// never less than the frame on both sides plus one pixel of picture.
PanelSize MinTrackSize(PanelSize org, int32_t frame);

// The window corner for an alignment: 0 centre, 1 top left, 2 bottom left,
// 3 top right, 4 bottom right; the frame's width is kept off the far edges.
PanelPoint AlignedPosition(int which, int32_t screenW, int32_t screenH, int32_t frame, PanelSize shown);

// Where slot i opens: a diagonal cascade of ten steps of c, the second ten
// one step lower.
PanelPoint CascadePosition(int slot, int32_t c);

// The Shift lock while dragging: 0 none, 1 horizontal only, 2 vertical only.
// dx, dy are the distances from the start of the drag.
int NextAxisLock(int lock, int32_t dx, int32_t dy);

// Resizing by the edges. The panel has no sizing border of its own (the
// compositor would own it on newer systems and draw around the picture), so
// it finds the edge under the mouse itself: a band along each side, the
// frame's width but never narrower than `least`, and never more than a
// third of a side, so a small panel can still be grabbed in the middle.
enum class PanelEdge { kNone, kLeft, kRight, kTop, kTopLeft, kTopRight, kBottom, kBottomLeft, kBottomRight };
struct PanelRect {
  int32_t left, top, right, bottom;
};
int32_t ResizeBand(int32_t frame, int32_t least);
// The edge at `at` (relative to the window's top-left corner) of a window of
// `window`; kNone inside the bands and outside the window.
PanelEdge EdgeAt(PanelSize window, PanelPoint at, int32_t band);
// The window `start` after its `edge` was dragged by (dx, dy): the sides the
// edge holds follow the mouse, the opposite ones stay; each side's length is
// kept within least..most by stopping the moving side.
PanelRect DraggedWindow(PanelRect start, PanelEdge edge, int32_t dx, int32_t dy, PanelSize least, int32_t most);
// `dragged` given the size `window` (smaller when proportions are kept),
// anchored at the sides the edge did not move.
PanelRect AnchoredWindow(PanelRect dragged, PanelEdge edge, PanelSize window);

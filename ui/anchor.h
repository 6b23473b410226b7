// Keeping controls attached to the edges of a resizable window. A table of
// records, ended by id 0, says for each control how it follows the window;
// AnchorInit records the margins once, AnchorApply keeps them on every size
// change.
#pragma once

#include <windows.h>

namespace ui {

enum AnchorMode : int {
  kAnchorHeight = 1,       // stretch the height, keeping the bottom margin
  kAnchorWidth = 2,        // stretch the width, keeping the right margin
  kAnchorBoth = 3,         // stretch both
  kAnchorBottomLeft = 4,   // move, keeping the distance to the bottom-left corner
  kAnchorTopRight = 5,     // move, keeping the distance to the top-right corner
  kAnchorBottomRight = 6,  // move, keeping the distance to the bottom-right corner
};

struct AnchorRecord {
  int id;      // control id; 0 ends the table
  int mode;    // AnchorMode
  int redraw;  // 1: hide the control during the change and show it after
  int dx;      // recorded at start: horizontal distance to the window's right edge
  int dy;      // recorded at start: vertical distance to the window's bottom edge
};

// Records the distances of every control of `table` from the window's
// rectangle. Call once the controls have their first places.
void AnchorInit(HWND window, AnchorRecord* table);
// Moves and sizes the controls for the window's current rectangle; nothing
// while the window is hidden.
void AnchorApply(HWND window, const AnchorRecord* table);

// The arithmetic of both, in screen coordinates: the distances a control at
// `control` keeps in a window at `window`, and the control's new rectangle.
void AnchorMeasure(AnchorRecord* record, const RECT& control, const RECT& window);
RECT AnchorPlace(const AnchorRecord& record, const RECT& control, const RECT& window);

}  // namespace ui

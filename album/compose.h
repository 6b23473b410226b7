// The arithmetic and pixel work of composing an album: the framed pictures
// drawn back to front over a screen-sized 24-bit canvas (image/canvas24.h),
// whose background the desktop's own rule paints
// (desktop/desktop_background.h). Plain functions over plain memory, so
// every rule can be checked without a window.
#pragma once

#include <cstdint>
#include <vector>

#include "image/canvas24.h"
#include "image/dib.h"

// One picture panel as it goes into the album: its window's top-left corner
// on the screen, the shown size of the picture and the frame around it.
struct PanelPlacement {
  const uint8_t* dib = nullptr;  // canonical 24-bit
  int32_t x = 0;
  int32_t y = 0;
  int32_t w = 0;
  int32_t h = 0;
  int32_t frame = 0;
  ColorRef frameColour = 0;
};
// The frame's whole rectangle in its colour, then the picture inside it.
bool DrawFramedPanel(Canvas24& canvas, const PanelPlacement& panel);

// Steps of the generation's upper progress bar for n pictures: the range's
// upper end, reached in background modes 0 and 1 (and in mode 2 with both a
// pattern and a wallpaper picture).
constexpr int GenerationSteps(int pictures) { return 10 * pictures + 22; }

// The stacking numbers after a restack. In use slots are numbered 1 (front)
// to n without gaps, in the order of their present numbers: -1 (just
// focused) first, then 1, 2, ... up to 21 and beyond (sent to the bottom),
// and last the slots never stacked (0); equal numbers keep slot order.
// Slots not in use get 0.
std::vector<int32_t> Restacked(const std::vector<int32_t>& z, const std::vector<bool>& inUse);

// Slot indices in drawing order, backmost first: the in-use slots by
// falling stacking number (0, never stacked, counts as backmost).
std::vector<int> BackToFront(const std::vector<int32_t>& z, const std::vector<bool>& inUse);

// What a picture panel paints, as plain functions: the part of its window
// that a monitor shows, the picture at the size it is shown (made once, not
// stretched again on every repaint) and that part composed into a canvas.
// A 12 MP photograph opens as a window far larger than the screen; painting
// it whole, from the full picture, touched tens of megabytes of fresh memory
// on every repaint, and a new panel repaints several times.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "album/win/panel_geometry.h"
#include "image/canvas24.h"
#include "image/resize.h"

// The part of `window` (screen coordinates) that the monitors show: the
// smallest rectangle holding its overlap with each of them. Empty
// (left == right, top == bottom) when no monitor shows any of it.
PanelRect VisiblePart(const PanelRect& window, const std::vector<PanelRect>& monitors);

// The size of the bitmap the panels share for painting a part of `need`,
// given the one there is (`kept`, 0 x 0 for none): the kept size while it
// holds the part, else one that holds both. Panels of every size take turns
// with it, and moving one along the screen's edge changes its part by a few
// pixels at a time; the bitmap is not made again for each of them. Its sides
// are the largest the parts have had, and every part lies within a monitor.
PanelSize PaintBitmapSize(PanelSize kept, PanelSize need);

// The window of a panel (frame and picture, `shown` is a canonical 24-bit
// picture to be drawn at w x h inside a frame of `frame` pixels) composed
// into `canvas`, whose top-left pixel is the window's pixel `corner`.
// Pixels outside the window are left as they were. False when `shown`
// cannot be drawn (the frame is still there).
bool PaintPanelPart(Canvas24& canvas, const uint8_t* shown, PanelSize size, int32_t frame, ColorRef frameColour,
                    PanelPoint corner);

// A panel's picture at the size it is shown. Made from the picture once for
// every size and every change of the picture, with the same area averaging
// that the album generation uses, so the panel shows what the album will
// get and a repaint only copies pixels. Its block is kept for the next size
// while it is large enough.
class ShownCopy {
 public:
  ShownCopy() = default;
  ShownCopy(const ShownCopy&) = delete;
  ShownCopy& operator=(const ShownCopy&) = delete;
  ~ShownCopy();

  // The picture to draw at w x h: `picture` itself when it has that size;
  // the kept copy at w x h, made again when `revision` (the picture's, see
  // DibImage::revision) or the size is new; `picture` again, to be
  // stretched, when no copy is made: for an enlargement (the copy would be
  // larger than the picture, up to hundreds of megabytes), for a picture
  // that is no canonical 24-bit one, or when memory is short.
  const uint8_t* For(const uint8_t* picture, uint64_t revision, int32_t w, int32_t h);
  // The kept copy, given away, when it is the picture of `revision` at
  // w x h; null otherwise. The caller frees it with DibFree (or hands it to
  // a DibImage).
  uint8_t* Take(uint64_t revision, int32_t w, int32_t h);
  void Clear();

  // The bytes of the kept block, and how many copies were made so far.
  size_t bytes() const { return capacity_; }
  int made() const { return made_; }

 private:
  bool Make(const uint8_t* picture, int32_t w, int32_t h);
  uint8_t* Block(const uint8_t* like, int32_t w, int32_t h);

  uint8_t* block_ = nullptr;
  size_t capacity_ = 0;
  bool valid_ = false;
  uint64_t revision_ = 0;
  int32_t w_ = 0, h_ = 0;
  ResampleScratch scratch_;
  int made_ = 0;
};

#include "album/win/panel_paint.h"

#include <algorithm>
#include <cstring>

#include "album/compose.h"
#include "image/dib.h"

PanelRect VisiblePart(const PanelRect& window, const std::vector<PanelRect>& monitors) {
  PanelRect part{0, 0, 0, 0};
  bool any = false;
  for (const PanelRect& m : monitors) {
    const PanelRect o{std::max(window.left, m.left), std::max(window.top, m.top), std::min(window.right, m.right),
                      std::min(window.bottom, m.bottom)};
    if (o.left >= o.right || o.top >= o.bottom) continue;
    if (!any) {
      part = o;
      any = true;
      continue;
    }
    part = {std::min(part.left, o.left), std::min(part.top, o.top), std::max(part.right, o.right),
            std::max(part.bottom, o.bottom)};
  }
  return part;
}

PanelSize PaintBitmapSize(PanelSize kept, PanelSize need) {
  return {std::max(kept.w, need.w), std::max(kept.h, need.h)};
}

bool PaintPanelPart(Canvas24& canvas, const uint8_t* shown, PanelSize size, int32_t frame, ColorRef frameColour,
                    PanelPoint corner) {
  PanelPlacement placement;
  placement.dib = shown;
  placement.x = -corner.x;
  placement.y = -corner.y;
  placement.w = size.w;
  placement.h = size.h;
  placement.frame = frame;
  placement.frameColour = frameColour;
  return DrawFramedPanel(canvas, placement);
}

ShownCopy::~ShownCopy() { DibFree(block_); }

void ShownCopy::Clear() {
  DibFree(block_);
  block_ = nullptr;
  capacity_ = 0;
  valid_ = false;
}

const uint8_t* ShownCopy::For(const uint8_t* picture, uint64_t revision, int32_t w, int32_t h) {
  if (!picture || !DibIsCanonical24(picture)) return picture;
  const DibHeader& s = *DibHead(picture);
  if (s.width == w && s.height == h) return picture;
  if (valid_ && revision_ == revision && w_ == w && h_ == h) return block_;
  valid_ = false;
  if (w <= 0 || h <= 0 || int64_t(w) * h > int64_t(s.width) * s.height) return picture;
  if (!Make(picture, w, h)) return picture;
  valid_ = true;
  revision_ = revision;
  w_ = w;
  h_ = h;
  ++made_;
  return block_;
}

uint8_t* ShownCopy::Take(uint64_t revision, int32_t w, int32_t h) {
  if (!valid_ || revision_ != revision || w_ != w || h_ != h) return nullptr;
  uint8_t* taken = block_;
  block_ = nullptr;
  capacity_ = 0;
  valid_ = false;
  return taken;
}

// A picture of w x h with `like`'s header, in the kept block when it is
// large enough and not more than twice what is needed. Exactly as
// DibCreateLike makes it (padding and spare bytes zero), so that a copy
// given to the album generation is the same bytes it would have made.
uint8_t* ShownCopy::Block(const uint8_t* like, int32_t w, int32_t h) {
  const size_t image = size_t(DibStride(w, 24)) * size_t(h);
  const size_t need = sizeof(DibHeader) + image + 20;
  if (!block_ || need > capacity_ || 2 * need < capacity_) {
    Clear();
    block_ = DibCreateLike(like, w, h);
    capacity_ = block_ ? need : 0;
    return block_;
  }
  DibHeader head = *DibHead(like);
  head.width = w;
  head.height = h;
  if (head.sizeImage) head.sizeImage = uint32_t(image);
  std::memcpy(block_, &head, sizeof head);
  // The resamplers write every pixel; the row padding and the spare bytes
  // are left from the last picture.
  const size_t row = size_t(w) * 3, stride = size_t(DibStride(w, 24));
  uint8_t* bits = block_ + sizeof head;
  if (stride > row)
    for (int32_t y = 0; y < h; ++y) std::memset(bits + size_t(y) * stride + row, 0, stride - row);
  std::memset(bits + image, 0, 20);
  return block_;
}

bool ShownCopy::Make(const uint8_t* picture, int32_t w, int32_t h) {
  const DibHeader& s = *DibHead(picture);
  const bool narrower = w <= s.width, lower = h <= s.height;
  if (narrower && lower) {
    uint8_t* into = Block(picture, w, h);
    if (into && DibShrinkInto(picture, into, nullptr, &scratch_)) return true;
    Clear();
    return false;
  }
  // One side grows while the other shrinks: rare (proportions not kept), so
  // made the generation's way in a block of its own.
  uint8_t* resized = nullptr;
  if (DibResize(picture, w, h, nullptr, &resized, &scratch_) != ResizeResult::kResized) {
    Clear();
    return false;
  }
  Clear();
  block_ = resized;
  capacity_ = sizeof(DibHeader) + size_t(DibStride(w, 24)) * size_t(h) + 20;
  return true;
}

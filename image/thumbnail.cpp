/*
 * Scales pictures down to fit a square and centres them on a white canvas. Reduce takes its target
 * size from FitThumbnail, so what it returns can go to PlaceOnThumbnailCanvas with the same edge.
 */
#include "image/thumbnail.h"

#include <cstring>

#include "image/dib.h"
#include "image/filters.h"

ThumbSize FitThumbnail(int width, int height, int edge) {
  if (width <= edge && height <= edge) return {width, height};
  // 64-bit products: a side may be up to 65535 and the edge is the user's.
  if (height > width) {
    const int w = int(int64_t(width) * edge / height);
    return {w < 1 ? 1 : w, edge};
  }
  // 4000 x 3000 with edge 160 gives 3000 * 160 / 4000 = 120; 10000 x 20 with edge 100 truncates to
  // 0 and is raised to 1.
  const int h = int(int64_t(height) * edge / width);
  return {edge, h < 1 ? 1 : h};
}

ThumbnailMaker::~ThumbnailMaker() { DibFree(reduced_); }

const uint8_t* ThumbnailMaker::Reduce(const uint8_t* dib, int edge, ProgressSink* progress) {
  if (!DibIsFilterable(dib) || edge < 1) return nullptr;
  const DibHeader& src = *DibHead(dib);
  if (src.height <= 0) return nullptr;
  const ThumbSize fit = FitThumbnail(src.width, src.height, edge);
  if (fit.width == src.width && fit.height == src.height) return dib;
  const size_t bytes = sizeof(DibHeader) + size_t(DibStride(fit.width, 24)) * size_t(fit.height);
  // The block only grows. The new one is allocated before the old is freed, so after a failure
  // reduced_ and reducedBytes_ still agree.
  if (bytes > reducedBytes_) {
    uint8_t* block = DibAlloc(bytes);
    if (!block) return nullptr;
    DibFree(reduced_);
    reduced_ = block;
    reducedBytes_ = bytes;
  }
  DibHeader head = src;
  head.width = fit.width;
  head.height = fit.height;
  head.sizeImage = uint32_t(bytes - sizeof(DibHeader));
  std::memcpy(reduced_, &head, sizeof head);
  if (!DibShrinkInto(dib, reduced_, progress, &scratch_)) return nullptr;
  return reduced_;
}

bool PlaceOnThumbnailCanvas(const uint8_t* dib, int edge, uint8_t* canvas) {
  if (!DibIsFilterable(dib) || edge < 1) return false;
  const DibHeader& h = *DibHead(dib);
  const int w = h.width, rows = int(DibAbsHeight(h));
  if (w > edge || rows > edge || rows < 1) return false;
  // Canvas rows have no padding but DIB rows do: 5 pixels take 15 bytes in a stride of 16.
  const size_t canvasStride = size_t(edge) * 3, stride = size_t(DibStride(w, 24));
  std::memset(canvas, 255, canvasStride * size_t(edge));
  // An odd remainder goes right or below: width 75 in 100 leaves 12 columns left, 13 right.
  const int left = (edge - w) / 2, top = (edge - rows) / 2;
  const uint8_t* bits = dib + sizeof(DibHeader);
  for (int y = 0; y < rows; ++y) {
    // Bottom-up rows are read from the last; top-down ones in order.
    const uint8_t* row = bits + stride * size_t(h.height > 0 ? rows - 1 - y : y);
    std::memcpy(canvas + canvasStride * size_t(top + y) + 3 * size_t(left), row, 3 * size_t(w));
  }
  return true;
}

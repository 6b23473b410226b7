// Quarter turns into a new block.
#include "image/filters.h"

#include <algorithm>
#include <cstring>

#include "image/pixel_loops.h"

namespace {

using namespace pixel_loops;


uint8_t* Turn(const uint8_t* dib, bool clockwise) {
  if (!DibIsFilterable(dib) || DibHead(dib)->height <= 0) return nullptr;
  const DibHeader& old = *DibHead(dib);
  const int w = old.width, h = old.height;
  const size_t oldStride = size_t(DibStride(w, 24)), newStride = size_t(DibStride(h, 24));
  // Twenty spare bytes at the end, as every turned block has always had.
  uint8_t* out = DibAlloc(sizeof(DibHeader) + newStride * size_t(w) + 20);
  if (!out) return nullptr;
  DibHeader head = old;
  head.width = h;
  head.height = w;
  if (head.sizeImage) head.sizeImage = uint32_t(newStride * size_t(w));
  std::memcpy(out, &head, sizeof head);
  const uint8_t* src = dib + sizeof(DibHeader);
  uint8_t* dst = out + sizeof(DibHeader);
  // Padding of the new rows and the spare tail are zero.
  for (int r = 0; r < w; ++r) std::memset(dst + size_t(r) * newStride + 3 * size_t(h), 0, newStride - 3 * size_t(h));
  std::memset(dst + newStride * size_t(w), 0, 20);
  // Tiles keep the columns being read in the cache.
  constexpr int kTile = 32;
  for (int r0 = 0; r0 < h; r0 += kTile) {
    const int r1 = r0 + kTile < h ? r0 + kTile : h;
    for (int c0 = 0; c0 < w; c0 += kTile) {
      const int c1 = c0 + kTile < w ? c0 + kTile : w;
      for (int c = c0; c < c1; ++c) {
        // Clockwise: (r, c) goes to row w-1-c, column r; else to row c,
        // column h-1-r.
        uint8_t* line = dst + size_t(clockwise ? w - 1 - c : c) * newStride;
        for (int r = r0; r < r1; ++r) {
          const uint8_t* s = src + size_t(r) * oldStride + 3 * size_t(c);
          std::memcpy(line + 3 * size_t(clockwise ? r : h - 1 - r), s, 3);
        }
      }
    }
  }
  return out;
}
}  // namespace

uint8_t* DibTurnClockwise(const uint8_t* dib) { return Turn(dib, true); }
uint8_t* DibTurnCounterClockwise(const uint8_t* dib) { return Turn(dib, false); }

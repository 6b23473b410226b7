/*
 * Repacks bottom-padded 24-bit rows into one of three screen layouts, or into a placeholder frame
 * that takes only its size from the picture. The block belongs to the caller once it is handed
 * out, and `*out` stays null on every other result.
 */
#include "image/convert.h"

#include <cstring>

#include "image/dib.h"

PackResult PackForScreenPixels(int kind, int width, int height, const uint8_t* src, uint8_t** out) {
  *out = nullptr;
  if (kind < 2 || kind > 4) return PackResult::kRefused;
  if (width <= 0 || height <= 0 || width > kDibMaxEdge || height > kDibMaxEdge) return PackResult::kRefused;
  const size_t w = size_t(width), h = size_t(height);
  const size_t inStride = size_t(DibStride(width, 24));
  // A width of 5 gives rows of 20, 12 or 8 bytes for kinds 4, 3 and 2.
  const size_t outStride = kind == 4 ? 4 * w : kind == 3 ? size_t(DibStride(width, 16)) : size_t(DibStride(width, 8));
  uint8_t* block = DibAlloc(outStride * h);
  if (!block) return PackResult::kNoMemory;
  std::memset(block, 0, outStride * h);
  for (size_t y = 0; y < h; ++y) {
    const uint8_t* s = src + y * inStride;
    uint8_t* d = block + y * outStride;
    switch (kind) {
      case 4:
        for (size_t x = 0; x < w; ++x, s += 3, d += 4) {
          d[0] = s[0];
          d[1] = s[1];
          d[2] = s[2];
          d[3] = 255;
        }
        break;
      case 3:
        for (size_t x = 0; x < w; ++x, s += 3, d += 2) {
          // Green's lowest bit of six stays 0, so white packs to 0xFFDF.
          const unsigned v = (s[2] >> 3) << 11 | (s[1] >> 3) << 6 | s[0] >> 3;
          d[0] = uint8_t(v);
          d[1] = uint8_t(v >> 8);
        }
        break;
      case 2: {
        // Adding to i, not subtracting from n, keeps sizes below 3 from wrapping.
        auto framed = [](size_t i, size_t n) { return i == 0 || i == 2 || i + 3 == n || i + 1 == n; };
        const bool rowFramed = framed(y, h);
        for (size_t x = 0; x < w; ++x) d[x] = rowFramed || framed(x, w) ? 0 : 255;
        break;
      }
    }
  }
  *out = block;
  return PackResult::kPacked;
}

// Packing a 24-bit picture into the pixel layout of the screen, for the
// thumbnail lists.
#pragma once

#include <cstdint>

enum class PackResult {
  kPacked,     // *out holds the new block (the caller frees it with DibFree)
  kRefused,    // no such layout, or a size out of range
  kNoMemory,   // the block could not be allocated
};

// `src`: width x height pixels, rows top first with the 24-bit stride
// (3 width + 3) div 4 x 4, bytes blue, green, red. Layout kinds:
//   4  (32-bit screens) 4 bytes a pixel: blue, green, red, 255;
//   3  (16-bit screens) 5-6-5 words, (red div 8) x 2048 + (green div 8) x 64
//      + blue div 8, rows padded to 4 bytes;
//   2  (8-bit and 4-bit screens) no picture but a framed placeholder, one byte
//      a pixel, rows padded to 4 bytes: 0 on rows and columns 0, 2, n-3 and
//      n-1, 255 everywhere else.
// The output keeps the row order and is zero wherever nothing is written.
PackResult PackForScreenPixels(int kind, int width, int height, const uint8_t* src, uint8_t** out);

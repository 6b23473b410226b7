// Recomputing a picture at a new size: exact area averaging where it shrinks,
// separable cubic convolution where it grows. Both work on the pictures the
// filters accept (image/filters.h), bottom-up.
#pragma once

#include <cstddef>
#include <cstdint>

#include "image/progress.h"

// Memory a resampler needs besides its input and output. A caller that
// resizes often keeps one and passes it each time, so that large buffers are
// not mapped afresh for every picture.
class ScratchBlock {
 public:
  ScratchBlock() = default;
  ScratchBlock(const ScratchBlock&) = delete;
  ScratchBlock& operator=(const ScratchBlock&) = delete;
  ~ScratchBlock();
  // At least `bytes` bytes (old contents not kept), or null when memory is short.
  void* Get(size_t bytes);

 private:
  void* data_ = nullptr;
  size_t size_ = 0;
};

struct ResampleScratch {
  ScratchBlock taps;
  ScratchBlock weights;
  ScratchBlock line;
  ScratchBlock middle;  // the enlargement's intermediate block
};

// A new zeroed picture of width x height carrying `like`'s header (only the
// size fields changed), with 20 spare bytes at the end. Null when the size
// is out of range or memory is short.
uint8_t* DibCreateLike(const uint8_t* like, int width, int height);

// The two steps, from `src` into `dst`, an existing picture of the target
// size. Shrinking wants no side of dst longer than src's, enlarging none
// shorter; false when that or the pictures do not fit, or memory is short.
// Progress: shrinking one position per 1 % of the target rows; enlarging
// 0 to 49 over the source columns, then 50 to 99 over the target rows.
bool DibShrinkInto(const uint8_t* src, uint8_t* dst, ProgressSink* progress, ResampleScratch* scratch);
bool DibEnlargeInto(const uint8_t* src, uint8_t* dst, ProgressSink* progress, ResampleScratch* scratch);

enum class ResizeResult {
  kResized,   // *out holds the new picture
  kSameSize,  // nothing to do, nothing reported
  kFailed,    // refused picture, bad size or memory short; nothing changed
};

// `dib` at width x height. Sends the range 0 to 100 first; when one side
// grows and the other shrinks it shrinks first, enlarges then and sends the
// range once more at the end. `dib` itself is never changed. A caller that
// resizes many pictures passes its own scratch to keep.
ResizeResult DibResize(const uint8_t* dib, int width, int height, ProgressSink* progress, uint8_t** out,
                       ResampleScratch* scratch = nullptr);

// Thumbnails for the browsers: how a picture fits an S x S square, and the
// square white canvas it is centred on (rows top first, S x 3 bytes each,
// blue-green-red). The browser windows add the packing for the screen and
// the image list; this part is portable so that it is measured natively.
#pragma once

#include <cstddef>
#include <cstdint>

#include "image/progress.h"
#include "image/resize.h"

struct ThumbSize {
  int width;
  int height;
};

// A picture larger than `edge` on either side fits into edge x edge keeping
// its proportions (quotients truncated, never below 1); a smaller one keeps
// its size: thumbnails are never enlarged.
ThumbSize FitThumbnail(int width, int height, int edge);

// Makes thumbnails one after another with the same memory: the reduced
// picture's block and the resampler's scratch are kept between pictures.
class ThumbnailMaker {
 public:
  ThumbnailMaker() = default;
  ThumbnailMaker(const ThumbnailMaker&) = delete;
  ThumbnailMaker& operator=(const ThumbnailMaker&) = delete;
  ~ThumbnailMaker();

  // `dib` (a picture the filters accept, bottom-up) reduced to fit `edge`:
  // a block of the maker's, valid until the next call, or `dib` itself when
  // it already fits. Null when the picture is refused or memory is short.
  const uint8_t* Reduce(const uint8_t* dib, int edge, ProgressSink* progress);

 private:
  ResampleScratch scratch_;
  uint8_t* reduced_ = nullptr;
  size_t reducedBytes_ = 0;
};

// Fills the edge x edge x 3 canvas with white and copies `dib` (no larger
// than the square) into it centred: its top-left pixel at column
// (edge - w) / 2, row (edge - h) / 2. False for a picture that is refused or
// does not fit.
bool PlaceOnThumbnailCanvas(const uint8_t* dib, int edge, uint8_t* canvas);

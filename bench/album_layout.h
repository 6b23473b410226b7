// The album the album benchmarks make, natively and in the program's windows
// under Wine: a 5 x 4 grid of overlapping panels whose longer side is 480
// pixels (the size pictures are usually shown at on a full-HD desktop),
// 4-pixel white frames on a dark blue background, the first photograph
// backmost.
#pragma once

#include <cstdint>

#include "image/dib.h"

namespace bench_album {

constexpr int kFrame = 4;
constexpr ColorRef kBackground = MakeRgb(20, 40, 90);
constexpr ColorRef kFrameColour = MakeRgb(255, 255, 255);

struct Place {
  int x, y, w, h;
};

// Where photograph `i` of picW x picH goes.
inline Place PlaceOf(int i, int picW, int picH) {
  Place p;
  if (picW >= picH) {
    p.w = 480;
    p.h = int(int64_t(picH) * 480 / picW);
  } else {
    p.h = 480;
    p.w = int(int64_t(picW) * 480 / picH);
  }
  p.x = (i % 5) * 380 - 20;
  p.y = (i / 5) * 260 - 30;
  return p;
}

}  // namespace bench_album

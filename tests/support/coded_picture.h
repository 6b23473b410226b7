// Pictures for the canvas tests whose every pixel tells where it came from:
// pixel (x, y) is red x, green y, blue 7, so a misplaced copy or an off-by-one
// shows in the colour itself.
#pragma once

#include "image/canvas24.h"
#include "image/dib.h"
#include "image/dib_block.h"

namespace testkit {

inline ColorRef Coded(int x, int y) { return MakeRgb(unsigned(x), unsigned(y), 7); }

inline DibBlock CodedPicture(int w, int h) {
  DibBlock dib(DibCreate24(w, h));
  Canvas24 c = CanvasOfDib(dib.get());
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) FillCanvasRect(c, {x, y, 1, 1}, Coded(x, y));
  return dib;
}

}  // namespace testkit

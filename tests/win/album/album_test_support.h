// Fixtures of the album window tests: colour choices answered and pictures
// made to order, beside the shared kit (settings put back, message boxes
// recorded, modal dialogs answered from inside their own message loop).
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "image/dib.h"
#include "tests/support/installed.h"
#include "tests/support/message_recorder_win.h"
#include "tests/support/registry_win.h"
#include "tests/support/window_win.h"
#include "ui/common_dialogs.h"
#include "ui/job_runner.h"
#include "ui/message_box.h"

namespace album_test {

using testkit::Check;
using testkit::Click;
using testkit::ModalAnswer;
using testkit::SettingsGuard;
using testkit::TextOf;
using Messages = MessageRecorder;

// The colour chooser answered with `colour` (OK) while it lives.
class ColourAnswer {
 public:
  explicit ColourAnswer(COLORREF colour)
      : hook_([this, colour](ui::ColourRequest& r) {
          ++asked;
          offered = r.colour;
          r.colour = colour;
          return true;
        }) {}
  ColourAnswer(const ColourAnswer&) = delete;
  ColourAnswer& operator=(const ColourAnswer&) = delete;
  int asked = 0;
  COLORREF offered = 0;

 private:
  testkit::Installed<ui::SetColourHook> hook_;
};

// A canonical 24-bit picture whose pixel (x, y), y counted from the top,
// is colour(x, y) as 0x00RRGGBB; heightSign < 0 stores it top row first.
inline uint8_t* MakePicture(int w, int h, const std::function<uint32_t(int, int)>& colour, bool topDown = false) {
  uint8_t* dib = DibCreate24(w, h);
  if (!dib) return nullptr;
  const uint64_t stride = DibStride(w, 24);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const uint32_t c = colour(x, y);
      const int row = topDown ? y : h - 1 - y;
      uint8_t* p = DibBits(dib) + row * stride + x * 3;
      p[0] = uint8_t(c);
      p[1] = uint8_t(c >> 8);
      p[2] = uint8_t(c >> 16);
    }
  if (topDown) DibHead(dib)->height = -h;
  return dib;
}

// 0x00RRGGBB of pixel (x, y), y from the top, of a bottom-up 24-bit picture.
inline uint32_t PixelAt(const uint8_t* dib, int x, int y) {
  const DibHeader& h = *DibHead(dib);
  const int row = h.height > 0 ? h.height - 1 - y : y;
  const uint8_t* p = DibBits(dib) + row * DibStride(h.width, 24) + x * 3;
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16;
}

}  // namespace album_test

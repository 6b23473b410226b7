// The edits a picture panel applies to its picture, kept in order so that
// the picture can be made again from its source: for an album reopened
// later, and to take back the last edit (the source replayed with one edit
// fewer). Plain functions over packed 24-bit DIBs.
#pragma once

#include <cstdint>
#include <vector>

#include "image/dib_block.h"

enum class PanelEditKind : int32_t {
  kTurnRight,     // a quarter turn clockwise
  kTurnLeft,      // a quarter turn counter-clockwise
  kTurn180,
  kMirror,        // left and right exchanged
  kFlip,          // top and bottom exchanged
  kSepia,
  kGrey,
  kChannels,      // (blue, green, red) becomes (green, red, blue)
  kInvert,
  kHueSatBright,  // a = hue shift, b = saturation, c = brightness
  kResize,        // a = width, b = height (the interpolated copy)
  kOriginal,      // back to the picture as it was read
};

struct PanelEdit {
  PanelEditKind kind = PanelEditKind::kGrey;
  int32_t a = 0, b = 0, c = 0;
  friend bool operator==(const PanelEdit& x, const PanelEdit& y) {
    return x.kind == y.kind && x.a == y.a && x.b == y.b && x.c == y.c;
  }
};

// True when the values of the edit are within what the panel's menu and
// dialogs can give (a file naming anything else is not to be replayed).
bool PanelEditIsValid(const PanelEdit& edit);

// Applies one edit to `picture` (canonical 24-bit, bottom-up). A quarter
// turn or a resize replaces the block. `source` is the picture as read, for
// kOriginal. False when the edit was refused; the picture is then as before.
bool ApplyPanelEdit(DibBlock& picture, const uint8_t* source, const PanelEdit& edit);

// A copy of `source` with `edits` applied in order; empty when the copy or
// any edit fails.
DibBlock ReplayPanelEdits(const uint8_t* source, const std::vector<PanelEdit>& edits);

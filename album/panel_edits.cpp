/*
 * Checks and carries out single picture edits, and rebuilds a picture by running a list of them
 * over a fresh copy of its source. Each edit passes the range check before any pixel work, so a
 * replay refuses the same values as a direct edit. The source is only read, which lets the same
 * list be replayed again.
 */
#include "album/panel_edits.h"

#include "image/filters.h"
#include "image/resize.h"

namespace {

// Limits of the panel's resize: a side the panel window can still hold.
constexpr int32_t kLongestSide = 32767;

bool Within(int32_t v, int32_t lo, int32_t hi) { return v >= lo && v <= hi; }

}  // namespace

bool PanelEditIsValid(const PanelEdit& e) {
  switch (e.kind) {
    case PanelEditKind::kTurnRight:
    case PanelEditKind::kTurnLeft:
    case PanelEditKind::kTurn180:
    case PanelEditKind::kMirror:
    case PanelEditKind::kFlip:
    case PanelEditKind::kSepia:
    case PanelEditKind::kGrey:
    case PanelEditKind::kChannels:
    case PanelEditKind::kInvert:
    case PanelEditKind::kOriginal: return true;
    // Both ends count: a hue shift of -180 or 180 passes, 181 is refused.
    case PanelEditKind::kHueSatBright:
      return Within(e.a, -180, 180) && Within(e.b, -100, 100) && Within(e.c, -100, 100);
    case PanelEditKind::kResize: return Within(e.a, 1, kLongestSide) && Within(e.b, 1, kLongestSide);
  }
  // Reached by a number cast to the enum that names no kind, such as one read from a file.
  return false;
}

bool ApplyPanelEdit(DibBlock& picture, const uint8_t* source, const PanelEdit& e) {
  if (!picture || !PanelEditIsValid(e)) return false;
  uint8_t* dib = picture.get();
  switch (e.kind) {
    case PanelEditKind::kTurnRight:
    case PanelEditKind::kTurnLeft: {
      uint8_t* turned = e.kind == PanelEditKind::kTurnRight ? DibTurnClockwise(dib) : DibTurnCounterClockwise(dib);
      if (!turned) return false;
      // The old block is let go only once the turned one exists; `dib` must not be used after
      // this.
      picture.reset(turned);
      return true;
    }
    case PanelEditKind::kTurn180: return DibRotate180(dib);
    case PanelEditKind::kMirror: return DibMirrorLeftRight(dib);
    case PanelEditKind::kFlip: return DibFlipTopBottom(dib);
    case PanelEditKind::kSepia: return DibMakeSepia(dib, nullptr);
    case PanelEditKind::kGrey: return DibMakeGrey(dib, nullptr);
    case PanelEditKind::kChannels: return DibRotateChannels(dib, nullptr);
    case PanelEditKind::kInvert: return DibInvertColours(dib, nullptr);
    case PanelEditKind::kHueSatBright: return DibAdjustHueSatBright(dib, e.a, e.b, e.c, nullptr);
    case PanelEditKind::kResize: {
      uint8_t* resized = nullptr;
      const ResizeResult r = DibResize(dib, e.a, e.b, nullptr, &resized);
      if (r == ResizeResult::kFailed) return false;
      // Any other result is a success that brings no new block, so the picture stays.
      if (r == ResizeResult::kResized) picture.reset(resized);
      return true;
    }
    case PanelEditKind::kOriginal: {
      if (!source) return false;
      // A copy, because later edits change the picture in place. Grey, original, mirror thus ends
      // as the mirrored source.
      uint8_t* copy = DibClone(source, size_t(DibPackedSize(*DibHead(source))));
      if (!copy) return false;
      picture.reset(copy);
      return true;
    }
  }
  return false;
}

DibBlock ReplayPanelEdits(const uint8_t* source, const std::vector<PanelEdit>& edits) {
  if (!source) return DibBlock();
  // A failed copy leaves `picture` empty: the first edit then refuses it, and without edits it is
  // returned empty.
  DibBlock picture(DibClone(source, size_t(DibPackedSize(*DibHead(source)))));
  for (const PanelEdit& e : edits)
    if (!ApplyPanelEdit(picture, source, e)) return DibBlock();
  return picture;
}

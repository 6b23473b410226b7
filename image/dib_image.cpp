/*
 * Owns two packed DIB blocks, the working copy and the original, and keeps each pointer in step
 * with its byte count. Loading and attaching first empty the object and then open the drawing
 * handle, since a derived Free may close it; a refusal leaves the object empty. Restoring,
 * committing, converting and quarter turns build the new block before they free the old one, so a
 * shortage of memory leaves the held picture as it was. A change to the working copy takes a new
 * revision from the shared counter, a change to the original alone does not.
 */
#include "image/dib_image.h"

#include <atomic>
#include <cstring>
#include <utility>

#include "image/bmp_file.h"
#include "image/dib.h"
#include "image/filters.h"
#include "image/resize.h"

namespace {
// One count for all pictures: a revision is never reused, not even by a
// block allocated where a freed one was.
std::atomic<uint64_t> g_revisions{0};
}  // namespace

// The first number handed out is 1, which leaves 0 to an object that nothing has changed yet.
void DibImage::MarkChanged() { revision_ = ++g_revisions; }

// A virtual call from here would no longer reach a derived Free, so a derived class has to release
// its own resources in its own destructor.
DibImage::~DibImage() {
  DibFree(working_);
  DibFree(original_);
}

void DibImage::Free() {
  MarkChanged();
  DibFree(working_);
  DibFree(original_);
  working_ = original_ = nullptr;
  workingBytes_ = originalBytes_ = 0;
}

// Empty gives 0 by 0. The height keeps its sign: a picture stored top row first reports a negative
// one.
DibSize DibImage::GetSize() const {
  if (!working_) return {};
  const DibHeader& h = *DibHead(working_);
  return {h.width, h.height};
}

uint8_t* DibImage::GetBits() const { return working_ ? DibBits(working_) : nullptr; }

bool DibImage::LoadBmpFile(const std::filesystem::path& path, uint64_t offset, bool convert) {
  Free();
  if (path.empty()) return false;
  if (!OpenDrawHandle()) {
    Free();
    return false;
  }
  BmpBlock block;
  if (!ReadBmpBlock(path, offset, &block)) {
    Free();
    return false;
  }
  uint8_t* original = DibAlloc(block.bytes);
  if (!original) {
    // Not held by working_ yet, so Free would miss this block.
    DibFree(block.dib);
    Free();
    return false;
  }
  std::memcpy(original, block.dib, block.bytes);
  working_ = block.dib;
  workingBytes_ = block.bytes;
  original_ = original;
  originalBytes_ = block.bytes;
  // Only the working copy gets the image size filled in.
  DibHeader* h = DibHead(working_);
  if (h->sizeImage == 0) h->sizeImage = uint32_t(DibImageBytes(*h));
  MarkChanged();
  // The result can be dropped: on failure ConvertTo24 touches neither copy.
  if (convert) ConvertTo24();
  return true;
}

bool DibImage::Attach(uint8_t* dib, size_t bytes, bool convert) {
  Free();
  MarkChanged();
  // Held before the checks, so that Free releases it on refusal. `dib` must not be a block this
  // object held already: the Free above has released those.
  working_ = dib;
  if (!dib) return false;
  // A header that would send the readers outside the block is never held.
  if (!DibBlockIsWhole(dib, bytes)) {
    Free();
    return false;
  }
  workingBytes_ = bytes;
  if (!OpenDrawHandle()) {
    Free();
    return false;
  }
  // ConvertTo24 makes its own original. If the picture is canonical already, or the conversion
  // fails, original_ stays null, and AttachWithOriginal relies on that.
  if (convert) {
    ConvertTo24();
    return true;
  }
  const size_t n = workingBytes_;
  original_ = DibAlloc(n);
  if (!original_) {
    Free();
    return false;
  }
  std::memcpy(original_, working_, n);
  originalBytes_ = n;
  return true;
}

bool DibImage::AttachWithOriginal(uint8_t* dib, uint8_t* original, size_t bytes) {
  if (!original) return Attach(dib, bytes, false);
  // Only the headers are compared; that the pixels agree is left to the caller.
  if (!dib || !DibBlockIsWhole(original, bytes) ||
      std::memcmp(original, dib, sizeof(DibHeader)) != 0) {
    DibFree(original);
    return Attach(dib, bytes, false);
  }
  if (!Attach(dib, bytes, true)) {  // a canonical picture is kept, no copy made
    DibFree(original);
    return false;
  }
  if (original_) {  // it was converted after all: the copy made is not of it
    DibFree(original);
    return true;
  }
  original_ = original;
  originalBytes_ = bytes;
  return true;
}

bool DibImage::ConvertTo24() {
  if (DibIsCanonical24(working_)) return true;
  // Both new blocks must exist before either old one goes. The original is replaced as well, so
  // the picture as it was before the conversion can't be restored.
  uint8_t* a = DibConvertTo24(working_, workingBytes_);
  if (!a) return false;
  const size_t n = size_t(DibPackedSize(*DibHead(a)));
  uint8_t* b = DibClone(a, n);
  if (!b) {
    DibFree(a);
    return false;
  }
  DibFree(working_);
  DibFree(original_);
  MarkChanged();
  working_ = a;
  original_ = b;
  workingBytes_ = originalBytes_ = n;
  return true;
}

namespace {
bool Is24(const uint8_t* dib) { return dib && DibHead(dib)->bitCount == 24; }
}  // namespace

void DibImage::RestoreWorking() {
  if (!Is24(original_)) return;
  uint8_t* copy = DibClone(original_, originalBytes_);
  if (!copy) return;
  DibFree(working_);
  MarkChanged();
  working_ = copy;
  workingBytes_ = size_t(DibPackedSize(*DibHead(copy)));
}

// No new revision here: the working copy, which the number stands for, stays the same.
void DibImage::CommitWorking() {
  if (!Is24(working_)) return;
  uint8_t* copy = DibClone(working_, workingBytes_);
  if (!copy) return;
  DibFree(original_);
  original_ = copy;
  originalBytes_ = size_t(DibPackedSize(*DibHead(copy)));
}

// The sizes move with their blocks because later clones are made by them. Without an original the
// object counts as empty after the swap.
void DibImage::SwapCopies() {
  MarkChanged();
  std::swap(working_, original_);
  std::swap(workingBytes_, originalBytes_);
}

// Pictures made inside the program (filters, scaling) are whole by
// construction: their block is their packed size.
void DibImage::ReplaceWorking(uint8_t* dib) {
  MarkChanged();
  // `dib` must be a different block from working_: it is read for its size after this free. Null
  // leaves no working copy.
  DibFree(working_);
  working_ = dib;
  workingBytes_ = dib ? size_t(DibPackedSize(*DibHead(dib))) : 0;
}

// The filters below change the pixels in place; a refused one has changed
// nothing, but counting it as a change costs only one copy remade.
bool DibImage::MakeGrey(ProgressSink* progress) {
  MarkChanged();
  return DibMakeGrey(working_, progress);
}
bool DibImage::MakeSepia(ProgressSink* progress) {
  MarkChanged();
  return DibMakeSepia(working_, progress);
}
bool DibImage::InvertColours(ProgressSink* progress) {
  MarkChanged();
  return DibInvertColours(working_, progress);
}
bool DibImage::RotateChannels(ProgressSink* progress) {
  MarkChanged();
  return DibRotateChannels(working_, progress);
}
bool DibImage::FillColour(uint32_t colour, ProgressSink* progress) {
  MarkChanged();
  return DibFillColour(working_, colour, progress);
}
bool DibImage::AdjustHueSatBright(int hueShift, int sat, int bright, ProgressSink* progress) {
  MarkChanged();
  return DibAdjustHueSatBright(working_, hueShift, sat, bright, progress);
}
bool DibImage::MirrorLeftRight() {
  MarkChanged();
  return DibMirrorLeftRight(working_);
}
bool DibImage::FlipTopBottom() {
  MarkChanged();
  return DibFlipTopBottom(working_);
}
bool DibImage::Rotate180() {
  MarkChanged();
  return DibRotate180(working_);
}

bool DibImage::RotateClockwise() {
  // The turn reads the working block, so that may be freed only afterwards. A refusal returns
  // before the revision moves.
  uint8_t* turned = DibTurnClockwise(working_);
  if (!turned) return false;
  ReplaceWorking(turned);
  return true;
}

bool DibImage::RotateCounterClockwise() {
  uint8_t* turned = DibTurnCounterClockwise(working_);
  if (!turned) return false;
  ReplaceWorking(turned);
  return true;
}

bool DibImage::Resize(int width, int height, ProgressSink* progress) {
  uint8_t* resized = nullptr;
  switch (DibResize(working_, width, height, progress, &resized)) {
    case ResizeResult::kResized:
      ReplaceWorking(resized);
      return true;
    // No new revision, so copies made from the picture still hold.
    case ResizeResult::kSameSize:
      return true;
    case ResizeResult::kFailed:
      break;
  }
  return false;
}

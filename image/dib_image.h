// A picture held in two copies, a working copy that is drawn, filtered and
// scaled and an original copy to go back to. The platform-independent half of
// CDib: everything except drawing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>

#include "image/progress.h"

struct DibSize {
  int32_t cx = 0;
  int32_t cy = 0;
};

class DibImage {
 public:
  DibImage() = default;
  DibImage(const DibImage&) = delete;
  DibImage& operator=(const DibImage&) = delete;
  virtual ~DibImage();

  // Reads a BMP stored at `offset` of the file. With `convert` the picture
  // is turned into a canonical 24-bit one (a failed conversion keeps it as read).
  bool LoadBmpFile(const std::filesystem::path& path, uint64_t offset, bool convert);
  // Takes ownership of a packed DIB and the `bytes` of its block (as the
  // loader hands them over). A block shorter than its header implies is
  // freed and refused. With `convert` it becomes 24-bit; a picture that
  // already is canonical 24-bit is kept, with no original copy.
  bool Attach(uint8_t* dib, size_t bytes, bool convert);
  // As Attach without `convert`, with the original copy made already (off
  // the user-interface thread): `original` must be a copy of the first
  // `bytes` of `dib`. Both blocks are taken, and freed on refusal; without an
  // original, or one of another size, the copy is made here.
  bool AttachWithOriginal(uint8_t* dib, uint8_t* original, size_t bytes);
  virtual void Free();

  bool IsEmpty() const { return working_ == nullptr; }
  // Changes with every change of the working copy (its pixels, its size or
  // the block itself) and is never the same for two different pictures, so
  // that a copy made from the picture can tell whether it still holds.
  uint64_t revision() const { return revision_; }
  // For code that changes the pixels through GetDib() itself: every method
  // here that changes the working copy calls it already.
  void MarkChanged();
  DibSize GetSize() const;
  uint8_t* GetDib() const { return working_; }
  uint8_t* GetOriginal() const { return original_; }
  uint8_t* GetBits() const;

  void RestoreWorking();
  void CommitWorking();
  void SwapCopies();

  // Replaces the working copy with `dib` (ownership passes), keeping the
  // original; used by operations that produce a new picture of a new size.
  void ReplaceWorking(uint8_t* dib);

  // Filters and scaling of the working copy (image/filters.h,
  // image/resize.h); the original copy is left for the caller to restore or
  // commit. False when the working copy is not a 24-bit picture with a
  // 40-byte header, or memory is short; the working copy is then unchanged.
  bool MakeGrey(ProgressSink* progress = nullptr);
  bool MakeSepia(ProgressSink* progress = nullptr);
  bool InvertColours(ProgressSink* progress = nullptr);
  bool RotateChannels(ProgressSink* progress = nullptr);
  bool FillColour(uint32_t colour, ProgressSink* progress = nullptr);  // 0x00BBGGRR
  bool AdjustHueSatBright(int hueShift, int sat, int bright, ProgressSink* progress = nullptr);
  bool MirrorLeftRight();
  bool FlipTopBottom();
  bool RotateClockwise();
  bool RotateCounterClockwise();
  bool Rotate180();
  // Same size: true, nothing done or reported.
  bool Resize(int width, int height, ProgressSink* progress = nullptr);

 protected:
  // Hooks for the drawing half: opened after every Free, before loading.
  virtual bool OpenDrawHandle() { return true; }

 private:
  bool ConvertTo24();

  uint8_t* working_ = nullptr;
  uint8_t* original_ = nullptr;
  size_t workingBytes_ = 0;   // size of the working block as allocated
  size_t originalBytes_ = 0;  // and of the original block
  uint64_t revision_ = 0;
};

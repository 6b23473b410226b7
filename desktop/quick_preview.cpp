#include "desktop/quick_preview.h"

#include <algorithm>
#include <utility>

#include "desktop/wall_geometry.h"
#include "formats/jpeg_io.h"
#include "image/dib.h"
#include "image/dib_block.h"
#include "image/file_io.h"
#include "image/resize.h"

namespace {

// Every JPEG starts with the start-of-image marker and another marker; any
// other file goes straight to the full load and its readers.
bool StartsLikeJpeg(const std::filesystem::path& path) {
  FilePtr f = FileOpen(path, "rb");
  if (!f) return false;
  unsigned char head[3] = {};
  const size_t got = std::fread(head, 1, sizeof head, f.get());
  return got == sizeof head && head[0] == 0xFF && head[1] == 0xD8 && head[2] == 0xFF;
}

}  // namespace

uint8_t* QuickPreviewPicture(const std::filesystem::path& path, int boxWidth, int boxHeight, size_t* bytes) {
  *bytes = 0;
  if (boxWidth < 1 || boxHeight < 1 || !StartsLikeJpeg(path)) return nullptr;
  // A reduced picture's longer side stays at least the hint: with the box's
  // longer side as the hint it still needs shrinking into the box whenever
  // the full picture does.
  DibBlock reduced;
  const int size = ReadJpegFile(path, std::max(boxWidth, boxHeight), reduced.out());
  if (size < 0) return nullptr;
  const DibHeader& h = *DibHead(reduced.get());
  const WallRect r = PreviewPlacement(h.width, h.height < 0 ? -h.height : h.height, boxWidth, boxHeight);
  DibBlock preview;
  switch (DibResize(reduced.get(), r.width, r.height, nullptr, preview.out())) {
    case ResizeResult::kResized:
      break;
    case ResizeResult::kSameSize:
      preview = std::move(reduced);
      break;
    case ResizeResult::kFailed:
      return nullptr;
  }
  *bytes = size_t(DibPackedSize(*DibHead(preview.get())));
  return preview.release();
}

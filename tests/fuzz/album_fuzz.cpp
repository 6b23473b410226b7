// Album files on arbitrary bytes: the header, its code-page-936 title, and
// the picture of either version (PNG or BMP at offset 140). The CRCs of the
// PNG's chunks are set right first, so that mutations reach the pixels.

#include <cstdint>
#include <string>
#include <vector>

#include "album/album_file.h"
#include "image/dib.h"
#include "settings/cp936_codec.h"
#include "tests/fuzz/png_chunks.h"
#include "tests/fuzz/read_limit.h"

PS_FUZZ_PICTURE_READ_LIMIT

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> file(data, data + size);
  AlbumHeader header;
  if (ParseAlbumHeader(file.data(), file.size(), &header)) {
    if (AlbumVersion(header) == 101) FixPngChunkCrcs(&file, kAlbumHeaderSize + 8);
    const std::u16string title = AlbumTitle(header);
    // A title read from a file is written back within its field.
    AlbumHeader copy = header;
    SetAlbumTitle(&copy, title);
    if (copy.title[sizeof copy.title - 1] != 0 || copy.title[sizeof copy.title - 2] != 0) __builtin_trap();
  }
  uint8_t* dib = nullptr;
  const int bytes = ReadAlbumPictureMemory(file.data(), file.size(), &dib);
  if (bytes >= 0) {
    if (!dib || uint64_t(bytes) < DibPackedSize(*DibHead(dib))) __builtin_trap();
    uint8_t* rgb = DibConvertTo24(dib, size_t(bytes));
    DibFree(rgb);
  } else if (dib) {
    __builtin_trap();
  }
  DibFree(dib);
  return 0;
}

// Album files on arbitrary bytes: the header, its code-page-936 title, and
// the picture of either version (PNG or BMP at offset 140).
#include <cstdint>
#include <string>

#include "album/album_file.h"
#include "album/title_codec.h"
#include "image/dib.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  AlbumHeader header;
  if (ParseAlbumHeader(data, size, &header)) {
    const std::u16string title = AlbumTitle(header);
    // A title read from a file is written back within its field.
    AlbumHeader copy = header;
    SetAlbumTitle(&copy, title);
    if (copy.title[sizeof copy.title - 1] != 0 || copy.title[sizeof copy.title - 2] != 0) __builtin_trap();
  }
  uint8_t* dib = nullptr;
  const int bytes = ReadAlbumPictureMemory(data, size, &dib);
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

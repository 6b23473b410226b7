/*
 * Extracts the picture held in an album file, from disk or from memory. Both readers check the
 * magic first, then pass what follows the header to the PNG or BMP reader. PNG results are
 * returned unchanged, so that reader's error codes must equal the loader's.
 */
#include "loader/album_picture.h"

#include <cstdio>
#include <cstring>

#include "formats/png_io.h"
#include "image/bmp_file.h"
#include "image/dib.h"
#include "image/file_io.h"
#include "loader/load_error.h"

namespace {

// A version-100 picture as the loader hands pictures on: a picture read from
// a BMP keeps its declared image size unless it has none.
int HandOver(const BmpBlock& block, uint8_t** dib) {
  DibHeader& h = *DibHead(block.dib);
  // With any other compression a zero size stays zero.
  if (h.sizeImage == 0 && h.compression == kDibRgb) h.sizeImage = uint32_t(DibImageBytes(h));
  *dib = block.dib;
  return int(block.bytes);
}

}  // namespace

int AlbumMagicVersion(const uint8_t* data, size_t size) {
  if (!data || size < kAlbumMagicBytes) return 0;
  // Comparing 16 bytes includes the ending zero, so a longer text that merely begins with the
  // magic is refused.
  if (std::memcmp(data, kAlbumMagic101, kAlbumMagicBytes) == 0) return 101;
  if (std::memcmp(data, kAlbumMagic100, kAlbumMagicBytes) == 0) return 100;
  return 0;
}

int ReadAlbumPicture(const std::filesystem::path& path, uint8_t** dib) {
  *dib = nullptr;
  FilePtr f = FileOpen(path, "rb");
  if (!f) return kLoadCannotOpen;
  uint8_t header[kAlbumPictureOffset];
  // Reading the whole header also leaves the stream at the picture, where ReadPngStream carries
  // on.
  if (std::fread(header, 1, sizeof header, f.get()) != sizeof header) return kLoadBadPicture;
  const int version = AlbumMagicVersion(header, sizeof header);
  if (version == 0) return kLoadBadPicture;
  if (version == 101) return ReadPngStream(f.get(), dib);
  // The BMP reader takes the path and an offset instead of this stream, which is therefore closed
  // first.
  f.reset();
  BmpBlock block;
  if (!ReadBmpBlock(path, kAlbumPictureOffset, &block)) return kLoadBmpFailed;
  return HandOver(block, dib);
}

int ReadAlbumPictureMemory(const uint8_t* data, size_t size, uint8_t** dib) {
  *dib = nullptr;
  if (!data || size < kAlbumPictureOffset) return kLoadBadPicture;
  const int version = AlbumMagicVersion(data, size);
  if (version == 0) return kLoadBadPicture;
  const uint8_t* picture = data + kAlbumPictureOffset;
  const size_t pictureBytes = size - kAlbumPictureOffset;
  if (version == 101) return ReadPngMemory(picture, pictureBytes, dib);
  BmpBlock block;
  if (!ReadBmpMemory(picture, pictureBytes, &block)) return kLoadBmpFailed;
  return HandOver(block, dib);
}

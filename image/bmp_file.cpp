#include "image/bmp_file.h"

#include <algorithm>
#include <cstring>

#include "image/dib.h"
#include "image/file_io.h"

namespace {

constexpr uint64_t kBigPicture = uint64_t(64) << 20;

// Checks the two headers and works out the size of the block to allocate:
// the declared length, cut to what the source really holds, but never less
// than the geometry needs.
bool PlanBlock(const BmpFileHeader& fh, const DibHeader& h, uint64_t available, uint64_t* blockBytes,
               uint64_t* readBytes) {
  if (fh.type != kBmpMagic || fh.size < 14 + sizeof(DibHeader)) return false;
  if (!DibHeaderIsSane(h)) return false;
  // A large uncompressed picture of which the source holds only a sliver is
  // a lie, not a truncated download: refuse it rather than allocate for it.
  // Measured on what the readers will allocate for it too (24 bits a pixel),
  // so a low bit depth does not slip a huge picture through.
  const uint64_t pixels = DibImageBytes(h);
  const uint64_t as24 = DibStride(h.width, 24) * DibAbsHeight(h);
  if (h.compression == kDibRgb && std::max(pixels, as24) > kBigPicture &&
      available < DibPixelOffset(h) + pixels / 8)
    return false;
  const uint64_t declared = uint64_t(fh.size) - 14;
  *readBytes = std::min(declared, available);
  *blockBytes = std::max<uint64_t>(DibPackedSize(h), *readBytes);
  *blockBytes = std::min<uint64_t>(*blockBytes, std::max<uint64_t>(DibPackedSize(h), kDibMaxBytes));
  *readBytes = std::min(*readBytes, *blockBytes);
  return true;
}

}  // namespace

bool ReadBmpBlock(const std::filesystem::path& path, uint64_t offset, BmpBlock* out) {
  *out = BmpBlock{};
  FilePtr f = FileOpen(path, "rb");
  if (!f || !FileSeek(f.get(), offset)) return false;
  BmpFileHeader fh{};
  DibHeader h{};
  if (std::fread(&fh, 1, sizeof fh, f.get()) != sizeof fh) return false;
  int64_t remaining = FileRemaining(f.get());
  if (fh.type != kBmpMagic || remaining < int64_t(sizeof h)) return false;
  if (std::fread(&h, 1, sizeof h, f.get()) != sizeof h) return false;
  uint64_t blockBytes = 0, readBytes = 0;
  if (!PlanBlock(fh, h, uint64_t(remaining), &blockBytes, &readBytes)) return false;
  uint8_t* dib = DibAlloc(size_t(blockBytes));
  if (!dib) return false;
  std::memset(dib, 0, size_t(blockBytes));
  std::memcpy(dib, &h, sizeof h);
  if (readBytes > sizeof h) {
    size_t got = std::fread(dib + sizeof h, 1, size_t(readBytes - sizeof h), f.get());
    (void)got;  // a short read leaves zeros
  }
  out->dib = dib;
  out->bytes = size_t(blockBytes);
  return true;
}

bool ReadBmpMemory(const uint8_t* data, size_t size, BmpBlock* out) {
  *out = BmpBlock{};
  BmpFileHeader fh{};
  DibHeader h{};
  if (size < sizeof fh + sizeof h) return false;
  std::memcpy(&fh, data, sizeof fh);
  std::memcpy(&h, data + sizeof fh, sizeof h);
  uint64_t blockBytes = 0, readBytes = 0;
  if (!PlanBlock(fh, h, size - sizeof fh, &blockBytes, &readBytes)) return false;
  uint8_t* dib = DibAlloc(size_t(blockBytes));
  if (!dib) return false;
  std::memset(dib, 0, size_t(blockBytes));
  std::memcpy(dib, data + sizeof fh, size_t(readBytes));
  out->dib = dib;
  out->bytes = size_t(blockBytes);
  return true;
}

bool WriteBmpFile(const std::filesystem::path& path, const uint8_t* dib) {
  if (!dib) return false;
  const DibHeader& h = *DibHead(dib);
  const uint64_t packed = DibPackedSize(h);
  if (packed > kDibMaxBytes + kDibMaxHeaderSize + 4 * 256) return false;
  FilePtr f = FileOpen(path, "wb");
  if (!f) return false;
  BmpFileHeader fh{};
  fh.type = kBmpMagic;
  fh.size = uint32_t(14 + packed);
  fh.offBits = uint32_t(14 + DibPixelOffset(h));
  bool ok = std::fwrite(&fh, 1, sizeof fh, f.get()) == sizeof fh &&
            std::fwrite(dib, 1, size_t(packed), f.get()) == size_t(packed);
  ok = std::fflush(f.get()) == 0 && ok;
  return ok;
}

#include "image/bmp_file.h"

#include <algorithm>
#include <cstring>

#include "image/dib.h"
#include "image/file_io.h"

namespace {

// Whatever a BMP claims, a file may cost this much memory to read and convert.
constexpr uint64_t kFreeCost = uint64_t(4) << 20;
// Beyond that, the memory a picture costs must be earned by the bytes the
// file holds of it. Uncompressed rows grow at most 24 times (1 bit to 24), so
// a file holding a fair part of its rows passes; a run-length stream can
// expand its two bytes to 255 pixels.
constexpr uint64_t kPlainCostPerByte = 64;
constexpr uint64_t kRleCostPerByte = 1024;

constexpr uint32_t kCoreHeaderSize = 12;  // the OS/2 header of the first BMPs

// Where the bytes of one BMP come from. Offsets count from the first byte
// after the 14-byte file header.
class Source {
 public:
  virtual ~Source() = default;
  uint64_t Size() const { return size_; }
  // Copies up to n bytes from `at`; returns how many came.
  virtual size_t Read(uint64_t at, void* out, size_t n) = 0;

 protected:
  uint64_t size_ = 0;
};

class FileSource : public Source {
 public:
  FileSource(FILE* f, uint64_t base, uint64_t size) : f_(f), base_(base) { size_ = size; }
  size_t Read(uint64_t at, void* out, size_t n) override {
    if (at >= size_ || !FileSeek(f_, base_ + at)) return 0;
    return std::fread(out, 1, size_t(std::min<uint64_t>(n, size_ - at)), f_);
  }

 private:
  FILE* f_;
  uint64_t base_;
};

class MemorySource : public Source {
 public:
  MemorySource(const uint8_t* data, size_t size) : data_(data) { size_ = size; }
  size_t Read(uint64_t at, void* out, size_t n) override {
    if (at >= size_) return 0;
    n = size_t(std::min<uint64_t>(n, size_ - at));
    std::memcpy(out, data_ + at, n);
    return n;
  }

 private:
  const uint8_t* data_;
};

#pragma pack(push, 1)
struct CoreHeader {
  uint32_t size;
  uint16_t width;
  uint16_t height;
  uint16_t planes;
  uint16_t bitCount;
};
#pragma pack(pop)
static_assert(sizeof(CoreHeader) == kCoreHeaderSize, "OS/2 core header is 12 bytes");

// How the picture lies in the source and what the block will hold.
struct Plan {
  DibHeader h{};              // the block's header (a core header in its 40-byte form)
  bool core = false;          // colour table of 3-byte entries after a 12-byte header
  uint32_t coreEntries = 0;   // entries such a table really has
  uint64_t pixelsAt = 0;      // where the pixel data starts in the source
  uint64_t pixelBytes = 0;    // pixel area of the block
  uint64_t blockBytes = 0;
};

bool ReadHeaders(Source& src, uint32_t offBits, Plan* plan) {
  uint32_t headerSize = 0;
  if (src.Read(0, &headerSize, 4) != 4) return false;
  DibHeader& h = plan->h;
  uint64_t natural = 0;
  if (headerSize == kCoreHeaderSize) {
    // Converted to the 40-byte form: nothing downstream knows the old one.
    CoreHeader c{};
    if (src.Read(0, &c, sizeof c) != sizeof c) return false;
    h.size = sizeof(DibHeader);
    h.width = c.width;
    h.height = c.height;
    h.planes = 1;
    h.bitCount = c.bitCount;
    h.compression = kDibRgb;
    if (!DibHeaderIsSane(h)) return false;
    plan->core = true;
    uint32_t entries = h.bitCount <= 8 ? 1u << h.bitCount : 0;
    // Some writers store fewer colours; the pixel offset tells.
    const uint64_t tableEnd = 14 + uint64_t(kCoreHeaderSize) + 3 * uint64_t(entries);
    if (offBits >= 14 + kCoreHeaderSize && offBits < tableEnd) entries = (offBits - 14 - kCoreHeaderSize) / 3;
    plan->coreEntries = entries;
    natural = kCoreHeaderSize + 3 * uint64_t(entries);
  } else {
    if (headerSize < sizeof(DibHeader) || headerSize > kDibMaxHeaderSize) return false;
    if (src.Read(0, &h, sizeof h) != sizeof h) return false;
    if (!DibHeaderIsSane(h)) return false;
    natural = DibPixelOffset(h);
  }
  // A pixel offset beyond the header, masks and table leaves a gap that some
  // writers use; it counts whenever it points inside the file. Anything else
  // in it is ignored, as is the file header's total size.
  const uint64_t declared = offBits >= 14 ? uint64_t(offBits) - 14 : 0;
  plan->pixelsAt = declared > natural && declared < src.Size() ? declared : natural;
  return true;
}

// Sizes the block and judges whether the file is worth what it costs.
bool PlanBlock(Source& src, Plan* plan) {
  const DibHeader& h = plan->h;
  const bool rle = h.compression == kDibRle8 || h.compression == kDibRle4;
  const uint64_t held = src.Size() > plan->pixelsAt ? src.Size() - plan->pixelsAt : 0;
  const uint64_t image = DibImageBytes(h);
  plan->pixelBytes = image;
  if (rle) {
    // The stream runs to the end of the file; no sane encoder needs more
    // than two bytes a pixel and an end code a row.
    const uint64_t longest = 2 * (uint64_t(h.width) + 1) * DibAbsHeight(h) + 2;
    plan->pixelBytes = std::max(image, std::min(held, longest));
  }
  plan->blockBytes = DibPixelOffset(h) + plan->pixelBytes;
  if (!DibFitsReadLimit(h) || plan->blockBytes > PictureReadLimit()) return false;
  // What reading and converting it will allocate, against what the file holds.
  const uint64_t cost = plan->blockBytes + DibCanonicalBytes(h);
  const uint64_t perByte = rle ? kRleCostPerByte : kPlainCostPerByte;
  return cost <= kFreeCost || held * perByte >= cost;
}

uint8_t* FillBlock(Source& src, const Plan& plan) {
  uint8_t* dib = DibAlloc(size_t(plan.blockBytes));
  if (!dib) return nullptr;
  std::memset(dib, 0, size_t(plan.blockBytes));
  const uint64_t prefix = DibPixelOffset(plan.h);
  if (plan.core) {
    std::memcpy(dib, &plan.h, sizeof plan.h);
    for (uint32_t i = 0; i < plan.coreEntries; ++i) {
      uint8_t bgr[3];
      if (src.Read(kCoreHeaderSize + 3 * uint64_t(i), bgr, 3) != 3) break;
      std::memcpy(dib + sizeof(DibHeader) + 4 * size_t(i), bgr, 3);
    }
  } else {
    // Header, masks and table as stored; a short file leaves zeros.
    src.Read(0, dib, size_t(prefix));
  }
  src.Read(plan.pixelsAt, dib + prefix, size_t(plan.pixelBytes));
  return dib;
}

bool ReadBmp(Source& src, uint32_t offBits, BmpBlock* out) {
  Plan plan;
  if (!ReadHeaders(src, offBits, &plan) || !PlanBlock(src, &plan)) return false;
  uint8_t* dib = FillBlock(src, plan);
  if (!dib) return false;
  out->dib = dib;
  out->bytes = size_t(plan.blockBytes);
  return true;
}

}  // namespace

bool ReadBmpBlock(const std::filesystem::path& path, uint64_t offset, BmpBlock* out) {
  *out = BmpBlock{};
  FilePtr f = FileOpen(path, "rb");
  if (!f || !FileSeek(f.get(), offset)) return false;
  BmpFileHeader fh{};
  if (std::fread(&fh, 1, sizeof fh, f.get()) != sizeof fh || fh.type != kBmpMagic) return false;
  const int64_t remaining = FileRemaining(f.get());
  if (remaining <= 0) return false;
  FileSource src(f.get(), offset + sizeof fh, uint64_t(remaining));
  return ReadBmp(src, fh.offBits, out);
}

bool ReadBmpMemory(const uint8_t* data, size_t size, BmpBlock* out) {
  *out = BmpBlock{};
  BmpFileHeader fh{};
  if (!data || size < sizeof fh) return false;
  std::memcpy(&fh, data, sizeof fh);
  if (fh.type != kBmpMagic) return false;
  MemorySource src(data + sizeof fh, size - sizeof fh);
  return ReadBmp(src, fh.offBits, out);
}

bool WriteBmpFile(const std::filesystem::path& path, const uint8_t* dib, size_t bytes) {
  // Only a block that holds everything its header implies is written.
  if (!DibBlockIsWhole(dib, bytes)) return false;
  const DibHeader& h = *DibHead(dib);
  const uint64_t packed = DibPackedSize(h);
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

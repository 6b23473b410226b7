#include "formats/exif.h"

#include <cstring>

namespace {

constexpr uint8_t kExifMagic[6] = {'E', 'x', 'i', 'f', 0, 0};
constexpr uint16_t kOrientationTag = 0x0112;
constexpr uint16_t kTypeShort = 3;
constexpr size_t kEntryBytes = 12;

// The TIFF structure inside the block, with every read bounds-checked.
struct Tiff {
  const uint8_t* p;
  size_t size;
  bool little;

  bool U16(size_t at, uint16_t* v) const {
    if (at > size || size - at < 2) return false;
    *v = little ? uint16_t(p[at] | p[at + 1] << 8) : uint16_t(p[at] << 8 | p[at + 1]);
    return true;
  }
  bool U32(size_t at, uint32_t* v) const {
    if (at > size || size - at < 4) return false;
    const uint32_t b0 = p[at], b1 = p[at + 1], b2 = p[at + 2], b3 = p[at + 3];
    *v = little ? (b0 | b1 << 8 | b2 << 16 | b3 << 24) : (b0 << 24 | b1 << 16 | b2 << 8 | b3);
    return true;
  }
};

}  // namespace

int ReadExifOrientation(const uint8_t* app1, size_t size) {
  if (!app1 || size < sizeof kExifMagic || std::memcmp(app1, kExifMagic, sizeof kExifMagic) != 0) return kExifNone;
  Tiff t{app1 + sizeof kExifMagic, size - sizeof kExifMagic, false};
  if (t.size < 8) return kExifNone;
  if (t.p[0] == 'I' && t.p[1] == 'I') t.little = true;
  else if (t.p[0] == 'M' && t.p[1] == 'M') t.little = false;
  else return kExifNone;
  uint16_t magic = 0;
  uint32_t ifd = 0;
  if (!t.U16(2, &magic) || magic != 42 || !t.U32(4, &ifd)) return kExifNone;
  // IFD0 may not overlap the header; the count must fit and so must every
  // entry it promises and the next-IFD offset that ends it (never followed:
  // nothing after IFD0 is needed, so no chain of offsets can loop).
  uint16_t count = 0;
  if (ifd < 8 || !t.U16(ifd, &count)) return kExifNone;
  const size_t first = size_t(ifd) + 2;
  if (t.size - first < size_t(count) * kEntryBytes + 4) return kExifNone;
  for (size_t i = 0; i < count; ++i) {
    const size_t at = first + i * kEntryBytes;
    uint16_t tag = 0, type = 0, value = 0;
    uint32_t n = 0;
    if (!t.U16(at, &tag) || tag != kOrientationTag) continue;
    if (!t.U16(at + 2, &type) || !t.U32(at + 4, &n) || type != kTypeShort || n != 1) return kExifNone;
    // A single SHORT sits in the first two bytes of the value field.
    if (!t.U16(at + 8, &value) || value < kExifNormal || value > kExifTurnedRight) return kExifNone;
    return value;
  }
  return kExifNone;
}

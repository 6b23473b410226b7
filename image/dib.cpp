/*
 * Computes the layout of packed DIBs, checks their headers, allocates and frees their blocks, and
 * converts the accepted formats to bottom-up 24-bit pictures. The size sums are 64-bit and rest on
 * one count of colour entries, so the header check, the block check and the decoders agree on
 * where the pixels start. A conversion checks the header first, then loads the palette and decodes
 * either plain rows or a run-length stream into a fresh zeroed picture. The read limit is the one
 * piece of state kept between calls, a plain global without locking.
 */
#include "image/dib.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

uint32_t DibColorEntries(const DibHeader& h) {
  // Bit-field masks sit in front of the colour table when the header is the
  // plain 40-byte one; longer headers carry them inside.
  const uint32_t masks =
      h.compression == kDibBitfields && h.size == 40 && (h.bitCount == 16 || h.bitCount == 32) ? 3 : 0;
  // The clrUsed field ends at byte 36, so a shorter header has none to read. The sum is made in 64
  // bits and capped, because a huge count would otherwise wrap to a small offset.
  if (h.size >= 36 && h.clrUsed != 0) return uint32_t(std::min<uint64_t>(uint64_t(masks) + h.clrUsed, UINT32_MAX));
  if (masks) return masks;
  switch (h.bitCount) {
    case 1: return 2;
    case 4: return 16;
    case 8: return 256;
    default: return 0;
  }
}

// An 8-bit picture with a 40-byte header and clrUsed 0 has 256 entries, so its pixels start at 40
// + 4 x 256 = 1064.
uint64_t DibPixelOffset(const DibHeader& h) { return uint64_t(h.size) + 4 * uint64_t(DibColorEntries(h)); }
uint64_t DibImageBytes(const DibHeader& h) { return DibStride(h.width, h.bitCount) * DibAbsHeight(h); }
uint64_t DibPackedSize(const DibHeader& h) { return DibPixelOffset(h) + DibImageBytes(h); }

bool DibHeaderIsSane(const DibHeader& h) {
  if (h.size < 40 || h.size > kDibMaxHeaderSize) return false;
  if (h.width < 1 || h.width > kDibMaxEdge) return false;
  if (h.height == 0 || h.height < -kDibMaxEdge || h.height > kDibMaxEdge) return false;
  switch (h.bitCount) {
    case 1: case 4: case 8: case 16: case 24: case 32: break;
    default: return false;
  }
  switch (h.compression) {
    case kDibRgb: break;
    // Run-length streams are decoded from the bottom row up, so a negative height is refused here
    // and for RLE4.
    case kDibRle8: if (h.bitCount != 8 || h.height < 0) return false; break;
    case kDibRle4: if (h.bitCount != 4 || h.height < 0) return false; break;
    case kDibBitfields: if (h.bitCount != 16 && h.bitCount != 32) return false; break;
    default: return false;
  }
  // A palette picture indexes at most 256 colours; at higher depths the table
  // is only a hint and may be longer, within the size limit below.
  if (h.bitCount <= 8 && h.clrUsed > 256) return false;
  if (h.clrUsed > kDibMaxBytes / 4) return false;
  // The edge limits alone would let 65535 x 65535 through, about 4.3 billion pixels.
  if (uint64_t(h.width) * DibAbsHeight(h) > kDibMaxPixels) return false;
  return DibPackedSize(h) <= kDibMaxBytes;
}

uint64_t DibCanonicalBytes(const DibHeader& h) {
  return sizeof(DibHeader) + DibStride(h.width, 24) * DibAbsHeight(h);
}

// Both sizes count because conversion can grow a picture: 8000 x 8000 at 1 bit packs into
// 8,000,048 bytes but needs 192,000,040 at 24 bits.
bool DibFitsReadLimit(const DibHeader& h) {
  const uint64_t limit = PictureReadLimit();
  return DibPackedSize(h) <= limit && DibCanonicalBytes(h) <= limit;
}

bool DibBlockIsWhole(const uint8_t* dib, size_t bytes) {
  // The length test has to come before the header is read.
  if (!dib || bytes < sizeof(DibHeader)) return false;
  const DibHeader& h = *DibHead(dib);
  return DibHeaderIsSane(h) && DibPackedSize(h) <= bytes;
}

// malloc(0) may return null, which callers would take for a lack of memory.
uint8_t* DibAlloc(size_t bytes) { return static_cast<uint8_t*>(std::malloc(bytes ? bytes : 1)); }
void DibFree(const void* dib) { std::free(const_cast<void*>(dib)); }

uint8_t* DibClone(const uint8_t* dib, size_t bytes) {
  if (!dib || bytes < sizeof(DibHeader)) return nullptr;
  const uint64_t packed = DibPackedSize(*DibHead(dib));
  if (packed > bytes) return nullptr;
  // Bytes behind the packed size are not copied.
  const size_t n = size_t(packed);
  uint8_t* copy = DibAlloc(n);
  if (copy) std::memcpy(copy, dib, n);
  return copy;
}

uint8_t* DibCreate24(int32_t width, int32_t height) {
  DibHeader h{};
  h.size = 40;
  h.width = width;
  h.height = height;
  h.planes = 1;
  h.bitCount = 24;
  // The header check accepts negative heights for top-down pictures, so they are refused
  // separately here.
  if (!DibHeaderIsSane(h) || height < 0) return nullptr;
  size_t n = size_t(DibPackedSize(h));
  uint8_t* dib = DibAlloc(n);
  if (!dib) return nullptr;
  std::memset(dib, 0, n);
  std::memcpy(dib, &h, sizeof h);
  return dib;
}

// Takes no block size, so the caller must know that at least 40 bytes are there. With clrUsed at 0
// the pixels start right behind the header.
bool DibIsCanonical24(const uint8_t* dib) {
  if (!dib) return false;
  const DibHeader& h = *DibHead(dib);
  return h.size == 40 && h.bitCount == 24 && h.compression == kDibRgb && h.clrUsed == 0 && h.width > 0 &&
         h.height > 0;
}

namespace {

struct Bgr {
  uint8_t b, g, r;
};

// One channel of a bit-field pixel, widened to 8 bits by repeating its bits
// (5 bits abcde become abcdeabc), as the display drivers do.
struct Channel {
  uint32_t mask = 0;
  int shift = 0;
  int bits = 0;
  // Finds the lowest run of set bits: 0x07E0 gives shift 5 and 6 bits. A zero mask must leave
  // early, since the first loop would never meet a set bit.
  explicit Channel(uint32_t m) : mask(m) {
    if (!m) return;
    while (!(m & 1)) { m >>= 1; ++shift; }
    while (m & 1) { m >>= 1; ++bits; }
  }
  uint8_t Get(uint32_t px) const {
    if (!bits) return 0;
    uint32_t v = (px & mask) >> shift;
    if (bits >= 8) return uint8_t(v >> (bits - 8));
    uint32_t out = 0;
    // For 5 bits holding 22 (10110), the first pass adds 22 << 3 = 176 and the second 22 >> 2 = 5,
    // giving 181 (10110101).
    for (int filled = 0; filled < 8; filled += bits) {
      int shiftUp = 8 - bits - filled;
      out |= shiftUp >= 0 ? v << shiftUp : v >> -shiftUp;
    }
    return uint8_t(out);
  }
};

// The top byte is widened first, as shifting it as an int could reach the sign bit.
uint32_t ReadLe32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24; }

class Converter {
 public:
  Converter(const uint8_t* dib, size_t bytes) : dib_(dib), bytes_(bytes), h_(*DibHead(dib)) {}

  // Owns the new picture until it returns: a failed decode frees it, a successful one passes it to
  // the caller.
  uint8_t* Run() {
    out_ = DibCreate24(h_.width, int32_t(DibAbsHeight(h_)));
    if (!out_) return nullptr;
    outStride_ = size_t(DibStride(h_.width, 24));
    LoadPalette();
    bool ok;
    if (h_.compression == kDibRle8 || h_.compression == kDibRle4) ok = DecodeRle();
    else ok = DecodePlain();
    if (!ok) {
      DibFree(out_);
      return nullptr;
    }
    return out_;
  }

 private:
  // Entries the table lacks stay black, so every 8-bit index has a colour even when the table is
  // short.
  void LoadPalette() {
    if (h_.bitCount > 8) return;
    uint64_t entries = DibColorEntries(h_);
    const uint64_t tableStart = h_.size;
    for (uint64_t i = 0; i < entries && i < 256; ++i) {
      uint64_t at = tableStart + 4 * i;
      if (at + 4 > bytes_) break;
      palette_[i] = Bgr{dib_[at], dib_[at + 1], dib_[at + 2]};
    }
  }

  uint8_t* OutRow(uint32_t bottomUpRow) { return DibBits(out_) + size_t(bottomUpRow) * outStride_; }

  void Masks(uint32_t* r, uint32_t* g, uint32_t* b) const {
    if (h_.compression != kDibBitfields) {
      // 16-bit pixels without masks are 5-5-5, with the top bit unused.
      if (h_.bitCount == 16) { *r = 0x7C00; *g = 0x03E0; *b = 0x001F; }
      else { *r = 0xFF0000; *g = 0x00FF00; *b = 0x0000FF; }
      return;
    }
    // Masks follow the 40-byte header, or live at offset 40 of a longer one.
    const uint64_t at = 40;
    if (at + 12 > bytes_) { *r = *g = *b = 0; return; }
    *r = ReadLe32(dib_ + at);
    *g = ReadLe32(dib_ + at + 4);
    *b = ReadLe32(dib_ + at + 8);
  }

  bool DecodePlain() {
    const uint64_t offset = DibPixelOffset(h_);
    const uint64_t stride = DibStride(h_.width, h_.bitCount);
    const uint32_t rows = DibAbsHeight(h_);
    // Unlike the run-length path, plain rows must all be present or the conversion fails.
    if (offset + stride * rows > bytes_) return false;
    uint32_t rm = 0, gm = 0, bm = 0;
    if (h_.bitCount >= 16) Masks(&rm, &gm, &bm);
    const Channel rc(rm), gc(gm), bc(bm);
    const int w = h_.width;
    for (uint32_t y = 0; y < rows; ++y) {
      const uint8_t* src = dib_ + offset + stride * y;
      // Output is bottom-up, so top-down input is flipped: of 3 rows, source row 0 lands in row 2.
      uint8_t* dst = OutRow(h_.height > 0 ? y : rows - 1 - y);
      switch (h_.bitCount) {
        case 8:
          for (int x = 0; x < w; ++x) {
            const Bgr& c = palette_[src[x]];
            dst[3 * x] = c.b; dst[3 * x + 1] = c.g; dst[3 * x + 2] = c.r;
          }
          break;
        case 1:
        case 4: {
          const unsigned bpp = h_.bitCount, perByte = 8 / bpp, mask = (1u << bpp) - 1;
          for (int x = 0; x < w; ++x) {
            // The leftmost pixel sits in the highest bits: at 4 bits, x = 0 shifts by 4 and x = 1
            // by 0.
            unsigned shift = 8 - bpp * (x % perByte + 1);
            const Bgr& c = palette_[(src[x / perByte] >> shift) & mask];
            dst[3 * x] = c.b; dst[3 * x + 1] = c.g; dst[3 * x + 2] = c.r;
          }
          break;
        }
        case 16:
          for (int x = 0; x < w; ++x) {
            uint32_t px = src[2 * x] | src[2 * x + 1] << 8;
            dst[3 * x] = bc.Get(px); dst[3 * x + 1] = gc.Get(px); dst[3 * x + 2] = rc.Get(px);
          }
          break;
        case 24:
          std::memcpy(dst, src, size_t(w) * 3);
          break;
        case 32:
          if (h_.compression == kDibRgb) {
            for (int x = 0; x < w; ++x) {
              dst[3 * x] = src[4 * x]; dst[3 * x + 1] = src[4 * x + 1]; dst[3 * x + 2] = src[4 * x + 2];
            }
          } else {
            for (int x = 0; x < w; ++x) {
              uint32_t px = ReadLe32(src + 4 * x);
              dst[3 * x] = bc.Get(px); dst[3 * x + 1] = gc.Get(px); dst[3 * x + 2] = rc.Get(px);
            }
          }
          break;
      }
    }
    return true;
  }

  // Clips here because the decoder lets runs and deltas carry x and y past the picture's edges.
  void PutIndex(uint32_t x, uint32_t y, unsigned index) {
    if (x >= uint32_t(h_.width) || y >= DibAbsHeight(h_)) return;
    const Bgr& c = palette_[index & 0xFF];
    uint8_t* d = OutRow(y) + 3 * size_t(x);
    d[0] = c.b; d[1] = c.g; d[2] = c.r;
  }

  // Run-length decoding. Pixels the stream never reaches stay black; a stream
  // that runs off the end of the block simply stops.
  bool DecodeRle() {
    const bool four = h_.compression == kDibRle4;
    uint64_t p = DibPixelOffset(h_);
    uint32_t x = 0, y = 0;
    const uint32_t rows = DibAbsHeight(h_);
    while (p + 1 < bytes_ && y < rows) {
      unsigned count = dib_[p], value = dib_[p + 1];
      p += 2;
      if (count) {
        // At 4 bits the two halves of the value alternate, high one first: count 5 with 0x3A draws
        // 3, A, 3, A, 3.
        for (unsigned i = 0; i < count; ++i, ++x)
          PutIndex(x, y, four ? ((i & 1) ? value & 0xF : value >> 4) : value);
        continue;
      }
      if (value == 0) { x = 0; ++y; continue; }      // end of line
      if (value == 1) break;                          // end of bitmap
      if (value == 2) {                               // delta
        if (p + 1 >= bytes_) break;
        x += dib_[p];
        y += dib_[p + 1];
        p += 2;
        continue;
      }
      // Absolute run of `value` pixels, padded to a 16-bit boundary.
      const unsigned n = value;
      const uint64_t dataBytes = four ? (n + 1) / 2 : n;
      // A run whose data is cut short is dropped whole.
      if (p + dataBytes > bytes_) break;
      for (unsigned i = 0; i < n; ++i, ++x) {
        unsigned idx = four ? ((i & 1) ? dib_[p + i / 2] & 0xF : dib_[p + i / 2] >> 4) : dib_[p + i];
        PutIndex(x, y, idx);
      }
      // Five 4-bit pixels take 3 bytes and advance p by 4. If the last pad byte is absent, p
      // passes the end and the loop condition stops there.
      p += (dataBytes + 1) & ~uint64_t(1);
    }
    return true;
  }

  const uint8_t* dib_;
  size_t bytes_;
  DibHeader h_;
  Bgr palette_[256] = {};
  uint8_t* out_ = nullptr;
  size_t outStride_ = 0;
};

}  // namespace

uint8_t* DibConvertTo24(const uint8_t* dib, size_t bytes) {
  if (!dib || bytes < sizeof(DibHeader)) return nullptr;
  const DibHeader& h = *DibHead(dib);
  // Only the header and table must fit at this point: a compressed stream may be shorter than its
  // unpacked rows, and DecodePlain checks plain rows itself.
  if (!DibHeaderIsSane(h) || DibPixelOffset(h) > bytes) return nullptr;
  return Converter(dib, bytes).Run();
}

namespace {
uint64_t g_readLimit = kDibMaxBytes;
}  // namespace

uint64_t PictureReadLimit() { return g_readLimit; }
// The limit can be lowered but not raised above kDibMaxBytes. Passing the returned value back
// restores the earlier limit.
uint64_t SetPictureReadLimit(uint64_t bytes) {
  return std::exchange(g_readLimit, bytes ? std::min(bytes, kDibMaxBytes) : kDibMaxBytes);
}

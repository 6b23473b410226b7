// Packed device-independent bitmaps: the one in-memory picture format of the
// program. A packed DIB is a single malloc'ed block holding a DibHeader, the
// colour table and the pixel rows, little-endian as in a BMP file.
//
// Every stride, colour-table and pixel-offset computation in the program goes
// through the helpers below, so there is exactly one rule for each.
#pragma once

#include <cstddef>
#include <cstdint>

// A COLORREF of the platform: 0x00BBGGRR.
using ColorRef = uint32_t;
constexpr ColorRef MakeRgb(unsigned r, unsigned g, unsigned b) {
  return (r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16);
}
constexpr unsigned RgbRed(ColorRef c) { return c & 0xFF; }
constexpr unsigned RgbGreen(ColorRef c) { return (c >> 8) & 0xFF; }
constexpr unsigned RgbBlue(ColorRef c) { return (c >> 16) & 0xFF; }

#pragma pack(push, 1)
// Same layout as the platform's BITMAPINFOHEADER.
struct DibHeader {
  uint32_t size;          // header size in bytes
  int32_t width;
  int32_t height;         // > 0: bottom row first
  uint16_t planes;
  uint16_t bitCount;
  uint32_t compression;
  uint32_t sizeImage;
  int32_t xPelsPerMeter;
  int32_t yPelsPerMeter;
  uint32_t clrUsed;
  uint32_t clrImportant;
};
// Same layout as the platform's BITMAPFILEHEADER.
struct BmpFileHeader {
  uint16_t type;          // "BM"
  uint32_t size;
  uint16_t reserved1;
  uint16_t reserved2;
  uint32_t offBits;
};
#pragma pack(pop)
static_assert(sizeof(DibHeader) == 40, "DibHeader must match BITMAPINFOHEADER");
static_assert(sizeof(BmpFileHeader) == 14, "BmpFileHeader must match BITMAPFILEHEADER");

constexpr uint32_t kDibRgb = 0;
constexpr uint32_t kDibRle8 = 1;
constexpr uint32_t kDibRle4 = 2;
constexpr uint32_t kDibBitfields = 3;
constexpr uint16_t kBmpMagic = 0x4D42;  // "BM"

// Limits on pictures taken from outside. Anything larger is refused before a
// byte is allocated for it.
constexpr int32_t kDibMaxEdge = 65535;
constexpr uint64_t kDibMaxPixels = uint64_t(1) << 27;       // 134 megapixels
constexpr uint64_t kDibMaxBytes = uint64_t(512) << 20;      // 512 MiB per copy
constexpr uint32_t kDibMaxHeaderSize = 1024;

// The most a reader may allocate for one picture taken from outside: the
// limit above unless lowered (the fuzz harness lowers it so that headers
// claiming huge pictures stay cheap to try). 0 restores the default.
uint64_t PictureReadLimit();
uint64_t SetPictureReadLimit(uint64_t bytes);  // returns the limit it replaces

// Bytes per row, padded to whole 32-bit words. 64-bit so it never overflows.
constexpr uint64_t DibStride(int64_t width, unsigned bitCount) {
  return (uint64_t(width < 0 ? -width : width) * bitCount + 31) / 32 * 4;
}
inline uint32_t DibAbsHeight(const DibHeader& h) {
  return h.height < 0 ? uint32_t(-int64_t(h.height)) : uint32_t(h.height);
}
// Number of 4-byte entries between the header and the pixel rows: the colour
// table, and for bit-field pictures with a 40-byte header the three masks in
// front of it. At 16, 24 and 32 bits a table (colours used) is only a hint
// for palette displays; it still sits before the pixels.
uint32_t DibColorEntries(const DibHeader& h);
uint64_t DibPixelOffset(const DibHeader& h);
uint64_t DibImageBytes(const DibHeader& h);   // stride x |height|
uint64_t DibPackedSize(const DibHeader& h);   // pixel offset + image bytes

// Header checks for a picture from outside. Returns true when the header
// describes a picture every reader in the program can handle: a known bit
// depth and compression, a sane header size and colour count, and a size
// within the limits above.
bool DibHeaderIsSane(const DibHeader& h);

// Bytes of the canonical 24-bit picture of the same geometry: what the
// conversion allocates for it.
uint64_t DibCanonicalBytes(const DibHeader& h);
// True when neither the picture's own block nor its 24-bit conversion goes
// over PictureReadLimit(). Every reader asks before it allocates.
bool DibFitsReadLimit(const DibHeader& h);
// True when a block of `bytes` starts with a sane header and holds all that
// header implies (DibPackedSize). Every consumer of a handed-over block asks.
bool DibBlockIsWhole(const uint8_t* dib, size_t bytes);

// Allocation of packed DIBs. Blocks pass between owners; whoever holds one
// frees it with DibFree.
uint8_t* DibAlloc(size_t bytes);
void DibFree(const void* dib);
// A copy of the packed size of dib, or null when `bytes` (the size of the
// block behind dib) does not hold it or memory is short.
uint8_t* DibClone(const uint8_t* dib, size_t bytes);
inline DibHeader* DibHead(uint8_t* dib) { return reinterpret_cast<DibHeader*>(dib); }
inline const DibHeader* DibHead(const uint8_t* dib) { return reinterpret_cast<const DibHeader*>(dib); }
inline uint8_t* DibBits(uint8_t* dib) { return dib + DibPixelOffset(*DibHead(dib)); }
inline const uint8_t* DibBits(const uint8_t* dib) { return dib + DibPixelOffset(*DibHead(dib)); }

// A new zeroed 24-bit bottom-up picture with a 40-byte header, or null when
// the size is out of range or memory is short.
uint8_t* DibCreate24(int32_t width, int32_t height);

// True when dib is a 24-bit picture with a 40-byte header, no colour table and
// bottom-up rows: the only kind the filters and scalers accept.
bool DibIsCanonical24(const uint8_t* dib);

// Converts any sane packed DIB (1, 4, 8, 16, 24, 32 bits; uncompressed,
// bit-field or RLE) to a new canonical 24-bit picture. `bytes` is the size of
// the block behind dib; nothing beyond it is read. Returns null on failure.
uint8_t* DibConvertTo24(const uint8_t* dib, size_t bytes);

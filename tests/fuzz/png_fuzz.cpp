// The PNG reader on arbitrary bytes: every colour type, depth, interlace and
// transparency path of the adapter, and libpng's handling of damaged streams.
//
// Chunk CRCs are set right before the reader sees the bytes: otherwise
// nearly every mutation dies at the first CRC check and the fuzzer never
// gets past the header.
#include <zlib.h>

#include <cstdint>
#include <vector>

#include "formats/png_io.h"
#include "image/dib.h"

namespace {

uint32_t Be32(const uint8_t* p) { return uint32_t(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3]; }

void FixChunkCrcs(std::vector<uint8_t>* png) {
  std::vector<uint8_t>& b = *png;
  for (size_t at = 8; at + 12 <= b.size();) {
    const uint64_t length = Be32(&b[at]);
    if (at + 12 + length > b.size()) break;
    const uint32_t crc = uint32_t(crc32(0, &b[at + 4], uInt(length + 4)));
    uint8_t* out = &b[at + 8 + length];
    out[0] = uint8_t(crc >> 24), out[1] = uint8_t(crc >> 16), out[2] = uint8_t(crc >> 8), out[3] = uint8_t(crc);
    at += 12 + length;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> png(data, data + size);
  FixChunkCrcs(&png);
  uint8_t* dib = nullptr;
  // A million pixels is plenty to reach every path and keeps runs quick.
  const int bytes = ReadPngMemory(png.data(), png.size(), &dib, uint64_t(1) << 20);
  if (bytes >= 0) {
    // The block must be exactly what its header says, and readable to the end.
    if (!dib || uint64_t(bytes) != DibPackedSize(*DibHead(dib)) || !DibHeaderIsSane(*DibHead(dib))) __builtin_trap();
    volatile uint8_t sink = 0;
    for (int i = 0; i < bytes; i += 61) sink ^= dib[i];
    sink ^= dib[bytes - 1];
    (void)sink;
    uint8_t* rgb = DibConvertTo24(dib, size_t(bytes));
    if (!rgb) __builtin_trap();
    DibFree(rgb);
  } else if (dib) {
    __builtin_trap();
  }
  DibFree(dib);
  return 0;
}

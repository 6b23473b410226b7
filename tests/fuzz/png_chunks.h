// Mutated PNG streams almost never carry valid chunk CRCs, and libpng
// rejects them at the first chunk. Fixing the CRCs before decoding lets the
// fuzzers reach the decoder itself.
#pragma once

#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <vector>

inline void FixPngChunkCrcs(std::vector<uint8_t>* file, size_t firstChunk) {
  std::vector<uint8_t>& b = *file;
  auto be32 = [](const uint8_t* p) { return uint32_t(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3]; };
  for (size_t at = firstChunk; at + 12 <= b.size();) {
    const uint64_t length = be32(&b[at]);
    if (at + 12 + length > b.size()) break;
    const uint32_t crc = uint32_t(crc32(0, &b[at + 4], uInt(length + 4)));
    uint8_t* out = &b[at + 8 + length];
    out[0] = uint8_t(crc >> 24), out[1] = uint8_t(crc >> 16), out[2] = uint8_t(crc >> 8), out[3] = uint8_t(crc);
    at += 12 + length;
  }
}

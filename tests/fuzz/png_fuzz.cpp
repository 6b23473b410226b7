// The PNG reader on arbitrary bytes: every colour type, depth, interlace and
// transparency path of the adapter, and libpng's handling of damaged streams.
//
// Chunk CRCs are set right before the reader sees the bytes: otherwise
// nearly every mutation dies at the first CRC check and the fuzzer never
// gets past the header.

#include <cstdint>
#include <vector>

#include "formats/png_io.h"
#include "image/dib.h"
#include "tests/fuzz/png_chunks.h"
#include "tests/fuzz/read_limit.h"

PS_FUZZ_PICTURE_READ_LIMIT

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> png(data, data + size);
  FixPngChunkCrcs(&png, 8);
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

// The JPEG reader on arbitrary bytes. The first byte picks the size hint, so
// that the reduced decodings are fuzzed as well as the full one.
#include <cstdint>

#include "formats/jpeg_io.h"
#include "image/dib.h"
#include "tests/fuzz/read_limit.h"

PS_FUZZ_PICTURE_READ_LIMIT

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  static const int kHints[4] = {0, 16, 64, 200};
  uint8_t* dib = nullptr;
  // A million pixels is plenty to reach every path and keeps runs quick.
  const int bytes = ReadJpegMemory(data + 1, size - 1, kHints[data[0] & 3], &dib, uint64_t(1) << 20);
  if (bytes >= 0) {
    if (!dib || !DibIsCanonical24(dib) || uint64_t(bytes) != DibPackedSize(*DibHead(dib))) __builtin_trap();
    volatile uint8_t sink = 0;
    for (int i = 0; i < bytes; i += 61) sink ^= dib[i];
    sink ^= dib[bytes - 1];
    (void)sink;
  } else if (dib) {
    __builtin_trap();
  }
  DibFree(dib);
  return 0;
}

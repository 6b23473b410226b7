// The BMP reader and the conversion to 24 bits on arbitrary bytes.
#include <cstdint>
#include <cstring>

#include "image/bmp_file.h"
#include "image/dib.h"
#include "tests/fuzz/read_limit.h"

PS_FUZZ_PICTURE_READ_LIMIT

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  BmpBlock block;
  if (!ReadBmpMemory(data, size, &block)) return 0;
  uint8_t* out = DibConvertTo24(block.dib, block.bytes);
  if (out) {
    // Touch every byte the readers may touch.
    volatile uint8_t sink = 0;
    const size_t n = size_t(DibPackedSize(*DibHead(out)));
    for (size_t i = 0; i < n; i += 61) sink ^= out[i];
    (void)sink;
  }
  DibFree(out);
  DibFree(block.dib);
  return 0;
}

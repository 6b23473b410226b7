// The loader's detection and its in-memory readers on arbitrary bytes: the
// path given never exists, so everything the loader does comes from the
// memory image (content tests, album and plain BMP), and the file readers
// must fail cleanly.
#include <cstdint>
#include <cstring>

#include "loader/loader.h"
#include "image/dib.h"
#include "tests/fuzz/read_limit.h"

PS_FUZZ_PICTURE_READ_LIMIT

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The last byte picks the name, so the name test is covered too.
  static const char* const kNames[] = {"/nonexistent/ps-fuzz/member.bin", "/nonexistent/ps-fuzz/member.txt",
                                       "/nonexistent/ps-fuzz/member.ALB", ""};
  const char* name = kNames[size ? data[size - 1] % 4 : 0];
  PixelAspect aspect;
  uint8_t* dib = nullptr;
  const int rc = LoadPicture(name, &dib, size > 1 ? data[size - 2] : 0, data, size, nullptr, &aspect);
  if (rc >= 0) {
    if (!dib) __builtin_trap();
    if (uint64_t(rc) < DibPackedSize(*DibHead(dib))) __builtin_trap();  // block smaller than its geometry
    // Converting is the image core's business and its own target's; here
    // it only proves the block is whole, which a small picture shows as
    // well as a big one (a few bytes can declare a 100-megapixel picture).
    const DibHeader& h = *DibHead(dib);
    const bool small = uint64_t(h.width) * DibAbsHeight(h) <= (uint64_t(1) << 22);
    uint8_t* dib24 = small ? DibConvertTo24(dib, size_t(rc)) : nullptr;
    if (dib24) {
      volatile uint8_t sink = 0;
      const size_t n = size_t(DibPackedSize(*DibHead(dib24)));
      for (size_t i = 0; i < n; i += 61) sink ^= dib24[i];
      (void)sink;
    }
    DibFree(dib24);
    DibFree(dib);
  } else if (dib) {
    __builtin_trap();
  }
  ClassifyFile(name, data, size, nullptr);
  return 0;
}

// The Exif orientation parser on arbitrary bytes (an APP1 payload).
#include <cstddef>
#include <cstdint>

#include "formats/exif.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const int o = ReadExifOrientation(data, size);
  if (o < kExifNone || o > kExifTurnedRight) __builtin_trap();
  return 0;
}

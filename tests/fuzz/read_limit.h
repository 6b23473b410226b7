// Shared by the picture fuzz targets: headers that claim huge pictures are
// legitimate, but allocating hundreds of MB for each would bring the run to
// a crawl; 1 MiB per picture (about 600×600 at 24 bits) still reaches every path of
// the readers.
#pragma once

#include "image/dib.h"

#define PS_FUZZ_PICTURE_READ_LIMIT                               \
  extern "C" int LLVMFuzzerInitialize(int*, char***) {           \
    SetPictureReadLimit(uint64_t(1) << 20);                      \
    return 0;                                                    \
  }

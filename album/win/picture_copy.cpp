/*
 * Produces canonical 24-bit pictures by cloning, converting or passing the block through.
 */
#include "album/win/picture_copy.h"

#include "image/dib.h"

uint8_t* CopyAsBottomUp24(const uint8_t* dib) {
  if (!dib || !DibHeaderIsSane(*DibHead(dib))) return nullptr;
  if (DibIsCanonical24(dib)) return DibClone(dib, size_t(DibPackedSize(*DibHead(dib))));
  return DibConvertTo24(dib, size_t(DibPackedSize(*DibHead(dib))));
}

uint8_t* TakeAsBottomUp24(uint8_t* dib, size_t bytes) {
  if (!dib) return nullptr;
  // The length is tested before the header is read, and the header before a size is computed from
  // it.
  if (bytes < sizeof(DibHeader) || !DibHeaderIsSane(*DibHead(dib)) || DibPackedSize(*DibHead(dib)) > bytes) {
    DibFree(dib);
    return nullptr;
  }
  if (DibIsCanonical24(dib)) return dib;
  uint8_t* converted = DibConvertTo24(dib, bytes);
  DibFree(dib);
  return converted;
}

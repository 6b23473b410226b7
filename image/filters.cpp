/*
 * Gate of the filters: null and widths below 1 are refused too.
 */
#include "image/filters.h"

bool DibIsFilterable(const uint8_t* dib) {
  if (!dib) return false;
  const DibHeader& h = *DibHead(dib);
  return h.size == sizeof(DibHeader) && h.bitCount == 24 && h.compression == kDibRgb && h.clrUsed == 0 &&
         h.width > 0;
}

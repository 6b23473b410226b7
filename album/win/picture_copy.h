// Pictures as the album windows keep them: 24 bits, bottom row first. A
// picture stored top row first is turned over here, once, before any size
// is taken from it.
#pragma once

#include <cstddef>
#include <cstdint>

// A new canonical 24-bit copy of `dib` (which is left alone), or null when
// it is no picture or memory is short.
uint8_t* CopyAsBottomUp24(const uint8_t* dib);

// Takes `dib` (`bytes` long, ownership passes in) and returns it, or a
// converted replacement, as a canonical 24-bit picture; null on failure,
// with `dib` freed.
uint8_t* TakeAsBottomUp24(uint8_t* dib, size_t bytes);

// Conversions that need the screen: any packed DIB to 24 bits through GDI,
// and the thumbnail packing. Neither shows a message: on failure `*failure`
// (when given) receives the text of the warning the caller shows.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>

// Draws *dib into a 24-bit DIB section compatible with `dc` and reads it
// back; on success *dib is freed and replaced by the 24-bit picture (40-byte
// header, bottom-up). On failure *failure says what went wrong, and *dib is
// left as it was. `bytes` is the size of the block behind
// *dib; a block shorter than its header implies is refused. Run-length
// pictures are decoded by the program's own converter, which never reads
// past the block and clips runs at the end of their row.
bool ConvertDibTo24(HDC dc, uint8_t** dib, size_t bytes, const wchar_t** failure = nullptr);

// PackForScreenPixels (image/convert.h), with the warning's text when memory
// is short; false for an unknown kind as well (and no text).
bool PackForScreen(int kind, int width, int height, const uint8_t* src, uint8_t** out,
                   const wchar_t** failure = nullptr);

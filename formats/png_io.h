// PNG files to and from packed DIBs, through libpng.
//
// Reading keeps the picture's own depth where a DIB can hold it: 1- and
// 4-bit grey and palette pictures stay packed with their colour table,
// 2-bit pictures become 8-bit (grey ones with a proper 0..255 grey ramp),
// 8-bit grey and palette pictures are 8-bit with a table, colour pictures are
// 24-bit. 16-bit samples are cut to 8 bits. Transparent pixels (an alpha
// channel or a tRNS chunk) are composited over white, so no DIB has alpha.
// Rows come out bottom-up, padded to 32-bit words; the header is 40 bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>

#include "image/dib.h"

// Result codes of the readers (a size >= 0 on success).
constexpr int kPngOutOfMemory = -1;
constexpr int kPngCannotOpen = -2;
constexpr int kPngCannotDecode = -3;  // set-up failed, damaged stream, or too large

// Reads the PNG that starts `skip` bytes into the file at `path` (0, or 140
// inside an album file) into a new packed DIB (*dib, freed by the caller with
// DibFree) and returns its size. On failure *dib is null.
int ReadPngFile(const std::filesystem::path& path, uint64_t skip, uint8_t** dib);

// The same from an open file, starting at its current position.
int ReadPngStream(FILE* file, uint8_t** dib);

// The same from bytes in memory. `maxPixels` lowers the size limit on the
// picture (the fuzz targets use it to stay quick).
int ReadPngMemory(const uint8_t* data, size_t size, uint8_t** dib, uint64_t maxPixels = kDibMaxPixels);

// Writes a canonical 24-bit DIB as an 8-bit RGB PNG, not interlaced, with no
// chunks beyond IHDR, IDAT and IEND. A failed write removes the partial file.
bool WritePngFile(const uint8_t* dib, const std::filesystem::path& path);
// Writes the PNG stream into `open` at its current position; the file stays
// open, positioned after the end chunk (also on failure, when it is left
// wherever the failure stopped).
bool WritePngFile(const uint8_t* dib, FILE* open);

// JPEG files to and from packed DIBs, through libjpeg(-turbo)'s classic API.
// Pictures come out as canonical 24-bit DIBs (40-byte header, bottom-up rows
// padded to 32-bit words); the writer takes the same kind.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>

#include "image/dib.h"

// Result codes of the readers (a size >= 0 on success).
constexpr int kJpegCannotOpen = -2;
constexpr int kJpegCannotDecode = -3;  // not a JPEG, damaged, too large, or out of memory

// Reads the JPEG at `path` into a new packed DIB (*dib, freed by the caller
// with DibFree) and returns its size. With a non-zero `sizeHint` a picture at
// least twice that size on its longer side is decoded reduced (by 1/2, 1/4
// or 1/8), which is how thumbnails of big photographs stay fast. Grey
// pictures become grey 24-bit pixels; CMYK and YCCK pictures (Adobe's
// inverted CMYK included) are converted to RGB. While JpegAutoOrient() is on,
// a picture whose Exif block records an orientation is turned or mirrored to
// stand the right way up (a reduced one too); a malformed Exif block is
// ignored. On failure *dib is null.
int ReadJpegFile(const std::filesystem::path& path, int sizeHint, uint8_t** dib);

// The same from bytes in memory. `maxPixels` lowers the size limit on the
// decoded picture (the fuzz targets use it to stay quick).
int ReadJpegMemory(const uint8_t* data, size_t size, int sizeHint, uint8_t** dib,
                   uint64_t maxPixels = kDibMaxPixels);

// Whether the readers apply the Exif orientation: one switch for the whole
// process, on unless turned off. The program sets it from its settings at
// start-up; the decode tool from its command line.
bool SetJpegAutoOrient(bool on);  // returns the setting it replaces
bool JpegAutoOrient();

// Writes a canonical 24-bit DIB as a baseline JPEG of the given quality
// (0..100). The DIB is left as it is. A failed write removes the partial file.
bool WriteJpegFile(const uint8_t* dib, const std::filesystem::path& path, int quality);

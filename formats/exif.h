// The orientation a camera records in a JPEG's Exif block: which way up the
// stored pixels are meant to be seen. Portable; the block is outside input
// and every read is checked against its size.
#pragma once

#include <cstddef>
#include <cstdint>

// Exif orientation values (TIFF tag 0x0112): where the stored picture's
// first row and first column belong when it is seen the right way up.
enum ExifOrientation : int {
  kExifNone = 0,             // no Exif block, no tag, or a value outside 1..8
  kExifNormal = 1,           // row 0 top, column 0 left
  kExifMirrored = 2,         // row 0 top, column 0 right
  kExifUpsideDown = 3,       // row 0 bottom, column 0 right
  kExifFlipped = 4,          // row 0 bottom, column 0 left
  kExifTransposed = 5,       // row 0 left, column 0 top
  kExifTurnedLeft = 6,       // row 0 right, column 0 top: turn clockwise to see it
  kExifTransverse = 7,       // row 0 right, column 0 bottom
  kExifTurnedRight = 8,      // row 0 left, column 0 bottom: turn counter-clockwise
};

// The orientation recorded in the payload of a JPEG APP1 segment (the bytes
// after its length field, beginning "Exif\0\0" and a TIFF header in either
// byte order). Only IFD0 is read, where the tag lives. Anything malformed
// (truncated, wrong magic, offsets outside the block, a wrong tag type)
// yields kExifNone.
int ReadExifOrientation(const uint8_t* app1, size_t size);


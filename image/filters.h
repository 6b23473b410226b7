// Colour filters and geometric transforms of a 24-bit packed DIB.
//
// All of them want a picture with a 40-byte header, 24 bits per pixel, no
// compression and no colour table (the pixel rows right behind the header);
// anything else is refused with false and left untouched. The colour filters
// work in place row by row, reporting one position per 1 % of the rows; a
// picture stored top row first (negative height) is left as it is and counts
// as done. Padding bytes at the end of a row are never written.
#pragma once

#include <cstdint>

#include "image/dib.h"
#include "image/progress.h"
#include "image/simd.h"

// The pictures the filters and scalers accept (see above); any height.
bool DibIsFilterable(const uint8_t* dib);

// v = (blue + green + red) div 3 in all three channels.
bool DibMakeGrey(uint8_t* dib, ProgressSink* progress);
// Brown tint by luminance: mid-tones most, black and white untouched.
bool DibMakeSepia(uint8_t* dib, ProgressSink* progress);
// Every byte x becomes 255 - x.
bool DibInvertColours(uint8_t* dib, ProgressSink* progress);
// (blue, green, red) becomes (green, red, blue).
bool DibRotateChannels(uint8_t* dib, ProgressSink* progress);
// Every pixel becomes `colour` (0x00BBGGRR).
bool DibFillColour(uint8_t* dib, ColorRef colour, ProgressSink* progress);
// Hue shift in degrees (-180..180), saturation and brightness (-100..100),
// in an integer lightness-saturation model computed on the bytes in memory
// order (blue plays the part of red). All three 0 leaves the picture alone.
bool DibAdjustHueSatBright(uint8_t* dib, int hueShift, int sat, int bright, ProgressSink* progress);

// Geometric transforms, in place; they work on pictures of either row order.
bool DibMirrorLeftRight(uint8_t* dib);
bool DibFlipTopBottom(uint8_t* dib);
bool DibRotate180(uint8_t* dib);
// Quarter turns as the user sees the picture. They return a new block (the
// header copied with width and height exchanged) or null when the picture
// is refused or memory is short; top-down pictures are refused.
uint8_t* DibTurnClockwise(const uint8_t* dib);
uint8_t* DibTurnCounterClockwise(const uint8_t* dib);

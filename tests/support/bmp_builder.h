// Builds BMP files and packed DIBs of any depth and encoding for the tests,
// from a plain description, without going through the code under test.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "image/dib.h"

struct Rgb {
  uint8_t r, g, b;
  bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
};

// A picture as rows top-first, for comparing against decoded output.
struct Picture {
  int width = 0, height = 0;
  std::vector<Rgb> pixels;  // row-major, top row first
  Rgb& at(int x, int y) { return pixels[size_t(y) * width + x]; }
  const Rgb& at(int x, int y) const { return pixels[size_t(y) * width + x]; }
};

Picture RandomPicture(int width, int height, uint32_t seed);
// The pixels of a canonical 24-bit packed DIB (bottom-up) as a Picture.
Picture PictureOfDib(const uint8_t* dib);

struct BmpSpec {
  uint32_t headerSize = 40;
  int32_t width = 1;
  int32_t height = 1;
  uint16_t bitCount = 24;
  uint32_t compression = kDibRgb;
  uint32_t sizeImage = 0;
  uint32_t clrUsed = 0;
  std::vector<uint32_t> table;        // colour table or the three masks
  std::vector<uint8_t> bits;          // pixel data exactly as stored
};

// The packed DIB of a layout: header (headerSize bytes), table, bits.
std::vector<uint8_t> PackedDib(const BmpSpec& layout);
// A BMP file of it: "BM", total size, 0, offset, then the packed DIB.
std::vector<uint8_t> BmpFileBytes(const BmpSpec& layout);

// The same picture as an OS/2 BMP: a 12-byte header (16-bit width and
// height, planes, bit count), `table` as 3-byte blue-green-red entries, bits.
std::vector<uint8_t> CoreBmpFileBytes(const BmpSpec& layout);
// A BMP file whose pixel offset field leaves `gap` bytes of `fill` between
// the table and the pixel data.
std::vector<uint8_t> GappedBmpFileBytes(const BmpSpec& layout, size_t gap, uint8_t fill);

// Encodes `pic` at the given depth. For depths up to 8 the palette is built
// from the picture's colours (which must fit). `topDown` stores rows
// top-first with a negative height.
BmpSpec EncodeUncompressed(const Picture& pic, uint16_t bitCount, bool topDown = false);
// 16 bits with the given masks (bit-fields), or 5-5-5 when none are given.
BmpSpec Encode16(const Picture& pic, uint32_t r = 0, uint32_t g = 0, uint32_t b = 0);
// RLE8 / RLE4 of a palette picture (runs, absolute runs and an end code).
BmpSpec EncodeRle(const Picture& pic, uint16_t bitCount);
// A picture with at most `colours` distinct colours.
Picture PalettePicture(int width, int height, int colours, uint32_t seed);

void WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes);
std::vector<uint8_t> ReadFileBytes(const std::string& path);
// A fresh empty folder for one test's files, of a name no other test or
// run uses; removed when the test program ends.
std::string TempDir(const std::string& name);

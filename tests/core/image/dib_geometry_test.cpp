/*
 * Checks the arithmetic that turns a bitmap header into sizes and offsets, and the test that
 * decides which headers may be used at all. Most cases need only a header made by Header(), with
 * no pixels behind it. The last test creates real blocks and holds them to the same size rules.
 */
#include <gtest/gtest.h>

#include "image/dib.h"

namespace {

DibHeader Header(int32_t w, int32_t h, uint16_t bits, uint32_t compression = kDibRgb, uint32_t clrUsed = 0,
                 uint32_t size = 40) {
  DibHeader hd{};
  hd.size = size;
  hd.width = w;
  hd.height = h;
  hd.planes = 1;
  hd.bitCount = bits;
  hd.compression = compression;
  hd.clrUsed = clrUsed;
  return hd;
}

TEST(DibGeometry, StrideIsPaddedToWholeWords) {
  // Rows are rounded up to 32 bits: 33 pixels of 1 bit need two words, 8 bytes, and 3 pixels of 24
  // bits are 72 bits, so three words, 12 bytes.
  struct Case { int w; unsigned bits; uint64_t stride; } cases[] = {
      {33, 1, 8}, {3, 24, 12}, {1, 1, 4}, {32, 1, 4}, {9, 4, 8}, {5, 8, 8}, {7, 16, 16}, {2, 32, 8}, {4, 24, 12},
  };
  for (const Case& c : cases) EXPECT_EQ(DibStride(c.w, c.bits), c.stride) << c.w << "x" << c.bits;
}

TEST(DibGeometry, ColourTableAndPixelOffset) {
  // The offset is header size plus four bytes per entry, as in 40 + 256 * 4 = 1064. Masks behind a
  // 40-byte header count as entries, giving 40 + 3 * 4 = 52.
  struct Case { DibHeader h; uint32_t entries; uint64_t offset; } cases[] = {
      {Header(4, 4, 1), 2, 48},
      {Header(4, 4, 4), 16, 104},
      {Header(4, 4, 8), 256, 1064},
      {Header(4, 4, 8, kDibRgb, 16), 16, 104},    // colours used wins
      {Header(4, 4, 24), 0, 40},
      {Header(4, 4, 24, kDibRgb, 4), 4, 56},      // a 24-bit picture may carry a table
      {Header(4, 4, 16, kDibBitfields), 3, 52},   // masks after a 40-byte header
      {Header(4, 4, 32, kDibBitfields, 0, 124), 0, 124},  // masks inside a V5 header
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DibColorEntries(c.h), c.entries);
    EXPECT_EQ(DibPixelOffset(c.h), c.offset);
  }
  // The packed size of an 8-bit picture with 16 colours counts 16 entries.
  DibHeader h = Header(5, 3, 8, kDibRgb, 16);
  EXPECT_EQ(DibPackedSize(h), 40u + 64u + 8u * 3u);
}

TEST(DibGeometry, HostileHeadersAreRefused) {
  // Some rows are there for wrap-around: 2^30 colours of four bytes are 2^32 bytes, which is 0 in
  // 32 bits. The 70000 x 1 picture needs only about 210 KB, so a limit on bytes alone would let it
  // through.
  struct Case { const char* what; DibHeader h; } refused[] = {
      {"zero width", Header(0, 4, 24)},
      {"negative width", Header(-4, 4, 24)},
      {"zero height", Header(4, 0, 24)},
      {"100000 x 100000", Header(100000, 100000, 24)},
      {"edge too long", Header(70000, 1, 24)},
      {"too many pixels", Header(60000, 60000, 1)},
      {"bit depth 7", Header(4, 4, 7)},
      {"bit depth 0", Header(4, 4, 0)},
      {"RLE8 on 24 bits", Header(4, 4, 24, kDibRle8)},
      {"RLE4 on 8 bits", Header(4, 4, 8, kDibRle4)},
      {"bit-fields on 24 bits", Header(4, 4, 24, kDibBitfields)},
      {"RLE top-down", Header(4, -4, 8, kDibRle8)},
      {"unknown compression", Header(4, 4, 24, 9)},
      {"colour count 1000", Header(4, 4, 8, kDibRgb, 1000)},
      {"colour count 2^30", Header(4, 4, 24, kDibRgb, 1u << 30)},
      {"core header", Header(4, 4, 24, kDibRgb, 0, 12)},
      {"header of 5000 bytes", Header(4, 4, 24, kDibRgb, 0, 5000)},
      {"header size 2^32-1", Header(4, 4, 24, kDibRgb, 0, 0xFFFFFFFFu)},
  };
  for (const Case& c : refused) EXPECT_FALSE(DibHeaderIsSane(c.h)) << c.what;
  // A negative height is fine for uncompressed rows, as in 33 x -7, though refused above for RLE.
  DibHeader accepted[] = {Header(1, 1, 1), Header(33, -7, 4), Header(640, 480, 8, kDibRle8),
                          Header(5, 5, 16, kDibBitfields), Header(1920, 1080, 32, kDibRgb, 0, 124),
                          Header(8000, 6000, 24)};
  for (const DibHeader& h : accepted) EXPECT_TRUE(DibHeaderIsSane(h)) << h.width << "x" << h.height;
}

TEST(DibGeometry, StrideTimesHeightDoesNotOverflow) {
  DibHeader h = Header(kDibMaxEdge, kDibMaxEdge, 32);
  // The cast comes first so that the expected product is itself computed in 64 bits. The size must
  // come out right even for a header that is then refused.
  EXPECT_EQ(DibImageBytes(h), uint64_t(kDibMaxEdge) * 4 * kDibMaxEdge);
  EXPECT_FALSE(DibHeaderIsSane(h));
}

TEST(DibGeometry, CreatedPicturesAreCanonical) {
  uint8_t* dib = DibCreate24(3, 2);
  ASSERT_NE(dib, nullptr);
  EXPECT_TRUE(DibIsCanonical24(dib));
  // Three pixels take 9 bytes, padded to 12 per row.
  EXPECT_EQ(DibPackedSize(*DibHead(dib)), 40u + 12u * 2u);
  DibFree(dib);
  EXPECT_EQ(DibCreate24(0, 5), nullptr);
  EXPECT_EQ(DibCreate24(100000, 100000), nullptr);
}

}  // namespace

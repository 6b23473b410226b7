/*
 * Checks that packed bitmap blocks of many depths and encodings convert to the expected 24-bit
 * picture. Cases() pairs an encoded layout with the pixels it must give, and two tests walk that
 * table: one hands the bytes straight to DibConvertTo24, the other goes through a BMP file and
 * DibImage. The remaining tests feed the converter run-length streams that break off or overshoot,
 * shortened blocks and a palette index without an entry.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "image/dib.h"
#include "image/dib_image.h"
#include "tests/support/bmp_builder.h"

namespace {

// What a 16-bit channel of `bits` bits reads back as: the top bits of the
// 8-bit value, widened again by repeating them.
uint8_t Widen(uint8_t v, int bits) {
  // With 5 bits, 200 keeps top = 25; the first pass gives 25 << 3 = 200, the second adds 25 >> 2 =
  // 6, and the result is 206.
  unsigned top = v >> (8 - bits);
  unsigned out = 0;
  for (int filled = 0; filled < 8; filled += bits) {
    // The last copy may reach below bit 0. up is then negative and the shift goes right instead,
    // because shifting by a negative count is undefined.
    int up = 8 - bits - filled;
    out |= up >= 0 ? top << up : top >> -up;
  }
  return uint8_t(out);
}

Picture Expected16(const Picture& pic, int rb, int gb, int bb) {
  Picture out = pic;
  for (Rgb& c : out.pixels) c = Rgb{Widen(c.r, rb), Widen(c.g, gb), Widen(c.b, bb)};
  return out;
}

struct ConvertCase {
  const char* name;
  BmpSpec layout;
  Picture expected;
};

std::vector<ConvertCase> Cases() {
  // Odd widths, so that every row has padding and partial bytes.
  Picture p2 = PalettePicture(13, 5, 2, 11);
  Picture p16 = PalettePicture(11, 6, 16, 12);
  Picture p256 = PalettePicture(19, 7, 200, 13);
  Picture rgb = RandomPicture(7, 5, 14);
  std::vector<ConvertCase> cases = {
      {"1 bit", EncodeUncompressed(p2, 1), p2},
      {"4 bits", EncodeUncompressed(p16, 4), p16},
      {"8 bits", EncodeUncompressed(p256, 8), p256},
      {"8 bits top-down", EncodeUncompressed(p256, 8, true), p256},
      {"16 bits 5-5-5", Encode16(rgb), Expected16(rgb, 5, 5, 5)},
      {"16 bits 5-6-5 bit-fields", Encode16(rgb, 0xF800, 0x07E0, 0x001F), Expected16(rgb, 5, 6, 5)},
      {"24 bits top-down", EncodeUncompressed(rgb, 24, true), rgb},
      {"32 bits", EncodeUncompressed(rgb, 32), rgb},
      {"RLE8", EncodeRle(p256, 8), p256},
      {"RLE4", EncodeRle(p16, 4), p16},
  };
  // 32-bit bit-fields in the usual order.
  BmpSpec bf = EncodeUncompressed(rgb, 32);
  bf.compression = kDibBitfields;
  bf.table = {0xFF0000, 0x00FF00, 0x0000FF};
  cases.push_back({"32 bits bit-fields", bf, rgb});
  // 8 bits with a short table (colours used 16) and a V5 header.
  Picture p8 = PalettePicture(9, 4, 16, 15);
  BmpSpec short8 = EncodeUncompressed(p8, 8);
  // clrUsed and the table must shrink together: the pixels follow clrUsed entries, here 64 bytes
  // instead of 1024.
  short8.clrUsed = 16;
  short8.table.resize(16);
  cases.push_back({"8 bits, 16 colours used", short8, p8});
  BmpSpec v5 = EncodeUncompressed(rgb, 24);
  v5.headerSize = 124;
  cases.push_back({"24 bits, 124-byte header", v5, rgb});
  // A 16-bit bit-field picture with a colour table after its three masks.
  BmpSpec bfTable = Encode16(rgb, 0xF800, 0x07E0, 0x001F);
  // clrUsed counts the five colours without the masks, and push_back keeps the masks in front. The
  // pixels thus begin 12 + 20 bytes after the header.
  bfTable.clrUsed = 5;
  for (uint32_t i = 0; i < 5; ++i) bfTable.table.push_back(0x00F0F0F0 + i);
  cases.push_back({"16 bits bit-fields with a 5-colour table", bfTable, Expected16(rgb, 5, 6, 5)});
  // 32-bit bit-fields with a table, and 24 bits with a table of 300 hints.
  BmpSpec bf32Table = bf;
  bf32Table.clrUsed = 2;
  bf32Table.table.push_back(0x00FFFFFF);
  bf32Table.table.push_back(0x00000000);
  cases.push_back({"32 bits bit-fields with a table", bf32Table, rgb});
  BmpSpec hints = EncodeUncompressed(rgb, 24);
  hints.clrUsed = 300;
  // No pixel refers to these entries, but their 1200 bytes must be skipped to reach the pixels.
  hints.table.assign(300, 0x00ABCDEF);
  cases.push_back({"24 bits, 300-colour table", hints, rgb});
  return cases;
}

TEST(DibConvert, EveryDepthAndEncodingGivesTheSamePicture) {
  for (const ConvertCase& c : Cases()) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> dib = PackedDib(c.layout);
    uint8_t* out = DibConvertTo24(dib.data(), dib.size());
    ASSERT_NE(out, nullptr);
    EXPECT_TRUE(DibIsCanonical24(out));
    EXPECT_EQ(DibHead(out)->width, c.expected.width);
    // The top-down layouts are held to the same positive height, so conversion must also turn
    // their rows bottom-up.
    EXPECT_EQ(DibHead(out)->height, c.expected.height);
    EXPECT_EQ(PictureOfDib(out).pixels, c.expected.pixels);
    DibFree(out);
  }
}

TEST(DibConvert, LoadingWithConversionGivesTwoEqualCanonicalCopies) {
  std::string dir = TempDir("convert-load");
  for (const ConvertCase& c : Cases()) {
    SCOPED_TRACE(c.name);
    WriteFileBytes(dir + "/p.bmp", BmpFileBytes(c.layout));
    DibImage img;
    ASSERT_TRUE(img.LoadBmpFile(dir + "/p.bmp", 0, true));
    ASSERT_TRUE(DibIsCanonical24(img.GetDib()));
    ASSERT_TRUE(DibIsCanonical24(img.GetOriginal()));
    size_t n = size_t(DibPackedSize(*DibHead(img.GetDib())));
    // Header and row padding are compared too, not just the pixels.
    EXPECT_EQ(std::memcmp(img.GetDib(), img.GetOriginal(), n), 0);
    EXPECT_EQ(PictureOfDib(img.GetDib()).pixels, c.expected.pixels);
  }
}

// A damaged stream still has to give a picture; which pixels it holds is not checked. In the first
// case the delta moves 200 columns and 200 rows away in a 4 x 3 picture before a run of five is
// written.
TEST(DibConvert, RleStreamsThatMisbehaveStayInsideTheBlock) {
  struct Case { const char* what; std::vector<uint8_t> stream; } cases[] = {
      {"delta past the picture", {0, 2, 200, 200, 5, 1, 0, 1}},
      {"run longer than the row", {255, 1, 255, 1, 0, 1}},
      {"absolute run past the end of the data", {0, 200, 1, 2, 3}},
      {"no end code", {3, 1, 3, 1}},
      {"lone byte", {7}},
      {"escape at the very end", {0}},
  };
  for (const Case& c : cases) {
    BmpSpec s;
    s.width = 4;
    s.height = 3;
    s.bitCount = 8;
    s.compression = kDibRle8;
    s.table = {0x000000, 0xFFFFFF};
    s.clrUsed = 2;
    s.bits = c.stream;
    std::vector<uint8_t> dib = PackedDib(s);
    uint8_t* out = DibConvertTo24(dib.data(), dib.size());
    ASSERT_NE(out, nullptr) << c.what;
    DibFree(out);
  }
}

TEST(DibConvert, TruncatedBlocksAndIndexesBeyondTheTable) {
  Picture rgb = RandomPicture(6, 6, 20);
  std::vector<uint8_t> dib = PackedDib(EncodeUncompressed(rgb, 24));
  // One missing byte is enough for a refusal, and 20 bytes do not even hold the 40-byte header.
  EXPECT_EQ(DibConvertTo24(dib.data(), dib.size() - 1), nullptr);
  EXPECT_EQ(DibConvertTo24(dib.data(), 20), nullptr);

  // Index 200 with a two-colour table reads as black.
  BmpSpec s;
  s.width = 2;
  s.height = 1;
  s.bitCount = 8;
  s.clrUsed = 2;
  s.table = {0x102030, 0x405060};
  // Two pixels of one byte each, then two bytes of padding to fill the four-byte row.
  s.bits = {1, 200, 0, 0};
  std::vector<uint8_t> d = PackedDib(s);
  uint8_t* out = DibConvertTo24(d.data(), d.size());
  ASSERT_NE(out, nullptr);
  Picture got = PictureOfDib(out);
  EXPECT_EQ(got.at(0, 0), (Rgb{0x40, 0x50, 0x60}));
  EXPECT_EQ(got.at(1, 0), (Rgb{0, 0, 0}));
  DibFree(out);
}

}  // namespace

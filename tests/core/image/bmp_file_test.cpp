/*
 * Checks how BMP files are read into packed DIB blocks and written back. Most tests build a
 * BmpSpec, turn it into file bytes, damage or alter header fields at known offsets, and then load
 * the result. BmpFileTest works with files and DibImage, while BmpReadTest sends the same bytes
 * through the memory and file readers, requires them to agree, and converts the block to 24 bits
 * for comparison. Blocks returned by the readers belong to the test and are released with DibFree.
 * File header fields sit at fixed places: total size at 2, pixel offset at 10, info header at 14.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "image/bmp_file.h"
#include "image/dib.h"
#include "image/dib_image.h"
#include "tests/support/bmp_builder.h"
#include "tests/support/installed.h"

namespace {

class BmpFileTest : public ::testing::Test {
 protected:
  // Only the test's own name is passed, not its suite, so tests of this fixture and of BmpReadTest
  // need distinct names to get distinct directories.
  void SetUp() override { dir_ = TempDir(::testing::UnitTest::GetInstance()->current_test_info()->name()); }
  std::string Path(const char* name) const { return dir_ + "/" + name; }
  std::string dir_;
};

// Copies instead of casting because the header fields at 2, 6 and 10 need not be aligned. The
// value comes out in host order, so a little-endian host is assumed.
uint32_t Le32(const std::vector<uint8_t>& v, size_t at) {
  uint32_t x;
  std::memcpy(&x, &v[at], 4);
  return x;
}

TEST_F(BmpFileTest, LoadsAtTheGivenOffsetOnly) {
  Picture pic = RandomPicture(5, 3, 1);
  // Filler that is not a BMP header, so a reader that ignores the offset cannot succeed.
  std::vector<uint8_t> file(140, 0xEE);
  std::vector<uint8_t> bmp = BmpFileBytes(EncodeUncompressed(pic, 24));
  file.insert(file.end(), bmp.begin(), bmp.end());
  WriteFileBytes(Path("album"), file);

  DibImage img;
  ASSERT_TRUE(img.LoadBmpFile(Path("album"), 140, true));
  EXPECT_EQ(PictureOfDib(img.GetDib()).pixels, pic.pixels);
  // Offset 0 holds filler. The failed load must also drop the picture loaded just before, which
  // the next line checks.
  EXPECT_FALSE(img.LoadBmpFile(Path("album"), 0, true));
  EXPECT_TRUE(img.IsEmpty());
  EXPECT_FALSE(img.LoadBmpFile(Path("album"), 100000, true));
  EXPECT_FALSE(img.LoadBmpFile("", 0, true));
  EXPECT_FALSE(img.LoadBmpFile(Path("missing"), 0, true));
}

TEST_F(BmpFileTest, ImageSizeIsFilledInTheWorkingCopyOnly) {
  BmpSpec layout = EncodeUncompressed(RandomPicture(3, 2, 2), 8);
  // The file has to declare 0, or the comparison below would not show who filled the field in.
  ASSERT_EQ(layout.sizeImage, 0u);
  WriteFileBytes(Path("a.bmp"), BmpFileBytes(layout));
  DibImage img;
  ASSERT_TRUE(img.LoadBmpFile(Path("a.bmp"), 0, false));
  // Three 8-bit pixels are padded to a 4-byte row, times two rows.
  EXPECT_EQ(DibHead(img.GetDib())->sizeImage, 4u * 2u);
  EXPECT_EQ(DibHead(img.GetOriginal())->sizeImage, 0u);
  EXPECT_EQ(DibHead(img.GetDib())->bitCount, 8);
}

TEST_F(BmpFileTest, ShortFileReadsAsZeros) {
  Picture pic = RandomPicture(4, 4, 3);
  std::vector<uint8_t> bytes = BmpFileBytes(EncodeUncompressed(pic, 24));
  // Rows are 12 bytes and stored bottom-up, so cutting the end of the file removes the top of the
  // picture. The load still succeeds.
  bytes.resize(bytes.size() - 2 * 12);  // the top two rows are missing
  WriteFileBytes(Path("short.bmp"), bytes);
  DibImage img;
  ASSERT_TRUE(img.LoadBmpFile(Path("short.bmp"), 0, true));
  Picture got = PictureOfDib(img.GetDib());
  for (int x = 0; x < 4; ++x) {
    EXPECT_EQ(got.at(x, 0), (Rgb{0, 0, 0}));
    EXPECT_EQ(got.at(x, 1), (Rgb{0, 0, 0}));
    EXPECT_EQ(got.at(x, 3), pic.at(x, 3));
  }
}

TEST_F(BmpFileTest, BadFilesAreRefused) {
  std::vector<uint8_t> good = BmpFileBytes(EncodeUncompressed(RandomPicture(2, 2, 4), 24));
  // The cuts fall before, at and after the 14-byte file header; 30 bytes leave 16 of the 40-byte
  // info header. Byte 14 is the low byte of the info header's size, and 20 lies between the known
  // sizes 12 and 40.
  struct Case { const char* what; std::vector<uint8_t> bytes; } cases[] = {
      {"empty", {}},
      {"13 bytes", std::vector<uint8_t>(good.begin(), good.begin() + 13)},
      {"file header only", std::vector<uint8_t>(good.begin(), good.begin() + 14)},
      {"half an info header", std::vector<uint8_t>(good.begin(), good.begin() + 30)},
      {"not BM", [&] { auto b = good; b[0] = 'X'; return b; }()},
      {"header size between the two known forms", [&] { auto b = good; b[14] = 20; return b; }()},
  };
  for (const Case& c : cases) {
    WriteFileBytes(Path("bad.bmp"), c.bytes);
    DibImage img;
    EXPECT_FALSE(img.LoadBmpFile(Path("bad.bmp"), 0, true)) << c.what;
    EXPECT_TRUE(img.IsEmpty()) << c.what;
  }
}

TEST_F(BmpFileTest, AbsurdGeometryIsRefusedAndBlocksCoverTheGeometry) {
  // 100000 x 100000 claimed in a 70-byte file.
  BmpSpec huge;
  huge.width = 100000;
  huge.height = 100000;
  huge.bits.assign(16, 0x11);
  WriteFileBytes(Path("huge.bmp"), BmpFileBytes(huge));
  BmpBlock block;
  EXPECT_FALSE(ReadBmpBlock(Path("huge.bmp"), 0, &block));
  // A refusal leaves no block, so there is nothing to free.
  EXPECT_EQ(block.dib, nullptr);

  // 8000 x 8000 (192 MB) claimed in a file of a few bytes.
  BmpSpec big;
  big.width = 8000;
  big.height = 8000;
  big.bits.assign(64, 0x22);
  WriteFileBytes(Path("big.bmp"), BmpFileBytes(big));
  EXPECT_FALSE(ReadBmpBlock(Path("big.bmp"), 0, &block));

  // The same at 4 bits: 66 MB of pixel data, but 400 MB once converted.
  big.width = 4109;
  // A 4-bit row of 4109 pixels takes 2056 bytes, but 12328 at 24 bits; times 32257 rows that is 66
  // MB against 398 MB.
  big.height = 32257;
  big.bitCount = 4;
  big.table.assign(16, 0);
  WriteFileBytes(Path("big4.bmp"), BmpFileBytes(big));
  EXPECT_FALSE(ReadBmpBlock(Path("big4.bmp"), 0, &block));

  // A declared total of 4 GB in a small file: the block is what the
  // geometry needs, not what the header claims.
  std::vector<uint8_t> liar = BmpFileBytes(EncodeUncompressed(RandomPicture(3, 3, 5), 24));
  uint32_t claimed = 0xFFFFFFF0u;
  // Overwrites the total size field, which starts at byte 2 of the file.
  std::memcpy(&liar[2], &claimed, 4);
  WriteFileBytes(Path("liar.bmp"), liar);
  ASSERT_TRUE(ReadBmpBlock(Path("liar.bmp"), 0, &block));
  // Everything but the 14-byte file header: 40 + 12 * 3 = 76 bytes.
  EXPECT_EQ(block.bytes, liar.size() - 14);
  // The block is the caller's and must be freed before the variable is used for the next read.
  DibFree(block.dib);

  // A declared size too small for the geometry is widened to it.
  std::vector<uint8_t> small = BmpFileBytes(EncodeUncompressed(RandomPicture(8, 8, 6), 32));
  // Leaves room for 4 bytes of pixels, where 8 x 8 at 32 bits needs 256.
  uint32_t tiny = 14 + 40 + 4;
  std::memcpy(&small[2], &tiny, 4);
  WriteFileBytes(Path("small.bmp"), small);
  ASSERT_TRUE(ReadBmpBlock(Path("small.bmp"), 0, &block));
  EXPECT_GE(block.bytes, DibPackedSize(*DibHead(block.dib)));
  DibFree(block.dib);
}

TEST_F(BmpFileTest, WritesTheFileHeaderAndRoundTrips) {
  Picture pic = RandomPicture(3, 2, 7);
  std::vector<uint8_t> dib = PackedDib(EncodeUncompressed(pic, 24));
  ASSERT_TRUE(WriteBmpFile(Path("out.bmp"), dib.data(), dib.size()));
  std::vector<uint8_t> file = ReadFileBytes(Path("out.bmp"));
  // Three 24-bit pixels are 9 bytes, padded to 12, and there are two rows after the 54 header
  // bytes.
  ASSERT_EQ(file.size(), 54u + 12u * 2u);
  EXPECT_EQ(file[0], 'B');
  EXPECT_EQ(file[1], 'M');
  EXPECT_EQ(Le32(file, 2), 54u + 24u);
  EXPECT_EQ(Le32(file, 6), 0u);
  EXPECT_EQ(Le32(file, 10), 54u);
  // Behind the file header the DIB is written unchanged.
  EXPECT_EQ(std::vector<uint8_t>(file.begin() + 14, file.end()), dib);

  // An 8-bit picture with 16 colours: the offset counts the table.
  BmpSpec layout = EncodeUncompressed(PalettePicture(5, 2, 16, 8), 8);
  // Both the count and the table are cut to 16 entries, so the pixel offset has to be 14 + 40 + 64
  // = 118 and not the 1078 of a full table.
  layout.clrUsed = 16;
  layout.table.resize(16);
  std::vector<uint8_t> dib8 = PackedDib(layout);
  ASSERT_TRUE(WriteBmpFile(Path("out8.bmp"), dib8.data(), dib8.size()));
  file = ReadFileBytes(Path("out8.bmp"));
  EXPECT_EQ(Le32(file, 10), 14u + 40u + 64u);
  EXPECT_EQ(file.size(), 14u + 40u + 64u + 8u * 2u);

  EXPECT_FALSE(WriteBmpFile(dir_ + "/no/such/folder/x.bmp", dib.data(), dib.size()));
}

// Reads a BMP file image through both readers (memory and file) and hands
// back the 24-bit picture, or an empty one when either refuses it.
class BmpReadTest : public BmpFileTest {
 protected:
  struct Read {
    // Set only when both readers accept the file and the conversion to 24 bits succeeds too.
    bool ok = false;
    size_t bytes = 0;       // block size of the memory reader
    Picture picture;
  };
  // Any disagreement between the readers fails the test here, whatever the caller expects. The
  // file stays behind as p.bmp, which ThePictureReadLimitRefusesLargerPictures loads again.
  Read Both(const std::vector<uint8_t>& file) {
    Read r;
    BmpBlock mem, disk;
    const bool memOk = ReadBmpMemory(file.data(), file.size(), &mem);
    WriteFileBytes(Path("p.bmp"), file);
    const bool diskOk = ReadBmpBlock(Path("p.bmp"), 0, &disk);
    EXPECT_EQ(memOk, diskOk);
    if (memOk && diskOk) {
      EXPECT_EQ(mem.bytes, disk.bytes);
      EXPECT_EQ(std::vector<uint8_t>(mem.dib, mem.dib + mem.bytes),
                std::vector<uint8_t>(disk.dib, disk.dib + disk.bytes));
      // Code that walks the pixels trusts the header, so the block may never be smaller than the
      // header demands.
      EXPECT_GE(mem.bytes, DibPackedSize(*DibHead(mem.dib)));
      uint8_t* out = DibConvertTo24(mem.dib, mem.bytes);
      if (out) {
        r.ok = true;
        r.bytes = mem.bytes;
        r.picture = PictureOfDib(out);
      }
      // The converted picture is a block of its own; the source block is still freed below. The
      // pointer is null when the conversion refuses, so DibFree has to accept that.
      DibFree(out);
    }
    DibFree(mem.dib);
    DibFree(disk.dib);
    return r;
  }
};

// Restores the read limit however the test ends.
using ReadLimit = testkit::Installed<SetPictureReadLimit>;

// Builds a file whose header claims width x height while only bitsHeld bytes of pixel data follow.
std::vector<uint8_t> Claim(int32_t width, int32_t height, uint16_t bits, uint32_t compression, size_t bitsHeld) {
  BmpSpec s;
  s.width = width;
  s.height = height;
  s.bitCount = bits;
  s.compression = compression;
  // With bit-fields the place of the colour table holds the red, green and blue masks. Depths up
  // to 8 get a full table instead.
  if (compression == kDibBitfields) s.table = {0xFF0000, 0x00FF00, 0x0000FF};
  else if (bits <= 8) s.table.assign(size_t(1) << bits, 0x00808080);
  s.bits.assign(bitsHeld, 0x11);
  return BmpFileBytes(s);
}

TEST_F(BmpReadTest, TinyFilesClaimingHugePicturesAreRefusedWhateverTheirEncoding) {
  const struct {
    const char* what;
    std::vector<uint8_t> file;
  } cases[] = {
      {"32-bit bit-fields 11000 x 11000", Claim(11000, 11000, 32, kDibBitfields, 0)},
      {"16-bit bit-fields 11000 x 11000", Claim(11000, 11000, 16, kDibBitfields, 0)},
      {"24 bits 8000 x 8000", Claim(8000, 8000, 24, kDibRgb, 12)},
      {"1 bit 16000 x 16000", Claim(16000, 16000, 1, kDibRgb, 12)},
      {"RLE8 11000 x 11000", Claim(11000, 11000, 8, kDibRle8, 4)},
      {"RLE4 11000 x 11000", Claim(11000, 11000, 4, kDibRle4, 4)},
      // Small enough to pass any size limit, still far too much for the file.
      {"24 bits 1000 x 1000", Claim(1000, 1000, 24, kDibRgb, 12)},
      {"RLE8 2000 x 2000", Claim(2000, 2000, 8, kDibRle8, 2)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Guards the premise. The largest file here has a 256-entry table: 14 + 40 + 1024 + 4 = 1082
    // bytes.
    EXPECT_LT(c.file.size(), 1200u);
    // The refusal may come from the readers or from the conversion. One bit at 16000 x 16000 is
    // only 32 MB as stored, but 768 MB at 24 bits.
    EXPECT_FALSE(Both(c.file).ok);
  }
}

TEST_F(BmpReadTest, CheapClaimsAndWellCompressedPicturesStillLoad) {
  // A truncated small picture costs little: it loads, its missing rows black.
  Read small = Both(Claim(500, 500, 24, kDibRgb, 30));
  ASSERT_TRUE(small.ok);
  // The block needs 40 + 1500 * 500 = 750040 bytes, under the 1048576 allowed here.
  EXPECT_LE(small.bytes, size_t(1) << 20);
  // The 30 bytes present cover ten pixels of the bottom row, so the top left corner is among the
  // missing ones.
  EXPECT_EQ(small.picture.at(0, 0), (Rgb{0, 0, 0}));

  // 2000 x 2000 of one colour is 36 kB of RLE8 but 16 MB in memory.
  Picture plain{2000, 2000, std::vector<Rgb>(size_t(2000) * 2000, Rgb{10, 20, 30})};
  // A run holds at most 255 pixels, so a row takes 8 runs and an end-of-line mark, 18 bytes; 2000
  // rows make 36 kB. This must load although the file is tiny next to its picture.
  Read rle = Both(BmpFileBytes(EncodeRle(plain, 8)));
  ASSERT_TRUE(rle.ok);
  EXPECT_EQ(rle.picture.pixels, plain.pixels);
}

TEST_F(BmpReadTest, ThePictureReadLimitRefusesLargerPictures) {
  const Picture pic = RandomPicture(300, 300, 9);  // 270 kB at 24 bits
  const std::vector<uint8_t> file = BmpFileBytes(EncodeUncompressed(pic, 24));
  {
    // 204800 bytes against the 270000 the pixels need. The inner block ends the object's life, so
    // the lines after it run with the default limit again.
    ReadLimit limit(200 << 10);
    EXPECT_FALSE(Both(file).ok);
    DibImage img;
    // Reads the p.bmp that Both has just written, to show that DibImage obeys the same limit.
    EXPECT_FALSE(img.LoadBmpFile(Path("p.bmp"), 0, true));
    // A small picture is not affected.
    EXPECT_TRUE(Both(BmpFileBytes(EncodeUncompressed(RandomPicture(20, 20, 1), 24))).ok);
  }
  EXPECT_EQ(PictureReadLimit(), kDibMaxBytes);
  EXPECT_EQ(Both(file).picture.pixels, pic.pixels);
}

TEST_F(BmpReadTest, Os2CoreHeadersBecomeTheFortyByteForm) {
  const Picture p16 = PalettePicture(13, 5, 16, 40);
  const Picture p256 = PalettePicture(9, 4, 200, 41);
  const Picture rgb = RandomPicture(7, 3, 42);
  const struct {
    const char* what;
    BmpSpec layout;
    // Null where only the header and the load are checked, not the pixels.
    const Picture* pic;
  } cases[] = {
      {"1 bit", EncodeUncompressed(PalettePicture(11, 3, 2, 43), 1), nullptr},
      {"4 bits", EncodeUncompressed(p16, 4), &p16},
      {"8 bits", EncodeUncompressed(p256, 8), &p256},
      {"24 bits", EncodeUncompressed(rgb, 24), &rgb},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<uint8_t> file = CoreBmpFileBytes(c.layout);
    BmpBlock block;
    // Read once directly to look at the converted header, which Both does not hand back.
    ASSERT_TRUE(ReadBmpMemory(file.data(), file.size(), &block));
    const DibHeader& h = *DibHead(block.dib);
    EXPECT_EQ(h.size, 40u);
    EXPECT_EQ(h.width, c.layout.width);
    EXPECT_EQ(h.height, c.layout.height);
    EXPECT_EQ(h.bitCount, c.layout.bitCount);
    DibFree(block.dib);
    Read r = Both(file);
    ASSERT_TRUE(r.ok);
    if (c.pic) {
      EXPECT_EQ(r.picture.pixels, c.pic->pixels);
    }
  }
  // A table shorter than the depth allows, as the pixel offset says.
  BmpSpec shortTable = EncodeUncompressed(PalettePicture(6, 2, 3, 44), 8);
  const Picture expected = PalettePicture(6, 2, 3, 44);
  // The core header has no field for the number of colours. With three entries of 3 bytes the
  // pixels start at 14 + 12 + 9 = 35, and only that offset reveals the short table.
  shortTable.table.resize(3);
  Read r = Both(CoreBmpFileBytes(shortTable));
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.picture.pixels, expected.pixels);
}

TEST_F(BmpReadTest, APixelOffsetLeavingAGapIsHonouredInsideTheFile) {
  const Picture p = PalettePicture(10, 4, 16, 50);
  const Picture rgb = RandomPicture(5, 5, 51);
  for (const BmpSpec& layout : {EncodeUncompressed(p, 8), EncodeUncompressed(rgb, 24), EncodeRle(p, 4)}) {
    SCOPED_TRACE(layout.bitCount);
    // The 8-bit and RLE4 layouts both come from p, so the depth alone tells which picture to
    // expect.
    const Picture& pic = layout.bitCount == 24 ? rgb : p;
    Read r = Both(GappedBmpFileBytes(layout, 37, 0xAB));
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.picture.pixels, pic.pixels);
  }
  // An offset that points into the table or past the end of the file is the
  // writer's mistake: the pixels are taken right after the table.
  std::vector<uint8_t> file = BmpFileBytes(EncodeUncompressed(rgb, 24));
  // The headers end at 54 and the file at 54 + 16 * 5 = 134. So 20 and 53 point into the headers,
  // 134 is the first byte past the end, and the last value is far beyond it.
  for (uint32_t offset : {20u, 54u - 1, uint32_t(file.size()), 0xFFFFFFF0u}) {
    SCOPED_TRACE(offset);
    std::memcpy(&file[10], &offset, 4);
    EXPECT_EQ(Both(file).picture.pixels, rgb.pixels);
  }
}

TEST_F(BmpReadTest, ATotalSizeFieldSmallerThanTheFileIsIgnored) {
  const Picture pic = RandomPicture(6, 4, 60);
  // The file has 54 + 20 * 4 = 134 bytes. The totals claim nothing, the file header alone, both
  // headers, or headers with 16 bytes of pixels.
  for (uint32_t total : {0u, 14u, 54u, 70u}) {
    SCOPED_TRACE(total);
    std::vector<uint8_t> file = BmpFileBytes(EncodeUncompressed(pic, 24));
    std::memcpy(&file[2], &total, 4);
    Read r = Both(file);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.picture.pixels, pic.pixels);
  }
}

TEST_F(BmpReadTest, LongColourTablesAtHighDepthsAreOnlyHints) {
  const Picture rgb = RandomPicture(7, 3, 70);
  BmpSpec s = EncodeUncompressed(rgb, 24);
  // The pixels now start behind 300 entries, at 14 + 40 + 1200 = 1254. The reader has to step over
  // the table even though 24-bit pixels never use it.
  s.clrUsed = 300;
  s.table.assign(300, 0x00123456);
  Read r = Both(BmpFileBytes(s));
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.picture.pixels, rgb.pixels);

  // At 8 bits no index reaches beyond 256, so a longer table is a lie.
  BmpSpec eight = EncodeUncompressed(PalettePicture(4, 2, 4, 71), 8);
  eight.clrUsed = 300;
  eight.table.resize(300);
  EXPECT_FALSE(Both(BmpFileBytes(eight)).ok);
  // And no table may make the block larger than the size limit.
  s.clrUsed = 0x20000000;
  // 0x20000000 entries of 4 bytes would be 2 GB, while the file still holds only 300.
  EXPECT_FALSE(Both(BmpFileBytes(s)).ok);
}

TEST_F(BmpReadTest, RunsPastTheEndOfARowAreClippedThere) {
  // Colours: 0 black, 1 white, 2 red. Width 4, two rows, bottom row first.
  const Rgb black{0, 0, 0}, white{255, 255, 255}, red{255, 0, 0};
  BmpSpec s;
  s.width = 4;
  s.height = 2;
  s.bitCount = 8;
  s.compression = kDibRle8;
  s.clrUsed = 3;
  s.table = {0x000000, 0xFFFFFF, 0xFF0000};
  // In RLE8, 6 1 is a run of six pixels of colour 1, 0 6 announces six literal pixels, 0 2 2 0
  // moves two pixels right, 0 0 ends the row and 0 1 the picture. The first two cases overrun the
  // 4-pixel row by two. So does the third, whose run of four starts at x = 2.
  const struct {
    const char* what;
    std::vector<uint8_t> stream;
  } cases[] = {
      {"encoded run", {6, 1, 0, 0, 1, 2, 0, 1}},
      {"absolute run", {0, 6, 1, 1, 1, 1, 1, 1, 0, 0, 1, 2, 0, 1}},
      {"run after a delta", {0, 2, 2, 0, 4, 1, 0, 0, 1, 2, 0, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    s.bits = c.stream;
    Read r = Both(BmpFileBytes(s));
    ASSERT_TRUE(r.ok);
    const Picture& got = r.picture;
    // Top row: only the one red pixel of its own run; nothing wrapped over.
    EXPECT_EQ(got.at(0, 0), red);
    // If the surplus pixels carried over, they would show up as white in this row.
    for (int x = 1; x < 4; ++x) EXPECT_EQ(got.at(x, 0), black) << x;
    // The delta skips x = 0 and 1 without painting them, so that case is checked from 2 on.
    for (int x = std::string(c.what) == "run after a delta" ? 2 : 0; x < 4; ++x) EXPECT_EQ(got.at(x, 1), white) << x;
  }
  // RLE4 the same way.
  s.bitCount = 4;
  s.compression = kDibRle4;
  // In RLE4 a run's byte holds two alternating colours, so 7 0x11 is seven white pixels in a row
  // of four, and 1 0x22 is a single red one.
  s.bits = {7, 0x11, 0, 0, 1, 0x22, 0, 1};
  Read r = Both(BmpFileBytes(s));
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.picture.at(0, 0), red);
  for (int x = 1; x < 4; ++x) EXPECT_EQ(r.picture.at(x, 0), black) << x;
  for (int x = 0; x < 4; ++x) EXPECT_EQ(r.picture.at(x, 1), white) << x;
}

TEST_F(BmpFileTest, WritingRefusesBlocksShorterThanTheirHeaderSays) {
  std::vector<uint8_t> dib = PackedDib(EncodeUncompressed(RandomPicture(3, 2, 7), 24));
  EXPECT_FALSE(WriteBmpFile(Path("short.bmp"), dib.data(), dib.size() - 1));
  // 20 bytes do not even hold the 40-byte header, so the size must be checked before any header
  // field is used.
  EXPECT_FALSE(WriteBmpFile(Path("short.bmp"), dib.data(), 20));
  EXPECT_FALSE(WriteBmpFile(Path("short.bmp"), nullptr, 0));
  // The refusals must come before the file is created.
  EXPECT_FALSE(std::filesystem::exists(Path("short.bmp")));
  // The same block at its full 64 bytes is accepted, so the length alone caused the first refusal.
  EXPECT_TRUE(WriteBmpFile(Path("whole.bmp"), dib.data(), dib.size()));
}

}  // namespace

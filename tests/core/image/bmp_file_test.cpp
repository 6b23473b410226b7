#include <gtest/gtest.h>

#include <cstring>

#include "image/bmp_file.h"
#include "image/dib.h"
#include "image/dib_image.h"
#include "tests/support/bmp_builder.h"

namespace {

class BmpFileTest : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = TempDir(::testing::UnitTest::GetInstance()->current_test_info()->name()); }
  std::string Path(const char* name) const { return dir_ + "/" + name; }
  std::string dir_;
};

uint32_t Le32(const std::vector<uint8_t>& v, size_t at) {
  uint32_t x;
  std::memcpy(&x, &v[at], 4);
  return x;
}

TEST_F(BmpFileTest, LoadsAtTheGivenOffsetOnly) {
  Picture pic = RandomPicture(5, 3, 1);
  std::vector<uint8_t> file(140, 0xEE);
  std::vector<uint8_t> bmp = BmpFileBytes(EncodeUncompressed(pic, 24));
  file.insert(file.end(), bmp.begin(), bmp.end());
  WriteFileBytes(Path("album"), file);

  DibImage img;
  ASSERT_TRUE(img.LoadBmpFile(Path("album"), 140, true));
  EXPECT_EQ(PictureOfDib(img.GetDib()).pixels, pic.pixels);
  EXPECT_FALSE(img.LoadBmpFile(Path("album"), 0, true));
  EXPECT_TRUE(img.IsEmpty());
  EXPECT_FALSE(img.LoadBmpFile(Path("album"), 100000, true));
  EXPECT_FALSE(img.LoadBmpFile("", 0, true));
  EXPECT_FALSE(img.LoadBmpFile(Path("missing"), 0, true));
}

TEST_F(BmpFileTest, ImageSizeIsFilledInTheWorkingCopyOnly) {
  BmpSpec layout = EncodeUncompressed(RandomPicture(3, 2, 2), 8);
  ASSERT_EQ(layout.sizeImage, 0u);
  WriteFileBytes(Path("a.bmp"), BmpFileBytes(layout));
  DibImage img;
  ASSERT_TRUE(img.LoadBmpFile(Path("a.bmp"), 0, false));
  EXPECT_EQ(DibHead(img.GetDib())->sizeImage, 4u * 2u);
  EXPECT_EQ(DibHead(img.GetOriginal())->sizeImage, 0u);
  EXPECT_EQ(DibHead(img.GetDib())->bitCount, 8);
}

TEST_F(BmpFileTest, ShortFileReadsAsZeros) {
  Picture pic = RandomPicture(4, 4, 3);
  std::vector<uint8_t> bytes = BmpFileBytes(EncodeUncompressed(pic, 24));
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
  struct Case { const char* what; std::vector<uint8_t> bytes; } cases[] = {
      {"empty", {}},
      {"13 bytes", std::vector<uint8_t>(good.begin(), good.begin() + 13)},
      {"file header only", std::vector<uint8_t>(good.begin(), good.begin() + 14)},
      {"half an info header", std::vector<uint8_t>(good.begin(), good.begin() + 30)},
      {"not BM", [&] { auto b = good; b[0] = 'X'; return b; }()},
      {"declared size below a header", [&] { auto b = good; uint32_t n = 20; std::memcpy(&b[2], &n, 4); return b; }()},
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
  big.height = 32257;
  big.bitCount = 4;
  big.table.assign(16, 0);
  WriteFileBytes(Path("big4.bmp"), BmpFileBytes(big));
  EXPECT_FALSE(ReadBmpBlock(Path("big4.bmp"), 0, &block));

  // A declared total of 4 GB in a small file: the block is what the
  // geometry needs, not what the header claims.
  std::vector<uint8_t> liar = BmpFileBytes(EncodeUncompressed(RandomPicture(3, 3, 5), 24));
  uint32_t claimed = 0xFFFFFFF0u;
  std::memcpy(&liar[2], &claimed, 4);
  WriteFileBytes(Path("liar.bmp"), liar);
  ASSERT_TRUE(ReadBmpBlock(Path("liar.bmp"), 0, &block));
  EXPECT_EQ(block.bytes, liar.size() - 14);
  DibFree(block.dib);

  // A declared size too small for the geometry is widened to it.
  std::vector<uint8_t> small = BmpFileBytes(EncodeUncompressed(RandomPicture(8, 8, 6), 32));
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
  ASSERT_TRUE(WriteBmpFile(Path("out.bmp"), dib.data()));
  std::vector<uint8_t> file = ReadFileBytes(Path("out.bmp"));
  ASSERT_EQ(file.size(), 54u + 12u * 2u);
  EXPECT_EQ(file[0], 'B');
  EXPECT_EQ(file[1], 'M');
  EXPECT_EQ(Le32(file, 2), 54u + 24u);
  EXPECT_EQ(Le32(file, 6), 0u);
  EXPECT_EQ(Le32(file, 10), 54u);
  EXPECT_EQ(std::vector<uint8_t>(file.begin() + 14, file.end()), dib);

  // An 8-bit picture with 16 colours: the offset counts the table.
  BmpSpec layout = EncodeUncompressed(PalettePicture(5, 2, 16, 8), 8);
  layout.clrUsed = 16;
  layout.table.resize(16);
  std::vector<uint8_t> dib8 = PackedDib(layout);
  ASSERT_TRUE(WriteBmpFile(Path("out8.bmp"), dib8.data()));
  file = ReadFileBytes(Path("out8.bmp"));
  EXPECT_EQ(Le32(file, 10), 14u + 40u + 64u);
  EXPECT_EQ(file.size(), 14u + 40u + 64u + 8u * 2u);

  EXPECT_FALSE(WriteBmpFile(dir_ + "/no/such/folder/x.bmp", dib.data()));
}

}  // namespace

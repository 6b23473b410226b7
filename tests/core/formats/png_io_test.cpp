/*
 * Checks the PNG reader and writer by comparing pixels with the samples they came from. A reader
 * test describes a picture sample by sample, EncodePng turns it into PNG bytes, and these reach
 * the reader through a temporary file or straight from memory. The DIB that comes back is
 * inspected through ReadDib. Writer tests start from a packed DIB and read their own output back.
 * The reader's result has to be checked before the DIB is looked at, since a refused file leaves
 * no block. A lowered read limit stays in force for later reads until it is reset.
 */
#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "formats/png_io.h"
#include "image/dib.h"
#include "image/dib_block.h"
#include "image/file_io.h"
#include "tests/support/bmp_builder.h"

namespace {

namespace fs = std::filesystem;

// A PNG described sample by sample, encoded with libpng directly so that the
// fixtures do not depend on the writer under test.
struct PngFixture {
  int width = 1;
  int height = 1;
  int colorType = PNG_COLOR_TYPE_RGB;
  int bitDepth = 8;
  bool interlaced = false;
  // Must hold width * height * channels values, because EncodePng indexes it without checking the
  // size. Each value must also be below 2^bitDepth, or a packed sample would spill into its
  // neighbour's bits.
  std::vector<uint16_t> samples;  // row-major, every channel of every pixel
  std::vector<png_color> palette;
  // May be shorter than the palette; entries it does not reach are opaque.
  std::vector<uint8_t> paletteAlpha;  // tRNS of a palette picture
  bool transparentColour = false;     // tRNS of a grey or RGB picture
  png_color_16 transparent{};
};

// Grey and palette pictures both fall to the default: one sample per pixel, a level or an index.
int Channels(int colorType) {
  switch (colorType) {
    case PNG_COLOR_TYPE_RGB: return 3;
    case PNG_COLOR_TYPE_GRAY_ALPHA: return 2;
    case PNG_COLOR_TYPE_RGB_ALPHA: return 4;
    default: return 1;
  }
}

// Write callback that libpng calls for each piece of output. The io pointer is the vector that
// EncodeRows registered with png_set_write_fn, so the pieces collect there in stream order.
void AppendToVector(png_structp png, png_bytep data, size_t n) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + n);
}
// A vector has nothing to flush, but the function must exist: given a null flush callback, libpng
// falls back to its own, which treats the io pointer as a FILE.
void NoFlush(png_structp) {}

// libpng's part of the encoding; the jump lands in a frame with nothing to destroy.
bool EncodeRows(png_structp png, png_infop info, const PngFixture& s, png_bytep* rows, std::vector<uint8_t>* out) {
  // A libpng error in any call below jumps back here with a nonzero value and becomes a false
  // result. The caller still owns both structs and destroys them on either path.
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_write_fn(png, out, AppendToVector, NoFlush);
  png_set_IHDR(png, info, png_uint_32(s.width), png_uint_32(s.height), s.bitDepth, s.colorType,
               s.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  // Palette and transparency have to be set before png_write_info, which writes the chunks that
  // precede the pixel data.
  if (!s.palette.empty()) png_set_PLTE(png, info, s.palette.data(), int(s.palette.size()));
  if (!s.paletteAlpha.empty())
    png_set_tRNS(png, info, s.paletteAlpha.data(), int(s.paletteAlpha.size()), nullptr);
  if (s.transparentColour) png_set_tRNS(png, info, nullptr, 0, &s.transparent);
  png_write_info(png, info);
  // Takes the whole picture at once, so libpng makes the seven Adam7 passes itself and the same
  // rows serve interlaced and plain output.
  png_write_image(png, rows);
  png_write_end(png, nullptr);
  return true;
}

// Packs the samples into PNG row layout, then lets EncodeRows drive libpng. All vectors live in
// this frame, outside the function that an error jump returns to, so they are destroyed normally
// after a failure too.
std::vector<uint8_t> EncodePng(const PngFixture& s) {
  const int channels = Channels(s.colorType);
  // Rounds up to whole bytes: 11 grey pixels of 2 bits are 22 bits, and (22 + 7) / 8 gives 3.
  const size_t rowBytes = (size_t(s.width) * channels * s.bitDepth + 7) / 8;
  std::vector<std::vector<uint8_t>> rows(size_t(s.height), std::vector<uint8_t>(rowBytes, 0));
  for (int y = 0; y < s.height; ++y) {
    for (int i = 0; i < s.width * channels; ++i) {
      const uint16_t v = s.samples[size_t(y) * s.width * channels + size_t(i)];
      std::vector<uint8_t>& row = rows[size_t(y)];
      if (s.bitDepth == 16) {
        // PNG stores 16-bit samples with the high byte first.
        row[2 * size_t(i)] = uint8_t(v >> 8);
        row[2 * size_t(i) + 1] = uint8_t(v);
      } else if (s.bitDepth == 8) {
        row[size_t(i)] = uint8_t(v);
      } else {
        const int perByte = 8 / s.bitDepth;
        // The leftmost pixel takes the highest bits. At 2 bits there are 4 samples per byte, so
        // sample 1 is shifted by 8 - 2 * 2 = 4. The OR below relies on the rows starting out as
        // zeros.
        const int shift = 8 - s.bitDepth * (i % perByte + 1);
        row[size_t(i / perByte)] |= uint8_t(v << shift);
      }
    }
  }
  std::vector<png_bytep> pointers;
  // Iterates by reference, since a pointer into a copied row would dangle as soon as the loop
  // moved on.
  for (auto& row : rows) pointers.push_back(row.data());
  std::vector<uint8_t> out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  const bool ok = EncodeRows(png, info, s, pointers.data(), &out);
  png_destroy_write_struct(&png, &info);
  // A non-fatal check, because gtest's ASSERT macros cannot be used in a function that returns a
  // value. After a failure the caller gets whatever bytes were written so far.
  EXPECT_TRUE(ok) << "fixture could not be encoded";
  return out;
}

// Samples of an RGB picture, at 8 or 16 bits (16-bit samples carry the
// 8-bit value in their high byte and noise in the low one).
std::vector<uint16_t> RgbSamples(const Picture& pic, int bitDepth) {
  // At 16 bits the value 0x12 becomes 0x1248. The XOR guarantees that the low byte differs from
  // the high one, so a reader that picks the wrong byte fails on every sample.
  std::vector<uint16_t> out;
  for (const Rgb& c : pic.pixels)
    for (uint8_t v : {c.r, c.g, c.b}) out.push_back(bitDepth == 16 ? uint16_t(v << 8 | (v ^ 0x5A)) : v);
  return out;
}

// Values run from 0 to levels - 1, so levels must not be 0 and may be at most 65536. The fixed
// seed repeats the same picture on every run.
std::vector<uint16_t> RandomSamples(size_t count, unsigned levels, uint32_t seed) {
  std::mt19937 rng(seed);
  std::vector<uint16_t> out(count);
  for (uint16_t& v : out) v = uint16_t(rng() % levels);
  return out;
}

// A DIB read by the code under test, freed at the end of the test.
struct ReadDib {
  DibBlock dib;
  // What the reader returned: the size of the DIB in bytes on success, otherwise one of the kPng
  // codes.
  int result = 0;
  // Dereferences the block without a null test, so a test has to assert a good result before it
  // uses this or any accessor below.
  const DibHeader& head() const { return *DibHead(dib.get()); }
  // The 4-byte table entry i as blue, green, red.
  Rgb Entry(uint32_t i) const {
    // The table starts directly after the header. Its entries are stored blue first, hence the
    // reversed order when the Rgb is built.
    const uint8_t* e = dib.get() + head().size + 4 * i;
    return Rgb{e[2], e[1], e[0]};
  }
  // The colour-table index or 24-bit colour of pixel (x, y), top row first.
  uint32_t Index(int x, int y) const {
    const DibHeader& h = head();
    // Rows are stored bottom-up, so y = 0 is the last row of the block. This assumes a positive
    // height.
    const uint8_t* row = DibBits(dib.get()) + DibStride(h.width, h.bitCount) * size_t(h.height - 1 - y);
    const int bits = h.bitCount;
    const size_t bit = size_t(x) * bits;
    // Works for depths up to 8, with the leftmost pixel in the high bits. At 4 bits and x = 1 the
    // bit offset is 4, the shift 8 - 4 - 4 = 0, and the mask 15 keeps the low nibble.
    return (row[bit / 8] >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
  }
  Rgb Colour(int x, int y) const {
    const DibHeader& h = head();
    // Indexed depths are resolved through the table; anything deeper is taken as 24-bit.
    if (h.bitCount <= 8) return Entry(Index(x, y));
    const uint8_t* px = DibBits(dib.get()) + DibStride(h.width, 24) * size_t(h.height - 1 - y) + 3 * size_t(x);
    return Rgb{px[2], px[1], px[0]};
  }
};

// Gives each test its own directory for input and output files and removes it afterwards.
class PngIoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The random number keeps two simultaneous runs of the same test from asking for the same
    // directory name.
    dir_ = TempDir("png-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
                   std::to_string(std::random_device{}()));
  }
  void TearDown() override {
    // With an error code remove_all reports failure without throwing, so a leftover file cannot
    // fail a test during cleanup.
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  std::string Path(const std::string& name) const { return dir_ + "/" + name; }

  // Writes the bytes to a file and reads them back with the reader under test.
  void Read(const std::vector<uint8_t>& bytes, ReadDib* out) {
    // Each call overwrites the same in.png, so only the DIB of an earlier call survives, not its
    // file.
    WriteFileBytes(Path("in.png"), bytes);
    out->result = ReadPngFile(Path("in.png"), 0, out->dib.out());
  }

  std::string dir_;
};

// The widths give rows that need 1, 2 or 3 bytes of padding to reach a multiple of 4, for instance
// 3 bytes padded to 4 at width 1 and 9 to 12 at width 3. A mistake in skipping the padding would
// shift the pixels.
TEST_F(PngIoTest, RoundTripsOddWidthsExactly) {
  for (int width : {1, 2, 3, 5, 7, 33, 101}) {
    SCOPED_TRACE(width);
    Picture pic = RandomPicture(width, 3 + width % 4, uint32_t(width));
    std::vector<uint8_t> dib = PackedDib(EncodeUncompressed(pic, 24));
    ASSERT_TRUE(WritePngFile(dib.data(), fs::path(Path("rt.png"))));
    ReadDib got;
    got.result = ReadPngFile(Path("rt.png"), 0, got.dib.out());
    // For width 3 the height is 6 and the stride 12, so the result must be 40 + 72 = 112.
    ASSERT_EQ(got.result, int(40 + DibStride(width, 24) * pic.height));
    EXPECT_EQ(got.head().size, 40u);
    EXPECT_EQ(got.head().bitCount, 24);
    EXPECT_EQ(got.head().height, pic.height);
    EXPECT_EQ(PictureOfDib(got.dib.get()).pixels, pic.pixels);
  }
}

TEST_F(PngIoTest, WritesOnlyTheThreeChunksOfAnRgbPicture) {
  std::vector<uint8_t> dib = PackedDib(EncodeUncompressed(RandomPicture(9, 4, 1), 24));
  ASSERT_TRUE(WritePngFile(dib.data(), fs::path(Path("c.png"))));
  std::vector<uint8_t> bytes = ReadFileBytes(Path("c.png"));
  std::vector<std::string> chunks;
  // Walks the chunks from behind the 8-byte signature. Length and type take 8 bytes, and the loop
  // stops when fewer are left.
  for (size_t at = 8; at + 8 <= bytes.size();) {
    const uint32_t length = uint32_t(bytes[at]) << 24 | bytes[at + 1] << 16 | bytes[at + 2] << 8 | bytes[at + 3];
    chunks.emplace_back(reinterpret_cast<const char*>(&bytes[at + 4]), 4);
    // 12 is the length, type and CRC fields of 4 bytes each, which the stored length does not
    // count.
    at += 12 + length;
  }
  EXPECT_EQ(chunks, (std::vector<std::string>{"IHDR", "IDAT", "IEND"}));
  // The IHDR data starts at 16, after the signature, length and type. Width and height fill 16 to
  // 23, which puts the depth at 24, the colour type at 25 and the interlace method at 28.
  EXPECT_EQ(bytes[24], 8);   // bit depth
  EXPECT_EQ(bytes[25], 2);   // RGB
  EXPECT_EQ(bytes[28], 0);   // not interlaced
}

TEST_F(PngIoTest, WritingIntoAnOpenFileLeavesItOpenAfterTheEndChunk) {
  Picture pic = RandomPicture(13, 7, 4);
  std::vector<uint8_t> dib = PackedDib(EncodeUncompressed(pic, 24));
  FilePtr f = FileOpen(Path("album"), "wb");
  ASSERT_TRUE(f);
  // Filler in front of the picture, so the stream starts at 140 and not at the beginning of the
  // file.
  std::vector<uint8_t> lead(140, 0xAB);
  ASSERT_EQ(std::fwrite(lead.data(), 1, lead.size(), f.get()), lead.size());
  ASSERT_TRUE(WritePngFile(dib.data(), f.get()));
  const long end = std::ftell(f.get());
  // Still open and usable: more bytes land after the stream.
  ASSERT_EQ(std::fputc('Z', f.get()), 'Z');
  // The file has to be closed before it is read back, or the last bytes could still sit in its
  // buffer.
  f.reset();
  std::vector<uint8_t> bytes = ReadFileBytes(Path("album"));
  ASSERT_EQ(size_t(end) + 1, bytes.size());
  // The eight bytes before the Z are the type and CRC of the end chunk. They are constant because
  // that chunk carries no data.
  EXPECT_EQ(std::string(bytes.end() - 9, bytes.end() - 1), std::string("IEND\xae\x42\x60\x82", 8));

  ReadDib got;
  got.result = ReadPngFile(Path("album"), 140, got.dib.out());
  ASSERT_GT(got.result, 0);
  EXPECT_EQ(PictureOfDib(got.dib.get()).pixels, pic.pixels);
}

TEST_F(PngIoTest, WritersRefuseWhatTheyCannotWrite) {
  std::vector<uint8_t> dib8 = PackedDib(EncodeUncompressed(PalettePicture(4, 4, 3, 1), 8));
  EXPECT_FALSE(WritePngFile(dib8.data(), fs::path(Path("p8.png"))));
  // A refused depth must not leave an empty file behind.
  EXPECT_FALSE(fs::exists(Path("p8.png")));
  std::vector<uint8_t> dib = PackedDib(EncodeUncompressed(RandomPicture(4, 4, 1), 24));
  EXPECT_FALSE(WritePngFile(dib.data(), fs::path(Path("no/such/folder/x.png"))));
  EXPECT_FALSE(WritePngFile(dib.data(), static_cast<FILE*>(nullptr)));
#ifndef _WIN32
  // A device that takes no bytes: the stream cannot be written, and the
  // caller's file stays open.
  FILE* full = std::fopen("/dev/full", "wb");
  // A 4 x 4 PNG fits in an ordinary stdio buffer, so the device's error may show only when the
  // stream is flushed. The writer has to notice it then.
  ASSERT_NE(full, nullptr);
  EXPECT_FALSE(WritePngFile(dib.data(), full));
  std::fclose(full);
#endif
}

// Grey pictures of every depth: the DIB depth, and the colour of each level.
TEST_F(PngIoTest, GreyDepthsGiveProperGreyRamps) {
  struct Case {
    int bitDepth;
    uint16_t dibBits;
    std::vector<uint8_t> levels;  // grey shown for sample value i
  };
  // A level is i * 255 / (2^bits - 1), which makes steps of 85 at 2 bits and 17 at 4. DIBs here
  // have no 2-bit form, so that depth widens to 8.
  const Case cases[] = {
      {1, 1, {0, 255}},
      {2, 8, {0, 85, 170, 255}},
      {4, 4, {0, 17, 34, 51, 68, 85, 102, 119, 136, 153, 170, 187, 204, 221, 238, 255}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bitDepth);
    PngFixture s;
    // 11 pixels leave the last byte of a row partly filled at 1, 2 and 4 bits.
    s.width = 11;
    s.height = 5;
    s.colorType = PNG_COLOR_TYPE_GRAY;
    s.bitDepth = c.bitDepth;
    s.samples = RandomSamples(55, 1u << c.bitDepth, 7);
    ReadDib got;
    Read(EncodePng(s), &got);
    ASSERT_GT(got.result, 0);
    EXPECT_EQ(got.head().bitCount, c.dibBits);
    // The table is always full for the DIB's depth. At 2 bits that means 256 entries: 40 + 1024 +
    // 12 * 5 = 1124 bytes.
    EXPECT_EQ(got.result, int(40 + 4 * (1u << c.dibBits) + DibStride(11, c.dibBits) * 5));
    for (int y = 0; y < 5; ++y)
      for (int x = 0; x < 11; ++x) {
        const uint8_t v = c.levels[s.samples[size_t(y) * 11 + size_t(x)]];
        ASSERT_EQ(got.Colour(x, y), (Rgb{v, v, v})) << x << "," << y;
      }
  }
}

TEST_F(PngIoTest, EightBitGreyHasTheIdentityTable) {
  PngFixture s;
  s.width = 16;
  s.height = 16;
  s.colorType = PNG_COLOR_TYPE_GRAY;
  // Each of the 256 levels appears once, so value 37 sits at x = 5, y = 2.
  for (int i = 0; i < 256; ++i) s.samples.push_back(uint16_t(i));
  ReadDib got;
  Read(EncodePng(s), &got);
  ASSERT_GT(got.result, 0);
  EXPECT_EQ(got.head().bitCount, 8);
  for (uint32_t i = 0; i < 256; ++i) {
    EXPECT_EQ(got.Entry(i), (Rgb{uint8_t(i), uint8_t(i), uint8_t(i)}));
    EXPECT_EQ(got.Index(int(i % 16), int(i / 16)), i);
  }
}

TEST_F(PngIoTest, PalettePicturesKeepTheirDepthAndTable) {
  struct Case {
    int bitDepth;
    uint16_t dibBits;
  };
  for (Case c : {Case{1, 1}, Case{2, 8}, Case{4, 4}, Case{8, 8}}) {
    SCOPED_TRACE(c.bitDepth);
    const int colours = 1 << c.bitDepth;
    PngFixture s;
    s.width = 9;
    s.height = 4;
    s.colorType = PNG_COLOR_TYPE_PALETTE;
    s.bitDepth = c.bitDepth;
    std::mt19937 rng(uint32_t(c.bitDepth));
    for (int i = 0; i < colours; ++i) s.palette.push_back(png_color{uint8_t(rng()), uint8_t(rng()), uint8_t(rng())});
    s.samples = RandomSamples(36, unsigned(colours), 3);
    ReadDib got;
    Read(EncodePng(s), &got);
    ASSERT_GT(got.result, 0);
    EXPECT_EQ(got.head().bitCount, c.dibBits);
    EXPECT_EQ(DibColorEntries(got.head()), 1u << c.dibBits);
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 9; ++x) {
        const uint16_t index = s.samples[size_t(y) * 9 + size_t(x)];
        // Compares indices as well as colours, so a reader that renumbers the table fails even if
        // the picture looks the same.
        EXPECT_EQ(got.Index(x, y), index);
        const png_color& p = s.palette[index];
        EXPECT_EQ(got.Colour(x, y), (Rgb{p.red, p.green, p.blue}));
      }
  }
}

TEST_F(PngIoTest, SixteenBitSamplesAreCutToTheirHighByte) {
  Picture pic = RandomPicture(7, 5, 9);
  PngFixture s;
  s.width = 7;
  s.height = 5;
  s.bitDepth = 16;
  s.samples = RgbSamples(pic, 16);
  ReadDib got;
  Read(EncodePng(s), &got);
  ASSERT_GT(got.result, 0);
  EXPECT_EQ(got.head().bitCount, 24);
  EXPECT_EQ(PictureOfDib(got.dib.get()).pixels, pic.pixels);
}

TEST_F(PngIoTest, InterlacedPicturesReadLikeTheirTwins) {
  std::mt19937 rng(5);
  // One fixture each for RGB, palette, RGB with alpha and low-depth grey. Their samples are
  // already sized for the 19 x 13 pixels set in the loop, which is large enough for every Adam7
  // pass to hold pixels.
  std::vector<PngFixture> fixtures(4);
  fixtures[0].samples = RgbSamples(RandomPicture(19, 13, 1), 8);
  fixtures[1].colorType = PNG_COLOR_TYPE_PALETTE;
  fixtures[1].bitDepth = 4;
  for (int i = 0; i < 16; ++i) fixtures[1].palette.push_back(png_color{uint8_t(rng()), uint8_t(rng()), uint8_t(rng())});
  fixtures[1].samples = RandomSamples(19 * 13, 16, 2);
  fixtures[2].colorType = PNG_COLOR_TYPE_RGB_ALPHA;
  fixtures[2].samples = RandomSamples(19 * 13 * 4, 256, 3);
  fixtures[3].colorType = PNG_COLOR_TYPE_GRAY;
  fixtures[3].bitDepth = 2;
  fixtures[3].samples = RandomSamples(19 * 13, 4, 4);
  for (PngFixture& s : fixtures) {
    SCOPED_TRACE(s.colorType);
    s.width = 19;
    s.height = 13;
    ReadDib plain, interlaced;
    Read(EncodePng(s), &plain);
    s.interlaced = true;
    Read(EncodePng(s), &interlaced);
    ASSERT_GT(plain.result, 0);
    ASSERT_EQ(interlaced.result, plain.result);
    // Compares the whole blocks, so header, table and row padding have to match too.
    EXPECT_EQ(std::memcmp(plain.dib.get(), interlaced.dib.get(), size_t(plain.result)), 0);
  }
}

// Blends one channel over white, rounded to nearest by the 127. For v = 200 and a = 128 it is
// (25600 + 32385 + 127) / 255 = 227. Alpha 0 gives 255 and alpha 255 gives v back.
uint8_t OverWhite(unsigned v, unsigned a) { return uint8_t((v * a + 255 * (255 - a) + 127) / 255); }

TEST_F(PngIoTest, AlphaIsLaidOverWhite) {
  PngFixture s;
  s.width = 6;
  s.height = 3;
  s.colorType = PNG_COLOR_TYPE_RGB_ALPHA;
  s.samples = RandomSamples(6 * 3 * 4, 256, 8);
  // Alpha is every fourth sample: index 3 makes pixel 0 clear, while 7 and 11 make pixels 1 and 2
  // opaque.
  for (size_t i = 3; i < 12; i += 4) s.samples[i] = i == 3 ? 0 : 255;  // a clear and an opaque pixel
  ReadDib got;
  Read(EncodePng(s), &got);
  ASSERT_GT(got.result, 0);
  EXPECT_EQ(got.head().bitCount, 24);
  EXPECT_EQ(got.result, int(40 + DibStride(6, 24) * 3));
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 6; ++x) {
      const uint16_t* p = &s.samples[(size_t(y) * 6 + size_t(x)) * 4];
      EXPECT_EQ(got.Colour(x, y), (Rgb{OverWhite(p[0], p[3]), OverWhite(p[1], p[3]), OverWhite(p[2], p[3])}));
    }
  // These two ends of the range are checked without OverWhite, so an error in the helper could not
  // hide one in the reader.
  EXPECT_EQ(got.Colour(0, 0), (Rgb{255, 255, 255}));
  EXPECT_EQ(got.Colour(1, 0), (Rgb{uint8_t(s.samples[4]), uint8_t(s.samples[5]), uint8_t(s.samples[6])}));
}

TEST_F(PngIoTest, GreyAlphaAndSixteenBitAlphaAreLaidOverWhite) {
  PngFixture grey;
  grey.width = 5;
  grey.height = 2;
  grey.colorType = PNG_COLOR_TYPE_GRAY_ALPHA;
  grey.samples = RandomSamples(20, 256, 1);
  ReadDib g;
  Read(EncodePng(grey), &g);
  ASSERT_GT(g.result, 0);
  // Grey with alpha stays grey over white, so 8 bits are enough.
  EXPECT_EQ(g.head().bitCount, 8);
  for (int i = 0; i < 10; ++i) {
    const uint8_t v = OverWhite(grey.samples[2 * size_t(i)], grey.samples[2 * size_t(i) + 1]);
    EXPECT_EQ(g.Colour(i % 5, i / 5), (Rgb{v, v, v}));
  }

  PngFixture deep;
  deep.width = 4;
  deep.height = 2;
  deep.colorType = PNG_COLOR_TYPE_RGB_ALPHA;
  deep.bitDepth = 16;
  deep.samples = RandomSamples(32, 65536, 2);
  ReadDib d;
  Read(EncodePng(deep), &d);
  ASSERT_GT(d.result, 0);
  EXPECT_EQ(d.head().bitCount, 24);
  for (int i = 0; i < 8; ++i) {
    const uint16_t* p = &deep.samples[4 * size_t(i)];
    // Alpha and colours are both cut to their high byte first and blended afterwards; blending at
    // 16 bits could round differently.
    const unsigned a = p[3] >> 8;
    EXPECT_EQ(d.Colour(i % 4, i / 4), (Rgb{OverWhite(p[0] >> 8, a), OverWhite(p[1] >> 8, a), OverWhite(p[2] >> 8, a)}));
  }
}

TEST_F(PngIoTest, TransparentPaletteEntriesAndColoursBecomeWhite) {
  PngFixture pal;
  pal.width = 4;
  pal.height = 1;
  pal.colorType = PNG_COLOR_TYPE_PALETTE;
  pal.bitDepth = 2;
  pal.palette = {{10, 20, 30}, {200, 100, 0}, {0, 0, 0}, {40, 50, 60}};
  pal.paletteAlpha = {0, 128};  // entries 2 and 3 stay opaque
  pal.samples = {0, 1, 2, 3};
  ReadDib p;
  Read(EncodePng(pal), &p);
  ASSERT_GT(p.result, 0);
  EXPECT_EQ(p.head().bitCount, 8);
  EXPECT_EQ(p.Colour(0, 0), (Rgb{255, 255, 255}));
  // Works out as 227, 177 and 127.
  EXPECT_EQ(p.Colour(1, 0), (Rgb{OverWhite(200, 128), OverWhite(100, 128), OverWhite(0, 128)}));
  EXPECT_EQ(p.Colour(2, 0), (Rgb{0, 0, 0}));
  EXPECT_EQ(p.Colour(3, 0), (Rgb{40, 50, 60}));

  PngFixture rgb;
  rgb.width = 3;
  rgb.height = 1;
  // The first and third pixels match the transparent colour exactly and turn white; the middle one
  // must stay untouched.
  rgb.samples = {1, 2, 3, 4, 5, 6, 1, 2, 3};
  rgb.transparentColour = true;
  rgb.transparent.red = 1;
  rgb.transparent.green = 2;
  rgb.transparent.blue = 3;
  ReadDib r;
  Read(EncodePng(rgb), &r);
  ASSERT_GT(r.result, 0);
  EXPECT_EQ(r.Colour(0, 0), (Rgb{255, 255, 255}));
  EXPECT_EQ(r.Colour(1, 0), (Rgb{4, 5, 6}));
  EXPECT_EQ(r.Colour(2, 0), (Rgb{255, 255, 255}));

  PngFixture grey;
  grey.width = 4;
  grey.height = 1;
  grey.colorType = PNG_COLOR_TYPE_GRAY;
  grey.bitDepth = 2;
  grey.samples = {0, 1, 2, 3};
  grey.transparentColour = true;
  // Sample 0 would be black without the key. Sample 3 is white either way, so the check on pixel 0
  // is the telling one.
  grey.transparent.gray = 0;
  ReadDib g;
  Read(EncodePng(grey), &g);
  ASSERT_GT(g.result, 0);
  EXPECT_EQ(g.Colour(0, 0), (Rgb{255, 255, 255}));
  EXPECT_EQ(g.Colour(1, 0), (Rgb{85, 85, 85}));
  EXPECT_EQ(g.Colour(3, 0), (Rgb{255, 255, 255}));
}

// The PNG with other dimensions in its header chunk (and a matching CRC).
std::vector<uint8_t> WithSize(std::vector<uint8_t> png, uint32_t width, uint32_t height) {
  // Expects a PNG whose first chunk is IHDR, with width at 16 and height at 20, both high byte
  // first.
  for (int i = 0; i < 4; ++i) {
    png[size_t(16 + i)] = uint8_t(width >> (24 - 8 * i));
    png[size_t(20 + i)] = uint8_t(height >> (24 - 8 * i));
  }
  // The CRC covers the 4 type bytes and 13 data bytes from 12 on, and is stored right behind them
  // at 29. Without it the reader could refuse the file for its checksum and never reach the size
  // check.
  const uint32_t crc = uint32_t(crc32(0, &png[12], 17));
  for (int i = 0; i < 4; ++i) png[size_t(29 + i)] = uint8_t(crc >> (24 - 8 * i));
  return png;
}

// Every result a file can cause.
TEST_F(PngIoTest, ResultCodes) {
  ReadDib missing;
  EXPECT_EQ(ReadPngFile(Path("missing.png"), 0, missing.dib.out()), kPngCannotOpen);
  EXPECT_EQ(missing.dib.get(), nullptr);

  PngFixture s;
  s.width = 8;
  s.height = 8;
  s.samples = RgbSamples(RandomPicture(8, 8, 1), 8);
  const std::vector<uint8_t> good = EncodePng(s);

  std::vector<std::pair<std::string, std::vector<uint8_t>>> bad;
  bad.emplace_back("empty", std::vector<uint8_t>{});
  bad.emplace_back("text", std::vector<uint8_t>{'h', 'e', 'l', 'l', 'o'});
  bad.emplace_back("signature only", std::vector<uint8_t>(good.begin(), good.begin() + 8));
  // The 30 bytes cut off are the 12-byte end chunk, the 4-byte CRC of the pixel chunk and 14 bytes
  // of its compressed data.
  bad.emplace_back("cut in the pixels", std::vector<uint8_t>(good.begin(), good.begin() + good.size() - 30));
  std::vector<uint8_t> crc = good;
  crc[30] ^= 0xFF;  // inside IHDR: the chunk's CRC no longer matches
  bad.emplace_back("damaged header chunk", crc);
  // Headers that claim 60000 x 60000 pixels (over the pixel limit though each
  // side alone is within it), or 10000 x 10000 pixels from a few hundred
  // bytes: refused before anything is allocated for the rows.
  const std::vector<uint8_t> huge = WithSize(good, 60000, 60000);
  bad.emplace_back("huge", huge);
  bad.emplace_back("too little data", WithSize(good, 10000, 10000));
  for (auto& [name, bytes] : bad) {
    SCOPED_TRACE(name);
    ReadDib got;
    Read(bytes, &got);
    EXPECT_EQ(got.result, kPngCannotDecode);
    EXPECT_EQ(got.dib.get(), nullptr);
  }

  WriteFileBytes(Path("good.png"), good);
  ReadDib past;
  // The file itself opens, so an offset behind its end counts as a decoding failure and not as
  // kPngCannotOpen.
  EXPECT_EQ(ReadPngFile(Path("good.png"), good.size() + 100, past.dib.out()), kPngCannotDecode);
  ReadDib fine;
  EXPECT_EQ(ReadPngFile(Path("good.png"), 0, fine.dib.out()), int(40 + 24 * 8));

  // The same rules from memory.
  ReadDib mem;
  EXPECT_EQ(ReadPngMemory(good.data(), good.size(), mem.dib.out()), int(40 + 24 * 8));
  ReadDib memHuge;
  EXPECT_EQ(ReadPngMemory(huge.data(), huge.size(), memHuge.dib.out()), kPngCannotDecode);
  ReadDib limited;
  // The last argument is one less than the picture's 64 pixels, and the bytes that loaded above
  // are now refused.
  EXPECT_EQ(ReadPngMemory(good.data(), good.size(), limited.dib.out(), 63), kPngCannotDecode);
}

// The read limit the fuzz harness lowers: a picture over it is refused
// cleanly, one under it is not affected, and the default comes back.
TEST_F(PngIoTest, PicturesOverTheReadLimitAreRefused) {
  PngFixture s;
  s.width = 300;
  s.height = 300;  // 270 kB once read
  s.samples = RgbSamples(RandomPicture(300, 300, 5), 8);
  const std::vector<uint8_t> big = EncodePng(s);
  // 204800 bytes, below the 40 + 900 * 300 = 270040 the picture needs. The checks up to the reset
  // are non-fatal, since an early return would leave the limit lowered for later tests.
  SetPictureReadLimit(200 << 10);
  ReadDib refused;
  EXPECT_EQ(ReadPngMemory(big.data(), big.size(), refused.dib.out()), kPngCannotDecode);
  EXPECT_EQ(refused.dib.get(), nullptr);
  // Size and samples have to change together, because EncodePng derives its indices from the size.
  s.width = s.height = 8;
  s.samples = RgbSamples(RandomPicture(8, 8, 6), 8);
  const std::vector<uint8_t> small = EncodePng(s);
  ReadDib fine;
  EXPECT_EQ(ReadPngMemory(small.data(), small.size(), fine.dib.out()), int(40 + 24 * 8));
  SetPictureReadLimit(0);
  ReadDib again;
  EXPECT_EQ(ReadPngMemory(big.data(), big.size(), again.dib.out()), int(40 + DibStride(300, 24) * 300));
}

}  // namespace

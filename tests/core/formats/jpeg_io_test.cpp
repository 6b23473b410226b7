#include <gtest/gtest.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "formats/jpeg_io.h"
#include "image/dib.h"
#include "image/dib_block.h"
#include "tests/support/bmp_builder.h"

namespace {

namespace fs = std::filesystem;

// A JPEG encoded with libjpeg directly, so that fixtures of any colour space
// do not depend on the writer under test. Samples are row-major, `components`
// per pixel, in the input colour space.
struct JpegFixture {
  int width = 1;
  int height = 1;
  int components = 3;
  J_COLOR_SPACE input = JCS_RGB;
  J_COLOR_SPACE stored = JCS_YCbCr;
  bool adobeMarker = true;  // only consulted for CMYK and YCCK
  bool progressive = false;
  int quality = 95;
  std::vector<uint8_t> samples;
};

std::vector<uint8_t> EncodeJpeg(const JpegFixture& s) {
  jpeg_compress_struct c;
  jpeg_error_mgr err;
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&c, &buffer, &size);
  c.image_width = JDIMENSION(s.width);
  c.image_height = JDIMENSION(s.height);
  c.input_components = s.components;
  c.in_color_space = s.input;
  jpeg_set_defaults(&c);
  jpeg_set_colorspace(&c, s.stored);
  if (s.stored == JCS_CMYK || s.stored == JCS_YCCK) c.write_Adobe_marker = s.adobeMarker;
  jpeg_set_quality(&c, s.quality, TRUE);
  if (s.progressive) jpeg_simple_progression(&c);
  jpeg_start_compress(&c, TRUE);
  while (c.next_scanline < c.image_height) {
    JSAMPROW row = const_cast<JSAMPROW>(&s.samples[size_t(c.next_scanline) * s.width * s.components]);
    jpeg_write_scanlines(&c, &row, 1);
  }
  jpeg_finish_compress(&c);
  jpeg_destroy_compress(&c);
  std::vector<uint8_t> out(buffer, buffer + size);
  std::free(buffer);
  return out;
}

// A smooth picture: what JPEG is made for, so that a round trip at quality
// 100 (with the default halved chroma) stays within a few levels.
Picture SmoothPicture(int width, int height) {
  Picture p{width, height, std::vector<Rgb>(size_t(width) * height)};
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      p.at(x, y) = Rgb{uint8_t(60 + 3 * x), uint8_t(180 - 3 * y), uint8_t(100 + x + y)};
  return p;
}

struct ReadDib {
  DibBlock dib;
  int result = 0;
  const DibHeader& head() const { return *DibHead(dib.get()); }
};

int MaxDifference(const Picture& a, const Picture& b) {
  int worst = 0;
  for (size_t i = 0; i < a.pixels.size(); ++i) {
    worst = std::max({worst, std::abs(a.pixels[i].r - b.pixels[i].r), std::abs(a.pixels[i].g - b.pixels[i].g),
                      std::abs(a.pixels[i].b - b.pixels[i].b)});
  }
  return worst;
}

class JpegIoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = TempDir("jpeg-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
                   std::to_string(std::random_device{}()));
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  std::string Path(const std::string& name) const { return dir_ + "/" + name; }

  void Read(const std::vector<uint8_t>& bytes, int hint, ReadDib* out) {
    WriteFileBytes(Path("in.jpg"), bytes);
    out->result = ReadJpegFile(Path("in.jpg"), hint, out->dib.out());
  }

  std::string dir_;
};

TEST_F(JpegIoTest, RoundTripsOddWidthsAtQuality100) {
  for (int width : {1, 2, 3, 5, 7, 17, 33}) {
    SCOPED_TRACE(width);
    Picture pic = SmoothPicture(width, 9);
    std::vector<uint8_t> dib = PackedDib(EncodeUncompressed(pic, 24));
    const std::vector<uint8_t> before = dib;
    ASSERT_TRUE(WriteJpegFile(dib.data(), Path("rt.jpg"), 100));
    EXPECT_EQ(dib, before);  // the caller's picture is not touched
    ReadDib got;
    got.result = ReadJpegFile(Path("rt.jpg"), 0, got.dib.out());
    ASSERT_EQ(got.result, int(40 + DibStride(width, 24) * 9));
    EXPECT_EQ(got.head().size, 40u);
    EXPECT_EQ(got.head().width, width);
    EXPECT_EQ(got.head().height, 9);
    EXPECT_EQ(got.head().planes, 1);
    EXPECT_EQ(got.head().bitCount, 24);
    EXPECT_LE(MaxDifference(PictureOfDib(got.dib.get()), pic), 6);
  }
}

TEST_F(JpegIoTest, ThreePixelWideRowsArePaddedToTwelveBytes) {
  Picture pic = SmoothPicture(3, 4);
  std::vector<uint8_t> dib = PackedDib(EncodeUncompressed(pic, 24));
  ASSERT_TRUE(WriteJpegFile(dib.data(), Path("w3.jpg"), 90));
  ReadDib got;
  got.result = ReadJpegFile(Path("w3.jpg"), 0, got.dib.out());
  EXPECT_EQ(got.result, 40 + 4 * 12);
}

TEST_F(JpegIoTest, QualityChangesTheFile) {
  std::vector<uint8_t> dib = PackedDib(EncodeUncompressed(RandomPicture(32, 32, 1), 24));
  ASSERT_TRUE(WriteJpegFile(dib.data(), Path("q10.jpg"), 10));
  ASSERT_TRUE(WriteJpegFile(dib.data(), Path("q100.jpg"), 100));
  EXPECT_LT(fs::file_size(Path("q10.jpg")) * 2, fs::file_size(Path("q100.jpg")));
}

TEST_F(JpegIoTest, WriterRefusesWhatItCannotWrite) {
  std::vector<uint8_t> dib8 = PackedDib(EncodeUncompressed(PalettePicture(4, 4, 3, 1), 8));
  EXPECT_FALSE(WriteJpegFile(dib8.data(), Path("p8.jpg"), 90));
  EXPECT_FALSE(fs::exists(Path("p8.jpg")));
  std::vector<uint8_t> dib = PackedDib(EncodeUncompressed(RandomPicture(4, 4, 1), 24));
  EXPECT_FALSE(WriteJpegFile(dib.data(), Path("no/such/folder/x.jpg"), 90));
}

TEST_F(JpegIoTest, GreyPicturesBecomeGreyPixels) {
  JpegFixture s;
  s.width = 10;
  s.height = 6;
  s.components = 1;
  s.input = JCS_GRAYSCALE;
  s.stored = JCS_GRAYSCALE;
  s.quality = 100;
  for (int i = 0; i < 60; ++i) s.samples.push_back(uint8_t(i * 4));
  ReadDib got;
  Read(EncodeJpeg(s), 0, &got);
  ASSERT_EQ(got.result, int(40 + DibStride(10, 24) * 6));
  EXPECT_EQ(got.head().bitCount, 24);
  Picture pic = PictureOfDib(got.dib.get());
  for (int i = 0; i < 60; ++i) {
    const Rgb& c = pic.pixels[size_t(i)];
    EXPECT_EQ(c.r, c.g);
    EXPECT_EQ(c.g, c.b);
    EXPECT_NEAR(c.r, i * 4, 3);
  }
}

// Four-component pictures: Adobe's inverted CMYK, plain CMYK without the
// Adobe segment, and YCCK (stored inverted, as Adobe writes it).
TEST_F(JpegIoTest, CmykPicturesAreConvertedToRgb) {
  struct Ink {
    uint8_t c, m, y, k;
    Rgb expected;
  };
  const Ink inks[] = {
      {0, 0, 0, 0, {255, 255, 255}},   {255, 0, 0, 0, {0, 255, 255}},  {0, 255, 0, 0, {255, 0, 255}},
      {0, 0, 255, 0, {255, 255, 0}},   {0, 0, 0, 255, {0, 0, 0}},      {0, 0, 0, 128, {127, 127, 127}},
      {128, 0, 255, 0, {127, 255, 0}},
  };
  struct Case {
    const char* name;
    J_COLOR_SPACE stored;
    bool adobe;
    bool inverted;
  };
  for (Case c : {Case{"adobe cmyk", JCS_CMYK, true, true}, Case{"plain cmyk", JCS_CMYK, false, false},
                 Case{"adobe ycck", JCS_YCCK, true, true}}) {
    SCOPED_TRACE(c.name);
    JpegFixture s;
    s.width = 8 * int(std::size(inks));  // one 8-pixel block per ink
    s.height = 8;
    s.components = 4;
    s.input = JCS_CMYK;
    s.stored = c.stored;
    s.adobeMarker = c.adobe;
    s.quality = 100;
    for (int y = 0; y < 8; ++y)
      for (const Ink& ink : inks)
        for (int x = 0; x < 8; ++x)
          for (uint8_t v : {ink.c, ink.m, ink.y, ink.k}) s.samples.push_back(c.inverted ? uint8_t(255 - v) : v);
    ReadDib got;
    Read(EncodeJpeg(s), 0, &got);
    ASSERT_GT(got.result, 0);
    EXPECT_EQ(got.head().bitCount, 24);
    Picture pic = PictureOfDib(got.dib.get());
    for (size_t i = 0; i < std::size(inks); ++i) {
      const Rgb& px = pic.at(int(8 * i + 3), 3);
      EXPECT_NEAR(px.r, inks[i].expected.r, 4) << i;
      EXPECT_NEAR(px.g, inks[i].expected.g, 4) << i;
      EXPECT_NEAR(px.b, inks[i].expected.b, 4) << i;
    }
  }
}

// A CMYK JPEG as an outside tool writes it (Adobe segment, YCCK, inverted
// samples), made with ImageMagick:
//   convert -size 16x16 xc:red -colorspace CMYK -quality 90 -strip red-cmyk.jpg
// A red square must come out red.
const uint8_t kRedCmykJpeg[] = {
    0xff, 0xd8, 0xff, 0xee, 0x00, 0x0e, 0x41, 0x64, 0x6f, 0x62, 0x65, 0x00, 0x64, 0x00, 0x00, 0x00,
    0x00, 0x02, 0xff, 0xdb, 0x00, 0x43, 0x00, 0x03, 0x02, 0x02, 0x03, 0x02, 0x02, 0x03, 0x03, 0x03,
    0x03, 0x04, 0x03, 0x03, 0x04, 0x05, 0x08, 0x05, 0x05, 0x04, 0x04, 0x05, 0x0a, 0x07, 0x07, 0x06,
    0x08, 0x0c, 0x0a, 0x0c, 0x0c, 0x0b, 0x0a, 0x0b, 0x0b, 0x0d, 0x0e, 0x12, 0x10, 0x0d, 0x0e, 0x11,
    0x0e, 0x0b, 0x0b, 0x10, 0x16, 0x10, 0x11, 0x13, 0x14, 0x15, 0x15, 0x15, 0x0c, 0x0f, 0x17, 0x18,
    0x16, 0x14, 0x18, 0x12, 0x14, 0x15, 0x14, 0xff, 0xdb, 0x00, 0x43, 0x01, 0x03, 0x04, 0x04, 0x05,
    0x04, 0x05, 0x09, 0x05, 0x05, 0x09, 0x14, 0x0d, 0x0b, 0x0d, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14,
    0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14,
    0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14,
    0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0xff, 0xc0, 0x00, 0x14,
    0x08, 0x00, 0x10, 0x00, 0x10, 0x04, 0x01, 0x11, 0x00, 0x02, 0x11, 0x01, 0x03, 0x11, 0x01, 0x04,
    0x11, 0x00, 0xff, 0xc4, 0x00, 0x16, 0x00, 0x01, 0x01, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x08, 0x09, 0xff, 0xc4, 0x00, 0x14, 0x10, 0x01,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0xff, 0xc4, 0x00, 0x16, 0x01, 0x01, 0x01, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x07, 0x09, 0xff, 0xc4, 0x00, 0x14, 0x11, 0x01, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xff, 0xda,
    0x00, 0x0e, 0x04, 0x01, 0x00, 0x02, 0x11, 0x03, 0x11, 0x04, 0x00, 0x00, 0x3f, 0x00, 0xa2, 0x17,
    0x36, 0x55, 0x35, 0x4c, 0x00, 0x00, 0x01, 0xff, 0xd9,
};

TEST_F(JpegIoTest, CmykFileFromAnOutsideToolIsRed) {
  ReadDib got;
  Read(std::vector<uint8_t>(std::begin(kRedCmykJpeg), std::end(kRedCmykJpeg)), 0, &got);
  ASSERT_EQ(got.result, int(40 + 48 * 16));
  Picture pic = PictureOfDib(got.dib.get());
  for (const Rgb& px : pic.pixels) {
    ASSERT_GT(px.r, 240);
    ASSERT_LT(px.g, 15);
    ASSERT_LT(px.b, 15);
  }
}

// Reduced decoding for a size hint: the longer side at least twice the hint
// is cut by 1/2, 1/4 or 1/8 (16 acts as 8).
TEST_F(JpegIoTest, SizeHintReducesLargePictures) {
  struct Case {
    int width, height, hint;
    int outWidth, outHeight;
  };
  const Case cases[] = {
      {4000, 3000, 64, 500, 375},  // ratio 62: 1/16 asked, 1/8 given
      {100, 80, 64, 100, 80},      // 100 < 128: full size
      {640, 480, 64, 80, 60},      // ratio 10: 1/8
      {640, 480, 100, 160, 120},   // ratio 6: 1/4
      {300, 200, 100, 150, 100},   // ratio 3: 1/2
      {300, 200, 0, 300, 200},     // no hint
      {201, 99, 100, 101, 50},     // odd sides round up
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " hint " << c.hint);
    JpegFixture s;
    s.width = c.width;
    s.height = c.height;
    s.components = 1;
    s.input = JCS_GRAYSCALE;
    s.stored = JCS_GRAYSCALE;
    s.quality = 50;
    s.samples.assign(size_t(c.width) * c.height, 128);
    ReadDib got;
    Read(EncodeJpeg(s), c.hint, &got);
    ASSERT_GT(got.result, 0);
    EXPECT_EQ(got.head().width, c.outWidth);
    EXPECT_EQ(got.head().height, c.outHeight);
    EXPECT_EQ(got.result, int(40 + DibStride(c.outWidth, 24) * c.outHeight));
  }
}

TEST_F(JpegIoTest, ProgressivePicturesRead) {
  JpegFixture s;
  s.width = 37;
  s.height = 21;
  s.progressive = true;
  s.quality = 100;
  Picture pic = SmoothPicture(37, 21);
  for (const Rgb& c : pic.pixels) s.samples.insert(s.samples.end(), {c.r, c.g, c.b});
  ReadDib got;
  Read(EncodeJpeg(s), 0, &got);
  ASSERT_GT(got.result, 0);
  EXPECT_LE(MaxDifference(PictureOfDib(got.dib.get()), pic), 6);
}

// At 1/8 a progressive picture is made from its first (DC) scans alone: a
// file cut off halfway, long after them, gives the very same reduced
// picture. Against the baseline file's it lacks only the chroma's shading
// inside each 2 x 2 pixels and the DC's last bit: a few levels on a ramp.
TEST_F(JpegIoTest, ProgressiveEighthNeedsOnlyTheFirstScans) {
  JpegFixture s;
  s.width = 128;
  s.height = 96;
  s.quality = 100;
  for (int y = 0; y < 96; ++y)
    for (int x = 0; x < 128; ++x) s.samples.insert(s.samples.end(), {uint8_t(2 * x), uint8_t(2 * y), uint8_t(x + y)});
  const std::vector<uint8_t> baseline = EncodeJpeg(s);
  s.progressive = true;
  const std::vector<uint8_t> whole = EncodeJpeg(s);
  const std::vector<uint8_t> half(whole.begin(), whole.begin() + whole.size() / 2);

  ReadDib fromWhole, fromHalf, fromBaseline;
  Read(whole, 16, &fromWhole);
  Read(half, 16, &fromHalf);
  Read(baseline, 16, &fromBaseline);
  ASSERT_GT(fromWhole.result, 0);
  ASSERT_EQ(fromHalf.result, fromWhole.result);
  ASSERT_EQ(fromBaseline.result, fromWhole.result);
  EXPECT_EQ(fromWhole.head().width, 16);
  EXPECT_EQ(fromWhole.head().height, 12);
  EXPECT_EQ(0, std::memcmp(fromWhole.dib.get(), fromHalf.dib.get(), size_t(fromWhole.result)));
  EXPECT_LE(MaxDifference(PictureOfDib(fromWhole.dib.get()), PictureOfDib(fromBaseline.dib.get())), 16);
}

// Every result a file can cause.
TEST_F(JpegIoTest, ResultCodes) {
  ReadDib missing;
  EXPECT_EQ(ReadJpegFile(Path("missing.jpg"), 0, missing.dib.out()), kJpegCannotOpen);
  EXPECT_EQ(missing.dib.get(), nullptr);

  JpegFixture s;
  s.width = 16;
  s.height = 16;
  s.samples.assign(16 * 16 * 3, 77);
  const std::vector<uint8_t> good = EncodeJpeg(s);

  JpegFixture two = s;  // two components: no colour space the program can show
  two.components = 2;
  two.input = JCS_UNKNOWN;
  two.stored = JCS_UNKNOWN;
  two.samples.assign(16 * 16 * 2, 77);

  // Start-of-frame with 65000 x 65000 pixels: over the pixel limit.
  std::vector<uint8_t> huge = good;
  for (size_t i = 2; i + 8 < huge.size(); ++i) {
    if (huge[i] == 0xFF && huge[i + 1] == 0xC0) {
      huge[i + 5] = 0xFD, huge[i + 6] = 0xE8, huge[i + 7] = 0xFD, huge[i + 8] = 0xE8;
      break;
    }
  }

  std::vector<std::pair<std::string, std::vector<uint8_t>>> bad = {
      {"empty", {}},
      {"text", {'h', 'e', 'l', 'l', 'o'}},
      {"a BMP", BmpFileBytes(EncodeUncompressed(RandomPicture(4, 4, 1), 24))},
      {"markers only", std::vector<uint8_t>(good.begin(), good.begin() + 20)},
      {"two components", EncodeJpeg(two)},
      {"huge", huge},
  };
  for (auto& [name, bytes] : bad) {
    SCOPED_TRACE(name);
    ReadDib got;
    Read(bytes, 0, &got);
    EXPECT_EQ(got.result, kJpegCannotDecode);
    EXPECT_EQ(got.dib.get(), nullptr);
    ReadDib mem;
    EXPECT_EQ(ReadJpegMemory(bytes.data(), bytes.size(), 0, mem.dib.out()), kJpegCannotDecode);
    EXPECT_EQ(mem.dib.get(), nullptr);
  }

  // A file cut short in its pixels still shows what it has, as viewers do.
  JpegFixture noisy;
  noisy.width = 64;
  noisy.height = 64;
  Picture pic = RandomPicture(64, 64, 3);
  for (const Rgb& c : pic.pixels) noisy.samples.insert(noisy.samples.end(), {c.r, c.g, c.b});
  const std::vector<uint8_t> full = EncodeJpeg(noisy);
  ReadDib cut;
  Read(std::vector<uint8_t>(full.begin(), full.end() - 2000), 0, &cut);
  EXPECT_EQ(cut.result, int(40 + DibStride(64, 24) * 64));

  ReadDib mem;
  EXPECT_EQ(ReadJpegMemory(good.data(), good.size(), 0, mem.dib.out()), int(40 + 48 * 16));
  ReadDib limited;
  EXPECT_EQ(ReadJpegMemory(good.data(), good.size(), 0, limited.dib.out(), 255), kJpegCannotDecode);
}

// The read limit the fuzz harness lowers: a picture over it is refused
// cleanly, one under it is not affected, and the default comes back.
TEST_F(JpegIoTest, PicturesOverTheReadLimitAreRefused) {
  JpegFixture s;
  s.width = 320;
  s.height = 240;  // 230 kB once read
  s.samples.assign(size_t(320) * 240 * 3, 90);
  const std::vector<uint8_t> big = EncodeJpeg(s);
  SetPictureReadLimit(200 << 10);
  ReadDib refused;
  Read(big, 0, &refused);
  EXPECT_EQ(refused.result, kJpegCannotDecode);
  EXPECT_EQ(refused.dib.get(), nullptr);
  // The same picture reduced by the size hint fits.
  ReadDib reduced;
  Read(big, 160, &reduced);
  EXPECT_GT(reduced.result, 0);
  SetPictureReadLimit(0);
  ReadDib again;
  Read(big, 0, &again);
  EXPECT_EQ(again.result, int(40 + DibStride(320, 24) * 240));
}

}  // namespace
